/*
 * Covers what the pause menu does: stopping and resuming the game, adverts on resume, settings
 * sliders, distance units, controls, gearbox, headlights and ABS. Each test loads a scene, calls
 * the menu's methods directly and reads the result from labels, widgets, stored preferences and
 * the static settings of the input classes. Several checks load the scene again, because stored
 * choices are to take effect on the next visit. A recording advert service is in place throughout,
 * so resumes can be counted against adverts.
 */
#include "core/AdvertServices.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/render/Camera.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::Prefs;
using engine::Time;

namespace {

// Counts the interstitials asked for and shows nothing. The count lives in the fixture, so it
// carries on across a second Load within one test.
class RecordedAdverts : public AdvertServices {
public:
    void ShowInterstitial() override { ++interstitials; }
    void ShowEngineAdvert() override {}
    int interstitials = 0;
};

class PauseTest : public FreeroamTest {
protected:
    void SetUp() override {
        FreeroamTest::SetUp();
        AdvertServices::Set(&adverts);
    }
    void TearDown() override {
        // The recorder is a member of this fixture and dies with it, so the service must let go of
        // its address first.
        AdvertServices::Set(nullptr);
        FreeroamTest::TearDown();
    }
    // Puts a slider at a value without a drag. The tests then call the menu's matching Set method
    // themselves to store and apply it.
    static void SetSlider(const engine::Ref<widgets::WidgetSlider>& slider, float value) {
        slider->value = value;
        slider->ForceUpdate();
    }
    RecordedAdverts adverts;
};

}  // namespace

TEST_F(PauseTest, PausingStopsTheGameFreezesThePictureAndResumingBringsItBack) {
    Load();
    MenuController* menu = Menu();
    menu->driveKM = 1.23456f;
    menu->PauseGame();
    EXPECT_TRUE(menu->paused);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_FALSE(Car()->IsEnabled());
    EXPECT_TRUE(menu->pauseParent->ActiveSelf());
    EXPECT_TRUE(menu->topBarParent->ActiveSelf());
    EXPECT_FALSE(menu->gamePlayParent->ActiveSelf());
    EXPECT_EQ(LabelText("UI Root/Pause/General/Drive"), "1.23");
    EXPECT_TRUE(menu->constantBlurEffect->IsEnabled());
    EXPECT_EQ(menu->constantBlurEffect->blurSize, 5.0f);
    // The time scale is 0 by now, so the wait is counted in frames and not in scaled seconds.
    Frames(3);  // two frames later the picture stands still
    EXPECT_FALSE(TheManager::mainGamePlayCam->IsEnabled());
    EXPECT_TRUE(menu->renderTexturePanel->ActiveSelf());

    menu->PlayGame();
    EXPECT_FALSE(menu->paused);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Car()->IsEnabled());
    EXPECT_TRUE(TheManager::mainGamePlayCam->IsEnabled());
    // With a target texture still set, the camera would keep drawing into it instead of onto the
    // screen.
    EXPECT_EQ(TheManager::mainGamePlayCam->targetTexture, nullptr);
    EXPECT_FALSE(menu->renderTexturePanel->ActiveSelf());
    EXPECT_FALSE(menu->constantBlurEffect->IsEnabled());
    EXPECT_TRUE(menu->gamePlayParent->ActiveSelf());
    EXPECT_FALSE(menu->pauseParent->ActiveSelf());
}

TEST_F(PauseTest, AnInterstitialComesOnTheThirdResumeOfAVisitThenOnEveryFifth) {
    Load();
    MenuController* menu = Menu();
    // Running totals after each resume: the third brings the first advert, and five resumes later
    // the eighth brings the second.
    const int expected[] = {0, 0, 1, 1, 1, 1, 1, 2};
    for (int resume = 0; resume < 8; ++resume) {
        menu->PauseGame();
        Frames(1);
        menu->PlayGame();
        EXPECT_EQ(adverts.interstitials, expected[resume]) << "resume " << resume + 1;
    }
    // Careers still without their own first career confirmed ("GameStatus" 2) see none.
    Prefs::SetInt(Keys::kGameStatus, 2);
    // A new visit starts the resume count again. Three resumes would normally bring another
    // advert, so a total still at 2 and a pausedCount of 0 show that these resumes are not even
    // counted.
    Load();
    for (int resume = 0; resume < 3; ++resume) {
        Menu()->PauseGame();
        Menu()->PlayGame();
    }
    EXPECT_EQ(adverts.interstitials, 2);
    EXPECT_EQ(Menu()->pausedCount, 0);
}

