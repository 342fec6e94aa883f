// The in-game controller's set-up, its frame loop and the small operations every screen shares.
#include "freeroam/MenuController.h"

#include <algorithm>
#include <cmath>

#include "core/CarKeeper.h"
#include "core/ChildMeshMerger.h"
#include "core/Keys.h"
#include "core/SceneOpenerButton.h"
#include "core/TheManager.h"
#include "freeroam/CarCollision.h"
#include "freeroam/CarPartUtilities.h"
#include "freeroam/EventProperties.h"
#include "freeroam/GamePlayManager.h"
#include "freeroam/PedalButtons.h"
#include "freeroam/SceneHelpers.h"
#include "freeroam/SteeringControls.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Particles.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarCameraConfig.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "platform/widgets/WidgetSprite.h"
#include "platform/widgets/WidgetTexture.h"

using engine::Format;
using engine::Mathf;
using engine::Prefs;
using engine::SceneObject;
using scene_helpers::SetActive;
using scene_helpers::SetText;

#define MC_FIELD(name) .Field(#name, &MenuController::name)
#define MC_METHOD(name) .Method(#name, &MenuController::name)

KESTREL_REGISTER(MenuController) {
    // Scene data and the state scripts and tests read.
    t MC_FIELD(gpm) MC_FIELD(vpkController) MC_FIELD(gasButton) MC_FIELD(handBrakeButton);
    t MC_FIELD(leftButton) MC_FIELD(rightButton) MC_FIELD(steeringWheelController) MC_FIELD(gamePlayParent);
    t MC_FIELD(pauseParent) MC_FIELD(topBarParent) MC_FIELD(eventTriggerParent) MC_FIELD(mapParent);
    t MC_FIELD(faderpanel) MC_FIELD(faderEvent) MC_FIELD(flashEventContinue) MC_FIELD(generalScoreParent);
    t MC_FIELD(messageParent) MC_FIELD(messagePivot) MC_FIELD(messageLabel) MC_FIELD(renderTexturePanel);
    t MC_FIELD(renderedTextureObject) MC_FIELD(constantBlurEffect) MC_FIELD(arrowsControllerParent);
    t MC_FIELD(steeringControllerParent) MC_FIELD(tiltControllerParent) MC_FIELD(arrowsActivateButton);
    t MC_FIELD(steeringactivateButton) MC_FIELD(tiltActivateButton) MC_FIELD(controllerActivatedColor);
    t MC_FIELD(controllerDefaultColor) MC_FIELD(nosParent) MC_FIELD(nosPivot) MC_FIELD(speedLabel);
    t MC_FIELD(gearLabel) MC_FIELD(rpmArrowGui) MC_FIELD(speedometerParent) MC_FIELD(driveKMLabel);
    t MC_FIELD(KMLabels) MC_FIELD(KMHLabels) MC_FIELD(mileMultiplier) MC_FIELD(nosTankRate);
    t MC_FIELD(nosTankRateTwo) MC_FIELD(nosTankRateThree) MC_FIELD(nosTankOne) MC_FIELD(nosTankTwo);
    t MC_FIELD(nosTankThree) MC_FIELD(extraNosLabel) MC_FIELD(nosDif) MC_FIELD(extraNos);
    t MC_FIELD(bountyLabel) MC_FIELD(cashLabel) MC_FIELD(diamondLabel) MC_FIELD(cupLabel);
    t MC_FIELD(playerNameLabel) MC_FIELD(leagueIconPosition) MC_FIELD(leagueIcon);
    t MC_FIELD(eventLevelTopBar) MC_FIELD(miniMapPositionPivot) MC_FIELD(miniMapRotationPivot);
    t MC_FIELD(miniMapCursors) MC_FIELD(lockedMapMiniMapCursors) MC_FIELD(scorePopupParent);
    t MC_FIELD(scoreLabel) MC_FIELD(scoreTypeLabel) MC_FIELD(scoreToShow) MC_FIELD(scoreType);
    t MC_FIELD(jumpActivated) MC_FIELD(driftActivated) MC_FIELD(jumpedPoint) MC_FIELD(prevDriftPoint);
    t MC_FIELD(resetingCar) MC_FIELD(restartingCar) MC_FIELD(currentScore) MC_FIELD(startedScore);
    t MC_FIELD(driftMultiplier) MC_FIELD(currentDriftPoints) MC_FIELD(lastCarPosition);
    t MC_FIELD(currentCarPosition) MC_FIELD(driveKM) MC_FIELD(driftKM) MC_FIELD(jumpKM);
    t MC_FIELD(startedDriveKM) MC_FIELD(startedCarSP) MC_FIELD(startedCarDriveKM) MC_FIELD(startedDriftKM);
    t MC_FIELD(startedJumpKM) MC_FIELD(previousScore) MC_FIELD(previousDriveKM) MC_FIELD(previousDriftKM);
    t MC_FIELD(previousJumpKM) MC_FIELD(paused) MC_FIELD(pausedCount) MC_FIELD(pauseGeneralParent);
    t MC_FIELD(pauseSettingsParent) MC_FIELD(pauseGeneralActivatedSprite);
    t MC_FIELD(pauseSettingsActivatedSprite) MC_FIELD(pauseDriveLabel) MC_FIELD(pauseDriftLabel);
    t MC_FIELD(pauseJumpLabel) MC_FIELD(kmButton) MC_FIELD(mileButton) MC_FIELD(audioVolumeSlider);
    t MC_FIELD(cameraViewDistanceSlider) MC_FIELD(arrowSensitivitySlider);
    t MC_FIELD(steeringWheelSensitivitySlider) MC_FIELD(tiltSensitivitySlider) MC_FIELD(guiSizeSlider);
    t MC_FIELD(guiScalePivots) MC_FIELD(manualGearShiftingParent) MC_FIELD(EnableAutomaticShiftingButton);
    t MC_FIELD(EnableManualShiftingButton) MC_FIELD(headLightButton) MC_FIELD(headLightsOn);
    t MC_FIELD(absButton) MC_FIELD(tcsButton) MC_FIELD(espButton) MC_FIELD(mainTerrain);
    t MC_FIELD(cityPropsParent) MC_FIELD(audioReverbZone) MC_FIELD(currentCameraMode);
    t MC_FIELD(currentCameraModeNumber) MC_FIELD(stockTpsHeight) MC_FIELD(usingCinematicCamera);
    t MC_FIELD(timeCinematicCamera) MC_FIELD(previousCinematicRandom) MC_FIELD(finishedEventCinematicFade);
    t MC_FIELD(clickAudioSource) MC_FIELD(effectAudioSource) MC_FIELD(generalClick);
    t MC_FIELD(crashHumanClips) MC_FIELD(boxImpactClip) MC_FIELD(eventMenu) MC_FIELD(map)
        MC_FIELD(rewardedVideoButton);
    t MC_FIELD(rewardedVideoGameplayButtonObject) MC_FIELD(rewardAdSuccessParent) MC_FIELD(eventLevel);
    t MC_FIELD(eventLevelNoZero) MC_FIELD(activateWrongWay) MC_FIELD(wrongWay) MC_FIELD(checkpointCollider);
    t MC_FIELD(resetCheckpointTime) MC_FIELD(eventProperties) MC_FIELD(eventKeeper);
    t MC_FIELD(tuningShopTriggerParent) MC_FIELD(carShopTriggerParent) MC_FIELD(clickMapAdvisorParent);
    t MC_FIELD(tuningShopMapCursor) MC_FIELD(tuningShopMiniMapCursor) MC_FIELD(carShopMiniMapCursor);
    t MC_FIELD(mapEventCursorParent) MC_FIELD(miniMapEventCursorParent) MC_FIELD(recreateMapObjects);
    t MC_FIELD(miniMapLockedParents) MC_FIELD(mapLockedParents) MC_FIELD(mapCollectedParent);
    t MC_FIELD(mapCollectedBackground) MC_FIELD(navArrow) MC_FIELD(shopEnterParent);
    t MC_FIELD(shopEnterPivot) MC_FIELD(shopEnterTitle) MC_FIELD(shopEnterDescriptionLabel);
    t MC_FIELD(shopEnterButtonOpener) MC_FIELD(faderstart) MC_FIELD(generalCashParent);
    t MC_FIELD(generalCashPivot) MC_FIELD(generalCashLabel) MC_FIELD(diamondCollectParent);
    t MC_FIELD(diamondCollectPivot) MC_FIELD(diamondVortex) MC_FIELD(fastEventInfoParent);
    t MC_FIELD(fastEventNameLabel) MC_FIELD(fastEventPurposeLabel) MC_FIELD(fastEventCashLabel);
    t MC_FIELD(requiredSpeed) MC_FIELD(currentSpeed) MC_FIELD(currentReward) MC_FIELD(speedCameraRot);
    t MC_FIELD(flash) MC_FIELD(speedCapturedParent) MC_FIELD(speedCapturedSpeedLabel);
    t MC_FIELD(speedCamCapturedCashLabel) MC_FIELD(speedCapturedClip) MC_FIELD(lowerSpeedDiamondLabel);
    t MC_FIELD(tooSlowParent) MC_FIELD(tooSlowCapturedSpeedLabel) MC_FIELD(tooSlowRequiredSpeedLabel);
    t MC_FIELD(tooSlowBackground) MC_FIELD(tooSlowBackEffect) MC_FIELD(tooSlowCapturedPivot);
    t MC_FIELD(tooSlowRequiredPivot) MC_FIELD(tooSlowText) MC_FIELD(extraTimeParent);
    t MC_FIELD(extraTimePivot) MC_FIELD(extraTimeLabel) MC_FIELD(doubleDriftButton);
    t MC_FIELD(doubleDriftParent) MC_FIELD(doubleDriftSlider) MC_FIELD(doubleDriftSliderDecrease);
    t MC_FIELD(gravityEffect) MC_FIELD(gravitySoundObject) MC_FIELD(gravityDownClip);
    t MC_FIELD(gravityLoopUp);
    // Operations: buttons, sliders, timers, triggers and tweens call them by name.
    t MC_METHOD(UpdateTopBar) MC_METHOD(OpenMessage) MC_METHOD(OpenMessageYield) MC_METHOD(DisableMessage);
    t MC_METHOD(KeepCarSamePlace) MC_METHOD(ResetCarInputs) MC_METHOD(EnableCarSounds);
    t MC_METHOD(SetActiveAudio) MC_METHOD(PlayCrashHuman) MC_METHOD(AudioReverbZoneEnter);
    t MC_METHOD(AudioReverbZoneExit) MC_METHOD(ActivateTerrain) MC_METHOD(DisableTerrain);
    t MC_METHOD(ActivateCityProps) MC_METHOD(DisableCityProps) MC_METHOD(EnableLightingPoints);
    t MC_METHOD(DisableLightingPoints) MC_METHOD(DisableRenderTexture) MC_METHOD(DisableFaderPanel);
    t MC_METHOD(DisableGeneralScore) MC_METHOD(DisableScorePopup) MC_METHOD(DisableExtraNosLabel);
    t MC_METHOD(DisableCinematicFade) MC_METHOD(JumpedScore) MC_METHOD(DriftingScore);
    t MC_METHOD(StartedScore) MC_METHOD(FinishedScore) MC_METHOD(FinalizeDrifting) MC_METHOD(ExtraNos);
    t MC_METHOD(UpdateDriveKM) MC_METHOD(SaveCurrentValues) MC_METHOD(PauseGame) MC_METHOD(PlayGame);
    t MC_METHOD(OpenPauseGeneral) MC_METHOD(OpenPauseSettings) MC_METHOD(UseKM) MC_METHOD(UseMile);
    t MC_METHOD(ActivateArrowsController) MC_METHOD(ActivateSteeringController);
    t MC_METHOD(ActivateTiltController) MC_METHOD(SetArrowSensitivity);
    t MC_METHOD(SetSteeringWheelSensitivity) MC_METHOD(SetTiltSensitivity) MC_METHOD(SetGuiSizeValue);
    t MC_METHOD(SetGuiSizes) MC_METHOD(ManualShiftingButton) MC_METHOD(AutomaticShiftingButton);
    t MC_METHOD(EnableManualShifting) MC_METHOD(EnableAutomaticShifting) MC_METHOD(GearUp);
    t MC_METHOD(GearDown) MC_METHOD(AbsButton) MC_METHOD(TcsButton) MC_METHOD(EspButton);
    t MC_METHOD(SetAudioVolume) MC_METHOD(SetCameraViewDistance) MC_METHOD(HeadLightsButton);
    t MC_METHOD(EnableHeadLights) MC_METHOD(DisableHeadLights) MC_METHOD(ShortTrafficOffset);
    t MC_METHOD(LongTrafficOffset) MC_METHOD(ApplyCameraViewDistance) MC_METHOD(UseTPSCamera);
    t MC_METHOD(UseInsideCamera) MC_METHOD(UseHoodCamera) MC_METHOD(ChangeCamera);
    t MC_METHOD(UseCinematicCamera) MC_METHOD(ChangeCinematicCameraPosition) MC_METHOD(FreezeFrame);
    t MC_METHOD(DisableBlur) MC_METHOD(ResetCar) MC_METHOD(RestartZone) MC_METHOD(GeneralCash);
    t MC_METHOD(GeneralItem) MC_METHOD(MapCollected) MC_METHOD(UnlockMapLocked) MC_METHOD(DiamondCollect);
    t MC_METHOD(DisableGeneralCash) MC_METHOD(DisableDiamond) MC_METHOD(DisableMapCollected);
    t MC_METHOD(ShopTrigger) MC_METHOD(DestroyFader) MC_METHOD(CheckFirstChallangesCompleted);
    t MC_METHOD(InstantiateNavArrow) MC_METHOD(SpeedCamera) MC_METHOD(DisableCapturedSpeed);
    t MC_METHOD(DisableTooSlow) MC_METHOD(DisableFlash) MC_METHOD(EventInfo) MC_METHOD(eventBoostDiamond);
    t MC_METHOD(ExtraTime) MC_METHOD(ExtraTimeSmash) MC_METHOD(NextParkourCheckpoint);
    t MC_METHOD(DoubleDrift) MC_METHOD(DisableExtraTimeParent) MC_METHOD(EnterNoGravityZone);
    t MC_METHOD(ExitNoGravityZone) MC_METHOD(DisableGravityEffect) MC_METHOD(ActivateEventTriggerParent);
    t MC_METHOD(CancelEventTrigger) MC_METHOD(StreetShowPointUp) MC_METHOD(StreetShowPointDown);
    t MC_METHOD(MoveCheckpointCollider) MC_METHOD(ReturnParkour) MC_METHOD(SetDriftExtremeDashboard);
    t MC_METHOD(CheckForNextLeague) MC_METHOD(RecreateMiniMapObjects) MC_METHOD(LockedMapInfo);
    t MC_METHOD(DisableLockedMapInfo) MC_METHOD(OpenMarket);
}

