// The hub and the car shop: building each scene as the game opens it, and a frame of each while idle.
#include <benchmark/benchmark.h>

#include "core/TheManager.h"
#include "garage/CarShopManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "tests/support/StoredCars.h"

namespace {

// A headless engine on the game's assets with a career that owns its first car; assets stay cached
// between loads, as they do in a run.
class GarageBench {
public:
    GarageBench() {
        engine::Log::SetEcho(false);
        engine::Engine::Get().Reset();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        engine::Prefs::Open("");
        stored_cars::StoreCar("Bob", "010", "1");
        engine::Prefs::SetInt(Keys::kGameStatus, 3);
        engine::Prefs::SetInt(Keys::kLoadedBefore, 1);
        engine::Prefs::SetInt(Keys::kCurrentInstalledVersion, 200);
        engine::Prefs::SetInt(CareerKey("Bob", Keys::kCareerStatus), 2);
        engine::Prefs::SetInt(CareerKey("Bob", Keys::kCup), 5);
    }
    ~GarageBench() {
        engine::Engine::Get().Reset();
        engine::AssetStore::ClearCache();
        engine::Prefs::Close();
    }
    static void Frame() { engine::Engine::Get().Frame(engine::Application::kHeadlessFrameSeconds); }
};

// The scene build with its start-up: the hub (display car, panels) and the car shop (twelve showroom
// cars with their parts, wheels and stat bars).
void BM_OpenScene(benchmark::State& state) {
    GarageBench bench;
    const char* scene = state.range(0) == 0 ? "MainGarage" : "CarShop";
    for (auto _ : state) {
        engine::SceneManager::LoadSceneNow(scene);
        GarageBench::Frame();
    }
    state.SetLabel(scene);
}
BENCHMARK(BM_OpenScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One headless frame of the idle scene (menus, tweens, widgets, the null renderer).
void BM_IdleFrame(benchmark::State& state) {
    GarageBench bench;
    const char* scene = state.range(0) == 0 ? "MainGarage" : "CarShop";
    engine::SceneManager::LoadSceneNow(scene);
    for (int n = 0; n < 120; ++n) GarageBench::Frame();
    for (auto _ : state) GarageBench::Frame();
    state.SetLabel(scene);
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
