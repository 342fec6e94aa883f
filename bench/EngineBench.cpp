// Frame-loop, routine and memory figures of the engine core, headless.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

// The update does a single multiply and add, so the frame figure mostly shows what the engine
// spends on reaching each component.
class Spinner : public Component {
public:
    float angle = 0.0f;
    void Update() override { angle += 90.0f * Time::DeltaTime(); }
};

class Waiter : public Component {
public:
    int resumes = 0;
    // Never finishes by itself: it suspends until the next frame, counts the resume and suspends
    // again. Each running loop therefore costs one resume per frame until the engine reset clears
    // the scene.
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            ++resumes;
        }
    }
};

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    Log::SetEcho(false);
    Engine::Get().Reset();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) SceneObject::Create("Spinner")->AddComponent<Spinner>();
    // One untimed frame absorbs the objects' first-frame work, so the loop measures steady
    // updates.
    Engine::Get().Frame(Application::kHeadlessFrameSeconds);
    for (auto _ : state) Engine::Get().Frame(Application::kHeadlessFrameSeconds);
    state.counters["objects"] = count;
    // The count is scaled by the iterations, divided by the time and inverted, which gives seconds
    // per object. A 500 microsecond frame with 10000 objects yields 5e-8, that is 50 ns.
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Engine::Get().Reset();
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
    Log::SetEcho(false);
    Engine::Get().Reset();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* w = SceneObject::Create("Waiter")->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    for (auto _ : state) Engine::Get().Frame(Application::kHeadlessFrameSeconds);
    // Without the invert flag this is a throughput: 10000 routines at 500 microseconds a frame
    // make 20 million resumes per second.
    state.counters["resumes"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
    Engine::Get().Reset();
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Peak resident memory of a headless run of the fixture scene (the process's peak so far).
void BM_FixtureSceneHeadlessPeakMemory(benchmark::State& state) {
    Log::SetEcho(false);
    AssetStore::SetRoot(KESTREL_FIXTURES);
    Prefs::Open("");
    for (auto _ : state) {
        Engine::Get().Reset();
        SceneManager::LoadSceneNow("Probe");
        for (int i = 0; i < 600; ++i) Engine::Get().Frame(Application::kHeadlessFrameSeconds);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB, so 204800 becomes 200.
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    Engine::Get().Reset();
    Prefs::Close();
}
// A peak never falls, so one iteration is enough, and benchmarks run earlier in the same process
// can raise the figure.
BENCHMARK(BM_FixtureSceneHeadlessPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
