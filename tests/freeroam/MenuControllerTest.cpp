/*
 * Tests the parts of the freeroam screen that show the state of the career and the car: speed and
 * gear, the wallet bar, the steering controls, nitrous bars, messages and the start fader. The
 * usual course is to write career values into storage, load the scene so that the menu reads them,
 * run a frame or two and look at labels and active flags. Values stored after the load would not
 * reach what is set up only once. One test goes the other way and checks that the inputs can be
 * released.
 */
#include "platform/engine/Format.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetSprite.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

TEST_F(FreeroamTest, TheHudShowsSpeedInTheCareersUnitAndTheGear) {
    engine::Prefs::SetString(CareerKey(kPlayer, Keys::kDistanceUnit), "Mile");
    Load();
    ASSERT_TRUE(SettleOnGround());
    EXPECT_TRUE(Shows("UI Root/HUD/Speed", "0"));
    EXPECT_TRUE(Shows("UI Root/HUD/Unit", "MPH"));
    EXPECT_TRUE(Shows("UI Root/HUD/DriveUnit", "MI"));
    EXPECT_EQ(TheManager::mileMultiplier, MenuController::kMileMultiplier);
    EXPECT_EQ(Car()->milesFactor, MenuController::kMileMultiplier);

    // 100 km/h forward reads 62 miles an hour; backing up reads "R" whatever the gear.
    Body()->SetVelocity(TheManager::carObject->transform().Forward() * (100.0f / 3.6f));
    Frames(2);
    // The expected text is built from the car's speed at this moment, as physics may have taken a
    // little off the 100 km/h. The looser check below makes sure that it is still close.
    EXPECT_EQ(LabelText("UI Root/HUD/Speed"),
              engine::Format::Number(Car()->speed * MenuController::kMileMultiplier, "f0"));
    EXPECT_NEAR(Car()->speed, 100.0f, 3.0f);
    // Set by hand while the car still rolls forward, which shows that the label follows this field
    // and not the gear or the velocity.
    Car()->direction = -1;
    Frames(1);
    EXPECT_EQ(LabelText("UI Root/HUD/Gear"), "R");
}

TEST_F(FreeroamTest, TheTopBarShowsTheWalletWithGroupedThousandsAndTheLeagueIcon) {
    SetCareerInt(Keys::kCash, 1234567);
    SetCareerInt(Keys::kDiamond, 1200);
    // 210 cups put the career at level 3, which also picks the third league icon.
    SetCareerInt(Keys::kCup, 210);  // COMPETITOR
    Load();
    MenuController* menu = Menu();
    EXPECT_EQ(menu->eventLevel, 3);
    menu->UpdateTopBar();
    EXPECT_EQ(LabelText("UI Root/TopBar/Cash"), "1,234,567");
    EXPECT_EQ(LabelText("UI Root/TopBar/Diamond"), "1,200");
    EXPECT_EQ(LabelText("UI Root/TopBar/Cup"), "210");
    EXPECT_EQ(LabelText("UI Root/TopBar/Player"), "Bob");
    ASSERT_NE(menu->leagueIcon.Get(), nullptr);
    EXPECT_EQ(menu->leagueIcon->GetName(), "LeagueIcon3(Clone)");
    EXPECT_EQ(menu->leagueIcon->transform().GetChild(0)->GetLocalScale(), Vec3(0.8f));
    // Rebuilt only when the league changed since.
    const engine::Ref<SceneObject> icon = menu->leagueIcon;
    menu->UpdateTopBar();
    EXPECT_EQ(menu->leagueIcon.Get(), icon.Get());
}

