// The hub's start-up, first frame, per-frame work and music.
#include "garage/MainGarageManager.h"

#include "core/Keys.h"
#include "core/TheManager.h"
#include "core/UpdateGame.h"
#include "garage/AskPermissionButton.h"
#include "garage/MenuHelpers.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/sky/DayNightSky.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetInput.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "platform/widgets/WidgetScrollView.h"

using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

// Brings up the hub screen, keeps its lighting in step with the time of day and starts its music.
// Awake hands over to RunStartUp, which stops at a panel when the probe asset cannot be loaded;
// otherwise it reads the saved state, sets the locks, builds the drive car and restores the
// settings in a fixed order. Start then adjusts car parts held by TheManager, and Update carries
// the sky's hour back to it. The camera positions and car reference recorded at start-up are what
// leaving the garage later relies on. The registration lists the fields and the operations called
// by name.
KESTREL_REGISTER(MainGarageManager) {
    // State.
    KESTREL_FIELDS(MainGarageManager, i, currentButtonName, currentButtonNumber, currentDirection,
                   currentMenu, cars, currentCarNumber, currentDirectionGarage, myCarsIDArray, myCarsNoArray,
                   passingTime, currentDriveCarParent, startCamCenterPosition, startCamPivotPosition,
                   accelerations, topSpeeds, handlings, currentGameStatus, firstCarColor, windowColor,
                   mileMultiplier, enteredPlayerName, currentCareerStatus, enteredNewPlayerName,
                   switchToCareerName, camAnimStartPosition, updateIconPositions, iu, openedLeagueInfo,
                   activeButtonColor, deactiveButtonColor, nitros, offroads, carTypes, drivelines, fuelTypes,
                   weights);
    // Start-up and the scene.
    KESTREL_FIELDS(MainGarageManager, mainButtonsParent, upBarParent, fadeNoObb, missingFileParent,
                   screenRatioPivot, playerNameParent, garageLocked, challangesLocked, gymkhanaLocked,
                   driveLockedSprite, progressLockedSprite, careersLockedSprite, bankLockedSprite,
                   careerDashboardParent, startCareerParent, careerStatusParent, noCareerParent,
                   purchaseFirstCarParent, fadeStart, fadeLoading, carPosition, cameraCenter, cameraAnimPivot,
                   secondaryLight, directionalLight, myCamera, mainCamera, todSky, backgroundMusicSource,
                   intro, loop, leagueLabelColors);
    // Menus.
    KESTREL_FIELDS(MainGarageManager, buttonSprites, buttonSpriteParent, buttonNameLabel, rightArrow,
                   leftArrow, centerButton, mainButtonsPivot, clickedSprite, mainTitle, rightTopParent,
                   rewardedVideoButtonObject, settingsButton, leagueInfoButton, lookCarButton,
                   openMarketButton, driveButtonsParent, careerMenuParent, settingsParent, leagueInfoParent,
                   renderedTextureObject, uiRootObject, messageParent, messagePivot, mainWarningParent,
                   messageLabel, mainWarningLabel, clickAudioSource, generalClickAudioClip);
    // Careers.
    KESTREL_FIELDS(MainGarageManager, playerNameInputBar, playerNameInputBarNew, careerConfirmation,
                   careerConfirmationPivot, newCareerConfirmationParent, newCareerConfirmationPivot,
                   switchCareerConfirmation, switchCareerPivot, newCareerCreatedParent, newCareerCreatedPivot,
                   careerVortex, confirmationPlayerNameLabel, newCareerPlayerNameLabel,
                   switchCareerPlayerNameLabel, playerNameLabel, mainButtonsAdvisorArrow,
                   freeroamAdvisorArrow, faderClose, switchCareerButtonsPivot, careerScroll,
                   careerDashboardInfoParent, careerDashboardInfoPivot);
    // Career status and leagues.
    KESTREL_FIELDS(MainGarageManager, cashLabel, SPLabel, diamondLabel, cupLabel, leagueLabel, levelLabel,
                   levelStarLabel, leagueSliderSprite, leagueSliderBar, levelSliderBar, leagueIconTransform,
                   levelUpParent, vortexLevelUp, levelUpPivot, levelUpLevelLabel, levelUpDiamondLabel,
                   leagueInfoLeagueNameLabels, leagueInfoCupLabels, leagueInfoIconTransforms,
                   leagueInfoLabels, leagueInfoPivot, leagueInfoScalePivot, leagueInfoScalePivotTwo,
                   leagueInfoIconStripePivots, leagueInfoIconStripes, leagueInfoIconStripesTwo, leagueIcon,
                   leagueInfoIcons);
    // Garage and look mode.
    KESTREL_FIELDS(MainGarageManager, garageParent, garageFader, garageObject, garageTreesParent,
                   rightArrowGarage, leftArrowGarage, accelerationBar, topSpeedBar, handlingBar, nitroBar,
                   offroadBar, carTypeLabel, drivelineLabel, fuelTypeLabel, weightLabel, lookMenuParent,
                   cameraAroundButton, cameraRotatePivot, garageObjectParent, carPositionsGarage,
                   carPositionsGarage2, garageOne, garageTwo, garageCameraCenter);
    // Settings.
    KESTREL_FIELDS(MainGarageManager, kmButton, mileButton, arrowsActivateButton, steeringactivateButton,
                   tiltActivateButton, lowGraphicsButton, mediumGraphicsButton, highGraphicsButton, KMLabels,
                   KMHLabels, audioVolumeSlider, cameraViewDistanceSlider);
    // Permission gate.
    KESTREL_FIELDS(MainGarageManager, permissionRequiredParent, permissionRequiredWindowParent,
                   permissionAskParent, permissionDeniedParent, thanksForPermissionParent,
                   restartSceneFirstFader, quitGamePermissionDeniedButton, apb);
    // Rewarded video and prompts.
    KESTREL_FIELDS(MainGarageManager, rewardedVideoButton, rewardAdSuccesParent, adLoadingParent,
                   askForEnjoyingParent, askForEnjoyingPivot, enjoyingPivot, notEnjoyingPivot,
                   enjoyingFollowPivot, thanksForEnjoyingPivot, askForFollowingParent, askForFollowingPivot,
                   thanksForFollowingPivot);
    // Operations the scene's controls, tween ends and drive scripts call by name.
    KESTREL_METHODS(
        MainGarageManager, PlayLoop, UpdateButtonPosition, DisableArrows, ClickedCenterButton, BackButton,
        SetActiveAllButtons, OpenMarket, CloseMarket, DisableBlur, OpenMessage, CloseMessage, DisableMessage,
        MainWarning, StepCarousel, SetNewCareerValues, SetTestCar, AddNewPlayerName, GetEnteredPlayerName,
        GetEnteredNewPlayerName, AskCareerConfirmation, DisableCareerConfirmation, CareerConfirmationYes,
        AskNewCareerConfirmation, StartNewCareer, SwitchCareerConfirmation, SwitchCareer,
        CloseCareerCreatedParent, DisableCareerCreatedParent, OpenCareerDashboardInfo,
        CloseCareerDashboardInfo, DisableCareerDashboardInfo, UpdateMainLabels, UpdateCareerStatus,
        LevelUpVisual, OpenLeagueInfo, Garage, OpenGarage, UpdateShowingCar, SetActiveArrows, DriveCar,
        BackToMenuFromGarage, DisableGarageFader, LookButton, OpenSettings, UseKM, UseMile,
        ActivateArrowsController, ActivateSteeringController, ActivateTiltController, LowGraphics,
        MediumGraphics, HighGraphics, SetAudioVolume, SetCameraViewDistance, AskPermissionCoroutine,
        PermissionGranted, ShowRewardedAd, RewardVideo, ShowRewardedVideo, CloseRewardedAdSucces,
        EnjoyingButton, NotEnjoyingButton, ReviewButton, NoReviewButton, OpenFacebookFromWindow,
        OpenTwitterFromWindow, AskForFollowing, OpenFacebookFromWindowAsk, OpenTwitterFromWindowAsk,
        DisableEnjoyingAsk, DisableFollowAsk, OpenFacebook, OpenTwitter, OpenStore, OpenPrivacyPolicy);
}

