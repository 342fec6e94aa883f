/*
 * Carries a championship from scene to scene: applying one writes its track, cars and AI drivers
 * into the level-load settings. Scoring is reached through a chain of events: a change of the
 * statistics' current car leads to CarHasChanged, which hooks ProcessEndRace to that car's race
 * end, and each scene load renews the chain. After the results, LoadNextTrack steps currentTrack
 * and loads the next scene, while LoadMainMenuScene ends the championship. The current
 * championship and its score record are static and shared by all systems, but the running points
 * lie in this object's own driver and team lists.
 */
#include "racing/race/championship/ChampionShipSystem.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/race/standings/ZUVOStatistics.h"

using engine::Log;
using CS = ChampionShipSystem;
using Paths = ZUVOLevelLoadVariables::ZUVOCarsPaths;

KESTREL_REGISTER(ChampionShipSystem) {
    KESTREL_FIELDS(CS, championShipData, championshipTeams, championShipDrivers, championShipPoints,
                   originalCars, defaultCarsPath, originalCarFolders, playerSelectedTeam);
    KESTREL_FIELDS(CS, playerTotalPoints, mainMenuScene, stats, allDrivers, driversTotalPoints,
                   teamTotalPoints, driversCount, endResultsOption);
    KESTREL_FIELDS(CS, enableGUI);
    KESTREL_METHODS(CS, AddPlayerToChampionshipDrivers, CarHasChanged, ApplyChampionShipAt, LoadNextTrack,
                    LoadMainMenuScene, ProcessEndRace, CheckIfResultsProcessed, ProcessDriversPoints,
                    CallProcessDrivers, DebugCurrenChampScores);
    t.Method("ClearCurrentChampionShip", &CS::ClearCurrentChampionShip);
    t.Method("HasCurrentChampionShip", &CS::HasCurrentChampionShip);
}

ChampionShipSystem* ChampionShipSystem::Instance() {
    if (!_instance) _instance = engine::Ref<ChampionShipSystem>(engine::SceneObject::FindObjectOfType<CS>());
    return _instance.Get();
}