#undef MC_FIELD
#undef MC_METHOD

std::string MenuController::Career(const char* name) {
    return CareerKey(TheManager::currentPlayerName, name);
}

namespace {

// A screen-sized render texture the main gameplay camera draws into, shown by the frozen-frame panel.
std::shared_ptr<engine::RenderTexture> ScreenTexture() {
    return std::make_shared<engine::RenderTexture>(engine::Screen::Width(), engine::Screen::Height(), 24);
}

void SetSpriteFill(const engine::Ref<widgets::WidgetSprite>& sprite, float amount) {
    if (widgets::WidgetSprite* s = sprite.Get()) s->SetFillAmount(amount);
}

}  // namespace

// ---- First set-up phase ----------------------------------------------------------------------------

void MenuController::Awake() {
    // 1. Fader, sound, and the current car's stored values.
    SetActive(faderpanel, true);
    engine::AudioListener::SetPause(false);
    TheManager::GetCurrentCarValues(1);

    // The nitrous bars show the tank by their fill.
    for (const auto& bar : {nosTankRate, nosTankRateTwo, nosTankRateThree}) {
        if (widgets::WidgetSprite* s = bar.Get()) s->type = engine::ImageType::Filled;
    }

    // 2.-3. Steering method and the nitrous panel.
    ShowController(Prefs::GetInt(Career(Keys::kCurrentControllerType)));
    if (TheManager::currentNOSLevel == 0) SetActive(nosParent, false);

    // 4. What this visit starts from.
    pausedCount = 2;
    currentScore = 0;
    SetText(bountyLabel, "0");
    startedScore = Prefs::GetInt(Career(Keys::kSP));
    startedDriveKM = Prefs::GetFloat(Career(Keys::kDriveKM));
    const std::string& p = TheManager::currentPlayerName;
    const std::string& car = TheManager::currentCar;
    startedCarSP = static_cast<int>(Prefs::GetFloat(CarStatisticsKey(p, car, Keys::kCarSP)));
    startedCarDriveKM = Prefs::GetFloat(CarStatisticsKey(p, car, Keys::kCarDriveKM));
    startedDriftKM = Prefs::GetFloat(CarStatisticsKey(p, car, Keys::kDriftKM));
    startedJumpKM = Prefs::GetFloat(CarStatisticsKey(p, car, Keys::kJumpKM));

    // 5.-9.
    if (Prefs::GetInt(Career(Keys::kCareerStatus)) == 1) SetActive(tuningShopTriggerParent, false);
    if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get()) {
        defMinFOV = rig->TPSMinimumFOV;
        defMaxFOV = rig->TPSMaximumFOV;
    }
    InvokeRepeating("SaveCurrentValues", 3.0f, 5.0f);
    engine::AudioListener::SetVolume(Prefs::GetFloat(Career(Keys::kAudioVolume)));
    recreateMapObjects = true;
    generalClick = engine::AssetStore::Load<engine::AudioClip>("Audios/GeneralClick");

    // 10. The car's part meshes merged into one per material.
    if (engine::Transform* parts = TheManager::currentPartsPosition.Get()) {
        auto* merger = parts->gameObject()->AddComponent<ChildMeshMerger>();
        merger->combineAtStart = false;
        merger->carCombinedMesh = true;
        MiscPartKeeper* misc = TheManager::mpk.Get();
        SceneObject* speedometer = misc ? misc->speedometerParent.Get() : nullptr;
        SceneObject* wheel = misc ? misc->steeringWheel.Get() : nullptr;
        SetActive(speedometer, false);
        SetActive(wheel, false);
        merger->Combine();
        SetActive(speedometer, true);
        SetActive(wheel, true);
    }
    if (SceneObject* carObject = TheManager::carObject.Get()) {
        if (auto* editor = carObject->GetComponent<MeshShadowEditor>()) {
            editor->EditRenderers();
            SceneObject::Destroy(editor);
        }
    }

    // 11.-17.
    eventLevel = TheManager::CareerEventLevel();
    eventLevelNoZero = Mathf::Clamp(eventLevel, 1, 10);
    if (effects::MotionBlur* blur = TheManager::motionBlurEffect.Get()) blur->SetEnabled(false);
    TheManager::useBlurEffect = TheManager::currentGraphicsLevel() == 2;
    DisableHeadLights();
    // Careers store "KM" or "Mile"; anything else reads as kilometres.
    if (Prefs::GetString(Career(Keys::kDistanceUnit)) == "Mile") {
        UseMile();
    } else {
        UseKM();
    }
    SetActive(rewardedVideoGameplayButtonObject, !TheManager::rewardedGameplayWatched);
    UnlockMapLocked();
    crashHumanClips = engine::AssetStore::LoadAll<engine::AudioClip>("Audios/CrashHuman");

    // 18. The first frame is shown from a texture until the scene has settled.
    if (engine::Camera* cam = TheManager::mainGamePlayCam.Get()) {
        gameplayRenderTexture = ScreenTexture();
        cam->targetTexture = gameplayRenderTexture;
        if (SceneObject* o = renderedTextureObject.Get()) {
            if (auto* texture = o->GetComponent<widgets::WidgetTexture>())
                texture->mainTexture = gameplayRenderTexture;
        }
        SetActive(renderTexturePanel, true);
    }
}

