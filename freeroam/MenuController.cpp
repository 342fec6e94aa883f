// The in-game controller's set-up, its frame loop and the small operations every screen shares.
#include "freeroam/MenuController.h"

#include <algorithm>
#include <cmath>

#include "core/PrefsCodec.h"
#include "core/CarKeeper.h"
#include "core/CarPartUtilities.h"
#include "core/ChildMeshMerger.h"
#include "core/Keys.h"
#include "core/SceneOpenerButton.h"
#include "core/TheManager.h"
#include "freeroam/CarCollision.h"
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

KESTREL_REGISTER(MenuController) {
    // Scene data and the state scripts and tests read.
    KESTREL_FIELDS(
        MenuController, gpm, vpkController, gasButton, handBrakeButton, leftButton, rightButton,
        steeringWheelController, gamePlayParent, pauseParent, topBarParent, eventTriggerParent, mapParent,
        faderpanel, faderEvent, flashEventContinue, generalScoreParent, messageParent, messagePivot,
        messageLabel, renderTexturePanel, renderedTextureObject, constantBlurEffect, arrowsControllerParent,
        steeringControllerParent, tiltControllerParent, arrowsActivateButton, steeringactivateButton,
        tiltActivateButton, controllerActivatedColor, controllerDefaultColor, nosParent, nosPivot, speedLabel,
        gearLabel, rpmArrowGui, speedometerParent, driveKMLabel, KMLabels, KMHLabels, mileMultiplier,
        nosTankRate, nosTankRateTwo, nosTankRateThree, nosTankOne, nosTankTwo, nosTankThree, extraNosLabel,
        nosDif, extraNos, bountyLabel, cashLabel, diamondLabel, cupLabel, playerNameLabel, leagueIconPosition,
        leagueIcon, eventLevelTopBar, miniMapPositionPivot, miniMapRotationPivot, miniMapCursors,
        lockedMapMiniMapCursors, miniMapCursorScale, scorePopupParent, scoreLabel, scoreTypeLabel,
        scoreToShow, scoreType, jumpActivated, driftActivated, jumpedPoint, prevDriftPoint, resetingCar,
        restartingCar, currentScore, startedScore, driftMultiplier, currentDriftPoints, lastCarPosition,
        currentCarPosition, driveKM, driftKM, jumpKM, startedDriveKM, startedCarSP, startedCarDriveKM,
        startedDriftKM, startedJumpKM, previousScore, previousDriveKM, previousDriftKM, previousJumpKM,
        paused, pausedCount, pauseGeneralParent, pauseSettingsParent, pauseGeneralActivatedSprite,
        pauseSettingsActivatedSprite, pauseDriveLabel, pauseDriftLabel, pauseJumpLabel, kmButton, mileButton,
        audioVolumeSlider, cameraViewDistanceSlider, arrowSensitivitySlider, steeringWheelSensitivitySlider,
        tiltSensitivitySlider, guiSizeSlider, guiScalePivots, manualGearShiftingParent,
        EnableAutomaticShiftingButton, EnableManualShiftingButton, headLightButton, headLightsOn, absButton,
        tcsButton, espButton, mainTerrain, cityPropsParent, audioReverbZone, currentCameraMode,
        currentCameraModeNumber, stockTpsHeight, usingCinematicCamera, timeCinematicCamera,
        previousCinematicRandom, finishedEventCinematicFade, clickAudioSource, effectAudioSource,
        generalClick, crashHumanClips, boxImpactClip, eventMenu, map, rewardedVideoButton,
        rewardedVideoGameplayButtonObject, rewardAdSuccessParent, eventLevel, eventLevelNoZero,
        activateWrongWay, wrongWay, checkpointCollider, resetCheckpointTime, eventProperties, eventKeeper,
        tuningShopTriggerParent, carShopTriggerParent, clickMapAdvisorParent, tuningShopMapCursor,
        tuningShopMiniMapCursor, carShopMiniMapCursor, mapEventCursorParent, miniMapEventCursorParent,
        mapPanel, mapTextureObject, playerMapCursor, carShopMapCursor, lockedMapParent, lockedMapTitle,
        lockedMapInfo, recreateMapObjects, miniMapLockedParents, mapLockedParents, mapCollectedParent,
        mapCollectedBackground, navArrow, shopEnterParent, shopEnterPivot, shopEnterTitle,
        shopEnterDescriptionLabel, shopEnterButtonOpener, faderstart, generalCashParent, generalCashPivot,
        generalCashLabel, diamondCollectParent, diamondCollectPivot, diamondVortex, fastEventInfoParent,
        fastEventNameLabel, fastEventPurposeLabel, fastEventCashLabel, requiredSpeed, currentSpeed,
        currentReward, speedCameraRot, flash, speedCapturedParent, speedCapturedSpeedLabel,
        speedCamCapturedCashLabel, speedCapturedClip, lowerSpeedDiamondLabel, tooSlowParent,
        tooSlowCapturedSpeedLabel, tooSlowRequiredSpeedLabel, tooSlowBackground, tooSlowBackEffect,
        tooSlowCapturedPivot, tooSlowRequiredPivot, tooSlowText, extraTimeParent, extraTimePivot,
        extraTimeLabel, doubleDriftButton, doubleDriftParent, doubleDriftSlider, doubleDriftSliderDecrease,
        gravityEffect, gravitySoundObject, gravityDownClip, gravityLoopUp);
    // Operations: buttons, sliders, timers, triggers and tweens call them by name.
    KESTREL_METHODS(
        MenuController, UpdateTopBar, OpenMessage, OpenMessageYield, DisableMessage, KeepCarSamePlace,
        ResetCarInputs, EnableCarSounds, SetActiveAudio, PlayCrashHuman, AudioReverbZoneEnter,
        AudioReverbZoneExit, ActivateTerrain, DisableTerrain, ActivateCityProps, DisableCityProps,
        EnableLightingPoints, DisableLightingPoints, DisableRenderTexture, DisableFaderPanel,
        DisableGeneralScore, DisableScorePopup, DisableExtraNosLabel, DisableCinematicFade, JumpedScore,
        DriftingScore, StartedScore, FinishedScore, FinalizeDrifting, ExtraNos, UpdateDriveKM,
        SaveCurrentValues, PauseGame, PlayGame, OpenPauseGeneral, OpenPauseSettings, UseKM, UseMile,
        ActivateArrowsController, ActivateSteeringController, ActivateTiltController, SetArrowSensitivity,
        SetSteeringWheelSensitivity, SetTiltSensitivity, SetGuiSizeValue, SetGuiSizes, ManualShiftingButton,
        AutomaticShiftingButton, EnableManualShifting, EnableAutomaticShifting, GearUp, GearDown, AbsButton,
        TcsButton, EspButton, SetAudioVolume, SetCameraViewDistance, HeadLightsButton, EnableHeadLights,
        DisableHeadLights, ShortTrafficOffset, LongTrafficOffset, ApplyCameraViewDistance, UseTPSCamera,
        UseInsideCamera, UseHoodCamera, ChangeCamera, UseCinematicCamera, ChangeCinematicCameraPosition,
        FreezeFrame, DisableBlur, ResetCar, RestartZone, GeneralCash, GeneralItem, MapCollected,
        UnlockMapLocked, DiamondCollect, DisableGeneralCash, DisableDiamond, DisableMapCollected, ShopTrigger,
        DestroyFader, CheckFirstChallangesCompleted, InstantiateNavArrow, SpeedCamera, DisableCapturedSpeed,
        DisableTooSlow, DisableFlash, EventInfo, eventBoostDiamond, ExtraTime, ExtraTimeSmash,
        NextParkourCheckpoint, DoubleDrift, DisableExtraTimeParent, EnterNoGravityZone, ExitNoGravityZone,
        DisableGravityEffect, RecreateMiniMapObjects, UpdateMiniMapCursors, OpenMap, UpdateMapCursors,
        CloseMap, UiCenterMap, DisableMainCamera, LockedMapInfo, DisableLockedMapInfo, OpenMarket,
        CloseMarket, CloseMarketAsk, ShowRewardedAd, ShowRewardedAdGameplay, ShowRewardedVideoEngineAds,
        RewardVideo, RewardVideoGameplay);
    MenuController::DescribeChallengeFlow(t);
}

