// Cost of the racing framework's own car model per physics step: cars on the flat test track with the
// input hub, drivetrain, four wheels, visuals, sound and skid marks, one physics step and one frame per
// iteration, through the headless presenter (null renderer, null sound) as `kestrel --headless` runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

using namespace engine;

namespace {

// Lays twelve slabs end to end along z. Their centres run from z = -50 to 1050, so the surface
// reaches from -100 to 1100 m, and in x from -200 to 200. Each slab is 1 m thick and centred at y
// = -0.5, which puts its top at y = 0.
void Track() {
    const auto surface = AssetStore::Load<PhysicMaterial>("Racing/PhysicMaterials/Track");
    for (int i = 0; i < 12; ++i) {
        SceneObject* o = SceneObject::Create("Slab");
        o->transform().SetPosition(Vec3(0.0f, -0.5f, -50.0f + 100.0f * static_cast<float>(i)));
        auto* c = o->AddComponent<BoxCollider>();
        c->size = Vec3(400.0f, 1.0f, 100.0f);
        c->sharedMaterial = surface;
    }
}

void BM_RacingCarsPhysicsStep(benchmark::State& state) {
    Log::SetEcho(false);
    Engine::Get().Reset();
    Physics::ResetWorld();
    const std::unique_ptr<Presenter> presenter = Application::CreatePresenter("headless");
    if (presenter) presenter->Start(RunOptions{});
    Random::Seed(1);
    AssetStore::SetRoot(KESTREL_ASSETS);
    ZUVOStatistics::SetCanRace(true);
    Track();
    if (auto skid = AssetStore::LoadPrefab("Racing/Skidmarks")) Instantiate(*skid);
    const auto prefab = AssetStore::LoadPrefab("Racing/Cars/TestCar");
    const int count = static_cast<int>(state.range(0));
    std::vector<ZUVOCarControllInput*> cars;
    // Entry i belongs to cars[i]; the periodic reset in the timed loop relies on both vectors
    // being filled together.
    std::vector<Vec3> starts;
    for (int i = 0; i < count; ++i) {
        // Fifty cars abreast, 6 m apart: car 0 stands at x = -150 and car 49 at x = 144, both
        // within the 400 m wide surface. A car 50 would open a second row 8 m further on.
        const Vec3 at(-150.0f + 6.0f * static_cast<float>(i % 50), 0.3f, 8.0f * static_cast<float>(i / 50));
        SceneObject* car = Instantiate(*prefab, at, QuatOps::Identity());
        cars.push_back(car->GetComponent<ZUVOCarControllInput>());
        starts.push_back(at);
    }
    const float dt = Time::FixedDeltaTime();
    for (int i = 0; i < 100; ++i) Engine::Get().Frame(dt);  // settled, engines running
    auto drive = [&] {
        for (ZUVOCarControllInput* c : cars) {
            c->setThrottleInput(0.7f);
            c->setSteerInput(0.1f);
        }
    };
    // Called after the settling frames, so the cars drop from their 0.3 m start height before
    // throttle and steering are applied.
    drive();
    int frames = 0;
    for (auto _ : state) {
        Engine::Get().Frame(dt);
        if (++frames % 400 == 0) {
            // Back to the start before the cars leave the track.
            state.PauseTiming();
            for (size_t i = 0; i < cars.size(); ++i) {
                // Pose and both velocities are restored together; with the pose alone, a car would
                // set off again at the speed it had already reached and cover more ground before
                // the next reset.
                cars[i]->transform()->SetPositionAndRotation(starts[i], QuatOps::Identity());
                cars[i]->body->SetVelocity(Vec3(0.0f));
                cars[i]->body->SetAngularVelocity(Vec3(0.0f));
            }
            state.ResumeTiming();
        }
    }
    state.counters["cars"] = count;
    // The inverted rate is time / (cars * iterations), the cost of one car in one step. With 50
    // cars and 1 ms per iteration it gives 20 us.
    state.counters["time_per_car"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Engine::Get().Reset();
    if (presenter) presenter->Shutdown();
    Physics::ResetWorld();
}
BENCHMARK(BM_RacingCarsPhysicsStep)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