void MenuController::ShowController(int type) {
    // Each type is tested on its own: a stored type outside 0..2 shows no controller.
    SetActive(arrowsControllerParent, type == 0);
    SetActive(steeringControllerParent, type == 1);
    SetActive(tiltControllerParent, type == 2);
    if (engine::Transform* pivot = nosPivot.Get()) {
        if (type == 1) pivot->SetLocalPosition(engine::Vec3(0.0f, 40.0f, 0.0f));
        if (type == 2) pivot->SetLocalPosition(engine::Vec3(0.0f, -100.0f, 0.0f));
    }
    const std::pair<const ButtonRef*, int> buttons[] = {
        {&arrowsActivateButton, 0}, {&steeringactivateButton, 1}, {&tiltActivateButton, 2}};
    for (const auto& [button, buttonType] : buttons) {
        if (widgets::WidgetButton* b = button->Get()) {
            b->SetDefaultColor(buttonType == type ? controllerActivatedColor : controllerDefaultColor);
        }
    }
}

// ---- Second set-up phase ---------------------------------------------------------------------------

void MenuController::Start() {
    // 1. Live rendering again; the panel keeps the first frame for 0.1 s.
    engine::Camera* cam = TheManager::mainGamePlayCam.Get();
    gameplayRenderTexture = ScreenTexture();
    if (cam) cam->targetTexture = nullptr;
    Invoke("DisableRenderTexture", 0.1f);

    // 2.-4.
    TheManager::SetBrakeMaterial(TheManager::brakeLightsOnDefaultEmmision);
    if (CarCollision* collision = TheManager::carCollision.Get()) collision->menuController = this;
    vpkController = TheManager::vpk_controller;
    if (TheManager::currentGraphicsLevel() == 0) DisableTerrain();

    // 5. Distance ticks.
    SceneObject* carObject = TheManager::carObject.Get();
    if (carObject) lastCarPosition = currentCarPosition = carObject->transform().GetPosition();
    InvokeRepeating("UpdateDriveKM", 0.0f, 1.0f);

    // 6. The car's own framing, and a car at rest.
    vehicle::CarCameraConfig* framing =
        carObject ? carObject->GetComponentInChildren<vehicle::CarCameraConfig>(true) : nullptr;
    if (framing) framing->distance *= Prefs::GetFloat(Career(Keys::kCarViewDistanceMultiplier));
    vehicle::CarController* car = vpkController.Get();
    if (engine::Rigidbody* body = car ? car->Rigid() : nullptr) {
        body->SetVelocity(engine::kVecZero);
        body->SetAngularVelocity(engine::kVecZero);
    }

    // 7. The first visit after the first car was bought points at the tuning shop.
    if (GamePlayManager::firstTimeCar) {
        if (carObject && tuningShopTriggerParent) {
            InstantiateNavArrow(&tuningShopTriggerParent->transform(), &carObject->transform());
        }
        StartCoroutine(OpenMessageYield(
            1.0f, "You're doing amazing! Check out the Tuning Shop to turn your car into a supercar!"));
        SetActive(miniMapEventCursorParent, false);
        SetActive(mapEventCursorParent, false);
        GamePlayManager::firstTimeCar = false;
        if (const auto arrows = engine::AssetStore::LoadPrefab("Misc/TuningShopFirstArrows")) {
            engine::Instantiate(*arrows, engine::kVecZero, engine::QuatOps::Identity());
        }
        SetActive(TheManager::currentEventParent, false);
    }

    // 8. As many nitrous bars as the tank fills.
    if (TheManager::maxNosTank < 150.0f && nosTankRateTwo) SetActive(nosTankRateTwo->gameObject(), false);
    if (TheManager::maxNosTank < 250.0f && nosTankRateThree) SetActive(nosTankRateThree->gameObject(), false);

    // 9.-13.
    RecreateMiniMapObjects();
    KeepCarSamePlace();
    if (TheManager::currentGearShiftingType() == 1) {
        EnableManualShifting();
    } else {
        EnableAutomaticShifting();
    }
    ApplyStoredSensitivities();
    if (CarKeeper* keeper = TheManager::carKeeper.Get()) {
        SetActive(keeper->hoodCameraTransform ? keeper->hoodCameraTransform->gameObject() : nullptr, false);
        SetActive(keeper->insideCameraTransform ? keeper->insideCameraTransform->gameObject() : nullptr,
                  false);
    }
    SetGuiSizes();

    // 14. Third-person view at the career's distance.
    if (framing) {
        stockTpsHeight = framing->height;
    } else if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get()) {
        stockTpsHeight = rig->TPSHeight;  // a car without its own framing keeps the rig's
    }
    if (MiscPartKeeper* misc = TheManager::mpk.Get()) speedometerParent = misc->speedometerParent;
    UseTPSCamera();
    ApplyCameraViewDistance();

    // 15.
    constantBlurEffect = cam ? cam->GetComponent<effects::BlurEffect>() : nullptr;
    if (car) car->milesFactor = TheManager::mileMultiplier;
    ResetCarInputs();
}