// The key is built from the player name at the time of the call, so it must not be kept across a
// change of career.
std::string MenuController::Career(const char* name) {
    return CareerKey(TheManager::currentPlayerName, name);
}

const std::shared_ptr<engine::RenderTexture>& MenuController::ScreenTexture() {
    // One texture serves every freeze while the screen keeps its size.
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    // A change of screen size replaces the texture. Anyone still holding the old one through a
    // shared pointer keeps that old one alive and does not see new frames.
    if (!gameplayRenderTexture || gameplayRenderTexture->Width() != w || gameplayRenderTexture->Height() != h)
        gameplayRenderTexture = std::make_shared<engine::RenderTexture>(w, h, 24);
    return gameplayRenderTexture;
}

namespace {

// The amount is passed on as it is: Update hands over values above 1 and below 0 for bars that lie
// outside the present tank level.
void SetSpriteFill(const engine::Ref<widgets::WidgetSprite>& sprite, float amount) {
    if (widgets::WidgetSprite* s = sprite.Get()) s->SetFillAmount(amount);
}

}  // namespace

// ---- First set-up phase ----------------------------------------------------------------------------

void MenuController::Awake() {
    // 1. Fader, sound, and the current car's stored values.
    SetActive(faderpanel, true);
    // The listener's pause covers the whole game's sound, so one left on by SetActiveAudio(false)
    // is lifted here.
    engine::AudioListener::SetPause(false);
    // Comes first because the steps below read TheManager's nitrous level and car name.
    TheManager::GetCurrentCarValues(1);

    // The nitrous bars show the tank by their fill.
    for (const auto& bar : {nosTankRate, nosTankRateTwo, nosTankRateThree}) {
        // Update drives the bars through SetFillAmount, which needs the filled image type to have
        // a visible effect.
        if (widgets::WidgetSprite* s = bar.Get()) s->type = engine::ImageType::Filled;
    }

    // 2.-3. Steering method and the nitrous panel.
    ShowController(Prefs::GetInt(Career(Keys::kCurrentControllerType)));
    if (TheManager::currentNOSLevel == 0) SetActive(nosParent, false);

    // 4. What this visit starts from.
    pausedCount = 2;
    currentScore = 0;
    SetText(bountyLabel, "0");
    // These started values are the marks from which this visit's gains can be told. They are read
    // before the SaveCurrentValues timer first fires, 3 s after this set-up.
    startedScore = Prefs::GetInt(Career(Keys::kSP));
    startedDriveKM = Prefs::GetFloat(Career(Keys::kDriveKM));
    const std::string& p = TheManager::currentPlayerName;
    const std::string& car = TheManager::currentCar;
    // The car's points are stored as a float while the career's are an integer; the fraction is
    // dropped, so 12.9 counts as 12.
    startedCarSP = engine::Mathf::TruncToInt(Prefs::GetFloat(CarStatisticsKey(p, car, Keys::kCarSP)));
    startedCarDriveKM = Prefs::GetFloat(CarStatisticsKey(p, car, Keys::kCarDriveKM));
    startedDriftKM = Prefs::GetFloat(CarStatisticsKey(p, car, Keys::kDriftKM));
    startedJumpKM = Prefs::GetFloat(CarStatisticsKey(p, car, Keys::kJumpKM));

    // 5.-9.
    if (Prefs::GetInt(Career(Keys::kCareerStatus)) == 1) SetActive(tuningShopTriggerParent, false);
    if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get()) {
        // The rig's own field-of-view limits are remembered here, before UseTPSCamera and the
        // other camera operations run.
        defMinFOV = rig->TPSMinimumFOV;
        defMaxFOV = rig->TPSMaximumFOV;
    }
    // Called by name, so SaveCurrentValues must stay in the registered methods. After the first
    // save it repeats every 5 s.
    InvokeRepeating("SaveCurrentValues", 3.0f, 5.0f);
    engine::AudioListener::SetVolume(Prefs::GetFloat(Career(Keys::kAudioVolume)));
    recreateMapObjects = true;
    generalClick = engine::AssetStore::Load<engine::AudioClip>("Audios/GeneralClick");

    // 10. The car's part meshes merged into one per material.
    if (engine::Transform* parts = TheManager::currentPartsPosition.Get()) {
        auto* merger = parts->gameObject()->AddComponent<ChildMeshMerger>();
        // The merge is started by hand below, once the speedometer and the steering wheel have
        // been switched off.
        merger->combineAtStart = false;
        merger->carCombinedMesh = true;
        MiscPartKeeper* misc = TheManager::mpk.Get();
        SceneObject* speedometer = misc ? misc->speedometerParent.Get() : nullptr;
        SceneObject* wheel = misc ? misc->steeringWheel.Get() : nullptr;
        // Both are off only while Combine runs and are switched on again right after it. An object
        // added to one side of the call must be added to the other as well.
        SetActive(speedometer, false);
        SetActive(wheel, false);
        merger->Combine();
        SetActive(speedometer, true);
        SetActive(wheel, true);
    }
    if (SceneObject* carObject = TheManager::carObject.Get()) {
        if (auto* editor = carObject->GetComponent<MeshShadowEditor>()) {
            editor->EditRenderers();
            // The shadow editor does its work once and is then removed from the car.
            SceneObject::Destroy(editor);
        }
    }

    // 11.-17.
    eventLevel = TheManager::CareerEventLevel();
    // Level 0 becomes 1 here, for uses that need a level of at least 1; eventLevel itself keeps
    // the 0.
    eventLevelNoZero = Mathf::Clamp(eventLevel, 1, 10);
    // Motion blur belongs to the nitrous boost, so a visit starts with it off. Update works out
    // its strength only when useBlurEffect is set, which is graphics level 2.
    if (effects::MotionBlur* blur = TheManager::motionBlurEffect.Get()) blur->SetEnabled(false);
    TheManager::useBlurEffect = TheManager::currentGraphicsLevel() == 2;
    DisableHeadLights();
    // Careers store "KM" or "Mile"; anything else reads as kilometres.
    if (Prefs::GetString(Career(Keys::kDistanceUnit)) == "Mile") {
        UseMile();
    } else {
        UseKM();
    }
    // The button is offered only while the rewarded video has not been watched.
    SetActive(rewardedVideoGameplayButtonObject, !TheManager::rewardedGameplayWatched);
    UnlockMapLocked();
    crashHumanClips = engine::AssetStore::LoadAll<engine::AudioClip>("Audios/CrashHuman");

    // 18. The first frame is shown from a texture until the scene has settled.
    if (engine::Camera* cam = TheManager::mainGamePlayCam.Get()) {
        // From here until Start clears the target, the camera draws into the texture and not onto
        // the screen. The ScreenTexture call also fills gameplayRenderTexture, which the panel is
        // given just below, so it has to come first.
        cam->targetTexture = ScreenTexture();
        if (SceneObject* o = renderedTextureObject.Get()) {
            if (auto* texture = o->GetComponent<widgets::WidgetTexture>())
                texture->mainTexture = gameplayRenderTexture;
        }
        SetActive(renderTexturePanel, true);
    }
}

