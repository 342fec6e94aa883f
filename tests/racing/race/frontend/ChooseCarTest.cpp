/*
 * Drives the race setup menu with simulated keys, taps and typing, from the choice of a car
 * through race settings and paint to the choice of a course and the start of the race. Input goes
 * in through the fixture's helpers, and a step lets the menu react and draw. The tests then look
 * up controls among those recorded and check the menu's fields and the shared settings, which
 * carry the player's choices into the race.
 */
#include <gtest/gtest.h>

#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/frontend/ChooseCar.h"
#include "racing/race/frontend/MenuManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "tests/racing/race/frontend/FrontEndFixture.h"

using engine::GuiControl;
using engine::KeyCode;
using engine::SceneObject;

namespace {

// Opens the menu with seven courses and with settings at the edge of their ranges. The tests start
// with the first car already on show.
class ChooseCarTest : public frontend::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        menuObject = SceneObject::Create("SetupMenu");
        menu = menuObject->AddComponent<ChooseCar>();
        for (int i = 0; i < 7; ++i) {
            menu->trackNamesForUI.push_back("Course" + std::to_string(i));
            // The last course leads to "Other", the scene that the course test really loads. The
            // remaining scene names are just compared as text.
            menu->trackNames.push_back(i == 6 ? "Other" : "Scene" + std::to_string(i));
        }
        // Ten opponents is the upper limit and two laps the lower one, so a single tap in the
        // wrong direction tests each limit.
        settings->numberOfAiCars = 10;
        settings->laps = 2;
        Step(2);
    }
    // Gives null when no car is on show, as with an empty car list.
    SceneObject* Shown() const { return menu->tempObj.Get(); }

    SceneObject* menuObject = nullptr;
    ChooseCar* menu = nullptr;
};

TEST_F(ChooseCarTest, WithoutAChampionshipTheMenuOpensOnTheCarsOfASingleRace) {
    EXPECT_EQ(menu->typeOfRaceSelected, ChooseCar::kSingleRace);
    EXPECT_EQ(menu->menuSelection, ChooseCar::kCar);
    ASSERT_EQ(menu->tempCars.size(), 5u);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetName(), "CarA(Clone)");
    EXPECT_EQ(Shown()->transform().Parent(), &menuObject->transform());
    EXPECT_EQ(settings->firstPlayerSettings.playerName, "Player");
    EXPECT_NE(Control("Race Settings", "+"), nullptr);
    EXPECT_NE(Control("Choose Color", "", 2), nullptr) << "one swatch per colour";
}

TEST_F(ChooseCarTest, TheShownCarStandsStillAndOnlyMovesUpAndDown) {
    const auto body = Shown()->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Height stays free, so the car can move up and down. Rotation is not frozen either.
    EXPECT_EQ(body->constraints,
              engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionZ);
    // A fresh copy of the same template gives the unchanged inertia to compare with.
    SceneObject* original = engine::Instantiate(*menu->tempCars[0]);
    const engine::Vec3 inertia = original->GetComponent<engine::Rigidbody>()->GetInertiaTensor();
    // The shown car has a hundred times the template's inertia, so the same torque turns it a
    // hundred times less.
    EXPECT_NEAR(body->GetInertiaTensor().x, inertia.x * 100.0f, inertia.x * 1e-3f);
    EXPECT_FALSE(Shown()->GetComponent<ZUVOCarControllerAI>()->IsEnabled());
    EXPECT_EQ(Shown()->GetComponent<ZUVOCarControllInput>()->_brake, 1.0f);
    EXPECT_NEAR(Shown()->transform().GetLocalPosition().y, 0.1f, 1e-4f);
}

TEST_F(ChooseCarTest, ArrowsWrapAroundAndReturnConfirmsTheTemplatesName) {
    // From car 0, left wraps to car 4, the last of five, and right wraps back to car 0.
    Press(KeyCode::LeftArrow);
    EXPECT_EQ(menu->carSelected, 4);
    EXPECT_EQ(Shown()->GetName(), "CarE(Clone)");
    Press(KeyCode::RightArrow);
    EXPECT_EQ(Shown()->GetName(), "CarA(Clone)");
    Press(KeyCode::LeftArrow);
    Press(KeyCode::Return);
    // The stored name is the template's, without the "(Clone)" that the shown object carries.
    EXPECT_EQ(settings->firstPlayerSettings.selectedCar, "CarE");
    EXPECT_TRUE(menu->carChoosen);
    EXPECT_EQ(menu->menuSelection, ChooseCar::kCourse);
    // Escape steps back to the car; from the car, a single race stays a single race.
    Press(KeyCode::Escape);
    EXPECT_EQ(menu->menuSelection, ChooseCar::kCar);
    EXPECT_FALSE(menu->carChoosen);
    Press(KeyCode::Escape);
    Step();
    EXPECT_EQ(menu->menuSelection, ChooseCar::kCar);
    EXPECT_EQ(menu->typeOfRaceSelected, ChooseCar::kSingleRace);
}

TEST_F(ChooseCarTest, OpponentsAndLapsStepByOneWithinTheirRanges) {
    // The last argument of Control picks among equal buttons: 0 is the row for opponents and 1 the
    // row for laps.
    ASSERT_TRUE(Tap(Control("Race Settings", "+", 0)));
    EXPECT_EQ(settings->numberOfAiCars, 10) << "10 opponents at most";
    ASSERT_TRUE(Tap(Control("Race Settings", "-", 1)));
    EXPECT_EQ(settings->laps, 2) << "2 laps at least";
    ASSERT_TRUE(Tap(Control("Race Settings", "-", 0)));
    ASSERT_TRUE(Tap(Control("Race Settings", "+", 1)));
    EXPECT_EQ(settings->numberOfAiCars, 9);
    EXPECT_EQ(settings->laps, 3);
    // A value from the scene outside the range is brought in as soon as the window is drawn.
    settings->laps = 500;
    settings->numberOfAiCars = 0;
    Step();
    EXPECT_EQ(settings->laps, 100);
    EXPECT_EQ(settings->numberOfAiCars, 1);
}

