#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine {
struct RunOptions;
class SceneObject;
}  // namespace engine

// Runs `kestrel --racing`: sets up the race from the command line the way the race front end would (a
// kept settings object with the track, mode, AI field and laps), starts the track, and headless runs
// the race to its end as fast as it can, prints the standings and quits (0 when every car finished).
// The player's car is the player's, driven by keys (a window, or a drive script's keys), except in a
// headless run to the end and with --autopilot, where the AI drives it like its own.
class RaceRunner : public engine::EngineModule {
public:
    struct Options {
        std::string track;  // empty: the first circuit
        std::string mode;   // empty: the settings' mode
        int ai = -1;        // AI cars; -1: the settings' number
        int laps = -1;      // -1: the settings' laps
        int cops = -1;      // cop cars; -1: the settings'
        int championship =
            -1;  // >= 0: race that championship of "Racing/Championships/ChampionShips" from its first track
        bool headless = false;
        bool runToEnd = false;   // run the race to its end and quit (headless without a script)
        bool autopilot = false;  // the AI drives the player's car too (--autopilot)
    };

    static constexpr const char* kFirstTrack = "RaceCircuit";
    static constexpr const char* kSplashScene = "RacingSplash";
    static constexpr const char* kSettingsAsset = "Racing/Race/RaceSettings";
    static constexpr const char* kChampionshipsAsset = "Racing/Championships/ChampionShips";

    // Takes the runner's options (--track, --mode, --ai, --laps, --championship, --autopilot) out of
    // the command line; false with a message on a malformed value.
    static bool TakeArguments(std::vector<std::string>& args, Options& out);
    // Sets up the settings and the scene to start with.
    void Prepare(engine::RunOptions& options);

    void SceneLoaded() override;
    void EndFrame() override;

    // The standings as printed at the end: one line a car, then the race time.
    static std::vector<std::string> StandingsLines(float raceSeconds);
    static bool EveryCarFinished();

    Options options;
    std::FILE* out = stdout;

private:
    // Puts the championships under the kept settings and applies the chosen one; false when it cannot.
    bool PrepareChampionship(engine::SceneObject& settingsObject, std::string& track) const;

    bool raceScene_ = false;
    bool done_ = false;
    float timeLimit_ = 0.0f;  // s of game time after which an unfinished race is given up
};
