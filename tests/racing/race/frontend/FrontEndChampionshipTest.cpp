/*
 * Drives the championship path of the race front end in scenes built in code: through the GUI
 * set-up menu, through the widget managers and through the in-race menu. The GUI tests tap
 * controls recorded in the last pass and step frames so that the next screen is drawn. The results
 * are read from the race settings and the championship system, which the menus share. The current
 * championship is static state, so it outlives a menu and is cleared in the base fixture's
 * TearDown.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/frontend/ChooseCar.h"
#include "racing/race/frontend/GarageCarSelectionManager.h"
#include "racing/race/frontend/InGameUIManager.h"
#include "racing/race/frontend/MenuManager.h"
#include "racing/race/frontend/TeamSlotManager.h"
#include "tests/racing/race/frontend/FrontEndFixture.h"

using engine::GuiControl;
using engine::KeyCode;
using engine::SceneObject;

namespace {

// The front end with championships: the set-up menu through its GUI, the widget team list and the
// settings holder.
class FrontEndChampionshipTest : public frontend::FrontEndTest {
protected:
    void SetUp() override {
        // The order matters: the base SetUp creates settings, MakeChampionships uses it and
        // assigns system, and the last line writes through system.
        FrontEndTest::SetUp();
        MakeChampionships();
        system->mainMenuScene = "Other";
    }
    ChooseCar* SetupMenu() {
        ChooseCar* menu = SceneObject::Create("SetupMenu")->AddComponent<ChooseCar>();
        menu->trackNames = {"Other"};
        // Control searches the records of the last GUI pass, so the menu needs frames before a
        // test can tap it.
        Step(2);
        return menu;
    }
    // Keeps the order of carsDrivers, so a comparison checks the grid order as well as the names.
    std::vector<std::string> AIDrivers() const {
        std::vector<std::string> out;
        for (const auto& d : settings->carsDrivers) out.push_back(d.driverName);
        return out;
    }
};

TEST_F(FrontEndChampionshipTest, TheSetUpMenuLeadsFromTeamToCarToChampionshipAndRacesItsFirstTrack) {
    ChooseCar* menu = SetupMenu();
    EXPECT_EQ(menu->menuSelection, ChooseCar::kRaceType);
    ASSERT_TRUE(Tap(Control("Race Mode", "Championships")));
    EXPECT_EQ(menu->menuSelection, ChooseCar::kTeam);
    Step();
    ASSERT_TRUE(Tap(Control("Select Team", "Team2")));  // no icon: the button carries the name
    // The index 1 asks for the second label with this text, so the window has to show it at least
    // twice.
    EXPECT_NE(Control("Select Team", "Current Team: Team2", 1, GuiControl::Label), nullptr);
    // Return confirms the team. Press sends the key down and up with a frame after each, as the
    // menus react to the release.
    Press(KeyCode::Return);
    EXPECT_EQ(menu->menuSelection, ChooseCar::kCar);
    EXPECT_TRUE(system->championshipTeams[2].isPlayerAssignedToTeam);
    // Team2 owns a single car path, so one car is offered here instead of the five that a single
    // race finds in the folder.
    ASSERT_EQ(menu->tempCars.size(), 1u) << "the team's car, its path read with forward slashes";
    ASSERT_NE(menu->tempObj.Get(), nullptr);
    EXPECT_EQ(menu->tempObj->GetName(), "CarC(Clone)");
    ASSERT_TRUE(Tap(Control("", "Continue")));
    EXPECT_EQ(settings->firstPlayerSettings.selectedCar, "CarC");
    Step();
    EXPECT_EQ(system->playerSelectedTeam, 2);
    ASSERT_TRUE(Tap(Control("Select Championship", "Series")));
    // Series is added after Cup, hence index 1.
    EXPECT_EQ(menu->championshipIndex, 1);
    ASSERT_TRUE(Tap(Control("Select Championship", "Race!")));
    ASSERT_NE(ChampionShipSystem::GetCurrentChampionShip(), nullptr);
    EXPECT_EQ(ChampionShipSystem::GetCurrentChampionShip()->ChampionShipName, "Series");
    // The first track entry of the championship names scene Other with 2 laps.
    EXPECT_EQ(settings->trackToRace, "Other");
    EXPECT_EQ(settings->laps, 2);
    EXPECT_EQ(TeamsOfThePlayer(), std::vector<int>{2});
    // Six drivers, two for each team, less Driver20 leave these five.
    EXPECT_EQ(AIDrivers(),
              (std::vector<std::string>{"Driver00", "Driver01", "Driver10", "Driver11", "Driver21"}))
        << "the player takes the place of the team's first driver";
    Step();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Other");
}

TEST_F(FrontEndChampionshipTest, EscapeFromTheTeamsForgetsTheTeamAndASingleRaceLeavesTheChampionship) {
    ChooseCar* menu = SetupMenu();
    ASSERT_TRUE(Tap(Control("Race Mode", "Championships")));
    Step();
    // No team was tapped, so Continue takes the preselected one, team 0.
    ASSERT_TRUE(Tap(Control("Select Team", "Continue")));
    EXPECT_TRUE(system->championshipTeams[0].isPlayerAssignedToTeam);
    // The first Escape goes from the car back to the teams; the second leaves the teams and clears
    // the assignment made by Continue.
    Press(KeyCode::Escape);
    EXPECT_EQ(menu->menuSelection, ChooseCar::kTeam);
    Press(KeyCode::Escape);
    EXPECT_EQ(menu->menuSelection, ChooseCar::kRaceType);
    EXPECT_FALSE(system->championshipTeams[0].isPlayerAssignedToTeam);

    // A championship left without the main menu: the single race restores the cars and leaves it.
    system->ApplyChampionShipAt(0);
    ASSERT_TRUE(ChampionShipSystem::HasCurrentChampionShip());
    Step();
    ASSERT_TRUE(Tap(Control("Race Mode", "Single Race")));
    EXPECT_FALSE(ChampionShipSystem::HasCurrentChampionShip());
    EXPECT_EQ(menu->typeOfRaceSelected, ChooseCar::kSingleRace);
    EXPECT_TRUE(settings->preloadedCarsPath.empty()) << "the team entries are gone again";
    // With the team entries gone the list comes from the car folder again, which holds five cars.
    EXPECT_EQ(menu->tempCars.size(), 5u);
}

// The widget menus apply a championship when its slot is pressed, before the team is chosen.
TEST_F(FrontEndChampionshipTest, ChoosingTheTeamInTheGarageMovesThePlayerIntoIt) {
    MenuManager* manager = SceneObject::Create("FrontEnd")->AddComponent<MenuManager>();
    auto* garage = SceneObject::Create("Garage")->AddComponent<GarageCarSelectionManager>();
    auto* teams = SceneObject::Create("Teams")->AddComponent<TeamSlotManager>();
    Step(2);
    EXPECT_EQ(garage->tempObj.Get(), nullptr) << "nothing shown before the team is chosen";
    // No team has been chosen yet, so the championship puts the player into team 0 for the time
    // being.
    manager->SetChampionShipToRace(0);
    EXPECT_EQ(TeamsOfThePlayer(), std::vector<int>{0});
    // One call has to reach the manager, the system, the driver lists and the garage; the checks
    // below follow it through.
    teams->SetTeam(2);
    EXPECT_EQ(manager->teamSelectedByPlayer, 2);
    EXPECT_EQ(system->playerSelectedTeam, 2);
    EXPECT_EQ(TeamsOfThePlayer(), std::vector<int>{2});
    EXPECT_TRUE(system->championshipTeams[2].isPlayerAssignedToTeam);
    // The old team must let go of the player, or two teams would count as the player's.
    EXPECT_FALSE(system->championshipTeams[0].isPlayerAssignedToTeam);
    // In team 0 the player would have displaced Driver00; after the move Driver00 races and
    // Driver20 is the one missing.
    EXPECT_EQ(AIDrivers(),
              (std::vector<std::string>{"Driver00", "Driver01", "Driver10", "Driver11", "Driver21"}));
    ASSERT_NE(garage->tempObj.Get(), nullptr);
    EXPECT_EQ(garage->tempObj->GetName(), "CarC(Clone)");
    EXPECT_EQ(settings->firstPlayerSettings.selectedCar, "CarC");
    teams->SetTeam(7);  // no such team: logged, nothing changes
    EXPECT_EQ(manager->teamSelectedByPlayer, 2);
}

TEST_F(FrontEndChampionshipTest, TheInRaceMenuGoesOnThroughTheChampionshipAndASingleTrackLeavesIt) {
    Step();
    auto* inRace = SceneObject::Create("Race")->AddComponent<InGameUIManager>();
    system->ApplyChampionShipAt(0);
    // The championship starts at track index 0, so this goes on to index 1, whose entry names
    // scene Probe and 3 laps.
    inRace->NextRace();
    Step();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Probe");
    EXPECT_EQ(ChampionShipSystem::GetCurrentChampionShip()->currentTrack, 1);
    EXPECT_EQ(settings->laps, 3);

    MenuManager* manager = SceneObject::Create("FrontEnd")->AddComponent<MenuManager>();
    // Choosing a single track also ends the running championship, otherwise the race would still
    // count as part of it.
    manager->SetTrack("Other");
    EXPECT_FALSE(ChampionShipSystem::HasCurrentChampionShip());
    EXPECT_EQ(settings->trackToRace, "Other");
}

}  // namespace