// ---- Frame loop -------------------------------------------------------------------------------------

void MenuController::Update() {
    vehicle::CarController* car = vpkController.Get();
    SceneObject* carObject = TheManager::carObject.Get();
    if (!car || !carObject) return;  // nothing to show without a car
    const float v = car->speed;      // km/h

    // 1. Nitrous look.
    if (TheManager::boosting) {
        const engine::Camera* cam = TheManager::mainGamePlayCam.Get();
        const float f = cam ? std::fabs(cam->fieldOfView - TheManager::lastFov) / 10.0f : 0.0f;
        effects::MotionBlur* blur = TheManager::motionBlurEffect.Get();
        if (TheManager::useBlurEffect && blur) {
            blur->blurAmount = Mathf::Clamp(Mathf::Clamp(v / 70.0f, 0.0f, 1.0f) * f, 0.0f, 0.5f);
        }
        for (const auto& light : TheManager::nosLights) {
            if (engine::ParticleSystem* ps = light.Get()) {
                ps->main.startColor =
                    engine::Color(1.0f, 0.0f, 0.0f, Mathf::Clamp(v / 800.0f, 0.0f, 1.0f) * f);
            }
        }
        if (car->throttleInput < 0.4f) {
            if (blur) blur->SetEnabled(false);
            SetActive(TheManager::nosLightEffectParent, false);
            TheManager::boosting = false;
        }
    }

    // 2. Speed and gear.
    SetText(speedLabel, Format::Number(v * mileMultiplier, "f0"));
    SetText(gearLabel, car->direction == 1 ? std::to_string(car->currentGear + 1) : std::string("R"));

    // 3. Scoring.
    JumpTracking();
    DriftTracking();

    // 4.-5. Nitrous bars and the checkpoint-return clock.
    const float n = car->nosAmount / 100.0f;
    nosTankOne = n;
    nosTankTwo = n - 1.0f;
    nosTankThree = n - 2.0f;
    SetSpriteFill(nosTankRate, nosTankOne);
    SetSpriteFill(nosTankRateTwo, nosTankTwo);
    SetSpriteFill(nosTankRateThree, nosTankThree);
    resetCheckpointTime += engine::Time::DeltaTime();

    // 6. Minimap: the world turns under an upright car marker.
    const engine::Vec3 at = carObject->transform().GetPosition();
    if (engine::Transform* pivot = miniMapPositionPivot.Get())
        pivot->SetLocalPosition(engine::Vec3(-at.x, -at.z, 0.0f));
    if (engine::Transform* pivot = miniMapRotationPivot.Get()) {
        pivot->SetLocalRotation(
            engine::QuatOps::Euler(0.0f, 0.0f, carObject->transform().GetEulerAngles().y));
    }
    for (const TransformRef& cursor : miniMapCursors) {
        if (engine::Transform* c = cursor.Get()) c->SetRotation(engine::QuatOps::Identity());
    }
    for (const TransformRef& cursor : lockedMapMiniMapCursors) {
        if (engine::Transform* c = cursor.Get()) c->SetRotation(engine::QuatOps::Identity());
    }

    // 7. The popup goes once the score has gone.
    if (scoreToShow < 2.0f) SetActive(scorePopupParent, false);

    // 8. The wrong-way watch of checkpoint DRIFT-X belongs to the challenge flow (activateWrongWay).

    // 9.-10. Rev needle and the cinematic viewpoints.
    if (engine::Transform* needle = rpmArrowGui.Get()) {
        needle->SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, car->engineRPM / -200.0f));
    }
    if (usingCinematicCamera) {
        timeCinematicCamera += engine::Time::UnscaledDeltaTime();
        if (timeCinematicCamera > 9.0f) {
            timeCinematicCamera = 0.0f;
            cinematicCo = StartCoroutine(ChangeCinematicCameraPosition());
        }
    }
}

