// The championship system on the test track: applying a championship to the race settings, scoring a
// race from the points table into drivers, teams and the score record, the next-track and leave flows,
// and the results window through the GUI recorder.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/gui/GUILayout.h"
#include "platform/engine/gui/GuiSystem.h"
#include "racing/race/championship/ChampionShipResultsWindow.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "tests/racing/race/setup/RaceFixture.h"

using engine::SceneObject;
using engine::Vec3;
using Data = ChampionShipData;
using Scores = ChampionShipSystem::ChampionShipScores;

namespace {

Data::ChampionShipDrivers Driver(const std::string& name) {
    Data::ChampionShipDrivers d;
    d.AIcarsDrivers.driverName = name;
    return d;
}

// All the cars go into one folder entry, "<name> cars", with paths such as "RaceCars/CarA". A team
// without cars gets no entry at all, which is the case the tests for missing cars need.
Data::ChampionShipTeam Team(const std::string& name, std::vector<int> drivers,
                            std::vector<std::string> cars) {
    Data::ChampionShipTeam t;
    t.teamName = name;
    t.teamDrivers = std::move(drivers);
    ZUVOLevelLoadVariables::ZUVOCarsPaths entry;
    entry.folderName = name + " cars";
    for (const std::string& car : cars) entry.preloadedCarsPath.push_back("RaceCars/" + car);
    if (!cars.empty()) t.teamCars.teamCars.push_back(entry);
    return t;
}

// Each track differs from its neighbour in scene and laps, so a test can tell which one was
// applied. With three tracks, the scenes are Probe, TestTrack and Probe, with 2, 3 and 4 laps.
std::shared_ptr<Data> Championship(const std::string& name, std::vector<int> teams, int tracks) {
    auto c = std::make_shared<Data>();
    c->ChampionShipName = name;
    c->championshipTeams = std::move(teams);
    const char* scenes[] = {"Probe", "TestTrack", "Probe"};
    for (int k = 0; k < tracks; ++k)
        c->championshipTracks.push_back(
            {name + " race " + std::to_string(k + 1), nullptr, scenes[k % 3], 2 + k});
    return c;
}

// Sets up two championships over three teams that share one driver list. Teams refer to drivers by
// index and championships refer to teams by index, so the order of these lists matters. The usual
// course of a test is Apply, Race, Score, then a look at points, record or window.
class ChampionshipTest : public racefixture::RaceTest {
protected:
    ChampionShipSystem* system = nullptr;
    std::vector<engine::Ref<ZUVOCarControllerAI>> cars;  // gone with their scene

    void SetUp() override {
        racefixture::RaceTest::SetUp();
        // The current championship, its score record and the instance are static and outlive the
        // scene objects. They are cleared before the system is created and again after the test,
        // so no test sees another's.
        ResetStatics();
        // The name is set before the first frame, because that frame adds the player's entry. With
        // six drivers already listed, the player gets index 6.
        settings->firstPlayerSettings.playerName = "Pat";
        SceneObject* object = SceneObject::Create("Championships");
        system = object->AddComponent<ChampionShipSystem>();
        // Drivers 0..5; Ann and Ben race for Red, Cas and Dee for Blue, Eve and Fin for Green.
        for (const char* name : {"Ann", "Ben", "Cas", "Dee", "Eve", "Fin"})
            system->championShipDrivers.push_back(Driver(name));
        system->championshipTeams = {Team("Red", {0, 1}, {"CarA"}), Team("Blue", {2, 3}, {"CarB"}),
                                     Team("Green", {4, 5}, {"CarA", "CarB"})};
        system->championShipPoints.points = {25, 18, 15};
        // Spring Cup pits Red against Blue over three tracks, and Autumn Cup pits Blue against
        // Green over two. Blue is in both, which shows whether points leak from one into the
        // other.
        system->championShipData = {Championship("Spring Cup", {0, 1}, 3),
                                    Championship("Autumn Cup", {1, 2}, 2)};
        system->mainMenuScene = "Other";
        Frames(1);  // the system's first frame adds the player's entry
    }
    void TearDown() override {
        ResetStatics();
        racefixture::RaceTest::TearDown();
    }
    static void ResetStatics() {
        ChampionShipSystem::currentChampionShip.reset();
        ChampionShipSystem::currentChampionshipScore.reset();
        ChampionShipSystem::_instance = nullptr;
    }

