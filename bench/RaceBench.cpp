// A whole race as `kestrel --headless --racing --ai N --laps 3` runs it: the same runner, presenter and
// HUD, from the start of the run (the circuit's load, the count-down) to the last car over the line.
// Reports the simulated car-seconds per wall second and per CPU second of the process (the race's
// length from the start to the last finish, times its cars, as scripts/bench-race counts them), the
// whole run's cost per car and physics step, and the peak memory of the process. The player's car is
// driven by the AI, as in the executable's run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "racing/race/RaceRunner.h"

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

struct RaceRun {
    int exitCode = -1;
    double carSeconds = 0.0;
    int cars = 0;
};

// What app/main.cpp does with the command line, with the standings written to a file of our own and
// a fresh save of our own in place of the player's.
RaceRun RunRace(int aiCars, int laps) {
    const std::string dir = std::filesystem::temp_directory_path() / "kestrel-race-bench";
    std::filesystem::create_directories(dir);
    std::vector<std::string> args = {"kestrel", "--headless",   "--racing", "--ai",
                                     std::to_string(aiCars), "--laps", std::to_string(laps),
                                     "--assets", KESTREL_ASSETS, "--fresh-prefs", "--prefs", dir + "/prefs.db"};
    RaceRunner runner;
    RaceRun run;
    if (!RaceRunner::TakeArguments(args, runner.options)) return run;
    std::vector<char*> rest;
    for (std::string& a : args) rest.push_back(a.data());
    engine::RunOptions options;
    if (!engine::Application::ParseArgs(static_cast<int>(rest.size()), rest.data(), options, run.exitCode))
        return run;
    const std::string standings = dir + "/standings.txt";
    runner.out = std::fopen(standings.c_str(), "w");
    if (!runner.out) return run;
    options.beforeFirstScene = [&runner](engine::RunOptions& o) { runner.Prepare(o); };
    engine::Engine::Get().AddModule(&runner, 1000);
    run.exitCode = engine::Application::Run(options);
    engine::Engine::Get().RemoveModule(&runner);
    std::fclose(runner.out);
    std::ifstream in(standings);
    std::string line;
    while (std::getline(in, line)) {
        float seconds = 0.0f;
        if (std::sscanf(line.c_str(), "race time %f s for %d cars", &seconds, &run.cars) == 2)
            run.carSeconds = static_cast<double>(seconds) * run.cars;
    }
    return run;
}

// args: AI cars beside the player's.
void BM_Race(benchmark::State& state) {
    engine::Log::SetEcho(false);
    double carSeconds = 0.0, wall = 0.0, cpu = 0.0;
    int cars = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = CpuSeconds();
        const RaceRun run = RunRace(static_cast<int>(state.range(0)), 3);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        cpu += CpuSeconds() - cpuBegin;
        if (run.exitCode != 0 || run.cars == 0) {
            state.SkipWithError("the race did not run to its end");
            return;
        }
        carSeconds += run.carSeconds;
        cars = run.cars;
    }
    state.counters["cars"] = cars;
    state.counters["car_s_per_wall_s"] = wall > 0.0 ? carSeconds / wall : 0.0;
    state.counters["car_s_per_cpu_s"] = cpu > 0.0 ? carSeconds / cpu : 0.0;
    // All in (load, count-down, race), CPU time per car and 50 Hz physics step.
    state.counters["cpu_us_per_car_step"] = carSeconds > 0.0 ? cpu * 1e6 / (carSeconds * 50.0) : 0.0;
    state.counters["peak_MB"] = PeakMegabytes();
}

// The default race, and fields of 16 and 32 cars: the cost per car and step should stay flat.
BENCHMARK(BM_Race)->Arg(7)->Arg(15)->Arg(31)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