// ---- Shared operations ------------------------------------------------------------------------------

void MenuController::UpdateTopBar() {
    SetText(cashLabel, Format::N0(Prefs::GetInt(Career(Keys::kCash))));
    SetText(cupLabel, Format::N0(Prefs::GetInt(Career(Keys::kCup))));
    SetText(diamondLabel, Format::N0(Prefs::GetInt(Career(Keys::kDiamond))));
    SetText(playerNameLabel, TheManager::currentPlayerName);
    if (eventLevel == eventLevelTopBar) return;
    if (leagueIcon) SceneObject::Destroy(leagueIcon.Get());
    leagueIcon = nullptr;
    eventLevelTopBar = TheManager::CareerEventLevel();
    engine::Transform* at = leagueIconPosition.Get();
    const auto icon = engine::AssetStore::LoadPrefab("Misc/LeagueIcons/" + std::to_string(eventLevelTopBar));
    if (!icon || !at) return;
    SceneObject* o = engine::Instantiate(*icon, at->GetPosition(), engine::QuatOps::Identity(), at);
    if (!o) return;
    o->transform().SetLocalScale(engine::kVecOne);
    if (o->transform().ChildCount() > 0) o->transform().GetChild(0)->SetLocalScale(engine::Vec3(0.8f));
    leagueIcon = o;
}

