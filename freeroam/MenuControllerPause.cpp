// The pause menu and the in-game settings of the in-game controller.
#include "core/AdvertServices.h"
#include "core/Keys.h"
#include "core/TheManager.h"
#include "freeroam/GamePlayManager.h"
#include "freeroam/MenuController.h"
#include "freeroam/SceneHelpers.h"
#include "freeroam/SteeringControls.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/Format.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetProgressBar.h"

using engine::Color;
using engine::Format;
using engine::Prefs;
using engine::SceneObject;
using scene_helpers::SetActive;
using scene_helpers::SetText;

namespace {

// The ABS, TCS, ESP and headlight buttons share these two tints: full white for on, half-bright
// grey for off.
const Color kAidOn{1.0f, 1.0f, 1.0f, 1.0f};
const Color kAidOff{0.5f, 0.5f, 0.5f, 1.0f};

// A missing slider reads as 0, and the setters below store what they get from here. The sliders
// must therefore be bound before those setters run: an unbound sensitivity slider would save -0.5.
float SliderValue(const engine::Ref<widgets::WidgetSlider>& slider) {
    const widgets::WidgetSlider* s = slider.Get();
    return s ? s->GetValue() : 0.0f;
}

// Shows a value on a slider without calling its change handlers back.
void ShowOnSlider(const engine::Ref<widgets::WidgetSlider>& slider, float value) {
    if (widgets::WidgetSlider* s = slider.Get()) {
        // ApplyStoredSensitivities depends on this quiet write. The sensitivity setters call it
        // and it then moves the same sliders, so a handler called back from here would start the
        // round again.
        s->value = value;
        s->ForceUpdate();
    }
}

// The colour goes in as the button's default one, so it marks a lasting state such as the chosen
// unit or gearbox. A missing button is skipped.
void SetButtonColor(const engine::Ref<widgets::WidgetButton>& button, const Color& color) {
    if (widgets::WidgetButton* b = button.Get()) b->SetDefaultColor(color);
}

}  // namespace

// ---- Pause and resume -------------------------------------------------------------------------------

void MenuController::PauseGame() {
    // Pausing takes the car, the sounds and the driving HUD away, stops the clock, then fills the
    // panel from stored settings. PlayGame is the counterpart and must give back whatever is
    // switched off here.
    vehicle::CarController* car = vpkController.Get();
    if (car) car->SetEnabled(false);
    // Pauses are counted here and tested in PlayGame, which puts the count back to 0 once it
    // reaches 5.
    ++pausedCount;
    if (SceneObject* bar = topBarParent.Get()) {
        // The bar is made transparent before it is switched on, so it does not flash up at full
        // strength ahead of its fade.
        scene_helpers::SetAlpha(bar, 0.0f);
        TheManager::AlphaTweener(bar);
        bar->SetActive(true);
    }
    // CloseMap and CloseMarket read this flag to decide whether to return to the pause panel or to
    // the driving view with the clock running.
    paused = true;
    EnableCarSounds(false);
    SetActive(gamePlayParent, false);
    if (SceneObject* pause = pauseParent.Get()) {
        TheManager::AlphaTweener(pause);
        pause->SetActive(true);
    }
    engine::Time::SetTimeScale(0.0f);
    SaveCurrentValues();
    SetActive(eventTriggerParent, false);
    UpdateTopBar();
    ShowOnSlider(audioVolumeSlider, Prefs::GetFloat(Career(Keys::kAudioVolume)));
    // This undoes the mapping in SetCameraViewDistance, which stores slider * 0.5 + 0.87. A slider
    // left at 0.6 is stored as 1.17, and (1.17 - 0.87) * 2 gives 0.6 back. The two formulas have
    // to change together.
    ShowOnSlider(cameraViewDistanceSlider,
                 (Prefs::GetFloat(Career(Keys::kCarViewDistanceMultiplier)) - 0.87f) * 2.0f);
    ShowPauseDistances();
    if (effects::BlurEffect* blur = constantBlurEffect.Get()) {
        blur->blurSize = 5.0f;
        blur->SetEnabled(true);
    }
    // The handle is kept so that PlayGame can stop the routine. OpenMarket uses the same handle
    // for its own still.
    freezeFrameCo = StartCoroutine(FreezeFrame());
}