TEST_F(ChooseCarTest, ASwatchPaintsTheBodyAndBecomesThePlayersColour) {
    ASSERT_TRUE(Tap(Control("Choose Color", "", 1)));
    const engine::Color green{0, 1, 0, 1};
    EXPECT_EQ(BodyColour(Shown()), green);
    EXPECT_NE(BodyColour(Shown(), 1), green) << "only the paint shader takes the colour";
    // The list is checked first, because reading element 0 of an empty one would be undefined.
    ASSERT_FALSE(settings->firstPlayerSettings.selectedCarColor.empty());
    EXPECT_EQ(settings->firstPlayerSettings.selectedCarColor[0], green);
}

TEST_F(ChooseCarTest, SevenCoursesFillARowOfFiveAndOneOfTwoThenRaceLoadsTheChosenOne) {
    ASSERT_TRUE(Tap(Control("", "Continue")));
    ASSERT_EQ(menu->menuSelection, ChooseCar::kCourse);
    Step();
    const engine::GuiRecord* window = nullptr;
    for (const auto& r : engine::GuiSystem::Recorded())
        if (r.kind == GuiControl::Window && r.text == "Select Course") window = &r;
    ASSERT_NE(window, nullptr);
    // The label of course 5 opens the second row, 145 pixels below the first.
    const engine::GuiRecord* label = Control("Select Course", "Course5", 1, GuiControl::Label);
    ASSERT_NE(label, nullptr);
    // The first row's labels stand 45 pixels down, and 45 + 145 = 190.
    EXPECT_EQ(label->rect, engine::Rect(window->rect.x + 20, window->rect.y + 190, 100, 28));
    // Course 6 is second in its row: 110 + 22 = 132, which is 112 pixels to the right of course 5
    // at 20.
    EXPECT_EQ(Control("Select Course", "Course6", 0, GuiControl::Label)->rect.x, window->rect.x + 110 + 22);
    // The first course is already in the settings before any tap, so the race has a track even if
    // the player picks none.
    EXPECT_EQ(settings->trackToRace, "Scene0");
    ASSERT_TRUE(Tap(Control("Select Course", "Course6")));  // no picture: the button carries the name
    EXPECT_EQ(menu->trackIndex, 6);
    EXPECT_EQ(settings->trackToRace, "Other");
    EXPECT_NE(Control("Select Course", "Current Course: Course6", 1, GuiControl::Label), nullptr);
    ASSERT_TRUE(Tap(Control("Select Course", "Race!")));
    Step();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Other");
}

// The settings holder reads the stored car and name again after every scene load: what the player
// chose here must be what is stored, or the race would get the old ones back.
TEST_F(ChooseCarTest, TheConfirmedCarAndTheTypedNameAreWhatTheSaveHolds) {
    // The old values are stored before the manager is created, because it reads them as it is
    // added.
    engine::Prefs::SetString("DefaultCar", "CarA");
    engine::Prefs::SetString("PlayerName", "Old Name");
    MenuManager* manager = SceneObject::Create("FrontEnd")->AddComponent<MenuManager>();  // reads them now
    Press(KeyCode::LeftArrow);
    const engine::GuiRecord* field = Control("Race Settings", "Old Name", 0, GuiControl::TextField);
    // The tap puts the focus on the field, so the typed text is added to the old name.
    ASSERT_TRUE(Tap(field));
    // The pending input is fetched, extended and put back, so that whatever else it holds is kept.
    engine::GuiInput typed = engine::GuiSystem::NextInput();
    typed.typed = " Two";
    engine::GuiSystem::SetNextInput(typed);
    Step(2);
    Press(KeyCode::Return);
    // Reading the store again would bring back CarA and "Old Name" if the menu had changed nothing
    // but the settings in memory.
    manager->LoadSettings();  // as after the race scene's load
    EXPECT_EQ(settings->firstPlayerSettings.selectedCar, "CarE");
    EXPECT_EQ(settings->firstPlayerSettings.playerName, "Old Name Two");
    EXPECT_EQ(engine::Prefs::GetString("DefaultCar"), "CarE");
}

// A menu with nothing to offer shows that, and nothing breaks.
TEST_F(ChooseCarTest, EmptyListsAreShownAsEmpty) {
    settings->carsFolders.clear();
    settings->carAiColors.clear();
    menu->trackNames.clear();
    // The index points past the end of the emptied list, so drawing the page must not use it to
    // look up a course.
    menu->trackIndex = 3;
    menu->UpdateCarListSingleRace();
    // The car still on show is removed by hand. Any car present after the key presses would then
    // have been created from the empty list.
    engine::SceneObject::DestroyImmediate(menu->tempObj.Get());
    Press(KeyCode::RightArrow);
    Press(KeyCode::Return);
    EXPECT_EQ(menu->tempObj.Get(), nullptr);
    EXPECT_FALSE(menu->carChoosen) << "no car to confirm";
    // Return confirmed nothing, so the course page is reached by setting the state directly.
    menu->carChoosen = true;
    menu->menuSelection = ChooseCar::kCourse;
    Step();
    EXPECT_NE(Control("Select Course", "No courses to race", 0, GuiControl::Label), nullptr);
    EXPECT_EQ(Control("Select Course", "Race!"), nullptr);
}

}  // namespace
