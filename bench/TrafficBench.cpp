// Free roam with its minimap and traffic: a driving frame with the traffic at its full count, and opening
// the full map.
#include <benchmark/benchmark.h>

#include "core/TheManager.h"
#include "freeroam/MenuController.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Physics.h"
#include "platform/traffic/TrafficSpawner.h"
#include "tests/support/StoredCars.h"

namespace {

// A headless engine on the game's assets and "Freeroam" loaded for a career with a bought car.
class FreeroamBench {
public:
    explicit FreeroamBench(int trafficCars) {
        engine::Log::SetEcho(false);
        engine::Engine::Get().Reset();
        engine::Physics::ResetWorld();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        engine::Prefs::Open("");
        stored_cars::StoreTestCar("Bob");
        engine::Prefs::SetInt(Keys::kGameStatus, 3);
        engine::Prefs::SetInt(CareerKey("Bob", Keys::kCareerStatus), 2);
        engine::Prefs::SetString(CareerKey("Bob", Keys::kDistanceUnit), "KM");
        TheManager::GetCurrentCarValues(1);
        engine::SceneManager::LoadSceneNow("Freeroam");
        if (traffic::TrafficSpawner* spawner = traffic::TrafficSpawner::Instance()) {
            spawner->maxCars = trafficCars;
            spawner->SpawnNow();
        }
        for (int n = 0; n < 180; ++n) Frame();  // settled, traffic under way
    }
    ~FreeroamBench() {
        engine::Engine::Get().Reset();
        engine::Physics::ResetWorld();
        engine::AssetStore::ClearCache();
        engine::Prefs::Close();
        engine::Time::SetTimeScale(1.0f);
    }
    static void Frame() { engine::Engine::Get().Frame(engine::Application::kHeadlessFrameSeconds); }
};

// One headless frame while driving: physics with the player car and the traffic, the traffic's driving,
// the HUD and the turning minimap.
void BM_DrivingFrame(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    FreeroamBench bench(cars);
    int onRoad = 0;
    for (auto _ : state) FreeroamBench::Frame();
    if (traffic::TrafficSpawner* spawner = traffic::TrafficSpawner::Instance())
        onRoad = spawner->ActiveCars();
    state.counters["trafficCars"] = onRoad;
}
BENCHMARK(BM_DrivingFrame)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// Opening the full map (with its cursors rebuilt, as on the first opening after a new challenge set)
// and the frame that shows it.
void BM_OpenFullMap(benchmark::State& state) {
    FreeroamBench bench(24);
    MenuController* menu = engine::SceneObject::FindObjectOfType<MenuController>();
    for (auto _ : state) {
        menu->recreateMapObjects = true;
        menu->OpenMap();
        FreeroamBench::Frame();
        state.PauseTiming();
        menu->CloseMap();
        FreeroamBench::Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFullMap)->Unit(benchmark::kMicrosecond);

}  // namespace