// Resuming reverses PauseGame and also takes up what was changed in the menu, such as the camera
// distance, which is stored there but not applied until now.
void MenuController::PlayGame() {
    vehicle::CarController* car = vpkController.Get();
    if (car) car->SetEnabled(true);
    // A freeze still in progress is cancelled before the driving view returns, so it cannot finish
    // over the running game.
    StopCoroutine(freezeFrameCo);
    SetActive(topBarParent, false);
    engine::Time::SetTimeScale(1.0f);
    SetActive(pauseParent, false);
    SetActive(gamePlayParent, true);
    EnableCarSounds(true);
    UpdateDriveKM();
    ResetCarInputs();
    ApplyCameraViewDistance();
    DisableBlur();
    // From here on, closing the map or the market leads back to driving instead of the pause
    // panel.
    paused = false;
    SetActive(TheManager::carObject, true);
    UseTPSCamera();
    // An interstitial on the third resume of a visit, then on every fifth.
    if (pausedCount >= 5) {
        // A game status of 2 skips the advert, yet the count is still cleared below, so the next
        // test comes after five more pauses either way.
        if (Prefs::GetInt(Keys::kGameStatus) != 2) AdvertServices::Get().ShowInterstitial();
        pausedCount = 0;
    }
}

// Turns the stored multiplier into the chase camera's distance and height. Both start from stock
// values rather than the rig's current ones, so repeated calls do not add up.
void MenuController::ApplyCameraViewDistance() {
    vehicle::CarCamera* rig = TheManager::vpk_camera.Get();
    if (!rig) return;
    const float m = Prefs::GetFloat(Career(Keys::kCarViewDistanceMultiplier));
    // The slider's lowest stored value, 0.87, gives the stock distance. A slider at 1 stores 1.37,
    // and 0.5 * 1.5 + 1 makes the distance 1.75 times the stock one.
    rig->TPSDistance = TheManager::stockCarViewDistance() * ((m - 0.87f) * 1.5f + 1.0f);
    // Height changes far less than distance and is neutral at 0.9: a stored 0.87 gives 0.991 of
    // the stock height and 1.37 gives 1.141.
    rig->TPSHeight = stockTpsHeight * ((m - 0.9f) * 0.3f + 1.0f);
}

// ---- Tabs -------------------------------------------------------------------------------------------

void MenuController::OpenPauseGeneral() {
    SetActive(pauseGeneralParent, true);
    SetActive(pauseGeneralActivatedSprite, true);
    SetActive(pauseSettingsParent, false);
    SetActive(pauseSettingsActivatedSprite, false);
}

void MenuController::OpenPauseSettings() {
    SetActive(pauseGeneralParent, false);
    SetActive(pauseGeneralActivatedSprite, false);
    SetActive(pauseSettingsParent, true);
    SetActive(pauseSettingsActivatedSprite, true);
    // The stored values are offsets around a neutral point, so each slider adds back what its
    // setter took off: 0.5 for the sensitivities, 0.6 for the interface size. A stored arrow value
    // of 0.2 shows as 0.7.
    ShowOnSlider(arrowSensitivitySlider, Prefs::GetFloat(Career(Keys::kArrowSensitivity)) + 0.5f);
    ShowOnSlider(steeringWheelSensitivitySlider,
                 Prefs::GetFloat(Career(Keys::kSteeringWheelSensitivity)) + 0.5f);
    ShowOnSlider(tiltSensitivitySlider, Prefs::GetFloat(Career(Keys::kTiltSensitivity)) + 0.5f);
    ShowOnSlider(guiSizeSlider, Prefs::GetFloat(Career(Keys::kGuiSizeMultiplier)) + 0.6f);
}

// ---- Units ------------------------------------------------------------------------------------------

void MenuController::UseKM() {
    ApplyUnits(false);
}
void MenuController::UseMile() {
    ApplyUnits(true);
}

void MenuController::ApplyUnits(bool miles) {
    // The manager goes first, because the multiplier and the unit names read below come from it.
    TheManager::SetDistanceUnit(miles);
    // ShowPauseDistances multiplies by this member copy, so it must be refreshed before the call
    // at the end.
    mileMultiplier = TheManager::mileMultiplier;
    SetButtonColor(kmButton, miles ? controllerDefaultColor : controllerActivatedColor);
    SetButtonColor(mileButton, miles ? controllerActivatedColor : controllerDefaultColor);
    Prefs::SetString(Career(Keys::kDistanceUnit), miles ? "Mile" : "KM");
    for (const LabelRef& l : KMLabels) SetText(l, TheManager::currentDistanceUnit);
    for (const LabelRef& l : KMHLabels) SetText(l, TheManager::currentSpeedUnit);
    ShowPauseDistances();
}