// Shows the control set of one steering type, moves the nitrous panel to suit it and marks the
// chosen button. Awake calls it with the stored type, so it must work before Start has run.
void MenuController::ShowController(int type) {
    // Each type is tested on its own: a stored type outside 0..2 shows no controller.
    SetActive(arrowsControllerParent, type == 0);
    SetActive(steeringControllerParent, type == 1);
    SetActive(tiltControllerParent, type == 2);
    if (engine::Transform* pivot = nosPivot.Get()) {
        // The steering wheel and tilt layouts each have their own height for the nitrous panel;
        // type 0 does not move it here.
        if (type == 1) pivot->SetLocalPosition(engine::Vec3(0.0f, 40.0f, 0.0f));
        if (type == 2) pivot->SetLocalPosition(engine::Vec3(0.0f, -100.0f, 0.0f));
    }
    const std::pair<const ButtonRef*, int> buttons[] = {
        {&arrowsActivateButton, 0}, {&steeringactivateButton, 1}, {&tiltActivateButton, 2}};
    // Each button is coloured on every call, so the one chosen before loses its mark.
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
    // Clearing the target sends the camera's picture back to the screen, behind the panel that is
    // still showing.
    if (cam) cam->targetTexture = nullptr;
    Invoke("DisableRenderTexture", 0.1f);

    // 2.-4.
    TheManager::SetBrakeMaterial(TheManager::brakeLightsOnDefaultEmmision);
    // The collision handler sits on the car and cannot know the menu from scene data, so it is
    // handed over here.
    if (CarCollision* collision = TheManager::carCollision.Get()) collision->menuController = this;
    vpkController = TheManager::vpk_controller;
    // Complements GamePlayManager::ApplyGraphicsLevel, which turns the terrain on for the higher
    // levels and returns early at level 0.
    if (TheManager::currentGraphicsLevel() == 0) DisableTerrain();

    // 5. Distance ticks.
    SceneObject* carObject = TheManager::carObject.Get();
    // Both positions start equal, so the first distance tick, which comes without delay, does not
    // count the way from the world origin to the car.
    if (carObject) lastCarPosition = currentCarPosition = carObject->transform().GetPosition();
    InvokeRepeating("UpdateDriveKM", 0.0f, 1.0f);

    // 6. The car's own framing, and a car at rest.
    vehicle::CarCameraConfig* framing =
        carObject ? carObject->GetComponentInChildren<vehicle::CarCameraConfig>(true) : nullptr;
    // The distance is scaled in place, so this must run once per built car; a second run would
    // multiply it again.
    if (framing) framing->distance *= Prefs::GetFloat(Career(Keys::kCarViewDistanceMultiplier));
    vehicle::CarController* car = vpkController.Get();
    if (engine::Rigidbody* body = car ? car->Rigid() : nullptr) {
        // Removes any speed gathered since the car was created. KeepCarSamePlace does the same
        // again one frame later.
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
        // The challenge cursors are hidden, and the set itself below, so that the tuning shop is
        // the one goal on this visit.
        SetActive(miniMapEventCursorParent, false);
        SetActive(mapEventCursorParent, false);
        // The flag is static and would otherwise repeat this introduction on later visits.
        GamePlayManager::firstTimeCar = false;
        if (const auto arrows = engine::AssetStore::LoadPrefab("Misc/TuningShopFirstArrows")) {
            engine::Instantiate(*arrows, engine::kVecZero, engine::QuatOps::Identity());
        }
        SetActive(TheManager::currentEventParent, false);
    }

    // 8. As many nitrous bars as the tank fills.
    if (TheManager::maxNosTank < 150.0f && nosTankRateTwo) SetActive(nosTankRateTwo->gameObject(), false);
    // Each bar stands for 100 units, as in Update. A tank of 100 keeps one bar, 200 keeps two and
    // 300 keeps all three.
    if (TheManager::maxNosTank < 250.0f && nosTankRateThree) SetActive(nosTankRateThree->gameObject(), false);

    // 9.-13.
    RecreateMiniMapObjects();
    // Waits a frame and then stops the car once more, after physics has had a chance to move it.
    KeepCarSamePlace();
    if (TheManager::currentGearShiftingType() == 1) {
        EnableManualShifting();
    } else {
        EnableAutomaticShifting();
    }
    ApplyStoredSensitivities();
    if (CarKeeper* keeper = TheManager::carKeeper.Get()) {
        // The visit begins in third person, so the hood and inside viewpoints start switched off.
        SetActive(keeper->hoodCameraTransform ? keeper->hoodCameraTransform->gameObject() : nullptr, false);
        SetActive(keeper->insideCameraTransform ? keeper->insideCameraTransform->gameObject() : nullptr,
                  false);
    }
    SetGuiSizes();

    // 14. Third-person view at the career's distance.
    if (framing) {
        // The unchanged height is remembered before the camera calls below.
        stockTpsHeight = framing->height;
    } else if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get()) {
        stockTpsHeight = rig->TPSHeight;  // a car without its own framing keeps the rig's
    }
    if (MiscPartKeeper* misc = TheManager::mpk.Get()) speedometerParent = misc->speedometerParent;
    UseTPSCamera();
    ApplyCameraViewDistance();

    // 15.
    constantBlurEffect = cam ? cam->GetComponent<effects::BlurEffect>() : nullptr;
    // The car gets the same unit factor as the labels, after Awake has chosen between kilometres
    // and miles.
    if (car) car->milesFactor = TheManager::mileMultiplier;
    // Comes last, so no input set during the set-up is left on the car.
    ResetCarInputs();
}