    // Racers of the given driver names, in that order, at places 1, 2, ..., all finished unless
    // `finished` is false.
    void Race(const std::vector<std::string>& names, bool finished = true) {
        ZUVOStatistics& stats = *ZUVOStatistics::Instance();
        for (const auto& car : cars) {
            // A reference may be empty here, because a scene load between two races has already
            // destroyed the cars.
            if (car) SceneObject::DestroyImmediate(car->gameObject());
        }
        cars.clear();
        // The statistics would otherwise still list the cars just destroyed.
        stats.OpponentsVar.clear();
        for (size_t i = 0; i < names.size(); ++i) {
            navfixture::Car car = navfixture::AddCar(
                names[i], Vec3(8.0f * static_cast<float>(i), 0.0f, 300.0f), Vec3(0.0f, 0.0f, 1.0f));
            car.ai->driverName = names[i];
            // Places count from 1, so the first name wins.
            car.ai->racePosition = static_cast<int>(i) + 1;
            car.ai->endRace = finished;
            stats.OpponentsVar.emplace_back(car.ai);
            cars.push_back(car.ai);
        }
    }
    // Scores the race of the current track as its end would.
    void Score() {
        system->enableGUI = false;
        system->ProcessEndRace();
    }
    // The index is into the system's driver list: 0 to 5 are Ann to Fin and 6 is the player.
    float Points(int driver) const {
        return system->championShipDrivers[static_cast<size_t>(driver)].driverPoints;
    }
    bool Apply(int index) { return system->ApplyChampionShipAt(index); }
    std::vector<std::string> AiDrivers() const {
        std::vector<std::string> out;
        for (const AICarsDrivers& d : settings->carsDrivers) out.push_back(d.driverName);
        return out;
    }
};

TEST_F(ChampionshipTest, PlacesScoreFromTheTableAndUnmatchedOrUnplacedCarsCreditNobody) {
    ASSERT_TRUE(Apply(0));
    // With the table 25, 18, 15, Cas gets 25 and Ann 18. The 15 for third place falls to a name
    // that is in no team, and Ben in fourth is past the end of the table.
    Race({"Cas", "Ann", "Stranger", "Ben", "Dee"});
    cars[4]->racePosition = 0;  // a car the standings never placed
    Score();
    EXPECT_TRUE(system->enableGUI);
    // The count is of cars in the race, so it includes the stranger.
    EXPECT_EQ(system->driversCount, 5);
    EXPECT_FLOAT_EQ(Points(2), 25.0f);
    EXPECT_FLOAT_EQ(Points(0), 18.0f) << "the stranger's 15 points are not credited to the first driver";
    EXPECT_FLOAT_EQ(Points(1), 0.0f) << "fourth place is past the table";
    EXPECT_FLOAT_EQ(Points(3), 0.0f);
    // Red's 18 is Ann's 18 plus Ben's 0, and Blue's 25 is Cas's 25 plus Dee's 0.
    EXPECT_FLOAT_EQ(system->championshipTeams[0].lastRacePoints, 18.0f);
    EXPECT_FLOAT_EQ(system->championshipTeams[1].lastRacePoints, 25.0f);
    // The rows follow the order of the cars. The stranger has no championship total and shows a
    // blank, while known drivers without points show "0".
    EXPECT_EQ(system->driversTotalPoints, (std::vector<std::string>{"25", "18", "", "0", "0"}));
    EXPECT_EQ(system->teamTotalPoints, (std::vector<std::string>{"18", "25"}));

    const Scores* record = ChampionShipSystem::currentChampionshipScore.get();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "Spring Cup");
    // The record has one slot for each track of the championship, and a slot stays empty until its
    // race is scored.
    ASSERT_EQ(record->rScores.size(), 3u);
    ASSERT_TRUE(record->rScores[0].has_value());
    EXPECT_FALSE(record->rScores[1].has_value());
    const ChampionShipSystem::RaceScores& race = *record->rScores[0];
    EXPECT_EQ(race.name, "Spring Cup race 1");
    ASSERT_EQ(race.scores.size(), 5u);
    EXPECT_EQ(race.scores[2].name, "Stranger");
    EXPECT_EQ(race.scores[2].team, "");
    // The record keeps what the place was worth, even though no driver's total received it.
    EXPECT_FLOAT_EQ(race.scores[2].points, 15.0f);
    EXPECT_FLOAT_EQ(race.GetTeamScore("Red"), 18.0f);
    EXPECT_EQ(race.GetDriverByName("Cas")->team, "Blue");
    EXPECT_EQ(race.GetDriverByName("Nobody"), nullptr);