TEST_F(PauseTest, SlidersStoreTheirSettingsAndShowTheStoredValuesAgain) {
    Load();
    MenuController* menu = Menu();
    // Camera distance: 0.26 on the slider stores 1.0 and shows 0.26 at the next pause.
    SetSlider(menu->cameraViewDistanceSlider, 0.26f);
    menu->SetCameraViewDistance();
    EXPECT_FLOAT_EQ(CareerFloat(Keys::kCarViewDistanceMultiplier), 1.0f);
    menu->PauseGame();
    EXPECT_NEAR(menu->cameraViewDistanceSlider->GetValue(), 0.26f, 1e-5f);
    menu->PlayGame();
    vehicle::CarCamera* rig = TheManager::vpk_camera.Get();
    // With the stored multiplier at 1.0 the distance factor is 0.13 x 1.5 + 1 = 1.195, and the
    // height factor below is 0.1 x 0.3 + 1 = 1.03. The camera thus moves back much more than it
    // rises.
    EXPECT_NEAR(rig->TPSDistance, TheManager::stockCarViewDistance() * ((1.0f - 0.87f) * 1.5f + 1.0f), 1e-5f);
    EXPECT_NEAR(rig->TPSHeight, menu->stockTpsHeight * ((1.0f - 0.9f) * 0.3f + 1.0f), 1e-5f);

    // Steering wheel: 0 gives 1200 degrees of lock, 1 about 171.4.
    SetSlider(menu->steeringWheelSensitivitySlider, 0.0f);
    menu->SetSteeringWheelSensitivity();
    // The stored value is the slider's less 0.5, so 0 stores -0.5 and 1 stores 0.5.
    EXPECT_FLOAT_EQ(CareerFloat(Keys::kSteeringWheelSensitivity), -0.5f);
    EXPECT_FLOAT_EQ(menu->steeringWheelController->maxAngle, 1200.0f);
    SetSlider(menu->steeringWheelSensitivitySlider, 1.0f);
    menu->SetSteeringWheelSensitivity();
    EXPECT_NEAR(menu->steeringWheelController->maxAngle, 171.43f, 0.01f);

    // Arrows and tilt over their ranges; the control size scales the controls.
    SetSlider(menu->arrowSensitivitySlider, 1.0f);
    menu->SetArrowSensitivity();
    EXPECT_FLOAT_EQ(ArrowsControlButton::sensitivity, 3.5f);
    SetSlider(menu->tiltSensitivitySlider, 0.0f);
    menu->SetTiltSensitivity();
    EXPECT_FLOAT_EQ(AccelerometerInputSetter::sensitivity, 0.05f);
    SetSlider(menu->guiSizeSlider, 1.0f);
    menu->SetGuiSizeValue();
    // The scale is read from the gas button as one sample of the resized controls.
    EXPECT_NEAR(menu->gasButton->transform()->GetLocalScale().x, 1.026f, 1e-5f);
    SetSlider(menu->audioVolumeSlider, 0.3f);
    menu->SetAudioVolume();
    EXPECT_FLOAT_EQ(engine::AudioListener::GetVolume(), 0.3f);
    EXPECT_FLOAT_EQ(CareerFloat(Keys::kAudioVolume), 0.3f);

    // The settings tab shows what is stored (the sensitivities + 0.5, the size + 0.6).
    menu->OpenPauseSettings();
    // Read back from storage: 0.5 + 0.5 gives 1 for the wheel, -0.5 + 0.5 gives 0 for tilt, and
    // 0.4 + 0.6 gives 1 for the size.
    EXPECT_FLOAT_EQ(menu->steeringWheelSensitivitySlider->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(menu->tiltSensitivitySlider->GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(menu->guiSizeSlider->GetValue(), 1.0f);
    EXPECT_TRUE(menu->pauseSettingsParent->ActiveSelf());
    EXPECT_FALSE(menu->pauseGeneralParent->ActiveSelf());
}

TEST_F(PauseTest, SwitchingToMilesChangesThePauseLabelsAndTheHudAtOnce) {
    Load();
    MenuController* menu = Menu();
    menu->driveKM = 10.0f;
    menu->PauseGame();
    EXPECT_EQ(LabelText("UI Root/Pause/General/Drive"), "10.00");
    menu->UseMile();
    EXPECT_EQ(Prefs::GetString(CareerKey(kPlayer, Keys::kDistanceUnit)), "Mile");
    // No frame runs after UseMile, so the call itself must rewrite the labels. 10 km comes out as
    // 6.21 miles, while driveKM stays in kilometres.
    EXPECT_EQ(LabelText("UI Root/Pause/General/Drive"), "6.21");
    EXPECT_EQ(LabelText("UI Root/HUD/Unit"), "MPH");
    EXPECT_EQ(LabelText("UI Root/HUD/DriveUnit"), "MI");
    EXPECT_EQ(menu->mileButton->defaultColor, menu->controllerActivatedColor);
    menu->UseKM();
    EXPECT_EQ(LabelText("UI Root/HUD/Unit"), "KPH");
    EXPECT_EQ(menu->kmButton->defaultColor, menu->controllerActivatedColor);
    EXPECT_EQ(menu->mileButton->defaultColor, menu->controllerDefaultColor);
}

TEST_F(PauseTest, ControllerTypeAndGearboxChoicesAreStored) {
    Load();
    MenuController* menu = Menu();
    menu->ActivateSteeringController();
    // Stored types are 0 for arrows, 1 for the wheel and 2 for tilt.
    EXPECT_EQ(CareerInt(Keys::kCurrentControllerType), 1);
    EXPECT_TRUE(Find("UI Root/HUD/Wheel")->ActiveSelf());
    EXPECT_FALSE(Find("UI Root/HUD/Arrows")->ActiveSelf());
    menu->ActivateArrowsController();
    // The wheel layout moves the nitrous pivot up to make room, so going back to arrows has to
    // return it to the origin.
    EXPECT_EQ(menu->nosPivot->GetLocalPosition(), engine::Vec3(0.0f));

    menu->ManualShiftingButton();
    // 1 stands for manual and 0 for automatic in the stored choice, the reverse of the
    // automaticGear flag.
    EXPECT_EQ(CareerInt(Keys::kCurrentGearShiftingType), 1);
    EXPECT_FALSE(vehicle::VehicleSettings::automaticGear);
    EXPECT_TRUE(menu->manualGearShiftingParent->ActiveSelf());
    Load();  // the next visit starts in manual
    EXPECT_FALSE(vehicle::VehicleSettings::automaticGear);
    Menu()->AutomaticShiftingButton();
    EXPECT_EQ(CareerInt(Keys::kCurrentGearShiftingType), 0);
    EXPECT_TRUE(vehicle::VehicleSettings::automaticGear);
}

TEST_F(PauseTest, GearUpDoesNothingInTheTopGearOrWhileAChangeRuns) {
    Load();
    ASSERT_TRUE(SettleOnGround());
    MenuController* menu = Menu();
    vehicle::CarController* car = Car();
    menu->EnableManualShifting();
    menu->GearUp();
    EXPECT_TRUE(car->changingGear);
    menu->GearUp();  // while the change runs: nothing more
    // Half a second lets the change finish. Had the second press counted, the car would not be in
    // gear 1.
    Seconds(0.5f);
    EXPECT_EQ(car->currentGear, 1);
    // Gears count from 0, so this is the highest one and there is nothing to change up to.
    car->currentGear = car->totalGears - 1;
    menu->GearUp();
    EXPECT_FALSE(car->changingGear);
}

TEST_F(PauseTest, HeadlightsInTheCockpitLightTheLampsWithoutFlares) {
    Load();
    MenuController* menu = Menu();
    EXPECT_FALSE(menu->headLightsOn);
    EXPECT_FALSE(TheManager::headLightsParent->ActiveSelf());
    menu->UseInsideCamera();
    menu->HeadLightsButton();
    EXPECT_TRUE(menu->headLightsOn);
    EXPECT_TRUE(TheManager::headLightsParent->ActiveSelf());
    // Flares are a separate object from the lamps. They depend on both the lights and the view, so
    // the change to third person below brings them back without another press of the button.
    EXPECT_FALSE(TheManager::headLensFlares->ActiveSelf());
    EXPECT_EQ(menu->headLightButton->defaultColor, engine::Color(1.0f));
    menu->UseTPSCamera();
    EXPECT_TRUE(TheManager::headLensFlares->ActiveSelf());
    menu->HeadLightsButton();
    EXPECT_FALSE(TheManager::headLightsParent->ActiveSelf());
    EXPECT_FALSE(TheManager::headLensFlares->ActiveSelf());
}

TEST_F(PauseTest, DrivingAidButtonsToggleTheAidsAndShowTheirState) {
    Load();
    MenuController* menu = Menu();
    // The starting state is read and not assumed, so the test holds whether the car comes with ABS
    // on or off. White marks an aid that is on, half grey one that is off.
    const bool abs = Car()->ABS;
    menu->AbsButton();
    EXPECT_EQ(Car()->ABS, !abs);
    EXPECT_EQ(menu->absButton->defaultColor,
              !abs ? engine::Color(1.0f) : engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    menu->AbsButton();
    EXPECT_EQ(Car()->ABS, abs);
}