// ---- Frame loop -------------------------------------------------------------------------------------

void MenuController::Update() {
    vehicle::CarController* car = vpkController.Get();
    SceneObject* carObject = TheManager::carObject.Get();
    // This also skips the minimap, the popup and the cinematic clock, since most of them read the
    // car.
    if (!car || !carObject) return;  // nothing to show without a car
    const float v = car->speed;      // km/h

    // 1. Nitrous look.
    if (TheManager::boosting) {
        const engine::Camera* cam = TheManager::mainGamePlayCam.Get();
        // The effects scale with how far the field of view is from lastFov, in tens of degrees: 65
        // against 60 gives 0.5. Without a camera the factor is 0 and the effects fade out.
        const float f = cam ? std::fabs(cam->fieldOfView - TheManager::lastFov) / 10.0f : 0.0f;
        effects::MotionBlur* blur = TheManager::motionBlurEffect.Get();
        if (TheManager::useBlurEffect && blur) {
            // Speed counts fully from 70 km/h on: at 35 km/h and f = 0.4 the blur is 0.2, at 140
            // km/h it is 0.4, and it never passes 0.5.
            blur->blurAmount = Mathf::Clamp(Mathf::Clamp(v / 70.0f, 0.0f, 1.0f) * f, 0.0f, 0.5f);
        }
        for (const auto& light : TheManager::nosLights) {
            if (engine::ParticleSystem* ps = light.Get()) {
                // The flames' opacity follows speed much more slowly than the blur: 200 km/h gives
                // a quarter of f.
                ps->main.startColor =
                    engine::Color(1.0f, 0.0f, 0.0f, Mathf::Clamp(v / 800.0f, 0.0f, 1.0f) * f);
            }
        }
        // Letting go of the throttle ends the boost. The blur, the flames and the flag are cleared
        // together, because this block no longer runs once boosting is false.
        if (car->throttleInput < 0.4f) {
            if (blur) blur->SetEnabled(false);
            SetActive(TheManager::nosLightEffectParent, false);
            TheManager::boosting = false;
        }
    }

    // 2. Speed and gear.
    SetText(speedLabel, Format::Number(v * mileMultiplier, "f0"));
    // currentGear counts from 0, so gear 0 is shown as 1. Any direction other than 1 is shown as
    // reverse.
    SetText(gearLabel, car->direction == 1 ? std::to_string(car->currentGear + 1) : std::string("R"));

    // 3. Scoring.
    JumpTracking();
    DriftTracking();

    // 4.-5. Nitrous bars and the checkpoint-return clock.
    const float n = car->nosAmount / 100.0f;
    // Each bar covers 100 units: an amount of 150 gives 1.5, 0.5 and -0.5, meaning a full first
    // bar, a half second and an empty third.
    nosTankOne = n;
    nosTankTwo = n - 1.0f;
    nosTankThree = n - 2.0f;
    SetSpriteFill(nosTankRate, nosTankOne);
    SetSpriteFill(nosTankRateTwo, nosTankTwo);
    SetSpriteFill(nosTankRateThree, nosTankThree);
    // Runs on scaled time, so it stands still while the time scale is 0. Here it only counts up.
    resetCheckpointTime += engine::Time::DeltaTime();

    // 6. Minimap: the world turns under an upright car marker.
    const engine::Vec3 at = carObject->transform().GetPosition();
    // The map is shifted against the car, with the world's z as the map's y: a car at x 120, z -40
    // puts the pivot at -120, 40.
    if (engine::Transform* pivot = miniMapPositionPivot.Get())
        pivot->SetLocalPosition(engine::Vec3(-at.x, -at.z, 0.0f));
    if (engine::Transform* pivot = miniMapRotationPivot.Get()) {
        pivot->SetLocalRotation(
            engine::QuatOps::Euler(0.0f, 0.0f, carObject->transform().GetEulerAngles().y));
    }
    // Must follow the turn of the pivot above: setting the world rotation back to none cancels
    // that turn, so the icons stay upright while the map rotates.
    for (const TransformRef& cursor : miniMapCursors) {
        if (engine::Transform* c = cursor.Get()) c->SetRotation(engine::QuatOps::Identity());
    }
    for (const TransformRef& cursor : lockedMapMiniMapCursors) {
        if (engine::Transform* c = cursor.Get()) c->SetRotation(engine::QuatOps::Identity());
    }

    // 7. The popup goes once the score has gone.
    if (scoreToShow < 2.0f) SetActive(scorePopupParent, false);

    // 8. The wrong-way watch of checkpoint DRIFT-X.
    if (activateWrongWay) WrongWayCheck();

    // 9.-10. Rev needle and the cinematic viewpoints.
    if (engine::Transform* needle = rpmArrowGui.Get()) {
        // The needle turns one degree per 200 rpm, in the negative direction: 6000 rpm gives -30
        // degrees.
        needle->SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, car->engineRPM / -200.0f));
    }
    if (usingCinematicCamera) {
        // Unscaled time keeps the viewpoints changing while the game is slowed or stopped.
        timeCinematicCamera += engine::Time::UnscaledDeltaTime();
        if (timeCinematicCamera > 9.0f) {
            timeCinematicCamera = 0.0f;
            // The handle is kept so that the running change can be reached later. The clock is
            // already back at 0, so the next change starts no sooner than 9 s from now.
            cinematicCo = StartCoroutine(ChangeCinematicCameraPosition());
        }
    }
}

