/*
 * Turns command-line options into a prepared race and, when headless without a script, sees that
 * race to its end and reports it. TakeArguments fills the options, Prepare picks the start scene
 * and instantiates the settings, SceneLoaded examines a loaded scene and sets the time limit, and
 * EndFrame waits for the finish or the limit before printing and requesting the quit. The runToEnd
 * flag worked out in Prepare gates the limit and the report, while done_ keeps the report to one
 * per loaded scene.
 */
#include "racing/race/RaceRunner.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeInfo.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/race/setup/ZUVOPlaceCars.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

using engine::Log;

KESTREL_STATIC_CLASS(RaceRunner) {
    t.Method("EveryCarFinished", &RaceRunner::EveryCarFinished);
}

namespace {

// The match is exact and case-sensitive; mode is left untouched when no name fits.
bool ParseMode(const std::string& text, ZUVOManager::RaceModes& mode) {
    for (const auto& [value, name] : engine::EnumNames<ZUVOManager::RaceModes>::Values()) {
        if (name == text) {
            mode = value;
            return true;
        }
    }
    return false;
}

}  // namespace

// Arguments not known here are kept in order and handed back through args. That replacement
// happens only on success: after a false return args is still whole, while out may already hold
// the options read before the bad one.
bool RaceRunner::TakeArguments(std::vector<std::string>& args, Options& out) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--autopilot") {
            out.autopilot = true;
            continue;
        }
        if (a != "--track" && a != "--mode" && a != "--ai" && a != "--laps" && a != "--cops" && a != "--championship") {
            kept.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "%s needs a value\n", a.c_str());
            return false;
        }
        // Stepping i here consumes the value, so the loop does not look at it again as an option.
        const std::string v = args[++i];
        int n = 0;
        ZUVOManager::RaceModes mode{};
        if (a == "--track") {
            out.track = v;
        } else if (a == "--mode") {
            if (!ParseMode(v, mode)) {
                std::fprintf(stderr,
                             "--mode needs one of Circuit, LastManStanding, CheckPoints, CaptureTheFlag, "
                             "SpeedTrap, Sprint\n");
                return false;
            }
            out.mode = v;
        } else if (const int least = a == "--laps" ? 1 : 0; !engine::Format::ParseInt(v, n) || n < least) {
            // Laps start at 1 and the other counts at 0, so "--laps 0" is refused while "--cops 0"
            // is accepted and later switches cop mode off.
            std::fprintf(stderr, "%s needs a whole number of %d or more\n", a.c_str(), least);
            return false;
        } else {
            (a == "--ai" ? out.ai : a == "--laps" ? out.laps : a == "--cops" ? out.cops : out.championship) = n;
        }
    }
    args = std::move(kept);
    return true;
}

void RaceRunner::Prepare(engine::RunOptions& run) {
    if (!run.racing) return;
    options.headless = run.mode == "headless";
    // A headless run with a drive script is not run to its end here; only one without a script
    // gets the time limit, the report and the quit.
    options.runToEnd = options.headless && run.scriptPath.empty();
    std::string track = options.track;
    if (!track.empty() && !engine::SceneManager::SceneExists(track)) {
        Log::Error("There is no race track \"" + track + "\"; racing on " + kFirstTrack + " instead");
        track = kFirstTrack;
    }
    // Without a track the front end starts at its splash; a headless race run to its end needs one.
    if (track.empty() && (options.runToEnd || !engine::SceneManager::SceneExists(kSplashScene)))
        track = kFirstTrack;
    // The track is still empty only when the run may start at the splash scene; run.scene then
    // keeps the value it came with.
    if (!track.empty()) run.scene = track;
    // The settings the race front end would hand over: kept across the scene load, so the track's own
    // settings object stands aside.
    auto prefab = engine::AssetStore::LoadPrefab(kSettingsAsset);
    engine::SceneObject* object = prefab ? engine::Instantiate(*prefab) : nullptr;
    ZUVOLevelLoadVariables* settings = object ? object->GetComponent<ZUVOLevelLoadVariables>() : nullptr;
    if (!settings) {
        Log::Error(std::string("The race settings ") + kSettingsAsset +
                   " cannot be loaded; the track's own are used");
        return;
    }
    settings->destroy = false;
    settings->SetDontDestroyOnLoad(false);
    // The settings name a track even when the run begins at the splash scene and track is empty.
    settings->trackToRace = track.empty() ? std::string(kFirstTrack) : track;
    ZUVOManager::RaceModes mode{};
    // The options keep the mode as text, so it is parsed again here; an empty text leaves the mode
    // of the settings asset.
    if (!options.mode.empty() && ParseMode(options.mode, mode)) settings->raceModes = mode;
    // Negative means not given, so 0 is a real choice: a field without AI cars.
    if (options.ai >= 0) settings->numberOfAiCars = options.ai;
    if (options.laps >= 1) settings->laps = options.laps;
    if (options.cops >= 0) {
        settings->activateCopMode = options.cops > 0;
        settings->numberOfCops = options.cops;
    }
    // The call rewrites track, so run.scene is assigned only after it succeeds; on false the scene
    // chosen above stays.
    if (options.championship >= 0 && PrepareChampionship(*object, track)) run.scene = track;
    if (options.runToEnd) {
        settings->initialPreviewOnRace = false;
        // A negative frame count is replaced by 864,000 frames, four hours at 60 frames a second.
        // A count of zero or more is respected.
        if (run.frames < 0) run.frames = 60LL * 60 * 60 * 4;  // the runner quits itself long before
    }
}