void ChampionShipSystem::ClearCurrentChampionShip() {
    // The data object is shared with championShipData, so its track index would otherwise outlive
    // the run and the next ApplyChampionShipToLevelLoad would resume there. Points and score
    // record stay until a championship starts at track 0.
    if (currentChampionShip) currentChampionShip->currentTrack = 0;
    currentChampionShip.reset();
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void ChampionShipSystem::Awake() {
    // A kept system wins over one that a reloaded menu scene brings along again.
    if (!_instance) _instance = engine::Ref<CS>(this);
    if (ZUVOLevelLoadVariables* levelLoad = ZUVOLevelLoadVariables::Instance()) {
        defaultLevelload = engine::Ref<ZUVOLevelLoadVariables>(levelLoad);
        originalCars = levelLoad->CarsForRace;
        defaultCarsPath = levelLoad->preloadedCarsPath;
        originalCarFolders = levelLoad->carsFolders;
    }
    const engine::Ref<CS> self(this);
    // The handler holds a reference instead of this, so a call after the system is gone does
    // nothing. The id is kept for OnDestroy.
    sceneHook_ = engine::SceneManager::SceneLoaded().Add([self](const std::string&) {
        if (self) self->SceneWasLoaded();
    });
}

void ChampionShipSystem::Start() {
    stats = engine::Ref<ZUVOStatistics>(engine::SceneObject::FindObjectOfType<ZUVOStatistics>());
    AddPlayerToChampionshipDrivers();
    endResultsOptions = {engine::GUIContent("Drivers results"), engine::GUIContent("Teams results")};
    HookStatistics();
}

void ChampionShipSystem::Update() {
    // ProcessEndRace clears the flag and sets it again while cars are still running, so this asks
    // once a frame and ends by itself when the field is done.
    if (scoreWhenFieldDone_) ProcessEndRace();
}

void ChampionShipSystem::OnDestroy() {
    engine::SceneManager::SceneLoaded().Remove(sceneHook_);
    if (hookedStats_) hookedStats_->onCurrentCarChanged.Remove(carChangedHook_);
    for (auto& [car, id] : raceEndHooks_) {
        if (car) car->onRaceEnd.Remove(id);
    }
    raceEndHooks_.clear();
    // A second system that is destroyed must not clear the reference to the one that was kept.
    if (_instance.Get() == this) _instance = nullptr;
}

void ChampionShipSystem::SceneWasLoaded() {
    stats = engine::Ref<ZUVOStatistics>(ZUVOStatistics::Instance());
    HookStatistics();
    // Opens the way for scoring the new scene's race; with enableGUI left set, ProcessEndRace
    // would return at once. A wait left over from the old scene is dropped too, so it cannot score
    // the new cars.
    enableGUI = false;
    scoreWhenFieldDone_ = false;
}

void ChampionShipSystem::HookStatistics() {
    ZUVOStatistics* s = ZUVOStatistics::Instance();
    if (!s) return;
    // Start and each scene load come through here, so the old subscription is removed first;
    // otherwise CarHasChanged would run twice for one change.
    if (hookedStats_) hookedStats_->onCurrentCarChanged.Remove(carChangedHook_);
    const engine::Ref<CS> self(this);
    carChangedHook_ = s->onCurrentCarChanged.Add([self] {
        if (self) self->CarHasChanged();
    });
    hookedStats_ = engine::Ref<ZUVOStatistics>(s);
    // The current car may have been set before the hook was in place, so it is taken up directly.
    CarHasChanged();
}

void ChampionShipSystem::AddPlayerToChampionshipDrivers() {
    const bool hasPlayer = std::any_of(championShipDrivers.begin(), championShipDrivers.end(),
                                       [](const ChampionShipDrivers& d) { return d.imPlayer; });
    if (hasPlayer) return;
    ChampionShipDrivers player;
    player.imPlayer = true;
    championShipDrivers.push_back(player);
}

void ChampionShipSystem::CarHasChanged() {
    ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    if (!car) return;
    // One subscription per car; hooks on cars that have gone are dropped on the way.
    std::erase_if(raceEndHooks_, [car](auto& hook) {
        if (!hook.first) return true;
        if (hook.first.Get() != car) return false;
        // The same car's old handler is removed before a new one is added below, so going from car
        // A to car B and back to A leaves one hook on each.
        car->onRaceEnd.Remove(hook.second);
        return true;
    });
    const engine::Ref<CS> self(this);
    const uint64_t id = car->onRaceEnd.Add([self] {
        if (self) self->ProcessEndRace();
    });
    raceEndHooks_.emplace_back(engine::Ref<ZUVOCarControllerAI>(car), id);
}

// ---------------------------------------------------------------------------------------------------
// Applying a championship

bool ChampionShipSystem::ApplyChampionShipAt(int index) {
    ZUVOLevelLoadVariables* levelLoad = ZUVOLevelLoadVariables::Instance();
    // An empty slot counts as missing too. These tests come before any change, so a failed call
    // leaves the settings and the current championship as they were.
    if (index < 0 || index >= static_cast<int>(championShipData.size()) ||
        !championShipData[static_cast<size_t>(index)]) {
        Log::Error("There is no championship " + std::to_string(index) + " of " +
                   std::to_string(championShipData.size()) + "; none is applied");
        return false;
    }
    if (!levelLoad) {
        Log::Error("A championship needs the level-load settings; none is applied");
        return false;
    }
    ApplyChampionShipToLevelLoad(levelLoad, championShipData[static_cast<size_t>(index)]);
    return true;
}

void ChampionShipSystem::ApplyChampionShipToLevelLoad(ZUVOLevelLoadVariables* levelLoad,
                                                      const std::shared_ptr<ChampionShipData>& selected) {
    if (!levelLoad || !selected) {
        Log::Error("A championship is applied to level-load settings: both are needed");
        return;
    }
    ZUVOLevelLoadVariables& s = *levelLoad;
    currentChampionShip = selected;
    ChampionShipData& champ = *selected;
    if (champ.championshipTracks.empty()) {
        Log::Error("The championship \"" + champ.ChampionShipName + "\" has no tracks");
    } else if (!champ.CurrentTrack()) {
        // For example, a stored track 4 in a championship of three tracks is set back to 0, and
        // then counts as a fresh start below.
        Log::Warning("The championship \"" + champ.ChampionShipName + "\" was left at track " +
                     std::to_string(champ.currentTrack) + "; it starts again at its first");
        champ.currentTrack = 0;
    }
    // A championship started afresh starts from no points: totals of an earlier one do not carry over.
    if (champ.currentTrack == 0) {
        // A championship resumed at a later track skips this and keeps its points and record.
        for (ChampionShipDrivers& d : championShipDrivers) d.driverPoints = 0.0f;
        for (ChampionShipTeam& t : championshipTeams) t.lastRacePoints = 0.0f;
        currentChampionshipScore.reset();
    }
    if (const ChampionShipData::ChampionShipTrack* track = champ.CurrentTrack()) {
        s.trackToRace = track->sceneName;
        s.laps = track->laps;
    }
    // Everything is switched off first, so that of these paths just the folders named by the
    // championship's teams can be switched on again below.
    for (Paths& p : s.preloadedCarsPath) p.enabled = p.enabledForAI = p.enabledForPlayers = false;
    s.carsDrivers.clear();
    s.assignCarsToAIDrivers = true;

    // The player's entry is made here too when the system has not had its first frame yet.
    AddPlayerToChampionshipDrivers();
    int playerIndex = 0;
    for (size_t i = 0; i < championShipDrivers.size(); ++i) {
        if (!championShipDrivers[i].imPlayer) continue;
        // GetDriverByName and GetTeamFromDriverName match cars by this name at scoring, so the
        // entry has to follow the name in the settings.
        championShipDrivers[i].AIcarsDrivers.driverName = s.firstPlayerSettings.playerName;
        playerIndex = static_cast<int>(i);
    }
    if (playerSelectedTeam >= 0 && playerSelectedTeam < static_cast<int>(championshipTeams.size())) {
        std::vector<int>& members = championshipTeams[static_cast<size_t>(playerSelectedTeam)].teamDrivers;
        // Each championship applied comes through here again; the search keeps the player from
        // being listed twice in the team.
        if (std::find(members.begin(), members.end(), playerIndex) == members.end())
            members.push_back(playerIndex);
    } else {
        Log::Warning("The player's team " + std::to_string(playerSelectedTeam) + " is not one of the " +
                     std::to_string(championshipTeams.size()) + " teams; the player joins none");
    }

    for (const int teamIndex : champ.championshipTeams) {
        if (teamIndex < 0 || teamIndex >= static_cast<int>(championshipTeams.size())) {
            Log::Error("The championship \"" + champ.ChampionShipName + "\" lists team " +
                       std::to_string(teamIndex) + ", which does not exist; it is left out");
            continue;
        }
        ChampionShipTeam& team = championshipTeams[static_cast<size_t>(teamIndex)];
        for (const Paths& entry : team.teamCars.teamCars) {
            s.preloadCarsEnabled = true;
            bool matched = false;
            for (Paths& p : s.preloadedCarsPath) {
                // folderName is the key: a matching entry takes over the team's three flags but
                // keeps its own paths, and a folder the settings lack is appended whole.
                if (p.folderName != entry.folderName) continue;
                p.enabled = entry.enabled;
                p.enabledForAI = entry.enabledForAI;
                p.enabledForPlayers = entry.enabledForPlayers;
                matched = true;
            }
            if (!matched) s.preloadedCarsPath.push_back(entry);
            // A player who already has a car keeps it.
            if (team.isPlayerAssignedToTeam && entry.enabledForPlayers &&
                s.firstPlayerSettings.selectedCar.empty() && !entry.preloadedCarsPath.empty()) {
                // The upper bound is exclusive, so four paths give an index from 0 to 3. Once a
                // car name is set, the test for an empty selectedCar stops later entries from
                // picking again.
                const int pick =
                    engine::Random::RangeExclusive(0, static_cast<int>(entry.preloadedCarsPath.size()));
                s.firstPlayerSettings.selectedCar =
                    ChampionShipCarName(entry.preloadedCarsPath[static_cast<size_t>(pick)]);
            }
        }
        for (const auto& car : team.teamCars.carsArray) s.CarsForRace.push_back(car);
        for (size_t m = 0; m < team.teamDrivers.size(); ++m) {
            const int d = team.teamDrivers[m];
            if (d < 0 || d >= static_cast<int>(championShipDrivers.size())) {
                Log::Error("The team \"" + team.teamName + "\" lists driver " + std::to_string(d) +
                           ", which does not exist; it is left out");
                continue;
            }
            ChampionShipDrivers& driver = championShipDrivers[static_cast<size_t>(d)];
            if (driver.imPlayer) continue;
            // m is the place in the team's list. With members {3, 4, 7}, 7 being the player,
            // driver 3 gives up the seat and 4 alone is added.
            if (m == 0 && team.isPlayerAssignedToTeam && team.playerReplacesFirstAI) continue;
            // The driver keeps the car drawn last, as the settings' copy has it.
            driver.AIcarsDrivers.car = GetRandomCarTeam(team, true, false);
            s.carsDrivers.push_back(driver.AIcarsDrivers);
        }
    }
}

std::string ChampionShipSystem::GetRandomCarTeam(const ChampionShipTeam& team, bool checkAI,
                                                 bool checkPlayer) const {
    std::vector<std::string> names;
    for (const Paths& entry : team.teamCars.teamCars) {
        // checkAI and checkPlayer narrow the choice; with both false an entry just has to be
        // enabled. The prefabs in carsArray, added below, are not tested against these flags.
        if (!entry.enabled || (checkAI && !entry.enabledForAI) || (checkPlayer && !entry.enabledForPlayers))
            continue;
        for (const std::string& path : entry.preloadedCarsPath) names.push_back(ChampionShipCarName(path));
    }
    for (const auto& car : team.teamCars.carsArray) {
        if (car && car->Root()) names.push_back(car->Root()->GetName());
    }
    if (names.empty()) {
        Log::Warning("The team \"" + team.teamName +
                     "\" has no car its drivers may drive; the race picks one");
        return "";
    }
    // Both sources share one list: three paths and two prefabs give an index from 0 to 4.
    return names[static_cast<size_t>(engine::Random::RangeExclusive(0, static_cast<int>(names.size())))];
}

// ---------------------------------------------------------------------------------------------------
// Scene flow

void ChampionShipSystem::SetLevelLoadLaps(int laps, const std::string& scene) const {
    ZUVOLevelLoadVariables* levelLoad = ZUVOLevelLoadVariables::Instance();
    if (!levelLoad) return;
    levelLoad->laps = laps;
    levelLoad->trackToRace = scene;
}

void ChampionShipSystem::LoadSceneOrMenu(const std::string& scene) {
    if (!scene.empty() && engine::SceneManager::SceneExists(scene)) {
        engine::SceneManager::LoadScene(scene);
        return;
    }
    // A missing race scene ends the championship, as LoadMainMenuScene clears it. The message
    // comes first because scene may refer into the data being let go.
    Log::Error("The championship race scene \"" + scene + "\" does not exist; back to the main menu");
    LoadMainMenuScene();
}

void ChampionShipSystem::LoadNextTrack() {
    ChampionShipData* champ = currentChampionShip.get();
    // With three tracks, current track 1 gives 2, which is below 3, and the run goes on; current
    // track 2 gives 3 and leads back to the menu.
    if (!champ || champ->currentTrack + 1 >= static_cast<int>(champ->championshipTracks.size())) {
        if (champ)
            Log::Info("The championship \"" + champ->ChampionShipName + "\" is over; back to the main menu");
        LoadMainMenuScene();
        return;
    }
    // The step comes before the lookup, so CurrentTrack gives the race to come; the test above has
    // made sure that there is one.
    champ->currentTrack += 1;
    const ChampionShipData::ChampionShipTrack& track = *champ->CurrentTrack();
    SetLevelLoadLaps(track.laps, track.sceneName);
    LoadSceneOrMenu(track.sceneName);
}

void ChampionShipSystem::LoadMainMenuScene() {
    // Cleared even when no menu scene is named, so the next race then counts as a single race.
    ClearCurrentChampionShip();
    if (mainMenuScene.empty()) {
        Log::Error("The championship system has no main menu scene to load");
        return;
    }
    engine::SceneManager::LoadScene(mainMenuScene);
}