// ---- Shared operations ------------------------------------------------------------------------------

void MenuController::UpdateTopBar() {
    // The amounts are read from the stored career values, so a change must be stored before this
    // is called to show up.
    SetText(cashLabel, Format::N0(Prefs::GetInt(Career(Keys::kCash))));
    SetText(cupLabel, Format::N0(Prefs::GetInt(Career(Keys::kCup))));
    SetText(diamondLabel, Format::N0(Prefs::GetInt(Career(Keys::kDiamond))));
    SetText(playerNameLabel, TheManager::currentPlayerName);
    // The icon is rebuilt only when the league differs from the one on show; the labels above are
    // refreshed on every call.
    if (eventLevel == eventLevelTopBar) return;
    if (leagueIcon) SceneObject::Destroy(leagueIcon.Get());
    leagueIcon = nullptr;
    // Recorded before the icon is loaded, so a league without an icon asset simply leaves the
    // place empty.
    eventLevelTopBar = TheManager::CareerEventLevel();
    engine::Transform* at = leagueIconPosition.Get();
    const auto icon = engine::AssetStore::LoadPrefab("Misc/LeagueIcons/" + std::to_string(eventLevelTopBar));
    if (!icon || !at) return;
    SceneObject* o = engine::Instantiate(*icon, at->GetPosition(), engine::QuatOps::Identity(), at);
    if (!o) return;
    // Set after parenting, so the icon takes its size from the place it hangs in.
    o->transform().SetLocalScale(engine::kVecOne);
    if (o->transform().ChildCount() > 0) o->transform().GetChild(0)->SetLocalScale(engine::Vec3(0.8f));
    leagueIcon = o;
}

