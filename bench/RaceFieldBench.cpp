// Headless races on the test oval: the racing framework's test cars, each with an AI driver and a
// navigator, through the headless presenter (null renderer, null sound) as `kestrel --headless` runs
// them. Reports simulated car-seconds per wall second and the cost of one car in one frame, for 8 cars
// with and without skid marks and for 16 and 32 cars, so that the growth per car shows.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Application.h"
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
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/standings/ZUVOStatistics.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// The test oval with `cars` AI cars on the grid (two abreast, six waypoints apart), started.
class RaceField {
public:
    RaceField(int cars, bool skidmarks) {
        engine::Log::SetEcho(false);
        engine::Engine::Get().Reset();
        engine::Physics::ResetWorld();
        engine::Physics::SetGravity(Vec3(0.0f, -9.81f, 0.0f));
        engine::Random::Seed(1);
        presenter_ = engine::Application::CreatePresenter("headless");
        if (presenter_) presenter_->Start(engine::RunOptions{});
        engine::AssetStore::SetRoot(KESTREL_FIXTURES);
        if (!engine::SceneManager::LoadSceneNow("TestTrack")) return;
        if (SceneObject* car = SceneObject::Find("Car")) SceneObject::Destroy(car);
        for (int x = -1; x <= 1; ++x) {
            for (int z = -2; z <= 2; ++z) {
                SceneObject* slab = SceneObject::Create("Slab");
                slab->transform().SetPosition(
                    Vec3(50.0f * static_cast<float>(x), -0.5f, 50.0f * static_cast<float>(z)));
                slab->AddComponent<engine::BoxCollider>()->size = Vec3(50.0f, 1.0f, 50.0f);
            }
        }
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        if (skidmarks) {
            if (auto skid = engine::AssetStore::LoadPrefab("Racing/Skidmarks")) engine::Instantiate(*skid);
        }
        auto prefab = engine::AssetStore::LoadPrefab("Racing/Cars/TestCar");
        if (!prefab) return;
        const int n = track::Count(ZUVOWPManager::waypoints);
        for (int i = 0; i < cars && n > 0; ++i) {
            const engine::Transform* p = track::Point(ZUVOWPManager::waypoints, (i * 6) % n);
            const float lateral = (i % 2 == 0 ? -2.5f : 2.5f);
            SceneObject* o = engine::Instantiate(
                *prefab, p->GetPosition() + p->Right() * lateral + Vec3(0.0f, 0.3f, 0.0f), p->GetRotation());
            auto* ai = o->AddComponent<ZUVOCarControllerAI>();
            o->AddComponent<ZUVONavigateTWaypoints>();
            if (ZUVOManager* race = ZUVOManager::Instance()) race->OpponentsVar.emplace_back(ai);
            ++cars_;
        }
        ZUVOStatistics::totalLaps = 100;
        ZUVOStatistics::canRace = true;
        // Off the grid and up to speed.
        for (int i = 0; i < 240; ++i) Frame();
    }
    ~RaceField() {
        ZUVOStatistics::canRace = false;
        engine::Engine::Get().Reset();
        if (presenter_) presenter_->Shutdown();
        engine::Physics::ResetWorld();
        engine::AssetStore::ClearCache();
    }
    static void Frame() { engine::Engine::Get().Frame(engine::Application::kHeadlessFrameSeconds); }
    int Cars() const { return cars_; }

private:
    std::unique_ptr<engine::Presenter> presenter_;
    int cars_ = 0;
};

// One headless frame of the race; args: cars, skid marks (0/1).
void BM_HeadlessRace(benchmark::State& state) {
    RaceField field(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) RaceField::Frame();
    const double cars = field.Cars();
    state.counters["cars"] = cars;
    state.counters["car_seconds_per_s"] = benchmark::Counter(
        cars * engine::Application::kHeadlessFrameSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["us_per_car_frame"] = benchmark::Counter(
        cars * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeadlessRace)
    ->Args({8, 1})
    ->Args({8, 0})
    ->Args({16, 1})
    ->Args({32, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace
