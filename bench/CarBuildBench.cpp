// Building a car from its stored configuration, and merging one car's meshes.
#include <benchmark/benchmark.h>

#include "core/ChildMeshMerger.h"
#include "core/TheManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/vehicle/CarCamera.h"
#include "tests/support/StoredCars.h"

namespace {

// A headless engine on the game's assets with the test car stored; assets stay cached between builds,
// as they do between the scene loads of a run.
class CarBench {
public:
    CarBench() {
        engine::Log::SetEcho(false);
        engine::Engine::Get().Reset();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        engine::Prefs::Open("");
        stored_cars::StoreTestCar("Bob");
        spot = engine::SceneObject::Create("CarSpot");
    }
    ~CarBench() {
        engine::Engine::Get().Reset();
        engine::AssetStore::ClearCache();
        engine::Prefs::Close();
    }
    static void Frame() { engine::Engine::Get().Frame(engine::Application::kHeadlessFrameSeconds); }
    engine::SceneObject* spot;
};

// The hub's display car: configuration, shared materials, menu-car asset, parts and wheels.
void BM_BuildMenuCar(benchmark::State& state) {
    CarBench bench;
    for (auto _ : state) {
        TheManager::CreateCarForMenu(&bench.spot->transform(), 1);
        state.PauseTiming();
        engine::SceneObject::Destroy(TheManager::carPartsSimple.Get());
        CarBench::Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildMenuCar)->Unit(benchmark::kMillisecond);

// The drivable player car: configuration, camera rig, car asset with its controller, parts, wheels,
// lights, effects and performance; at graphics level 0 (low-detail rims) and 2.
void BM_BuildPlayerCar(benchmark::State& state) {
    CarBench bench;
    engine::Prefs::SetInt(Keys::kCurrentGraphicsLevel, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TheManager::CreateCarForGamePlay(&bench.spot->transform());
        state.PauseTiming();
        engine::SceneObject::Destroy(TheManager::carObject.Get());
        if (TheManager::vpk_camera) engine::SceneObject::Destroy(TheManager::vpk_camera->gameObject());
        CarBench::Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPlayerCar)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The merge of one built player car: every visible mesh below its parts anchor into one mesh per material.
void BM_MergeCarMeshes(benchmark::State& state) {
    CarBench bench;
    engine::Prefs::SetInt(Keys::kCurrentGraphicsLevel, 2);
    size_t renderersBefore = 0, merged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TheManager::CreateCarForGamePlay(&bench.spot->transform());
        engine::SceneObject* parts = TheManager::currentPartsPosition->gameObject();
        renderersBefore = parts->GetComponentsInChildren<engine::MeshRenderer>().size();
        auto* merger = parts->AddComponent<ChildMeshMerger>();
        merger->combineAtStart = false;
        merger->carCombinedMesh = true;
        state.ResumeTiming();
        merger->Combine();
        state.PauseTiming();
        merged = merger->currentMeshes.size();
        engine::SceneObject::Destroy(TheManager::carObject.Get());
        if (TheManager::vpk_camera) engine::SceneObject::Destroy(TheManager::vpk_camera->gameObject());
        CarBench::Frame();
        state.ResumeTiming();
    }
    state.counters["renderers"] = static_cast<double>(renderersBefore);
    state.counters["merged"] = static_cast<double>(merged);
}
BENCHMARK(BM_MergeCarMeshes)->Unit(benchmark::kMillisecond);

}  // namespace