void MenuController::OpenMessage(std::string messageText) {
    SetText(messageLabel, messageText);
    SetActive(messageParent, true);
    const int length = static_cast<int>(messageText.size());
    // Reading time follows the length of the text, in whole seconds: 60 characters stay 30 s at
    // level 0 and 12 s later on. Beginners thus get more than twice the time.
    const int seconds = eventLevel == 0 ? length / 2 : length / 5;
    SceneObject* labelObject = scene_helpers::ObjectOf(messageLabel);
    // The duration must be set before the fade is started at the end of this method.
    if (labelObject) {
        if (auto* fade = labelObject->GetComponent<widgets::TweenAlpha>())
            fade->duration = static_cast<float>(seconds);
    }
    // Both tweens start after the message parent has been made active.
    TheManager::PositionTweener(messagePivot.Get());
    TheManager::AlphaTweener(labelObject);
}

engine::Routine MenuController::OpenMessageYield(float waitTime, std::string messageTextYield) {
    // Real seconds let the message appear even when game time is stopped. The text is a by-value
    // parameter because the coroutine outlives the caller's argument.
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
    // The controller is looked up after the wait, not before it, so a car that has gone in the
    // meantime is noticed.
    vehicle::CarController* car = TheManager::vpk_controller.Get();
    if (engine::Rigidbody* body = car ? car->Rigid() : nullptr) {
        body->SetVelocity(engine::kVecZero);
        body->SetAngularVelocity(engine::kVecZero);
    }
}