namespace {

std::string Career(const char* name) {
    // The key depends on the player name at the moment of the call, so a key built before a change
    // of player still points at the former career.
    return CareerKey(TheManager::currentPlayerName, name);
}

// The test-car messages by the career's hub-opening count.
const char* TestCarMessage(int openings) {
    // The count includes the current opening. The third opening and those after the fourth fall to
    // the default and have no message.
    switch (openings) {
        case 1:
            return "   This is your TEST car, you need to buy a car to continue your career. Win all of the "
                   "available challenges and go to the CAR SHOP.";
        case 2:
            return "   You need to complete all of the available challenges and go to the CAR SHOP to buy "
                   "your "
                   "first car! Remember, this is just your TEST car!";
        case 4:
            return "   Hey, there are much better cars, driving leagues, fantastic challenges and a huge "
                   "universe "
                   "waiting for you! Go to the CAR SHOP after completing the available challenges and buy a "
                   "car "
                   "to actually start the game.";
        default:
            // A null result tells RunStartUp to open no message window.
            return nullptr;
    }
}

}  // namespace

void MainGarageManager::Awake() {
    // The result is not used here, so Start and Update still run when start-up stopped at a panel
    // and must cope with a hub that was not set up.
    RunStartUp();
}

// Returns false when it stops at the missing-files panel or the permission gate, and true once the
// whole sequence has run. The order matters, as later steps read values that earlier ones store or
// change.
bool MainGarageManager::RunStartUp() {
    // 1. Without readable assets the hub stays behind the missing-files panel or the permission gate.
    if (!engine::AssetStore::Load(kProbeAsset)) {
        menu::Hide(mainButtonsParent.Get());
        menu::Hide(upBarParent.Get());
        menu::Show(fadeNoObb.Get());
        // The flag is written only after the probe asset has loaded. If it is set and loading now
        // fails, the files were readable once, so the missing-files panel appears instead of the
        // permission gate.
        if (Prefs::GetInt(Keys::kLoadedBefore) == 1) {
            menu::Show(missingFileParent.Get());
            return false;
        }
        menu::Show(permissionRequiredParent.Get());
        // Zero hides the gate's windows and starts the request directly, one shows the panel that
        // asks, and any other value shows the denied panel.
        const int denied = Prefs::GetInt(Keys::kDeniedPermission);
        if (denied == 0) {
            menu::Hide(permissionRequiredWindowParent.Get());
            menu::Hide(permissionDeniedParent.Get());
            menu::Hide(permissionAskParent.Get());
            StartCoroutine(AskPermissionCoroutine());
        } else if (denied == 1) {
            ShowPermissionAsk();
        } else {
            ShowPermissionDenied();
        }
        return false;
    }
    // 2.-3.
    menu::Hide(permissionRequiredParent.Get());
    menu::Hide(missingFileParent.Get());
    Prefs::SetInt(Keys::kLoadedBefore, 1);
    TheManager::currentScene = kSceneName;
    currentGameStatus = Prefs::GetInt(Keys::kGameStatus);
    // Step 9 tests this copy, taken before step 8 can raise a first run's 0 to 1.
    const int statusAtStart = currentGameStatus;
    // The player name comes straight from the saved settings here, while Career() uses the one
    // held by TheManager.
    currentCareerStatus =
        Prefs::GetInt(CareerKey(Prefs::GetString(Keys::kCurrentPlayerName), Keys::kCareerStatus));
    // 4.-5.
    if (currentGameStatus != 0) TheManager::GetCurrentCarValues(1);
    const std::string openedKey = Career(Keys::kMainGarageOpenedNew);
    const int openedBefore = Prefs::GetInt(openedKey);
    // openedBefore keeps the count without this visit. If 3 was stored, 4 is written and this is
    // the fourth opening; the messages and prompts below depend on that difference.
    Prefs::SetInt(openedKey, openedBefore + 1);
    // 6.
    if (menu::NarrowScreen(mainCamera.Get()) && screenRatioPivot) {
        engine::Transform& pivot = screenRatioPivot->transform();
        // The offset is added to the scene's own position, so a narrow screen shifts the pivot by
        // half a unit from wherever it was placed.
        pivot.SetLocalPosition(pivot.GetLocalPosition() + Vec3(0.0f, 0.0f, -0.5f));
    }
    // 7.
    UpdateGame::UpdateSavedDataLayout();
    // 8. The hidden default career of the very first run.
    if (currentGameStatus == 0) {
        SetNewCareerValues(kDefaultCareerName, true);
        // Raising the stored status to 1 keeps the default career from being created again at the
        // next start.
        Prefs::SetInt(Keys::kGameStatus, 1);
        // Written before the options are marked further down, which read this level back.
        Prefs::SetInt(Keys::kCurrentGraphicsLevel, 0);
        currentGameStatus = 1;
    }
    // 9. No real career yet.
    if (statusAtStart == 0 || statusAtStart == 1) {
        menu::Hide(playerNameParent.Get());
        for (const ObjectRef& lock : {garageLocked, challangesLocked, gymkhanaLocked, driveLockedSprite,
                                      progressLockedSprite, careersLockedSprite}) {
            menu::Show(lock.Get());
        }
        menu::Hide(careerDashboardParent.Get());
        menu::Show(startCareerParent.Get());
        if (cameraCenter) {
            engine::Transform& c = cameraCenter->transform();
            // This shift happens before startCamCenterPosition is recorded, so the recorded
            // position includes it and a later return to the hub keeps it.
            c.SetPosition(c.GetPosition() + Vec3(-0.25f, 0.0f, 0.0f));
        }
        menu::Hide(careerStatusParent.Get());
        menu::Show(noCareerParent.Get());
        menu::Show(bankLockedSprite.Get());
    }
    // 10. A career that still drives its test car.
    if (currentCareerStatus == 1) {
        for (const ObjectRef& o : {purchaseFirstCarParent, garageLocked, challangesLocked, gymkhanaLocked,
                                   careerDashboardParent}) {
            menu::Show(o.Get());
        }
        menu::Hide(startCareerParent.Get());
        if (const char* message = TestCarMessage(openedBefore + 1)) OpenMessage(message);
    }
    // 11.-12.
    ++TheManager::mainGarageOpenedCount;
    // This counter is static and not written to the saved settings here, unlike the career's
    // opening count, so it tells the first hub of this run from a return to it.
    const bool firstHubOfRun = TheManager::mainGarageOpenedCount == 1;
    // Exactly one of the two fades is active, chosen by whether this is the first hub of the run.
    menu::SetActive(fadeStart.Get(), firstHubOfRun);
    menu::SetActive(fadeLoading.Get(), !firstHubOfRun);
    // The run starts at noon. Later visits keep the hour that Update last stored, and it is handed
    // to the sky in step 21.
    if (firstHubOfRun) TheManager::theGameHour = 12.0f;
    engine::AudioListener::SetPause(false);
    // 13.-15.
    TheManager::CreateCarForMenu(carPosition ? &carPosition->transform() : nullptr, 1);
    // Kept so that BackToMenuFromGarage can destroy this car before it builds the newly chosen
    // one.
    currentDriveCarParent = TheManager::carPartsSimple;
    DisableArrows();
    currentButtonName = "DRIVE";
    // Recorded after the shift in step 9, since the garage moves the camera centre away and
    // restores exactly this position.
    if (cameraCenter) startCamCenterPosition = cameraCenter->transform().GetPosition();
    if (cameraAnimPivot) startCamPivotPosition = cameraAnimPivot->transform().GetPosition();
    // 16.-18.
    const std::string unit = Prefs::GetString(Career(Keys::kDistanceUnit));
    // A stored unit that is neither KM nor Mile calls neither function, and the unit setting stays
    // untouched.
    if (unit == "KM") UseKM();
    if (unit == "Mile") UseMile();
    UpdateMainLabels();
    MarkOption(Prefs::GetInt(Career(Keys::kCurrentControllerType)), arrowsActivateButton.Get(),
               steeringactivateButton.Get(), tiltActivateButton.Get());
    MarkOption(Prefs::GetInt(Keys::kCurrentGraphicsLevel), lowGraphicsButton.Get(),
               mediumGraphicsButton.Get(), highGraphicsButton.Get());
    // 19.
    engine::AudioListener::SetVolume(Prefs::GetFloat(Career(Keys::kAudioVolume)));
    // The local counterpart of startCamPivotPosition: leaving the garage applies the world
    // position first and this one last.
    if (cameraAnimPivot) camAnimStartPosition = cameraAnimPivot->transform().GetLocalPosition();
    UpdateCareerStatus();
    // 20. Levels gained since the last visit pay a diamond each. A stored level above the real one
    // (an older save) is put right without taking diamonds away.
    const int shownLevel = Prefs::GetInt(Career(Keys::kCurrentLevel));
    const int level = TheManager::currentLevel();
    // With 6 stored and a real level of 5, only the 5 is written back; a negative difference never
    // reaches the diamonds.
    if (shownLevel > level) {
        engine::Log::Warning("MainGarageManager: the stored level is above the career's level; corrected");
        Prefs::SetInt(Career(Keys::kCurrentLevel), level);
    } else if (shownLevel != level) {
        const std::string diamondKey = Career(Keys::kDiamond);
        // With 3 stored and a real level of 5, two diamonds are added and the label reads 2.
        menu::AddToStoredInt(diamondKey, level - shownLevel);
        menu::SetText(levelUpDiamondLabel.Get(), std::to_string(level - shownLevel));
        // Storing the new level is what stops the same levels from being paid again on the next
        // visit.
        Prefs::SetInt(Career(Keys::kCurrentLevel), level);
        // The labels were already filled in earlier, before the diamonds were added, so they are
        // refreshed.
        UpdateMainLabels();
        StartCoroutine(LevelUpVisual());
    }
    // 21.
    TheManager::SetBrakeMaterial(0.5f);
    // Start-up gives the hour to the sky; from then on Update reads it back from there.
    if (todSky) todSky->SetHour(TheManager::theGameHour);
    TheManager::leagueLabelColors = leagueLabelColors;
    if (directionalLight) directionalLight->shadows = engine::LightShadows::None;
    // Stays empty without a camera or a blur component, so users of the field check it first.
    blurEffect = myCamera ? myCamera->GetComponent<effects::BlurEffect>() : nullptr;
    // 22. The follow prompt on the eleventh visit, the rating prompt on the fourth.
    ObjectRef prompt, pivot;
    // openedBefore leaves out the current visit, so 10 means the eleventh and 3 the fourth. The
    // two cases exclude each other, and on other visits both references stay empty.
    if (openedBefore == 10) {
        prompt = askForFollowingParent;
        pivot = askForFollowingPivot;
    } else if (openedBefore == 3) {
        prompt = askForEnjoyingParent;
        pivot = askForEnjoyingPivot;
    }
    if (prompt) {
        // The prompt is made transparent before it is shown, so it does not appear at full
        // strength ahead of its fade.
        menu::SetAlpha(prompt.Get(), 0.0f);
        TheManager::AlphaTweener(prompt.Get());
        menu::Show(prompt.Get());
        if (pivot) TheManager::PositionTweener(pivot.Get());
        // Step 20 may have started the level-up display; the prompt takes precedence and hides its
        // panel.
        menu::Hide(levelUpParent.Get());
        if (effects::BlurEffect* blur = blurEffect.Get()) {
            // The size is reset before the effect is enabled, so an earlier blur strength does not
            // appear at once.
            blur->blurSize = 0.0f;
            blur->SetEnabled(true);
        }
    }
    return true;
}