    // Score clears the flag, so the same field counts as a new race and Cas goes from 25 to 50.
    // The direct calls after it find the flag set and leave the points alone.
    Score();
    system->ProcessEndRace();  // a second race end of the same race scores nothing more
    EXPECT_FLOAT_EQ(Points(2), 50.0f);
    system->ProcessEndRace();
    EXPECT_FLOAT_EQ(Points(2), 50.0f);
}

TEST_F(ChampionshipTest, OwnPointsTableReplacesTheGlobalOne) {
    system->championShipData[0]->useGlobalPoints = false;
    // The own table is one place shorter than the global one. Ben in third therefore gets nothing,
    // where the global table would give him 15.
    system->championShipData[0]->championShipPoints.points = {10, 5};
    ASSERT_TRUE(Apply(0));
    Race({"Ann", "Cas", "Ben"});
    Score();
    EXPECT_FLOAT_EQ(Points(0), 10.0f);
    EXPECT_FLOAT_EQ(Points(2), 5.0f);
    EXPECT_FLOAT_EQ(Points(1), 0.0f);
}

TEST_F(ChampionshipTest, TotalsAddUpOverTheRacesOfOneChampionshipAndStartAfreshInTheNext) {
    ASSERT_TRUE(Apply(0));
    Race({"Ann", "Cas", "Ben"});
    Score();
    // Moving the index by hand stands in for loading the next track, so this race goes into the
    // second slot of the record.
    system->championShipData[0]->currentTrack = 1;
    Race({"Cas", "Ann", "Ben"});
    Score();
    // Ann has 25 + 18 and Cas has 18 + 25. Ben, third twice, has 30.
    EXPECT_FLOAT_EQ(Points(0), 43.0f);
    EXPECT_FLOAT_EQ(Points(2), 43.0f);
    EXPECT_FLOAT_EQ(system->championshipTeams[0].lastRacePoints, 33.0f) << "Ann 18 + Ben 15, this race only";
    EXPECT_EQ(system->driversTotalPoints, (std::vector<std::string>{"43", "43", "30"}));
    const Scores& record = *ChampionShipSystem::currentChampionshipScore;
    // The record's totals are summed over its races. If the second race had overwritten the first,
    // Ann would stand at 18 here.
    EXPECT_FLOAT_EQ(record.GetTotalDriverScore("Ann"), 43.0f);
    // Red's total is 40 from the first race (Ann 25, Ben 15) plus 33 from the second.
    EXPECT_FLOAT_EQ(record.GetTotalTeamScore("Red"), 73.0f);
    EXPECT_FLOAT_EQ(record.GetTotalTeamScore("Blue"), 43.0f);

    // The second championship starts at its first track: nothing of the first carries over.
    ASSERT_TRUE(Apply(1));
    EXPECT_FLOAT_EQ(Points(0), 0.0f);
    EXPECT_FLOAT_EQ(Points(2), 0.0f);
    EXPECT_EQ(ChampionShipSystem::currentChampionshipScore, nullptr);
    Race({"Eve", "Cas"});
    Score();
    EXPECT_FLOAT_EQ(Points(4), 25.0f);
    EXPECT_FLOAT_EQ(Points(2), 18.0f);
    // Teams are listed in the championship's own order, not by points: Blue comes first with Cas's
    // 18, then Green with Eve's 25.
    EXPECT_EQ(system->teamTotalPoints, (std::vector<std::string>{"18", "25"}));
    EXPECT_EQ(ChampionShipSystem::currentChampionshipScore->name, "Autumn Cup");
    EXPECT_FLOAT_EQ(ChampionShipSystem::currentChampionshipScore->GetTotalDriverScore("Ann"), 0.0f);
}