void MenuController::ShowPauseDistances() {
    // Distances are kept in kilometres and converted only for display, so changing the unit does
    // not alter the totals.
    SetText(pauseDriveLabel, Format::Number(driveKM * mileMultiplier, "n2"));
    SetText(pauseDriftLabel, Format::Number(driftKM * mileMultiplier, "n2"));
    SetText(pauseJumpLabel, Format::Number(jumpKM * mileMultiplier, "n2"));
}

// ---- Controller type and sensitivities --------------------------------------------------------------

void MenuController::ActivateArrowsController() {
    Prefs::SetInt(Career(Keys::kCurrentControllerType), 0);
    ShowController(0);
    // The arrows layout puts the nitro pivot back at its origin; the other two layouts leave the
    // pivot alone here.
    if (engine::Transform* pivot = nosPivot.Get()) pivot->SetLocalPosition(engine::kVecZero);
}

void MenuController::ActivateSteeringController() {
    Prefs::SetInt(Career(Keys::kCurrentControllerType), 1);
    ShowController(1);
}

void MenuController::ActivateTiltController() {
    Prefs::SetInt(Career(Keys::kCurrentControllerType), 2);
    ShowController(2);
}

void MenuController::SetArrowSensitivity() {
    // The middle of the slider is stored as 0, which the formulas in ApplyStoredSensitivities
    // treat as neutral.
    Prefs::SetFloat(Career(Keys::kArrowSensitivity), SliderValue(arrowSensitivitySlider) - 0.5f);
    ApplyStoredSensitivities();
}

void MenuController::SetSteeringWheelSensitivity() {
    Prefs::SetFloat(Career(Keys::kSteeringWheelSensitivity),
                    SliderValue(steeringWheelSensitivitySlider) - 0.5f);
    ApplyStoredSensitivities();
}

void MenuController::SetTiltSensitivity() {
    Prefs::SetFloat(Career(Keys::kTiltSensitivity), SliderValue(tiltSensitivitySlider) - 0.5f);
    ApplyStoredSensitivities();
}

// Applies all three sensitivities from the stored values, whichever one was changed. A setter must
// therefore store its value before calling this, or its slider would jump back to the old one.
void MenuController::ApplyStoredSensitivities() {
    const float arrows = Prefs::GetFloat(Career(Keys::kArrowSensitivity));
    const float wheel = Prefs::GetFloat(Career(Keys::kSteeringWheelSensitivity));
    const float tilt = Prefs::GetFloat(Career(Keys::kTiltSensitivity));
    // Sliders at 0, 0.5 and 1 store -0.5, 0 and 0.5, which give 0.5, 2 and 3.5.
    ArrowsControlButton::sensitivity = (arrows * 1.5f + 1.0f) * 2.0f;
    // The factor divides, so more sensitivity means less wheel travel: a slider at 0.5 gives 300,
    // at 1 about 171, at 0 it gives 1200. The divisor stays positive while the stored value is
    // above about -0.67.
    if (SteeringWheel* w = steeringWheelController.Get()) w->maxAngle = 300.0f / (wheel * 1.5f + 1.0f);
    // Sliders at 0, 0.5 and 1 give 0.05, 0.8 and 1.55.
    AccelerometerInputSetter::sensitivity = tilt * 1.5f + 0.8f;
    ShowOnSlider(arrowSensitivitySlider, arrows + 0.5f);
    ShowOnSlider(steeringWheelSensitivitySlider, wheel + 0.5f);
    ShowOnSlider(tiltSensitivitySlider, tilt + 0.5f);
}

void MenuController::SetGuiSizeValue() {
    Prefs::SetFloat(Career(Keys::kGuiSizeMultiplier), SliderValue(guiSizeSlider) - 0.6f);
    SetGuiSizes();
}

void MenuController::SetGuiSizes() {
    // A slider at 0.6 stores 0 and gives a scale of 0.95. At 1 the result is 1.08 * 0.95 = 1.026,
    // at 0 it is 0.88 * 0.95 = 0.836.
    const float scale = (Prefs::GetFloat(Career(Keys::kGuiSizeMultiplier)) * 0.2f + 1.0f) * 0.95f;
    for (const ObjectRef& pivot : guiScalePivots) {
        if (SceneObject* o = pivot.Get()) o->transform().SetLocalScale(engine::Vec3(scale));
    }
}

// ---- Gears ------------------------------------------------------------------------------------------

void MenuController::ManualShiftingButton() {
    // Switching and storing are separate, so EnableManualShifting can apply a gearbox without
    // writing the player's choice.
    EnableManualShifting();
    Prefs::SetInt(Career(Keys::kCurrentGearShiftingType), 1);
}

