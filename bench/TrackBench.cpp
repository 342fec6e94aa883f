// Track figures: processing a 2,000-point track from its point lines, building its race-line display,
// and navigator steps per car on it, headless.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/ai/track/ZUVOraceLineRenderer.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "tests/racing/ai/track/TrackFixture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr int kPoints = 2000;
constexpr float kRadius = 1000.0f;  // m: 2,000 points 3.1 m apart

// A circle with limits and a pit lane of 100 points beside the first 100.
trackfixture::Built BuildTrack() {
    trackfixture::Layout layout = trackfixture::Circle(kRadius, kPoints, 12.0f, 5.0f);
    for (int i = 0; i < 100; ++i) {
        trackfixture::Point p = layout.right[static_cast<size_t>(i)];
        // Pushes the point outward from the circle's centre, leaving its height alone: subtracting
        // (0, y, 0) keeps only x and z, and 6 / 1000 of that is added. A point 1,000 m from the
        // centre moves 6 m.
        p.position += (p.position - Vec3(0.0f, p.position.y, 0.0f)) * (6.0f / kRadius);
        layout.pit.push_back(p);
    }
    return trackfixture::Build(layout, [](ZUVOWPManager& m) {
        // The pit lane spans the lap's wrap-around: from point 1990 past point 0 to point 60 is 70
        // points, about 220 m.
        m.pitEntrance1 = 1990;
        m.pitExit1 = 60;
    });
}

void BM_ProcessTrack(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine::Get().Reset();
    ZUVOWPManager* m = BuildTrack().manager;
    for (auto _ : state) {
        // Marked as unprocessed again before each call, so that every iteration asks for the whole
        // processing instead of building on the previous result.
        m->dataNotProcessed = true;
        m->ProcessTrackData();
        benchmark::DoNotOptimize(m->radius1);
    }
    state.counters["points"] = kPoints;
    state.counters["lap_m"] = track::At(m->SegmentDistanceFromStart1, kPoints - 1);
    engine::Engine::Get().Reset();
}
BENCHMARK(BM_ProcessTrack)->Unit(benchmark::kMillisecond);

// Times Start alone. Each iteration gets a fresh engine, track and display while the clock is
// paused, so no display built earlier is left in the scene.
void BM_BuildRaceLine(benchmark::State& state) {
    engine::Log::SetEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Get().Reset();
        BuildTrack();
        SceneObject* o = SceneObject::Create("RaceLineDisplay");
        auto* display = o->AddComponent<ZUVOraceLineRenderer>();
        // Has to be set before Start, which is called directly below. The two arguments, 1024 and
        // 2048, lie on either side of the track's 2,000 points.
        display->maxMarks = static_cast<int>(state.range(0));
        state.ResumeTiming();
        display->Start();
    }
    state.counters["pieces"] = kPoints;
    engine::Engine::Get().Reset();
}
// The iteration count is fixed because the untimed track building would otherwise be repeated as
// often as the short timed part demanded.
BENCHMARK(BM_BuildRaceLine)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cars spread round the track, each moved 1 m along it per step; a step is the navigator's physics
// work and its position value.
void BM_NavigatorStep(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine::Get().Reset();
    BuildTrack();
    const int cars = static_cast<int>(state.range(0));
    std::vector<ZUVONavigateTWaypoints*> navs;
    std::vector<float> angles;
    engine::Scene* scene = engine::Scene::Current();
    for (int c = 0; c < cars; ++c) {
        // Equal angles round the circle: 20 cars stand 18 degrees, or about 314 m, apart.
        const float a = 2.0f * engine::Mathf::kPi * static_cast<float>(c) / static_cast<float>(cars);
        // The car is put together between BeginLoading and EndLoading, so all its components are
        // present and isExternalCarPhysics is set when EndLoading receives the object.
        scene->BeginLoading();
        SceneObject* o = SceneObject::Create("Car" + std::to_string(c));
        // The heading (-sin a, 0, cos a) is the tangent towards growing angles, the same way the
        // timed loop moves the cars.
        o->transform().SetPositionAndRotation(
            Vec3(kRadius * std::cos(a), 0.0f, kRadius * std::sin(a)),
            engine::QuatOps::LookRotation(Vec3(-std::sin(a), 0.0f, std::cos(a))));
        o->AddComponent<engine::BoxCollider>()->size = Vec3(2.0f, 1.4f, 4.5f);
        o->AddComponent<engine::Rigidbody>()->useGravity = false;
        o->AddComponent<ZUVOCarControllInput>();
        auto* ai = o->AddComponent<ZUVOCarControllerAI>();
        ai->isExternalCarPhysics = true;
        auto* nav = o->AddComponent<ZUVONavigateTWaypoints>();
        scene->EndLoading({o});
        // Called by hand, as this benchmark runs no engine frames. The grip and look-ahead values
        // follow it, so Start cannot overwrite them.
        ai->Start();
        ai->mu = 1.2f;
        ai->lookAheadDistance = 10.0f;
        navs.push_back(nav);
        angles.push_back(a);
    }
    const float step = 1.0f / kRadius;  // 1 m of arc
    for (auto _ : state) {
        for (size_t c = 0; c < navs.size(); ++c) {
            // Advances the stored angle and uses the new value, so each car continues from its
            // last place. A lap takes about 6,283 steps.
            const float a = angles[c] += step;
            navs[c]->transform()->SetPositionAndRotation(
                Vec3(kRadius * std::cos(a), 0.0f, kRadius * std::sin(a)),
                engine::QuatOps::LookRotation(Vec3(-std::sin(a), 0.0f, std::cos(a))));
            // The three calls come after the move, so they work on the new pose. Placing the car
            // is inside the timed loop and counts towards the step's cost.
            navs[c]->NavigateToWaypoints();
            navs[c]->CheckWrongWay();
            navs[c]->ProgressStep();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * cars);
    state.counters["cars"] = cars;
    // Inverted rate, so time / (cars * iterations): 20 cars at 10 us per iteration come to 500 ns
    // each.
    state.counters["ns_per_car_step"] =
        benchmark::Counter(static_cast<double>(cars),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Engine::Get().Reset();
}
BENCHMARK(BM_NavigatorStep)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