TEST_F(ChampionshipTest, AChampionshipResumedAtALaterTrackStartsANewScoreRecord) {
    ASSERT_TRUE(Apply(0));
    Race({"Ann", "Cas"});
    Score();
    // The second championship was left at its second track; the record in memory is the first's.
    system->championShipData[1]->currentTrack = 1;
    // Being applied at its second track, this championship does not start afresh, yet the other
    // one's record must still give way to a new one.
    ASSERT_TRUE(Apply(1));
    EXPECT_EQ(settings->trackToRace, "TestTrack");
    // The second track was built with 2 + 1 laps.
    EXPECT_EQ(settings->laps, 3);
    Race({"Cas", "Eve"});
    Score();
    const Scores* record = ChampionShipSystem::currentChampionshipScore.get();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "Autumn Cup");
    ASSERT_EQ(record->rScores.size(), 2u);
    // The first slot stays empty because that race was not scored in this record. The totals have
    // to skip such a slot.
    EXPECT_FALSE(record->rScores[0].has_value());
    ASSERT_TRUE(record->rScores[1].has_value());
    EXPECT_FLOAT_EQ(record->GetTotalDriverScore("Cas"), 25.0f);
}

TEST_F(ChampionshipTest, ASingleRaceIsMarkedScoredButScoresNothing) {
    // Nothing was applied, so there is no current championship. The race end still sets the flag
    // and counts the cars, but it writes no points and creates no record.
    Race({"Ann", "Ben"});
    Score();
    EXPECT_TRUE(system->enableGUI);
    EXPECT_EQ(system->driversCount, 2);
    EXPECT_FLOAT_EQ(Points(0), 0.0f);
    EXPECT_EQ(ChampionShipSystem::currentChampionshipScore, nullptr);
}

TEST_F(ChampionshipTest, ARaceIsScoredByTheFinalPlacesOnceTheLastCarIsHome) {
    ASSERT_TRUE(Apply(0));
    Race({"Ann", "Cas", "Ben"}, false);
    cars[0]->endRace = true;  // the winner is home; the others still race for second
    // The call comes too early to score, but it is remembered: the frames below finish the job
    // without another call.
    Score();
    EXPECT_FALSE(system->enableGUI) << "not scored while cars run";
    EXPECT_FLOAT_EQ(Points(0), 0.0f);
    Frames(1);
    EXPECT_FALSE(system->enableGUI);
    // The places change after the race end was reported. Points must come from the places at the
    // time of scoring, so Ben gets the 18 and Cas the 15.
    std::swap(cars[1]->racePosition, cars[2]->racePosition);  // Ben passes Cas on the run-in
    cars[1]->endRace = cars[2]->endRace = true;
    Frames(1);
    ASSERT_TRUE(system->enableGUI) << "scored on the frame the field is home";
    EXPECT_FLOAT_EQ(Points(0), 25.0f);
    EXPECT_FLOAT_EQ(Points(1), 18.0f) << "Ben finished second";
    EXPECT_FLOAT_EQ(Points(2), 15.0f);
}

