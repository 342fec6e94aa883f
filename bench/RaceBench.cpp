// A whole race, headless, as the race runner runs it: 8 AI cars, 3 laps of the first circuit, from the
// scene load through the count-down to the last car over the line. Reports the simulated car-seconds
// per wall second and the peak memory of the process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/RaceStart.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/RaceRunner.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/race/setup/ZUVOPlaceCars.h"
#include "racing/race/standings/ZUVOStatistics.h"

namespace {

double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// Loads the circuit with the runner's kept settings (8 AI cars, 3 laps, no preview); the player's car
// leaves the race so that the field is the AI's.
bool StartRace(int aiCars, int laps) {
    const bool loaded = LoadBenchCircuit([&](ZUVOLevelLoadVariables& settings) {
        settings.numberOfAiCars = aiCars;
        settings.laps = laps;
        settings.driversNames.resize(static_cast<size_t>(aiCars), "Driver");
    });
    if (!loaded) return false;
    if (engine::SceneObject* player = engine::SceneObject::Find("PlayerCar")) {
        if (ZUVOPlaceCars* placer = ZUVOPlaceCars::Instance())
            placer->RemoveCar(player->GetComponent<ZUVOCarControllerAI>(), true);
    }
    return true;
}

void BM_Race(benchmark::State& state) {
    const int aiCars = static_cast<int>(state.range(0));
    double carSeconds = 0.0, wall = 0.0;
    int cars = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!StartRace(aiCars, 3)) {
            state.SkipWithError("the circuit cannot be loaded");
            return;
        }
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        engine::Engine& e = engine::Engine::Get();
        while (!(ZUVOStatistics::GetCanRace() && RaceRunner::EveryCarFinished()) &&
               engine::Time::Now() < 1500.0f)
            e.Frame(engine::Application::kHeadlessFrameSeconds);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const ZUVOStatistics* stats = ZUVOStatistics::Instance();
        cars = stats ? stats->GetRacerCount() : 0;
        carSeconds += static_cast<double>(engine::Time::Now() - ZUVOStatistics::raceStartTime) * cars;
    }
    state.counters["cars"] = cars;
    state.counters["car_s_per_wall_s"] = wall > 0.0 ? carSeconds / wall : 0.0;
    state.counters["peak_MB"] = PeakMegabytes();
    engine::Engine::Get().Reset();
}

BENCHMARK(BM_Race)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