TEST_F(FreeroamTest, TheStoredControllerTypeShowsOneSteeringMethod) {
    // A stored type and the screen it should give. 7 is outside the known types: no steering
    // method is shown and the nitrous pivot stays at 0.
    struct Case {
        int type;
        bool arrows, wheel, tilt;
        float nosY;
    } cases[] = {{0, true, false, false, 0.0f},
                 {1, false, true, false, 40.0f},
                 {2, false, false, true, -100.0f},
                 {7, false, false, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetCareerInt(Keys::kCurrentControllerType, c.type);
        Load();
        EXPECT_EQ(Find("UI Root/HUD/Arrows")->ActiveSelf(), c.arrows);
        EXPECT_EQ(Find("UI Root/HUD/Wheel")->ActiveSelf(), c.wheel);
        EXPECT_EQ(Find("UI Root/HUD/Tilt")->ActiveSelf(), c.tilt);
        EXPECT_EQ(Menu()->nosPivot->GetLocalPosition().y, c.nosY);
        // Only types 0 to 2 have an activation button, so 7 has no colour to check.
        if (c.type <= 2) {
            const widgets::WidgetButton* chosen = (c.type == 0   ? Menu()->arrowsActivateButton
                                                   : c.type == 1 ? Menu()->steeringactivateButton
                                                                 : Menu()->tiltActivateButton)
                                                      .Get();
            EXPECT_EQ(chosen->defaultColor, Menu()->controllerActivatedColor);
        }
    }
}

TEST_F(FreeroamTest, TheNitrousPanelShowsAsManyBarsAsTheTankHolds) {
    // A level in the nitrous upgrade and the parts of the panel it shows: level 1 gives one bar, 3
    // two and 5 three.
    struct Case {
        int nosLevel;
        bool panel, second, third;
    } cases[] = {
        {0, false, false, false}, {1, true, false, false}, {3, true, true, false}, {5, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nosLevel);
        // The level is read when the car is loaded, so it has to be stored before Load.
        Prefs::SetInt(CarKey(kPlayer, "080", "0", "CurrentNOSLevel"), c.nosLevel);
        Load();
        SCOPED_TRACE(TheManager::maxNosTank);
        EXPECT_EQ(Find("UI Root/HUD/NosParent")->ActiveSelf(), c.panel);
        EXPECT_EQ(Find("UI Root/HUD/NosParent/NosPivot/NosBar2")->ActiveSelf(), c.second);
        EXPECT_EQ(Find("UI Root/HUD/NosParent/NosPivot/NosBar3")->ActiveSelf(), c.third);
    }
    // 150 in the tank: full, half and empty bars.
    Car()->nosAmount = 150.0f;
    Frames(1);
    // The car of the last case, with three bars, is still loaded. A bar stands for 100 units and
    // each later one starts where the one before is full: 150 / 100 = 1.5, then 0.5, then -0.5.
    // The raw values may leave 0..1; the fill shown may not.
    EXPECT_FLOAT_EQ(Menu()->nosTankOne, 1.5f);
    EXPECT_FLOAT_EQ(Menu()->nosTankTwo, 0.5f);
    EXPECT_FLOAT_EQ(Menu()->nosTankThree, -0.5f);
    EXPECT_FLOAT_EQ(Menu()->nosTankRate->fillAmount, 1.0f);  // the bars show 0..1
    EXPECT_FLOAT_EQ(Menu()->nosTankRateTwo->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(Menu()->nosTankRateThree->fillAmount, 0.0f);
}

TEST_F(FreeroamTest, AMessageFadesOverAFifthOfItsLengthOrHalfOfItInTheFirstLeague) {
    struct Case {
        int cups;
        // The text has nine characters and the division drops the remainder: 9 / 2 = 4 s in the
        // first league, 9 / 5 = 1 s above it.
        float seconds;
    } cases[] = {{0, 4.0f}, {60, 1.0f}};
    for (const Case& c : cases) {
        SetCareerInt(Keys::kCup, c.cups);
        Load();
        Menu()->OpenMessage("Nine char");
        Frames(1);
        EXPECT_TRUE(Shows("UI Root/Message/Pivot/Text", "Nine char"));
        EXPECT_EQ(Menu()->messageLabel->GetComponent<widgets::TweenAlpha>()->duration, c.seconds);
    }
}

TEST_F(FreeroamTest, ResettingTheInputsReleasesEveryControl) {
    Load();
    vehicle::CarController* car = Car();
    // Held for ten frames, so that both the button's own input and the car's throttle have
    // something to lose.
    Menu()->gasButton->OnPress(true);
    Frames(10);
    car->brakeInput = car->handbrakeInput = 1.0f;
    car->steerInput = -1.0f;
    car->boostInput = 3.0f;
    Menu()->rightButton->rpressing = true;
    TheManager::driftMode = true;
    TheManager::dontApplyDownforce = true;
    Menu()->ResetCarInputs();
    // A frame runs before the checks because a button that still counted as pressed would feed its
    // value to the car again.
    Frames(1);
    EXPECT_EQ(car->throttleInput, 0.0f);
    EXPECT_EQ(Menu()->gasButton->input, 0.0f);
    EXPECT_FALSE(GasButton::pressed);
    EXPECT_EQ(car->brakeInput, 0.0f);
    EXPECT_EQ(car->handbrakeInput, 0.0f);
    // Boost rests at 1, unlike the other inputs, which rest at 0.
    EXPECT_EQ(car->boostInput, 1.0f);
    EXPECT_FALSE(Menu()->rightButton->rpressing);
    EXPECT_FALSE(TheManager::driftMode);
    EXPECT_FALSE(TheManager::dontApplyDownforce);
    EXPECT_FALSE(TheManager::brakeLensFlares->ActiveSelf());
}

TEST_F(FreeroamTest, TheStartFaderFadesAndGoes) {
    Load();
    EXPECT_TRUE(Menu()->faderpanel->ActiveSelf());
    ASSERT_NE(Menu()->faderstart.Get(), nullptr);
    Seconds(1.0f);
    // The fader object itself is destroyed, which empties the reference, while its panel stays and
    // is only hidden.
    EXPECT_EQ(Menu()->faderstart.Get(), nullptr);
    EXPECT_FALSE(Menu()->faderpanel->ActiveSelf());
    EXPECT_FALSE(Menu()->renderTexturePanel->ActiveSelf()) << "the first frame's still is gone too";
}
