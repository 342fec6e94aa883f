// AI driver figures: the cost of one control step per car on the test track, for 1, 10 and 20 of the
// racing framework's test cars driving together, and for 10 cars of which 2 are cops among 12
// obstacles, headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/driver/ZUVOObstacle.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/standings/ZUVOStatistics.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Resets the engine and physics, loads the test track, places the cars and obstacles, then runs
// settling frames, so callers get drivers that are already under way. The list comes back empty
// when the scene or the car prefab fails to load. The pointers belong to scene objects and must
// not be used after the next engine reset.
std::vector<ZUVOCarControllerAI*> Field(int cars, int cops = 0, int obstacles = 0) {
    engine::Engine::Get().Reset();
    engine::Physics::ResetWorld();
    engine::Physics::SetGravity(Vec3(0.0f, -9.81f, 0.0f));
    engine::Random::Seed(1);
    engine::AssetStore::SetRoot(KESTREL_ASSETS);
    std::vector<ZUVOCarControllerAI*> out;
    if (!engine::SceneManager::LoadSceneNow("TestTrack")) return out;
    // The scene's own car goes, so the field consists of the cars spawned below.
    if (SceneObject* car = SceneObject::Find("Car")) SceneObject::Destroy(car);
    // Fifteen slabs of 50 by 50 tile x from -75 to 75 and z from -125 to 125. Their centres lie at
    // y = -0.5 and they are 1 high, which puts the driving surface at y = 0.
    for (int x = -1; x <= 1; ++x) {
        for (int z = -2; z <= 2; ++z) {
            SceneObject* slab = SceneObject::Create("Slab");
            slab->transform().SetPosition(
                Vec3(50.0f * static_cast<float>(x), -0.5f, 50.0f * static_cast<float>(z)));
            slab->AddComponent<engine::BoxCollider>()->size = Vec3(50.0f, 1.0f, 50.0f);
        }
    }
    engine::AssetStore::SetRoot(KESTREL_ASSETS);
    auto prefab = engine::AssetStore::LoadPrefab("Racing/Cars/TestCar");
    if (!prefab) return out;
    const int n = track::Count(ZUVOWPManager::waypoints);
    for (int i = 0; i < cars; ++i) {
        // Cars start six waypoints apart and the index wraps at the end of the lap. Car 0 stands
        // at waypoint 0, 2.5 to the left; car 1 at waypoint 6, 2.5 to the right, if the lap has
        // more than six.
        const engine::Transform* p = track::Point(ZUVOWPManager::waypoints, (i * 6) % n);
        const float lateral = (i % 2 == 0 ? -2.5f : 2.5f);
        SceneObject* o = engine::Instantiate(
            *prefab, p->GetPosition() + p->Right() * lateral + Vec3(0.0f, 0.3f, 0.0f), p->GetRotation());
        auto* ai = o->AddComponent<ZUVOCarControllerAI>();
        // The first cars spawned are the cops: with cops = 2, cars 0 and 1.
        ai->copMode = i < cops;
        o->AddComponent<ZUVONavigateTWaypoints>();
        if (ZUVOManager* race = ZUVOManager::Instance()) race->OpponentsVar.emplace_back(ai);
        out.push_back(ai);
    }
    // Boxes beside the racing line, alternately left and right, spread round the lap.
    for (int k = 0; k < obstacles; ++k) {
        // Integer division spreads the boxes evenly, and the 3 shifts them along the lap. With 120
        // waypoints and 12 boxes, k = 0, 1 and 2 take points 3, 13 and 23.
        const engine::Transform* p =
            track::Point(ZUVOWPManager::waypoints, (k * n) / std::max(1, obstacles) + 3);
        SceneObject* box = SceneObject::Create("Obstacle");
        box->tag = "obstacle";
        box->transform().SetPositionAndRotation(
            p->GetPosition() + p->Right() * (k % 2 == 0 ? 3.5f : -3.5f) + Vec3(0.0f, 0.5f, 0.0f),
            p->GetRotation());
        box->AddComponent<engine::BoxCollider>()->size = Vec3(1.0f);
        box->AddComponent<ZUVOObstacle>();
    }
    if (cops > 0) ZUVOWPManager::Instance()->copModeActive = true;
    ZUVOStatistics::totalLaps = 100;
    ZUVOStatistics::canRace = true;
    // The race flags are set before these frames, so the drivers run with racing enabled during
    // the warm-up, outside the timed loop.
    for (int i = 0; i < 250; ++i) engine::Engine::Get().Frame(engine::Time::FixedDeltaTime());
    return out;
}

// One physics step of every driver (the rest of the world holds still), reported per car.
void BM_AIControlStep(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::vector<ZUVOCarControllerAI*> cars = Field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // FixedUpdate is called directly between the fixed-step markers instead of through Frame,
        // which keeps the physics simulation and other components out of the measured time.
        engine::Time::BeginFixedStep();
        for (ZUVOCarControllerAI* ai : cars) ai->FixedUpdate();
        engine::Time::EndFixedStep();
    }
    state.counters["cars"] = static_cast<double>(cars.size());
    // Seconds per car step.
    state.counters["per_car"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(cars.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // canRace is static and would otherwise stay set for whatever this process runs next.
    ZUVOStatistics::canRace = false;
    engine::Engine::Get().Reset();
}
BENCHMARK(BM_AIControlStep)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

// The same with 2 cops among the 10 cars and 12 obstacles round the lap.
void BM_AIControlStepWithObstaclesAndCops(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::vector<ZUVOCarControllerAI*> cars = Field(10, 2, 12);
    size_t known = 0;
    // Counted once, before timing. This is a sum over the cars' own lists, so an obstacle held by
    // two cars counts twice.
    for (ZUVOCarControllerAI* ai : cars) known += ai->obstacleVars.size();
    for (auto _ : state) {
        engine::Time::BeginFixedStep();
        for (ZUVOCarControllerAI* ai : cars) ai->FixedUpdate();
        engine::Time::EndFixedStep();
    }
    state.counters["cars"] = static_cast<double>(cars.size());
    state.counters["obstacles_seen"] = static_cast<double>(known);
    // Rate divides the car steps by the elapsed time and invert flips the result: 1000 iterations
    // of 10 cars in 0.05 s give 5 microseconds per car.
    state.counters["per_car"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(cars.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ZUVOStatistics::canRace = false;
    engine::Engine::Get().Reset();
}
BENCHMARK(BM_AIControlStepWithObstaclesAndCops)->Unit(benchmark::kMicrosecond);

}  // namespace
