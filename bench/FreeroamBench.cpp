// Free roam and scene loads as a player meets them: a headless frame of free roam with the player car
// driving and the HUD up, the load of the hub, free roam and the test race track (also as the first
// load of a fresh process, which builds the renderer's programs), and the peak memory of a free-roam
// run that renders offscreen (run that one alone: the peak is the process's).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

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

// Set once this process has rendered offscreen: from then on a forked child would share the driver's
// state (threads it does not have), so the first-load benchmark refuses to run.
bool renderedHere = false;

const char* const kSceneNames[] = {"MainGarage", "Freeroam", "TestTrack"};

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
        if (std::string(mode) == "offscreen") renderedHere = true;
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

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The first scene load of a process, offscreen, with its first frame: each iteration forks a child
// that starts the offscreen presenter (as the executable does before its first scene), then loads the
// scene and draws a frame; that part is timed (wall, and CPU of all the process's threads). Nothing
// is cached in the child but what the machine keeps between processes (the driver's shader cache on
// disk). It must run before any other offscreen benchmark of this program (the default order).
void BM_LoadSceneFirstInProcess(benchmark::State& state) {
    if (renderedHere) {
        state.SkipWithError("this process has rendered offscreen already; run this benchmark first or alone");
        return;
    }
    const int scene = static_cast<int>(state.range(0));
    double cpuTotal = 0.0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            double out[3] = {0.0, 0.0, 0.0};
            {
                Career career("offscreen");
                if (career.Presented()) {
                    if (scene == 2) engine::AssetStore::SetRoot(KESTREL_FIXTURES);
                    const auto wall0 = std::chrono::steady_clock::now();
                    const double cpu0 = CpuSeconds();
                    engine::SceneManager::LoadSceneNow(kSceneNames[scene]);
                    career.Frame();
                    out[0] = 1.0;
                    out[1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
                    out[2] = CpuSeconds() - cpu0;
                }
            }
            const ssize_t written = write(fds[1], out, sizeof out);
            _exit(written == static_cast<ssize_t>(sizeof out) ? 0 : 1);
        }
        close(fds[1]);
        double in[3] = {0.0, 0.0, 0.0};
        const ssize_t got = child > 0 ? read(fds[0], in, sizeof in) : -1;
        close(fds[0]);
        if (child > 0) waitpid(child, nullptr, 0);
        if (got != static_cast<ssize_t>(sizeof in) || in[0] != 1.0) {
            state.SkipWithError("the child could not render offscreen");
            return;
        }
        state.SetIterationTime(in[1]);
        cpuTotal += in[2];
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1e3, benchmark::Counter::kAvgIterations);
    state.SetLabel(kSceneNames[scene]);
}
BENCHMARK(BM_LoadSceneFirstInProcess)->DenseRange(0, 2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A scene load with its first frame, from cold (no asset cached): the hub, free roam and the test
// race track; args: scene, drawn offscreen (0/1).
void BM_LoadScene(benchmark::State& state) {
    Career career(state.range(1) != 0 ? "offscreen" : "headless");
    if (state.range(1) != 0 && !career.Presented()) {
        state.SkipWithError("no offscreen rendering here");
        return;
    }
    const char* scene = kSceneNames[state.range(0)];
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
