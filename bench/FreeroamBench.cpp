// Free roam and scene loads as a player meets them: a headless frame of free roam with the player car
// driving and the HUD up, the load of the hub, free roam and the test race track, and the peak memory
// of a free-roam run that renders offscreen (run that one alone: the peak is the process's).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "core/TheManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Physics.h"
#include "tests/support/StoredCars.h"

namespace {

// A career with its test car bought, through the presenter of `mode` ("headless" or "offscreen").
class Career {
public:
    explicit Career(const char* mode) {
        engine::Log::SetEcho(false);
        engine::Engine::Get().Reset();
        engine::Physics::ResetWorld();
        engine::Random::Seed(1);
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        engine::Prefs::Open("");
        presenter_ = engine::Application::CreatePresenter(mode);
        engine::RunOptions options;
        options.mode = mode;
        if (presenter_ && !presenter_->Start(options)) presenter_.reset();
        stored_cars::StoreTestCar("Bob");
        engine::Prefs::SetString(Keys::kCurrentPlayerName, "Bob");
        engine::Prefs::SetString(CareerKey("Bob", Keys::kCurrentCarNo), "0");
        engine::Prefs::SetInt(Keys::kGameStatus, 3);
        engine::Prefs::SetInt(Keys::kLoadedBefore, 1);
        engine::Prefs::SetInt(Keys::kCurrentInstalledVersion, 200);
        engine::Prefs::SetInt(CareerKey("Bob", Keys::kCareerStatus), 2);
        engine::Prefs::SetInt(CareerKey("Bob", Keys::kCup), 60);
        TheManager::GetCurrentCarValues(1);
    }
    ~Career() {
        engine::Engine::Get().Reset();
        if (presenter_) presenter_->Shutdown();
        engine::Physics::ResetWorld();
        engine::AssetStore::ClearCache();
        engine::Prefs::Close();
    }
    bool Presented() const { return presenter_ != nullptr; }
    void Frame() {
        if (presenter_) presenter_->PumpEvents();
        engine::Engine::Get().Frame(engine::Application::kHeadlessFrameSeconds);
        if (presenter_) presenter_->Present();
    }
    // Free roam with the gas held on the on-screen pedal.
    void DriveFreeroam(int frames) {
        engine::SceneManager::LoadSceneNow("Freeroam");
        for (int i = 0; i < 120; ++i) Frame();
        engine::Input::TouchDown(0, {1200.0f, 130.0f});
        for (int i = 0; i < frames; ++i) Frame();
    }

private:
    std::unique_ptr<engine::Presenter> presenter_;
};

// One headless frame of free roam: the player car driving, the HUD, the traffic and the null renderer.
void BM_FreeroamFrame(benchmark::State& state) {
    Career career("headless");
    career.DriveFreeroam(60);
    if (!engine::SceneObject::Find("080_Car(Clone)")) state.SkipWithError("no player car in free roam");
    for (auto _ : state) career.Frame();
    engine::Input::TouchUp(0, {1200.0f, 130.0f});
}
BENCHMARK(BM_FreeroamFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A scene load with its first frame, from cold (no asset cached): the hub, free roam and the test
// race track; args: scene, drawn offscreen (0/1).
void BM_LoadScene(benchmark::State& state) {
    Career career(state.range(1) != 0 ? "offscreen" : "headless");
    if (state.range(1) != 0 && !career.Presented()) {
        state.SkipWithError("no offscreen rendering here");
        return;
    }
    const char* names[] = {"MainGarage", "Freeroam", "TestTrack"};
    const char* scene = names[state.range(0)];
    if (state.range(0) == 2) engine::AssetStore::SetRoot(KESTREL_FIXTURES);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Get().Reset();
        engine::AssetStore::ClearCache();
        state.ResumeTiming();
        engine::SceneManager::LoadSceneNow(scene);
        career.Frame();
    }
    state.counters["objects"] = static_cast<double>(engine::Engine::Get().CurrentScene().ObjectCount());
    state.SetLabel(scene);
}
BENCHMARK(BM_LoadScene)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory of 8 s of free roam drawn offscreen (the process's peak so far).
void BM_FreeroamOffscreenPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        Career career("offscreen");
        if (!career.Presented()) state.SkipWithError("no offscreen rendering here");
        career.DriveFreeroam(360);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_FreeroamOffscreenPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