// Brings the pedals, the steering and the car to rest together. The on-screen controls feed the
// car, so clearing only one side could let an old input come back. Each part is tested on its own,
// and the method works without a car or buttons.
void MenuController::ResetCarInputs() {
    vehicle::CarController* car = vpkController.Get();
    if (car) car->throttleInput = 0.0f;
    GasButton* gas = gasButton.Get();
    if (gas) {
        gas->input = 0.0f;
        // Along with the zero input, the pedal is set to its release direction, so it does not go
        // on building up throttle.
        gas->direction = GasButton::kReleaseRate;
        if (engine::Transform* pedal = gas->gasSpritePivot.Get()) {
            // The pedal keeps the angle it was tweening through, now without its tween.
            tween::Tween::Stop(pedal->gameObject(), tween::TweenKind::Rotate);
            pedal->SetRotation(engine::QuatOps::Euler(0.0f, 0.0f, pedal->GetLocalEulerAngles().z));
        }
    }
    if (HandBrakeButton* handbrake = handBrakeButton.Get()) {
        if (engine::Transform* lever = handbrake->handBrakeSpritePivot.Get()) {
            // The tween is stopped first; a running one would turn the lever away again.
            tween::Tween::Stop(lever->gameObject(), tween::TweenKind::Rotate);
            lever->SetRotation(engine::QuatOps::Identity());
        }
    }
    if (car) car->steerInput = 0.0f;
    for (ArrowsControlButton* arrow : {leftButton.Get(), rightButton.Get()}) {
        // Both flags are cleared on both arrows, whichever of them was held.
        if (arrow) arrow->rpressing = arrow->lpressing = false;
    }
    if (car) {
        car->handbrakeInput = 0.0f;
        // boostInput rests at 1, unlike the other inputs, which rest at 0.
        car->boostInput = 1.0f;
        car->brakeInput = 0.0f;
        TheManager::SetActiveLensFlares(false);
    }
    // Cleared before gas->Pressed() below, so that call finds the pedal up.
    GasButton::pressed = false;
    if (gas) gas->Pressed();
    TheManager::SetBrakeMaterial(TheManager::brakeLightsOnDefaultEmmision);
    // A drift challenge keeps its drift mode through a reset; elsewhere the reset ends it.
    if (!TheManager::driftExtremeMode) TheManager::driftMode = false;
    if (car) car->ApplyWheelFriction(false);
    if (effects::MotionBlur* blur = TheManager::motionBlurEffect.Get()) blur->SetEnabled(false);
    TheManager::dontApplyDownforce = false;
}