void MenuController::OpenMessage(std::string messageText) {
    SetText(messageLabel, messageText);
    SetActive(messageParent, true);
    const int length = static_cast<int>(messageText.size());
    const int seconds = eventLevel == 0 ? length / 2 : length / 5;
    SceneObject* labelObject = scene_helpers::ObjectOf(messageLabel);
    if (labelObject) {
        if (auto* fade = labelObject->GetComponent<widgets::TweenAlpha>())
            fade->duration = static_cast<float>(seconds);
    }
    TheManager::PositionTweener(messagePivot.Get());
    TheManager::AlphaTweener(labelObject);
}

engine::Routine MenuController::OpenMessageYield(float waitTime, std::string messageTextYield) {
    co_await engine::WaitRealSeconds{waitTime};
    OpenMessage(messageTextYield);
}

void MenuController::DisableMessage() {
    SetActive(messageParent, false);
}

void MenuController::KeepCarSamePlace() {
    StartCoroutine(KeepCarSamePlaceRoutine());
}

engine::Routine MenuController::KeepCarSamePlaceRoutine() {
    co_await engine::NextFrame{};
    vehicle::CarController* car = TheManager::vpk_controller.Get();
    if (engine::Rigidbody* body = car ? car->Rigid() : nullptr) {
        body->SetVelocity(engine::kVecZero);
        body->SetAngularVelocity(engine::kVecZero);
    }
}