TEST_F(ChampionshipTest, TheEndOfTheCurrentCarsRaceScoresItOnceAndASceneLoadAllowsTheNext) {
    // The system has to survive the scene load at the end of the test, where its flag is checked.
    SceneObject::DontDestroyOnLoad(system->gameObject());
    ASSERT_TRUE(Apply(0));
    Race({"Ann", "Cas", "Pat"});
    // The current car must be set first, since CarHasChanged attaches to the race end of whichever
    // car is current.
    ZUVOStatistics::SetCurrentCar(cars[2].Get());
    system->CarHasChanged();
    system->CarHasChanged();  // hooked once, however often it changes back
    cars[2]->onRaceEnd.Invoke();
    EXPECT_TRUE(system->enableGUI);
    EXPECT_FLOAT_EQ(Points(0), 25.0f);
    EXPECT_FLOAT_EQ(Points(6), 15.0f) << "the player's entry races under the player's name";
    // The flag set by the first race end blocks the second, so Ann stays at 25.
    cars[2]->onRaceEnd.Invoke();
    EXPECT_FLOAT_EQ(Points(0), 25.0f);
    cars.clear();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Probe"));
    // A scene load clears the scored mark. Without that, the next race would count as already
    // scored.
    EXPECT_FALSE(system->enableGUI);
}

TEST_F(ChampionshipTest, ApplyingWritesTheRaceTheTeamCarsAndTheAiDriversIntoTheSettings) {
    ZUVOLevelLoadVariables::ZUVOCarsPaths own;
    // The folder has the name Blue's entry has, but holds another car. That shows whether applying
    // replaces the paths or just the flags.
    own.folderName = "Blue cars";
    own.preloadedCarsPath = {"RaceCars/CarC"};
    settings->preloadedCarsPath = {own};
    // With no car chosen by the player, the car has to come from the player's team.
    settings->firstPlayerSettings.selectedCar = "";
    system->playerSelectedTeam = 0;
    system->championshipTeams[0].isPlayerAssignedToTeam = true;
    system->championshipTeams[0].playerReplacesFirstAI = true;
    // The team is Dee and Fin. Because the player replaces the first AI driver, Dee is the one to
    // stay out.
    system->championshipTeams[0].teamDrivers = {3, 5};  // the player's index (6) is appended
    system->championshipTeams[1].teamDrivers = {0, 1};
    system->championshipTeams[1].teamCars.teamCars[0].enabledForAI = false;
    auto templ = std::make_shared<engine::Prefab>();
    system->championshipTeams[1].teamCars.carsArray = {templ};
    // Points left over from earlier must be gone after applying at the first track.
    system->championShipDrivers[0].driverPoints = 40.0f;

    ASSERT_TRUE(Apply(0));
    EXPECT_EQ(ChampionShipSystem::GetCurrentChampionShip(), system->championShipData[0].get());
    EXPECT_EQ(settings->trackToRace, "Probe");
    EXPECT_EQ(settings->laps, 2);
    EXPECT_TRUE(settings->assignCarsToAIDrivers);
    EXPECT_TRUE(settings->preloadCarsEnabled);
    EXPECT_FLOAT_EQ(Points(0), 0.0f) << "a championship applied at its first track starts from no points";
    EXPECT_EQ(system->championShipDrivers[6].AIcarsDrivers.driverName, "Pat");
    EXPECT_EQ(system->championshipTeams[0].teamDrivers, (std::vector<int>{3, 5, 6}));
    // Red's first driver stays out for the player, the player is no AI driver; Blue races both.
    EXPECT_EQ(AiDrivers(), (std::vector<std::string>{"Fin", "Ann", "Ben"}));
    // CarA is the one car Red has, so the random choice can have no other result.
    EXPECT_EQ(settings->firstPlayerSettings.selectedCar, "CarA");
    // Blue's folder was in the settings already: it keeps its place and takes the team's flags.
    ASSERT_EQ(settings->preloadedCarsPath.size(), 2u);
    // The path is still CarC, not Blue's CarB: an entry already in the settings keeps its own
    // paths.
    EXPECT_EQ(settings->preloadedCarsPath[0].preloadedCarsPath, (std::vector<std::string>{"RaceCars/CarC"}));
    EXPECT_TRUE(settings->preloadedCarsPath[0].enabled);
    EXPECT_FALSE(settings->preloadedCarsPath[0].enabledForAI);
    EXPECT_EQ(settings->preloadedCarsPath[1].folderName, "Red cars");
    ASSERT_EQ(settings->CarsForRace.size(), 1u);
    EXPECT_EQ(settings->CarsForRace[0], templ);
    EXPECT_EQ(settings->carsDrivers[0].car, "CarA");

    // Without the player in Red, both of its drivers race.
    system->championshipTeams[0].isPlayerAssignedToTeam = false;
    ASSERT_TRUE(Apply(0));
    EXPECT_EQ(AiDrivers(), (std::vector<std::string>{"Dee", "Fin", "Ann", "Ben"}));
    // There are two championships, so index 7 is refused and the call returns false.
    EXPECT_FALSE(Apply(7));
}

