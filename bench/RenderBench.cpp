// Rendering figures: the demo scene offscreen at 1280x720 on Mesa, 10,000 mesh renderers drawn in
// batches, and the peak resident memory of the offscreen demo.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderSystem.h"

using namespace engine;

namespace {

// A fixed simulated step, so the scene advances equally per frame however long the drawing takes.
constexpr float kFrame = 1.0f / 60.0f;

// Peak resident set size of this process, MiB.
double PeakRssMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The kernel writes this line in kB, as in "VmHWM: 204800 kB". The six-character label is cut
    // off, stod skips the blanks and stops before the unit, and 204800 / 1024 gives 200. The
    // figure is a high-water mark for the process, so benchmarks run earlier in it count too.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Sets up engine, preferences, assets and renderer for one benchmark. On false the benchmark is
// already marked as skipped and the renderer stopped, so the caller returns at once without
// StopRendering.
bool StartRendering(benchmark::State& state, RenderMode mode) {
    Log::SetEcho(false);
    Engine::Get().Reset();
    Prefs::Open("");
    AssetStore::SetRoot(KESTREL_ASSETS);
    RenderSystem::Start(RenderOptions{mode, 1280, 720});
    QualitySettings::SetQualityLevel(3);
    // The null back end is exempt because it is not expected to produce pixels.
    if (mode != RenderMode::Null && !RenderSystem::Get()->DrawsPixels()) {
        state.SkipWithError("no offscreen GL ES 3 context");
        RenderSystem::Stop();
        return false;
    }
    return true;
}

// The scene and the cached assets are released while the render system still exists; it is stopped
// after them.
void StopRendering() {
    Engine::Get().Reset();
    AssetStore::ClearCache();
    RenderSystem::Stop();
    Prefs::Close();
}

void BM_DemoSceneOffscreen720p(benchmark::State& state) {
    if (!StartRendering(state, RenderMode::Offscreen)) return;
    SceneManager::LoadSceneNow("Demo");
    for (int i = 0; i < 5; ++i) Engine::Get().Frame(kFrame);  // uploads and first frames
    RenderBackend& backend = RenderSystem::Get()->Backend();
    // Drains the work queued by the warm-up frames, so that the first timed iteration does not pay
    // for it.
    backend.Finish();
    for (auto _ : state) {
        Engine::Get().Frame(kFrame);
        // Waiting here charges the drawing to the frame that issued it, not just the time taken to
        // queue it.
        backend.Finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The back end belongs to the render system, so its statistics are read before StopRendering.
    state.counters["drawCalls"] = backend.Stats().drawCalls;
    state.counters["peakRssMiB"] = PeakRssMiB();
    StopRendering();
}
// Wall time is used because a software rasteriser such as llvmpipe draws on worker threads, which
// the main thread's CPU time would miss.
BENCHMARK(BM_DemoSceneOffscreen720p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// 10,000 boxes, spheres and cylinders on a grid in front of the camera, with 5 shared materials: the
// renderer batches equal mesh and material into instanced draws.
void BuildCrowd(int count) {
    SceneObject* cam = SceneObject::Create("Camera");
    cam->tag = "MainCamera";
    // 60 m up and 60 m back with a 45 degree pitch aims the view at the origin, the middle of the
    // grid's front row.
    cam->transform().SetPosition({0, 60, -60});
    cam->transform().SetEulerAngles({45, 0, 0});
    cam->AddComponent<Camera>()->farClipPlane = 1000.0f;
    SceneObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 5; ++i) {
        auto m = std::make_shared<Material>(Shader::Find(i == 4 ? "Kestrel/CarPaint" : "Kestrel/Lit"));
        m->color = Color(0.2f * i, 0.5f, 1.0f - 0.2f * i, 1.0f);
        materials.push_back(m);
    }
    const char* primitives[] = {"box", "sphere", "cylinder", "wheel"};
    // For 10,000 items the side is 100: x runs from -60 to 58.8 and z from 0 to 118.8. Rounding up
    // leaves the last row partly filled when the count is not a square.
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int i = 0; i < count; ++i) {
        SceneObject* o = SceneObject::Create("Item");
        o->transform().SetPosition({(i % side - side / 2) * 1.2f, 0.5f, (i / side) * 1.2f});
        o->transform().SetLocalScale(Vec3(0.8f));
        o->AddComponent<MeshFilter>()->primitive = primitives[i % 4];
        // The shape changes with each item and the material after every four, giving 20 pairs that
        // repeat every 20 items. Item 7 is a wheel with material 1. With 10,000 items, each pair
        // occurs 500 times.
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[(i / 4) % 5]);
    }
    // Replaces the level 3 that StartRendering chose.
    QualitySettings::SetQualityLevel(5);  // draw distance 2 km: every item is in range
}

void BM_BatchedMeshes10k(benchmark::State& state) {
    const RenderMode mode = state.range(0) ? RenderMode::Offscreen : RenderMode::Null;
    if (!StartRendering(state, mode)) return;
    BuildCrowd(10000);
    for (int i = 0; i < 3; ++i) Engine::Get().Frame(kFrame);
    RenderBackend& backend = RenderSystem::Get()->Backend();
    backend.Finish();
    for (auto _ : state) {
        Engine::Get().Frame(kFrame);
        backend.Finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Set beside gpuDrawCalls, this shows how far batching reduces the number of draws.
    state.counters["drawItems"] = backend.Stats().drawItems;
    state.counters["gpuDrawCalls"] = backend.Stats().drawCalls;
    state.SetLabel(mode == RenderMode::Null ? "null back end (gathering and batching only)" : "GL on llvmpipe");
    StopRendering();
}
BENCHMARK(BM_BatchedMeshes10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