void MainGarageManager::Start() {
    // Calipers stand upright whatever the wheel's turn: 0 and 2 face the other way.
    for (size_t n = 0; n < TheManager::calipers.size(); ++n) {
        SceneObject* caliper = TheManager::calipers[n].Get();
        engine::Transform* parent = caliper ? caliper->transform().Parent() : nullptr;
        engine::Transform* wheel = parent ? parent->Parent() : nullptr;
        // The wheel is the caliper's grandparent. An empty slot or a caliper without that much
        // hierarchy is skipped.
        if (!wheel) continue;
        const Vec3 e = wheel->GetLocalEulerAngles();
        // With the wheel's local x angle at 30 degrees, an even-numbered caliper gets 180 - 30 =
        // 150 and an odd-numbered one gets 30.
        const bool flipped = n % 2 == 0;
        caliper->transform().SetLocalEulerAngles(Vec3(flipped ? 180.0f - e.x : e.x, e.z, e.z));
    }
    StartCoroutine(PlayLoop());
    if (SceneObject* windows = TheManager::windowsParent.Get()) {
        // Only the first renderer found under the windows is changed, so any further ones keep
        // their shadow settings.
        if (auto* renderer = windows->GetComponentInChildren<engine::MeshRenderer>(true)) {
            renderer->castShadows = false;
            renderer->receiveShadows = false;
        }
    }
    menu::Hide(renderedTextureObject.Get());
}

void MainGarageManager::Update() {
    // Copying the hour out each frame lets the time of day outlast this scene. Without a sky the
    // stored hour stays as it is.
    if (todSky) TheManager::theGameHour = todSky->GetHour();
    const float hour = TheManager::theGameHour;
    // The second light is on before 5.7 and after 15, so it is off at noon and on at 16. Both
    // limits themselves count as off.
    menu::SetActive(secondaryLight.Get(), hour < 5.7f || hour > 15.0f);
    // The icons are placed every frame while the flag is set, and left alone otherwise.
    if (updateIconPositions) PlaceLeagueIcons();
}

engine::Routine MainGarageManager::PlayLoop() {
    // The helper's routine is returned as it is, so this function is no coroutine itself. The
    // menu:: prefix matters, because the bare name would refer to this method.
    return menu::PlayLoop(backgroundMusicSource, intro, loop);
}