bool RaceRunner::PrepareChampionship(engine::SceneObject& settingsObject, std::string& track) const {
    auto prefab = engine::AssetStore::LoadPrefab(kChampionshipsAsset);
    engine::SceneObject* object =
        prefab ? engine::Instantiate(*prefab, &settingsObject.transform()) : nullptr;
    ChampionShipSystem* system = object ? object->GetComponent<ChampionShipSystem>() : nullptr;
    if (!system) {
        Log::Error(std::string("The championships ") + kChampionshipsAsset +
                   " cannot be loaded; a single race is run");
        return false;
    }
    if (!system->ApplyChampionShipAt(options.championship)) return false;
    // Read back from the settings once the championship has been applied. The caller's track is
    // overwritten even if the scene does not exist and the result is false.
    track = ZUVOLevelLoadVariables::Instance()->trackToRace;
    return engine::SceneManager::SceneExists(track);
}

void RaceRunner::SceneLoaded() {
    // A scene counts as a race when it holds a ZUVOPlaceCars; in other scenes EndFrame stays idle.
    raceScene_ = ZUVOPlaceCars::Instance() != nullptr;
    done_ = false;
    if (!raceScene_ || !(options.runToEnd || options.autopilot)) return;
    // Nobody sits at the wheel: the AI drives the player's car as one of its own.
    for (ZUVOCarControllerAI* car : engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>()) {
        // Both marks are cleared, because either one alone still makes the camera's HumanOrPlayer
        // take the car for the player's.
        car->isPlayer = false;
        if (ZUVOCarControllInput* hub = car->GetComponent<ZUVOCarControllInput>()) hub->SetCarPilot(false);
    }
    if (!options.runToEnd) return;
    // Ten minutes plus five for each lap, counted from now: 3 laps give 600 + 900 = 1500 s. A lap
    // count of 0 is treated as one lap.
    timeLimit_ =
        engine::Time::Now() + 600.0f + 300.0f * static_cast<float>(std::max(1, ZUVOStatistics::totalLaps));
}

bool RaceRunner::EveryCarFinished() {
    const ZUVOStatistics* stats = ZUVOStatistics::Instance();
    // all_of over an empty list is true, so without this test a race with no registered cars would
    // count as finished.
    if (!stats || stats->OpponentsVar.empty()) return false;
    return std::all_of(stats->OpponentsVar.begin(), stats->OpponentsVar.end(),
                       [](const auto& car) { return !car || car->GetEndRace(); });
}

std::vector<std::string> RaceRunner::StandingsLines(float raceSeconds) {
    std::vector<std::string> lines;
    ZUVOStatistics::ForceStandingsUpdate();
    const ZUVOStatistics* stats = ZUVOStatistics::Instance();
    // In a championship each line ends with the car's points of this race.
    const ChampionShipSystem::RaceScores* scored = nullptr;
    if (ChampionShipSystem* system = ChampionShipSystem::Instance()) {
        system->CheckIfResultsProcessed();
        const ChampionShipData* champ = ChampionShipSystem::GetCurrentChampionShip();
        const auto* record = ChampionShipSystem::currentChampionshipScore.get();
        // The score is used only if the track index lies inside the recorded races and that slot
        // is filled; otherwise scored stays null and the lines carry no points.
        if (champ && record && champ->currentTrack >= 0 &&
            champ->currentTrack < static_cast<int>(record->rScores.size()) &&
            record->rScores[static_cast<size_t>(champ->currentTrack)])
            scored = &*record->rScores[static_cast<size_t>(champ->currentTrack)];
    }
    size_t cars = 0;
    if (stats) {
        int place = 0;
        for (const auto& car : stats->GetAllDrivers()) {
            // Empty entries are skipped before counting, which keeps the places consecutive.
            if (!car) continue;
            ++place;
            ++cars;
            lines.push_back(std::to_string(place) + "  " + car->driverName + "  " +
                            ZUVOCarControllerAI::timeFormat(car->GetTotalTime()) + "  " +
                            ZUVOCarControllerAI::timeFormat(car->GetFastestLapTime()) +
                            (car->GetEndRace() ? "" : "  (running)"));
            if (const auto* d = scored ? scored->GetDriverByName(car->driverName) : nullptr)
                lines.back() += "  " + engine::Format::RoundTrip(d->points) + " pts";
        }
    }
    lines.push_back("race time " + engine::Format::Number(raceSeconds, "f1") + " s for " +
                    std::to_string(cars) + " cars");
    return lines;
}

void RaceRunner::EndFrame() {
    if (!options.runToEnd || !raceScene_ || done_) return;
    const float now = engine::Time::Now();
    // End flags count only once cars may drive, so nothing seen during the countdown can end the
    // run.
    const bool finished = ZUVOStatistics::GetCanRace() && EveryCarFinished();
    // Reaching the limit falls through to the same report as a finish, but with an error and exit
    // code 1.
    if (!finished && now < timeLimit_) return;
    done_ = true;
    const float raceSeconds = ZUVOStatistics::GetCanRace() ? now - ZUVOStatistics::raceStartTime : 0.0f;
    if (!finished)
        Log::Error("The race did not end in " + engine::Format::Number(now, "f0") + " s of game time");
    for (const std::string& line : StandingsLines(raceSeconds)) std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
    engine::Engine::Get().RequestQuit(finished ? 0 : 1);
}