void MenuController::ResetCarInputs() {
    vehicle::CarController* car = vpkController.Get();
    if (car) car->throttleInput = 0.0f;
    GasButton* gas = gasButton.Get();
    if (gas) {
        gas->input = 0.0f;
        gas->direction = GasButton::kReleaseRate;
        if (engine::Transform* pedal = gas->gasSpritePivot.Get()) {
            // The pedal keeps the angle it was tweening through, now without its tween.
            tween::Tween::Stop(pedal->gameObject(), tween::TweenKind::Rotate);
            pedal->SetRotation(engine::QuatOps::Euler(0.0f, 0.0f, pedal->GetLocalEulerAngles().z));
        }
    }
    if (HandBrakeButton* handbrake = handBrakeButton.Get()) {
        if (engine::Transform* lever = handbrake->handBrakeSpritePivot.Get()) {
            tween::Tween::Stop(lever->gameObject(), tween::TweenKind::Rotate);
            lever->SetRotation(engine::QuatOps::Identity());
        }
    }
    if (car) car->steerInput = 0.0f;
    for (ArrowsControlButton* arrow : {leftButton.Get(), rightButton.Get()}) {
        if (arrow) arrow->rpressing = arrow->lpressing = false;
    }
    if (car) {
        car->handbrakeInput = 0.0f;
        car->boostInput = 1.0f;
        car->brakeInput = 0.0f;
        TheManager::SetActiveLensFlares(false);
    }
    GasButton::pressed = false;
    if (gas) gas->Pressed();
    TheManager::SetBrakeMaterial(TheManager::brakeLightsOnDefaultEmmision);
    if (!TheManager::driftExtremeMode) TheManager::driftMode = false;
    if (car) car->ApplyWheelFriction(false);
    if (effects::MotionBlur* blur = TheManager::motionBlurEffect.Get()) blur->SetEnabled(false);
    TheManager::dontApplyDownforce = false;
}