TEST_F(ChampionshipTest, RandomTeamCarHonoursTheFlagsAndOffersTemplatesAlways) {
    Data::ChampionShipTeam team = Team("Mixed", {}, {"CarA"});
    ZUVOLevelLoadVariables::ZUVOCarsPaths noAi;
    // The path uses a backslash, so the car's name must be found after either kind of separator.
    noAi.preloadedCarsPath = {"RaceCars\\CarB"};
    noAi.enabledForAI = false;
    team.teamCars.teamCars.push_back(noAi);
    // The choice is random, so it is repeated to give a wrongly offered car many chances to
    // appear. With the second argument true, the folder closed to AI must never supply CarB.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(system->GetRandomCarTeam(team, true, false), "CarA");
        const std::string any = system->GetRandomCarTeam(team, false, false);
        EXPECT_TRUE(any == "CarA" || any == "CarB") << any;
    }
    Data::ChampionShipTeam none = Team("Empty", {}, {});
    engine::LogCapture capture;
    // A team with no cars gives an empty name and a warning that names the team. Callers must be
    // ready for the empty string.
    EXPECT_EQ(system->GetRandomCarTeam(none, true, false), "");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "\"Empty\" has no car"));
}

TEST_F(ChampionshipTest, DriversOfATeamWithoutCarsRaceTheFirstCarOfTheRace) {
    system->championshipTeams[0].teamCars = {};
    // With Red as the sole team, there are exactly two AI drivers, which matches the number of AI
    // cars.
    system->championShipData[0]->championshipTeams = {0};
    settings->numberOfAiCars = 2;
    ASSERT_TRUE(Apply(0));
    ASSERT_EQ(AiDrivers(), (std::vector<std::string>{"Ann", "Ben"}));
    // An empty car name is passed on as it is. A car is found for the driver later, when the field
    // is placed.
    EXPECT_EQ(settings->carsDrivers[0].car, "");
    // The capture starts after Apply, so the warning found below comes from placing the cars.
    engine::LogCapture capture;
    Place();
    EXPECT_EQ(Spawned(), 2);
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Warning, "has no car; the first AI car of the race is used"));
    // The second car belongs to the second driver, so the replacement car does not upset the
    // pairing of cars and drivers.
    EXPECT_EQ(placer->GetSpawnedCars()[1]->GetComponent<ZUVOCarControllerAI>()->driverName, "Ben");
}

TEST_F(ChampionshipTest, NextTrackRunsOnToTheLastAndThenBackToTheMainMenu) {
    SceneObject::DontDestroyOnLoad(system->gameObject());
    ASSERT_TRUE(Apply(1));  // two tracks: Probe, TestTrack
    system->LoadNextTrack();
    // The settings change at once, while the scene itself changes on the next frame. That is why
    // these checks stand before the frame and the scene check after it.
    EXPECT_EQ(settings->laps, 3);
    EXPECT_EQ(settings->trackToRace, "TestTrack");
    Frames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "TestTrack");
    EXPECT_EQ(system->championShipData[1]->currentTrack, 1);
    system->LoadNextTrack();  // on the last track
    Frames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Other");
    EXPECT_EQ(ChampionShipSystem::GetCurrentChampionShip(), nullptr);
    // The index goes back to the first track, so the championship can be started again from its
    // beginning.
    EXPECT_EQ(system->championShipData[1]->currentTrack, 0);
}

