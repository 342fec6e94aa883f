#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/gui/GUIStyle.h"
#include "racing/race/championship/ChampionShipData.h"

class ZUVOCarControllerAI;
class ZUVOLevelLoadVariables;
class ZUVOStatistics;
namespace engine {
class Prefab;
}

// Holds every championship, team and driver of the game and runs a championship from its choice in a
// set-up menu to the return to the main menu: applies it to the level-load settings, scores each race
// into driver and team points when the followed car's race ends, offers the results window's body and
// loads the next race or the main menu.
//
// The system stays with the object that carries it. Points only add up across the races of a
// championship while that object lives on across the race scenes, so put it (the prefab
// "Racing/Championships/ChampionShips") under an object the front end keeps, such as its kept level-load
// settings or menu manager. The first system of a run stays the instance.
class ChampionShipSystem : public engine::Component {
    KESTREL_COMPONENT(ChampionShipSystem, engine::Component)

public:
    using ChampionShipPoints = ChampionShipData::ChampionShipPoints;
    using ChampionShipTeam = ChampionShipData::ChampionShipTeam;
    using ChampionShipDrivers = ChampionShipData::ChampionShipDrivers;

    // The scores of the championship being run: one slot per track, empty until that race is scored.
    struct ChampionShipScores {
        struct RaceScores {
            struct DriverScores {
                std::string name;  // the car's driver name
                std::string team;  // the driver's team name; empty for a car no championship driver drives
                float points = 0.0f;
                std::string tTime;  // total race time, formatted
                std::string fTime;  // fastest lap, formatted
            };
            std::string name;                  // the track's name
            std::vector<DriverScores> scores;  // one entry per car, in standings order when scored

            float GetTeamScore(const std::string& teamName) const;
            // The first entry of that driver, or none.
            const DriverScores* GetDriverByName(const std::string& driverName) const;
        };
        std::string name;  // the championship's name
        std::vector<std::optional<RaceScores>> rScores;

        float GetTotalDriverScore(const std::string& driverName) const;
        float GetTotalTeamScore(const std::string& teamName) const;
    };
    using RaceScores = ChampionShipScores::RaceScores;
    using DriverScores = RaceScores::DriverScores;

    // Results window states.
    static constexpr int kDriversTab = 0, kTeamsTab = 1, kNextRace = 2, kLeave = 3;

    std::vector<std::shared_ptr<ChampionShipData>> championShipData;
    std::vector<ChampionShipTeam> championshipTeams;
    std::vector<ChampionShipDrivers> championShipDrivers;
    ChampionShipPoints championShipPoints;  // the global table
    // The level-load car sources when the system was created; a single race restores them.
    std::vector<std::shared_ptr<engine::Prefab>> originalCars;
    std::vector<ZUVOLevelLoadVariables::ZUVOCarsPaths> defaultCarsPath;
    std::vector<std::string> originalCarFolders;
    int playerSelectedTeam = 0;  // index into championshipTeams
    float playerTotalPoints = 0.0f;
    std::string mainMenuScene;
    engine::Ref<ZUVOStatistics> stats;
    // The racers as they stood when the race was scored.
    std::vector<engine::Ref<ZUVOCarControllerAI>> allDrivers;
    std::vector<std::string> driversTotalPoints;  // per position of allDrivers: the driver's total, as text
    std::vector<std::string> teamTotalPoints;     // per team of the current championship, as text
    int driversCount = 0;
    int endResultsOption = kDriversTab;
    std::vector<engine::GUIContent> endResultsOptions;  // the two tab captions
    bool enableGUI = false;                             // the current race has been scored

    // Class-wide: they outlive the scene and the system.
    static inline engine::Ref<ZUVOLevelLoadVariables> defaultLevelload;
    static inline std::shared_ptr<ChampionShipData> currentChampionShip;  // none in a single race
    static inline std::shared_ptr<ChampionShipScores> currentChampionshipScore;
    static inline engine::Ref<ChampionShipSystem> _instance;

    // The live system: the cached one, else the first found in the scene (possibly none).
    static ChampionShipSystem* Instance();
    static void SetInstance(ChampionShipSystem* system) {
        _instance = engine::Ref<ChampionShipSystem>(system);
    }
    static ChampionShipData* GetCurrentChampionShip() { return currentChampionShip.get(); }
    static bool HasCurrentChampionShip() { return currentChampionShip != nullptr; }
    // Leaves the current championship (its track back to the first): the next race is a single race.
    static void ClearCurrentChampionShip();

    // Ensures one driver entry stands for the human player.
    void AddPlayerToChampionshipDrivers();
    // Hooks the scoring to the end of the race of the statistics' current car.
    void CarHasChanged();
    // Makes the championship current and writes its race, teams, cars and AI drivers into the settings.
    void ApplyChampionShipToLevelLoad(ZUVOLevelLoadVariables* levelLoad,
                                      const std::shared_ptr<ChampionShipData>& selectedChampionShip);
    // The same for the championship at `index` of championShipData and the level-load singleton; false
    // (logged) when either is missing.
    bool ApplyChampionShipAt(int index);
    // A random car name of the team; empty (with a warning) when the team offers none.
    std::string GetRandomCarTeam(const ChampionShipTeam& team, bool checkAI, bool checkPlayer) const;
    // The next race of the current championship; the main menu after its last race or in a single race.
    void LoadNextTrack();
    // Leaves a current championship and loads the main menu.
    void LoadMainMenuScene();

    // Scoring. A championship race is scored by its final places, once every car has finished or gone
    // out; asked before that, the scoring waits for the field and runs on the frame it is done.
    void ProcessEndRace();
    void CheckIfResultsProcessed() { ProcessEndRace(); }
    // Adds this race's points to drivers and teams and returns its score record (none in a single race).
    std::optional<RaceScores> GetCurrentRaceScores();
    // The points alone, without a score record.
    void ProcessDriversPoints();
    engine::Routine CallProcessDrivers();
    // The championship driver of that name, or none when no driver has it.
    ChampionShipDrivers* GetDriverByName(const std::string& driverName);
    // The first team one of whose drivers has that name, or none.
    ChampionShipTeam* GetTeamFromDriverName(const std::string& driverName);
    // The points table the current championship scores by.
    const ChampionShipPoints& PointsTable() const;

    // The body of the results window (the host opens the window once enableGUI is set).
    void EndRaceResultsWindow(int windowID);
    void ShowDriversResults();
    void ShowTeamsResults();
    void DebugCurrenChampScores() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The race record of the current track once it is scored, else none.
    const RaceScores* ScoredRace() const;
    void SceneWasLoaded();
    void HookStatistics();
    void ScorePoints(std::vector<DriverScores>* record);
    void SetLevelLoadLaps(int laps, const std::string& scene) const;
    void LoadSceneOrMenu(const std::string& scene);

    uint64_t sceneHook_ = 0;
    uint64_t carChangedHook_ = 0;
    engine::Ref<ZUVOStatistics> hookedStats_;
    std::vector<std::pair<engine::Ref<ZUVOCarControllerAI>, uint64_t>> raceEndHooks_;
    bool scoreWhenFieldDone_ = false;  // the race ended for the current car; others still run
};