void MenuController::EnableCarSounds(bool enabledSources) {
    SceneObject* car = TheManager::carObject.Get();
    if (!car) return;
    for (engine::AudioSource* source : car->GetComponentsInChildren<engine::AudioSource>(true)) {
        source->SetEnabled(enabledSources);
    }
}

void MenuController::SetActiveAudio(bool enabled) {
    engine::AudioListener::SetPause(!enabled);
}

void MenuController::PlayCrashHuman() {
    engine::AudioSource* source = effectAudioSource.Get();
    if (!source || crashHumanClips.empty()) return;
    const int n = engine::Random::RangeInclusive(0, static_cast<int>(crashHumanClips.size()) - 1);
    source->PlayOneShot(crashHumanClips[static_cast<size_t>(n)]);
}

void MenuController::AudioReverbZoneEnter() {
    SetActive(audioReverbZone, true);
}
void MenuController::AudioReverbZoneExit() {
    SetActive(audioReverbZone, false);
}
void MenuController::ActivateTerrain() {
    SetActive(mainTerrain, true);
}
void MenuController::DisableTerrain() {
    SetActive(mainTerrain, false);
}
void MenuController::ActivateCityProps() {
    SetActive(cityPropsParent, true);
}
void MenuController::DisableCityProps() {
    SetActive(cityPropsParent, false);
}

void MenuController::EnableLightingPoints() {
    if (GamePlayManager* manager = gpm.Get()) manager->calculateLightingPoints = true;
}

void MenuController::DisableLightingPoints() {
    if (GamePlayManager* manager = gpm.Get()) manager->calculateLightingPoints = false;
}

void MenuController::DisableRenderTexture() {
    SetActive(renderTexturePanel, false);
}

void MenuController::DisableFaderPanel() {
    SetActive(faderpanel, false);
    SetActive(faderEvent, false);
    SetActive(flashEventContinue, false);
}

void MenuController::DisableGeneralScore() {
    SetActive(generalScoreParent, false);
}
void MenuController::DisableScorePopup() {
    SetActive(scorePopupParent, false);
}
void MenuController::DisableExtraNosLabel() {
    SetActive(scene_helpers::ObjectOf(extraNosLabel), false);
}
void MenuController::DisableCinematicFade() {
    SetActive(finishedEventCinematicFade, false);
}

// ---- Hooks of the challenge flow, the map and the market overlay -------------------------------------

void MenuController::ActivateEventTriggerParent() {}  // the challenge's entry prompt opens here
void MenuController::CancelEventTrigger() {}          // and closes here
void MenuController::StreetShowPointUp(int /*points*/) {}
void MenuController::StreetShowPointDown(int /*points*/) {}
void MenuController::MoveCheckpointCollider() {}  // a running challenge's checkpoint was passed
void MenuController::ReturnParkour() {}
void MenuController::SetDriftExtremeDashboard() {}
void MenuController::CheckForNextLeague() {}  // league promotion after a reward
void MenuController::RemoveEventCursors(EventProperties* /*event*/) {}
void MenuController::RecreateMiniMapObjects() {}  // the minimap's challenge cursors
void MenuController::LockedMapInfo(std::string /*mapName*/) {}
void MenuController::DisableLockedMapInfo() {}
void MenuController::OpenMarket() {}  // the market overlay opens over free roam here
bool MenuController::AddChallengeTime(float /*seconds*/) {
    return false;
}  // the running challenge's clock