// The results window, drawn through the GUI recorder.
class ResultsWindowTest : public ChampionshipTest {
protected:
    void Pass(engine::GuiInput input = {}) {
        draw.Clear();
        engine::GuiSystem::BeginPass(input, &draw);
        engine::GuiSystem::BeginOwner("Results");
        // The returned rectangle is kept for the next pass, so the window's size and place carry
        // over.
        rect = engine::GUILayout::Window(
            1, rect, [this](int id) { system->EndRaceResultsWindow(id); }, "Results");
        engine::GuiSystem::EndPass();
    }
    // Finds the control by its text in the last pass, then draws another pass with a press and
    // release at its centre, which makes a full click.
    void Tap(const std::string& text) {
        const engine::GuiRecord* r = engine::GuiSystem::Find(text);
        ASSERT_NE(r, nullptr) << text;
        engine::GuiInput in;
        in.pointer = in.pressPosition = r->rect.Center();
        in.pressed = in.released = true;
        Pass(in);
    }
    static bool Shown(const std::string& text) { return engine::GuiSystem::Find(text) != nullptr; }

    engine::DrawList draw;
    engine::Rect rect{10, 10, 700, 80};
};

TEST_F(ResultsWindowTest, DriversAndTeamsTablesThenNextRaceUntilTheLastOffersOnlyTheMainMenu) {
    SceneObject::DontDestroyOnLoad(system->gameObject());
    ASSERT_TRUE(Apply(1));
    Race({"Cas", "Eve"});
    Score();
    Pass();
    for (const char* text : {"Drivers results", "Teams results", "Driver", "Total points", "Cas", "Blue",
                             "25", "Next race!", "Abandon Championship"})
        EXPECT_TRUE(Shown(text)) << text;
    EXPECT_FALSE(Shown("Main Menu"));
    Tap("Teams results");
    // The table is checked in a fresh pass, drawn after the tab was changed.
    Pass();
    EXPECT_TRUE(Shown("Green"));
    EXPECT_FALSE(Shown("Cas"));
    Tap("Next race!");
    Pass();  // the request is carried out in the next pass
    Frames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "TestTrack");
    EXPECT_FALSE(system->enableGUI);
    // The cars of the first race went with their scene, so Race skips their empty references. This
    // is the second of two tracks, hence no further race is offered.
    Race({"Eve", "Cas"});
    Score();
    Pass();
    EXPECT_TRUE(Shown("Main Menu"));
    EXPECT_FALSE(Shown("Next race!"));
    Tap("Main Menu");
    Pass();
    Frames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Other");
    EXPECT_EQ(ChampionShipSystem::GetCurrentChampionShip(), nullptr) << "leaving ends the championship";
}