void MenuController::AutomaticShiftingButton() {
    EnableAutomaticShifting();
    Prefs::SetInt(Career(Keys::kCurrentGearShiftingType), 0);
}

void MenuController::EnableManualShifting() {
    vehicle::VehicleSettings::automaticGear = false;
    SetActive(manualGearShiftingParent, true);
    SetButtonColor(EnableManualShiftingButton, controllerActivatedColor);
    SetButtonColor(EnableAutomaticShiftingButton, controllerDefaultColor);
}

void MenuController::EnableAutomaticShifting() {
    vehicle::VehicleSettings::automaticGear = true;
    SetActive(manualGearShiftingParent, false);
    SetButtonColor(EnableManualShiftingButton, controllerDefaultColor);
    SetButtonColor(EnableAutomaticShiftingButton, controllerActivatedColor);
}

void MenuController::GearUp() {
    vehicle::CarController* car = vpkController.Get();
    // Gears count from 0, so with six gears index 5 is the top one and the request is dropped. It
    // is also dropped while a change is under way.
    if (!car || car->currentGear >= car->totalGears - 1 || car->changingGear) return;
    // A car going backwards is put into first gear, index 0, instead of one above its current
    // index.
    car->ChangeGear(car->direction == -1 ? 0 : car->currentGear + 1);
}

void MenuController::GearDown() {
    vehicle::CarController* car = vpkController.Get();
    if (car && car->currentGear >= 0) car->ChangeGear(car->currentGear - 1);  // from first: reverse
}

// ---- Driving aids, sound, camera distance, lights, traffic ------------------------------------------

namespace {
// The flag is passed by reference, so this flips the car's own setting. Nothing is written to the
// prefs, so the choice lives with that car object.
void ToggleAid(bool& aid, const engine::Ref<widgets::WidgetButton>& button) {
    aid = !aid;
    SetButtonColor(button, aid ? kAidOn : kAidOff);
}
}  // namespace

void MenuController::AbsButton() {
    if (vehicle::CarController* car = vpkController.Get()) ToggleAid(car->ABS, absButton);
}
void MenuController::TcsButton() {
    if (vehicle::CarController* car = vpkController.Get()) ToggleAid(car->TCS, tcsButton);
}
void MenuController::EspButton() {
    if (vehicle::CarController* car = vpkController.Get()) ToggleAid(car->ESP, espButton);
}

void MenuController::SetAudioVolume() {
    const float v = SliderValue(audioVolumeSlider);
    engine::AudioListener::SetVolume(v);
    Prefs::SetFloat(Career(Keys::kAudioVolume), v);
}

void MenuController::SetCameraViewDistance() {
    // The chase camera takes it when the game resumes.
    Prefs::SetFloat(Career(Keys::kCarViewDistanceMultiplier),
                    SliderValue(cameraViewDistanceSlider) * 0.5f + 0.87f);
}

void MenuController::HeadLightsButton() {
    if (headLightsOn) {
        DisableHeadLights();
    } else {
        EnableHeadLights();
    }
}

void MenuController::EnableHeadLights() {
    SetActive(TheManager::headLightsParent, true);
    SetButtonColor(headLightButton, kAidOn);
    // The lens flares are lit just for the chase view, while switching the lights off clears them
    // in whatever view is active.
    if (currentCameraMode == "TPS") SetHeadLensFlaresActive(true);
    headLightsOn = true;
}

void MenuController::DisableHeadLights() {
    SetActive(TheManager::headLightsParent, false);
    SetButtonColor(headLightButton, kAidOff);
    SetHeadLensFlaresActive(false);
    headLightsOn = false;
}

namespace {
// Gives null when the manager, its spawner object or the component is missing, and the traffic
// settings below then do nothing.
traffic::TrafficSpawner* SpawnerOf(GamePlayManager* manager) {
    SceneObject* spawner = manager ? manager->trafficSpawnerObject.Get() : nullptr;
    return spawner ? spawner->GetComponent<traffic::TrafficSpawner>() : nullptr;
}
}  // namespace

void MenuController::ShortTrafficOffset() {
    if (traffic::TrafficSpawner* traffic = SpawnerOf(gpm.Get())) traffic->SetSpawnOffset(130.0f);
}

void MenuController::LongTrafficOffset() {
    if (traffic::TrafficSpawner* traffic = SpawnerOf(gpm.Get())) traffic->SetSpawnOffset(250.0f);
}

void MenuController::SetTrafficCarsActive(bool active) {
    if (traffic::TrafficSpawner* traffic = SpawnerOf(gpm.Get())) traffic->SetTrafficActive(active);
}
