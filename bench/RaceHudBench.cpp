// The race HUD's cost per frame: the circuit with 7 AI cars and the player's car (8 racers) racing,
// timed frame by frame with the race HUD, the car HUD and the on-screen layouts in the scene, and with
// them taken out. The difference of the two is the HUD's share of a headless frame.
#include <benchmark/benchmark.h>

#include "bench/RaceStart.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "racing/race/RaceRunner.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/race/standings/ZUVOStatistics.h"

namespace {

// The circuit with 8 racers, a few seconds into the race.
bool RaceUnderWay(bool hud) {
    if (!LoadBenchCircuit([](ZUVOLevelLoadVariables& settings) { settings.numberOfAiCars = 7; }))
        return false;
    if (!hud) {
        for (const char* name : {"RaceHUD", "CarHUD", "MobileControls"}) {
            if (engine::SceneObject* o = engine::SceneObject::Find(name))
                engine::SceneObject::DestroyImmediate(o);
        }
    }
    engine::Engine& e = engine::Engine::Get();
    for (int i = 0; i < 60 * 8; ++i) e.Frame(engine::Application::kHeadlessFrameSeconds);
    return ZUVOStatistics::GetCanRace();
}

void BM_RaceFrame(benchmark::State& state) {
    const bool hud = state.range(0) != 0;
    if (!RaceUnderWay(hud)) {
        state.SkipWithError("the race did not start");
        return;
    }
    engine::Engine& e = engine::Engine::Get();
    for (auto _ : state) e.Frame(engine::Application::kHeadlessFrameSeconds);
    const ZUVOStatistics* stats = ZUVOStatistics::Instance();
    state.counters["racers"] = stats ? static_cast<double>(stats->GetRacerCount()) : 0.0;
    state.SetLabel(hud ? "with the HUD" : "without the HUD");
}
BENCHMARK(BM_RaceFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(1800);

}  // namespace