// Affects the car's own sources only, so music and menu sounds go on. SetActiveAudio below stops
// everything at once.
void MenuController::EnableCarSounds(bool enabledSources) {
    SceneObject* car = TheManager::carObject.Get();
    if (!car) return;
    for (engine::AudioSource* source : car->GetComponentsInChildren<engine::AudioSource>(true)) {
        source->SetEnabled(enabledSources);
    }
}

void MenuController::SetActiveAudio(bool enabled) {
    // The listener takes a pause flag, so the argument is turned round: enabled sound means not
    // paused.
    engine::AudioListener::SetPause(!enabled);
}

void MenuController::PlayCrashHuman() {
    engine::AudioSource* source = effectAudioSource.Get();
    // The empty list must be caught here, since the draw below would otherwise get an upper bound
    // of -1. With 5 clips it draws 0 to 4.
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
// GamePlayManager::ApplyGraphicsLevel calls this while that manager is being created, before this
// class's Awake, so it may rely only on scene data.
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
    // The flag opens the last part of GamePlayManager::Update, which measures the distance to the
    // lighting points each frame.
    if (GamePlayManager* manager = gpm.Get()) manager->calculateLightingPoints = true;
}

void MenuController::DisableLightingPoints() {
    // Nothing is set back: the night light and headlight range keep the values last worked out.
    if (GamePlayManager* manager = gpm.Get()) manager->calculateLightingPoints = false;
}

// Start schedules this by name after 0.1 s, when the live picture is already being drawn behind
// the panel.
void MenuController::DisableRenderTexture() {
    SetActive(renderTexturePanel, false);
}

void MenuController::DisableFaderPanel() {
    // The three overlays are cleared together, so whichever of them was in use is gone after one
    // call.
    SetActive(faderpanel, false);
    SetActive(faderEvent, false);
    SetActive(flashEventContinue, false);
}

void MenuController::DisableGeneralScore() {
    SetActive(generalScoreParent, false);
}
void MenuController::DisableScorePopup() {
    // Update does the same on its own once scoreToShow is below 2.
    SetActive(scorePopupParent, false);
}
void MenuController::DisableExtraNosLabel() {
    // The label is a component, so its scene object is looked up first and then switched off.
    SetActive(scene_helpers::ObjectOf(extraNosLabel), false);
}
void MenuController::DisableCinematicFade() {
    SetActive(finishedEventCinematicFade, false);
}