TEST_F(ResultsWindowTest, RowsShowWhatWasScoredInPointsOrderWithTotalsThatAreTheSums) {
    SceneObject::DontDestroyOnLoad(system->gameObject());
    rect.height = 400;  // room for the three rows and the buttons
    ASSERT_TRUE(Apply(1));
    Race({"Cas", "Eve", "Ann"});
    Score();
    Pass();  // the first race, scored: Cas 25, Eve 18, Ann 15
    Tap("Next race!");
    Pass();
    Frames(1);
    // Totals become Eve 18 + 25 = 43, Ann 15 + 18 = 33 and Cas 25 + 15 = 40.
    Race({"Eve", "Ann", "Cas"});
    Score();
    // The live standings list is sorted again after the scoring (a later frame, another order):
    // the window still shows the scored race.
    auto& live = ZUVOStatistics::Instance()->OpponentsVar;
    // Reversed, the live list puts Cas first and Eve last. A window that read it instead of the
    // scored race would show the wrong rows.
    std::reverse(live.begin(), live.end());
    for (size_t i = 0; i < live.size(); ++i) live[i]->racePosition = static_cast<int>(i) + 1;
    Pass();
    // One row a driver: name, team, times, race points, total points, read by their height.
    auto row = [](const std::string& name) {
        std::vector<std::string> cells;
        const engine::GuiRecord* first = engine::GuiSystem::Find(name);
        if (!first) return cells;
        for (const engine::GuiRecord& r : engine::GuiSystem::Recorded()) {
            if (r.kind == engine::GuiControl::Label && r.rect.y == first->rect.y) cells.push_back(r.text);
        }
        return cells;
    };
    const std::vector<std::string> eve = row("Eve"), ann = row("Ann"), cas = row("Cas");
    ASSERT_EQ(eve.size(), 6u);
    ASSERT_EQ(ann.size(), 6u);
    ASSERT_EQ(cas.size(), 6u);
    EXPECT_EQ(eve[4], "25");
    EXPECT_EQ(eve[5], "43") << "18 + 25";
    EXPECT_EQ(ann[4], "18");
    EXPECT_EQ(ann[5], "33") << "15 + 18";
    EXPECT_EQ(cas[4], "15");
    EXPECT_EQ(cas[5], "40") << "25 + 15";
    EXPECT_LT(engine::GuiSystem::Find("Eve")->rect.y, engine::GuiSystem::Find("Ann")->rect.y) << "points order";
    // The order is by the points of this race. By totals, Cas with 40 would stand above Ann with
    // 33.
    EXPECT_LT(engine::GuiSystem::Find("Ann")->rect.y, engine::GuiSystem::Find("Cas")->rect.y);
}

TEST_F(ResultsWindowTest, ASingleRaceOffersOnlyTheMainMenu) {
    SceneObject::DontDestroyOnLoad(system->gameObject());
    Race({"Ann"});
    Score();
    Pass();
    EXPECT_TRUE(Shown("Main Menu"));
    EXPECT_FALSE(Shown("Drivers results"));
    // No further pass is needed here: the press itself asks for the menu scene, and the next frame
    // loads it.
    Tap("Main Menu");
    Frames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Other");
    EXPECT_FALSE(system->enableGUI);
}

// The host window: open over a quiet screen once a championship race is scored, the HUD it names set
// aside meanwhile and back when it closes; a single race ends on the HUD's own results and menu.
TEST_F(ResultsWindowTest, HostOpensOnlyInAChampionshipAndClearsTheHudUnderIt) {
    SceneObject::DontDestroyOnLoad(system->gameObject());
    SceneObject* hud = SceneObject::Create("RaceHUD");
    auto* host = system->gameObject()->AddComponent<ChampionShipResultsWindow>();
    // One of the names matches no object. It must be passed over without keeping the HUD from
    // being hidden.
    host->hideWhileShown = {"RaceHUD", "NoSuchObject"};
    const auto hostPass = [&] {
        draw.Clear();
        engine::GuiSystem::BeginPass({}, &draw);
        host->OnGUI();
        engine::GuiSystem::EndPass();
    };
    Race({"Ann"});
    Score();
    // The race is marked as scored, but no championship is current, so the host draws nothing and
    // leaves the HUD alone.
    hostPass();
    EXPECT_FALSE(Shown("Main Menu")) << "a single race";
    EXPECT_TRUE(hud->ActiveSelf());
    ASSERT_TRUE(Apply(1));
    Race({"Cas", "Eve"});
    Score();
    hostPass();
    EXPECT_TRUE(Shown("Drivers results"));
    EXPECT_FALSE(hud->ActiveSelf());
    // The HUD is already inactive in this pass. The host must neither switch it back on nor lose
    // track of it, since it has to restore it on closing.
    hostPass();
    EXPECT_FALSE(hud->ActiveSelf());
    system->enableGUI = false;  // the window's own buttons clear it
    hostPass();
    EXPECT_FALSE(Shown("Drivers results"));
    EXPECT_TRUE(hud->ActiveSelf());
}

}  // namespace
