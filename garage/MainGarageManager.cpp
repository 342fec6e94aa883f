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
using M = MainGarageManager;

KESTREL_REGISTER(MainGarageManager) {
    // State.
    t.Field("i", &M::i);
    t.Field("currentButtonName", &M::currentButtonName);
    t.Field("currentButtonNumber", &M::currentButtonNumber);
    t.Field("currentDirection", &M::currentDirection);
    t.Field("currentMenu", &M::currentMenu);
    t.Field("cars", &M::cars);
    t.Field("currentCarNumber", &M::currentCarNumber);
    t.Field("currentDirectionGarage", &M::currentDirectionGarage);
    t.Field("myCarsIDArray", &M::myCarsIDArray);
    t.Field("myCarsNoArray", &M::myCarsNoArray);
    t.Field("passingTime", &M::passingTime);
    t.Field("currentDriveCarParent", &M::currentDriveCarParent);
    t.Field("startCamCenterPosition", &M::startCamCenterPosition);
    t.Field("startCamPivotPosition", &M::startCamPivotPosition);
    t.Field("accelerations", &M::accelerations);
    t.Field("topSpeeds", &M::topSpeeds);
    t.Field("handlings", &M::handlings);
    t.Field("currentGameStatus", &M::currentGameStatus);
    t.Field("firstCarColor", &M::firstCarColor);
    t.Field("windowColor", &M::windowColor);
    t.Field("mileMultiplier", &M::mileMultiplier);
    t.Field("enteredPlayerName", &M::enteredPlayerName);
    t.Field("currentCareerStatus", &M::currentCareerStatus);
    t.Field("enteredNewPlayerName", &M::enteredNewPlayerName);
    t.Field("switchToCareerName", &M::switchToCareerName);
    t.Field("camAnimStartPosition", &M::camAnimStartPosition);
    t.Field("updateIconPositions", &M::updateIconPositions);
    t.Field("iu", &M::iu);
    t.Field("openedLeagueInfo", &M::openedLeagueInfo);
    t.Field("activeButtonColor", &M::activeButtonColor);
    t.Field("deactiveButtonColor", &M::deactiveButtonColor);
    t.Field("nitros", &M::nitros);
    t.Field("offroads", &M::offroads);
    t.Field("carTypes", &M::carTypes);
    t.Field("drivelines", &M::drivelines);
    t.Field("fuelTypes", &M::fuelTypes);
    t.Field("weights", &M::weights);
    // Start-up and the scene.
    t.Field("mainButtonsParent", &M::mainButtonsParent);
    t.Field("upBarParent", &M::upBarParent);
    t.Field("fadeNoObb", &M::fadeNoObb);
    t.Field("missingFileParent", &M::missingFileParent);
    t.Field("screenRatioPivot", &M::screenRatioPivot);
    t.Field("playerNameParent", &M::playerNameParent);
    t.Field("garageLocked", &M::garageLocked);
    t.Field("challangesLocked", &M::challangesLocked);
    t.Field("gymkhanaLocked", &M::gymkhanaLocked);
    t.Field("driveLockedSprite", &M::driveLockedSprite);
    t.Field("progressLockedSprite", &M::progressLockedSprite);
    t.Field("careersLockedSprite", &M::careersLockedSprite);
    t.Field("bankLockedSprite", &M::bankLockedSprite);
    t.Field("careerDashboardParent", &M::careerDashboardParent);
    t.Field("startCareerParent", &M::startCareerParent);
    t.Field("careerStatusParent", &M::careerStatusParent);
    t.Field("noCareerParent", &M::noCareerParent);
    t.Field("purchaseFirstCarParent", &M::purchaseFirstCarParent);
    t.Field("fadeStart", &M::fadeStart);
    t.Field("fadeLoading", &M::fadeLoading);
    t.Field("carPosition", &M::carPosition);
    t.Field("cameraCenter", &M::cameraCenter);
    t.Field("cameraAnimPivot", &M::cameraAnimPivot);
    t.Field("secondaryLight", &M::secondaryLight);
    t.Field("directionalLight", &M::directionalLight);
    t.Field("myCamera", &M::myCamera);
    t.Field("mainCamera", &M::mainCamera);
    t.Field("todSky", &M::todSky);
    t.Field("backgroundMusicSource", &M::backgroundMusicSource);
    t.Field("intro", &M::intro);
    t.Field("loop", &M::loop);
    t.Field("leagueLabelColors", &M::leagueLabelColors);
    // Menus.
    t.Field("buttonSprites", &M::buttonSprites);
    t.Field("buttonSpriteParent", &M::buttonSpriteParent);
    t.Field("buttonNameLabel", &M::buttonNameLabel);
    t.Field("rightArrow", &M::rightArrow);
    t.Field("leftArrow", &M::leftArrow);
    t.Field("centerButton", &M::centerButton);
    t.Field("mainButtonsPivot", &M::mainButtonsPivot);
    t.Field("clickedSprite", &M::clickedSprite);
    t.Field("mainTitle", &M::mainTitle);
    t.Field("rightTopParent", &M::rightTopParent);
    t.Field("rewardedVideoButtonObject", &M::rewardedVideoButtonObject);
    t.Field("settingsButton", &M::settingsButton);
    t.Field("leagueInfoButton", &M::leagueInfoButton);
    t.Field("lookCarButton", &M::lookCarButton);
    t.Field("openMarketButton", &M::openMarketButton);
    t.Field("driveButtonsParent", &M::driveButtonsParent);
    t.Field("careerMenuParent", &M::careerMenuParent);
    t.Field("settingsParent", &M::settingsParent);
    t.Field("leagueInfoParent", &M::leagueInfoParent);
    t.Field("renderedTextureObject", &M::renderedTextureObject);
    t.Field("uiRootObject", &M::uiRootObject);
    t.Field("messageParent", &M::messageParent);
    t.Field("messagePivot", &M::messagePivot);
    t.Field("mainWarningParent", &M::mainWarningParent);
    t.Field("messageLabel", &M::messageLabel);
    t.Field("mainWarningLabel", &M::mainWarningLabel);
    t.Field("clickAudioSource", &M::clickAudioSource);
    t.Field("generalClickAudioClip", &M::generalClickAudioClip);
    // Careers.
    t.Field("playerNameInputBar", &M::playerNameInputBar);
    t.Field("playerNameInputBarNew", &M::playerNameInputBarNew);
    t.Field("careerConfirmation", &M::careerConfirmation);
    t.Field("careerConfirmationPivot", &M::careerConfirmationPivot);
    t.Field("newCareerConfirmationParent", &M::newCareerConfirmationParent);
    t.Field("newCareerConfirmationPivot", &M::newCareerConfirmationPivot);
    t.Field("switchCareerConfirmation", &M::switchCareerConfirmation);
    t.Field("switchCareerPivot", &M::switchCareerPivot);
    t.Field("newCareerCreatedParent", &M::newCareerCreatedParent);
    t.Field("newCareerCreatedPivot", &M::newCareerCreatedPivot);
    t.Field("careerVortex", &M::careerVortex);
    t.Field("confirmationPlayerNameLabel", &M::confirmationPlayerNameLabel);
    t.Field("newCareerPlayerNameLabel", &M::newCareerPlayerNameLabel);
    t.Field("switchCareerPlayerNameLabel", &M::switchCareerPlayerNameLabel);
    t.Field("playerNameLabel", &M::playerNameLabel);
    t.Field("mainButtonsAdvisorArrow", &M::mainButtonsAdvisorArrow);
    t.Field("freeroamAdvisorArrow", &M::freeroamAdvisorArrow);
    t.Field("faderClose", &M::faderClose);
    t.Field("switchCareerButtonsPivot", &M::switchCareerButtonsPivot);
    t.Field("careerScroll", &M::careerScroll);
    t.Field("careerDashboardInfoParent", &M::careerDashboardInfoParent);
    t.Field("careerDashboardInfoPivot", &M::careerDashboardInfoPivot);
    // Career status and leagues.
    t.Field("cashLabel", &M::cashLabel);
    t.Field("SPLabel", &M::SPLabel);
    t.Field("diamondLabel", &M::diamondLabel);
    t.Field("cupLabel", &M::cupLabel);
    t.Field("leagueLabel", &M::leagueLabel);
    t.Field("levelLabel", &M::levelLabel);
    t.Field("levelStarLabel", &M::levelStarLabel);
    t.Field("leagueSliderSprite", &M::leagueSliderSprite);
    t.Field("leagueSliderBar", &M::leagueSliderBar);
    t.Field("levelSliderBar", &M::levelSliderBar);
    t.Field("leagueIconTransform", &M::leagueIconTransform);
    t.Field("levelUpParent", &M::levelUpParent);
    t.Field("vortexLevelUp", &M::vortexLevelUp);
    t.Field("levelUpPivot", &M::levelUpPivot);
    t.Field("levelUpLevelLabel", &M::levelUpLevelLabel);
    t.Field("levelUpDiamondLabel", &M::levelUpDiamondLabel);
    t.Field("leagueInfoLeagueNameLabels", &M::leagueInfoLeagueNameLabels);
    t.Field("leagueInfoCupLabels", &M::leagueInfoCupLabels);
    t.Field("leagueInfoIconTransforms", &M::leagueInfoIconTransforms);
    t.Field("leagueInfoLabels", &M::leagueInfoLabels);
    t.Field("leagueInfoPivot", &M::leagueInfoPivot);
    t.Field("leagueInfoScalePivot", &M::leagueInfoScalePivot);
    t.Field("leagueInfoScalePivotTwo", &M::leagueInfoScalePivotTwo);
    t.Field("leagueInfoIconStripePivots", &M::leagueInfoIconStripePivots);
    t.Field("leagueInfoIconStripes", &M::leagueInfoIconStripes);
    t.Field("leagueInfoIconStripesTwo", &M::leagueInfoIconStripesTwo);
    t.Field("leagueIcon", &M::leagueIcon);
    t.Field("leagueInfoIcons", &M::leagueInfoIcons);
    // Garage and look mode.
    t.Field("garageParent", &M::garageParent);
    t.Field("garageFader", &M::garageFader);
    t.Field("garageObject", &M::garageObject);
    t.Field("garageTreesParent", &M::garageTreesParent);
    t.Field("rightArrowGarage", &M::rightArrowGarage);
    t.Field("leftArrowGarage", &M::leftArrowGarage);
    t.Field("accelerationBar", &M::accelerationBar);
    t.Field("topSpeedBar", &M::topSpeedBar);
    t.Field("handlingBar", &M::handlingBar);
    t.Field("nitroBar", &M::nitroBar);
    t.Field("offroadBar", &M::offroadBar);
    t.Field("carTypeLabel", &M::carTypeLabel);
    t.Field("drivelineLabel", &M::drivelineLabel);
    t.Field("fuelTypeLabel", &M::fuelTypeLabel);
    t.Field("weightLabel", &M::weightLabel);
    t.Field("lookMenuParent", &M::lookMenuParent);
    t.Field("cameraAroundButton", &M::cameraAroundButton);
    t.Field("cameraRotatePivot", &M::cameraRotatePivot);
    t.Field("garageObjectParent", &M::garageObjectParent);
    t.Field("carPositionsGarage", &M::carPositionsGarage);
    t.Field("carPositionsGarage2", &M::carPositionsGarage2);
    t.Field("garageOne", &M::garageOne);
    t.Field("garageTwo", &M::garageTwo);
    t.Field("garageCameraCenter", &M::garageCameraCenter);
    // Settings.
    t.Field("kmButton", &M::kmButton);
    t.Field("mileButton", &M::mileButton);
    t.Field("arrowsActivateButton", &M::arrowsActivateButton);
    t.Field("steeringactivateButton", &M::steeringactivateButton);
    t.Field("tiltActivateButton", &M::tiltActivateButton);
    t.Field("lowGraphicsButton", &M::lowGraphicsButton);
    t.Field("mediumGraphicsButton", &M::mediumGraphicsButton);
    t.Field("highGraphicsButton", &M::highGraphicsButton);
    t.Field("KMLabels", &M::KMLabels);
    t.Field("KMHLabels", &M::KMHLabels);
    t.Field("audioVolumeSlider", &M::audioVolumeSlider);
    t.Field("cameraViewDistanceSlider", &M::cameraViewDistanceSlider);
    // Permission gate.
    t.Field("permissionRequiredParent", &M::permissionRequiredParent);
    t.Field("permissionRequiredWindowParent", &M::permissionRequiredWindowParent);
    t.Field("permissionAskParent", &M::permissionAskParent);
    t.Field("permissionDeniedParent", &M::permissionDeniedParent);
    t.Field("thanksForPermissionParent", &M::thanksForPermissionParent);
    t.Field("restartSceneFirstFader", &M::restartSceneFirstFader);
    t.Field("quitGamePermissionDeniedButton", &M::quitGamePermissionDeniedButton);
    t.Field("apb", &M::apb);
    // Rewarded video and prompts.
    t.Field("rewardedVideoButton", &M::rewardedVideoButton);
    t.Field("rewardAdSuccesParent", &M::rewardAdSuccesParent);
    t.Field("adLoadingParent", &M::adLoadingParent);
    t.Field("askForEnjoyingParent", &M::askForEnjoyingParent);
    t.Field("askForEnjoyingPivot", &M::askForEnjoyingPivot);
    t.Field("enjoyingPivot", &M::enjoyingPivot);
    t.Field("notEnjoyingPivot", &M::notEnjoyingPivot);
    t.Field("enjoyingFollowPivot", &M::enjoyingFollowPivot);
    t.Field("thanksForEnjoyingPivot", &M::thanksForEnjoyingPivot);
    t.Field("askForFollowingParent", &M::askForFollowingParent);
    t.Field("askForFollowingPivot", &M::askForFollowingPivot);
    t.Field("thanksForFollowingPivot", &M::thanksForFollowingPivot);
    // Operations the scene's controls, tween ends and drive scripts call by name.
    t.Method("PlayLoop", &M::PlayLoop);
    t.Method("UpdateButtonPosition", &M::UpdateButtonPosition);
    t.Method("DisableArrows", &M::DisableArrows);
    t.Method("ClickedCenterButton", &M::ClickedCenterButton);
    t.Method("BackButton", &M::BackButton);
    t.Method("SetActiveAllButtons", &M::SetActiveAllButtons);
    t.Method("OpenMarket", &M::OpenMarket);
    t.Method("CloseMarket", &M::CloseMarket);
    t.Method("DisableBlur", &M::DisableBlur);
    t.Method("OpenMessage", &M::OpenMessage);
    t.Method("CloseMessage", &M::CloseMessage);
    t.Method("DisableMessage", &M::DisableMessage);
    t.Method("MainWarning", &M::MainWarning);
    t.Method("StepCarousel", &M::StepCarousel);
    t.Method("SetNewCareerValues", &M::SetNewCareerValues);
    t.Method("SetTestCar", &M::SetTestCar);
    t.Method("AddNewPlayerName", &M::AddNewPlayerName);
    t.Method("GetEnteredPlayerName", &M::GetEnteredPlayerName);
    t.Method("GetEnteredNewPlayerName", &M::GetEnteredNewPlayerName);
    t.Method("AskCareerConfirmation", &M::AskCareerConfirmation);
    t.Method("DisableCareerConfirmation", &M::DisableCareerConfirmation);
    t.Method("CareerConfirmationYes", &M::CareerConfirmationYes);
    t.Method("AskNewCareerConfirmation", &M::AskNewCareerConfirmation);
    t.Method("StartNewCareer", &M::StartNewCareer);
    t.Method("SwitchCareerConfirmation", &M::SwitchCareerConfirmation);
    t.Method("SwitchCareer", &M::SwitchCareer);
    t.Method("CloseCareerCreatedParent", &M::CloseCareerCreatedParent);
    t.Method("DisableCareerCreatedParent", &M::DisableCareerCreatedParent);
    t.Method("OpenCareerDashboardInfo", &M::OpenCareerDashboardInfo);
    t.Method("CloseCareerDashboardInfo", &M::CloseCareerDashboardInfo);
    t.Method("DisableCareerDashboardInfo", &M::DisableCareerDashboardInfo);
    t.Method("UpdateMainLabels", &M::UpdateMainLabels);
    t.Method("UpdateCareerStatus", &M::UpdateCareerStatus);
    t.Method("LevelUpVisual", &M::LevelUpVisual);
    t.Method("OpenLeagueInfo", &M::OpenLeagueInfo);
    t.Method("Garage", &M::Garage);
    t.Method("OpenGarage", &M::OpenGarage);
    t.Method("UpdateShowingCar", &M::UpdateShowingCar);
    t.Method("SetActiveArrows", &M::SetActiveArrows);
    t.Method("DriveCar", &M::DriveCar);
    t.Method("BackToMenuFromGarage", &M::BackToMenuFromGarage);
    t.Method("DisableGarageFader", &M::DisableGarageFader);
    t.Method("LookButton", &M::LookButton);
    t.Method("OpenSettings", &M::OpenSettings);
    t.Method("UseKM", &M::UseKM);
    t.Method("UseMile", &M::UseMile);
    t.Method("ActivateArrowsController", &M::ActivateArrowsController);
    t.Method("ActivateSteeringController", &M::ActivateSteeringController);
    t.Method("ActivateTiltController", &M::ActivateTiltController);
    t.Method("LowGraphics", &M::LowGraphics);
    t.Method("MediumGraphics", &M::MediumGraphics);
    t.Method("HighGraphics", &M::HighGraphics);
    t.Method("SetAudioVolume", &M::SetAudioVolume);
    t.Method("SetCameraViewDistance", &M::SetCameraViewDistance);
    t.Method("AskPermissionCoroutine", &M::AskPermissionCoroutine);
    t.Method("PermissionGranted", &M::PermissionGranted);
    t.Method("ShowRewardedAd", &M::ShowRewardedAd);
    t.Method("RewardVideo", &M::RewardVideo);
    t.Method("ShowRewardedVideo", &M::ShowRewardedVideo);
    t.Method("CloseRewardedAdSucces", &M::CloseRewardedAdSucces);
    t.Method("EnjoyingButton", &M::EnjoyingButton);
    t.Method("NotEnjoyingButton", &M::NotEnjoyingButton);
    t.Method("ReviewButton", &M::ReviewButton);
    t.Method("NoReviewButton", &M::NoReviewButton);
    t.Method("OpenFacebookFromWindow", &M::OpenFacebookFromWindow);
    t.Method("OpenTwitterFromWindow", &M::OpenTwitterFromWindow);
    t.Method("AskForFollowing", &M::AskForFollowing);
    t.Method("OpenFacebookFromWindowAsk", &M::OpenFacebookFromWindowAsk);
    t.Method("OpenTwitterFromWindowAsk", &M::OpenTwitterFromWindowAsk);
    t.Method("DisableEnjoyingAsk", &M::DisableEnjoyingAsk);
    t.Method("DisableFollowAsk", &M::DisableFollowAsk);
    t.Method("OpenFacebook", &M::OpenFacebook);
    t.Method("OpenTwitter", &M::OpenTwitter);
    t.Method("OpenStore", &M::OpenStore);
    t.Method("OpenPrivacyPolicy", &M::OpenPrivacyPolicy);
}

namespace {

std::string Career(const char* name) {
    return CareerKey(TheManager::currentPlayerName, name);
}

// The test-car messages by the career's hub-opening count.
const char* TestCarMessage(int openings) {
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
            return nullptr;
    }
}

}  // namespace

void MainGarageManager::Awake() {
    RunStartUp();
}

bool MainGarageManager::RunStartUp() {
    // 1. Without readable assets the hub stays behind the missing-files panel or the permission gate.
    if (!engine::AssetStore::Load(kProbeAsset)) {
        menu::Hide(mainButtonsParent.Get());
        menu::Hide(upBarParent.Get());
        menu::Show(fadeNoObb.Get());
        if (Prefs::GetInt(Keys::kLoadedBefore) == 1) {
            menu::Show(missingFileParent.Get());
            return false;
        }
        menu::Show(permissionRequiredParent.Get());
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
    const int statusAtStart = currentGameStatus;
    currentCareerStatus =
        Prefs::GetInt(CareerKey(Prefs::GetString(Keys::kCurrentPlayerName), Keys::kCareerStatus));
    // 4.-5.
    if (currentGameStatus != 0) TheManager::GetCurrentCarValues(1);
    const std::string openedKey = Career(Keys::kMainGarageOpenedNew);
    const int openedBefore = Prefs::GetInt(openedKey);
    Prefs::SetInt(openedKey, openedBefore + 1);
    // 6.
    if (menu::NarrowScreen(mainCamera.Get()) && screenRatioPivot) {
        engine::Transform& pivot = screenRatioPivot->transform();
        pivot.SetLocalPosition(pivot.GetLocalPosition() + Vec3(0.0f, 0.0f, -0.5f));
    }
    // 7.
    UpdateGame::UpdateSavedDataLayout();
    // 8. The hidden default career of the very first run.
    if (currentGameStatus == 0) {
        SetNewCareerValues(kDefaultCareerName, true);
        Prefs::SetInt(Keys::kGameStatus, 1);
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
    const bool firstHubOfRun = TheManager::mainGarageOpenedCount == 1;
    menu::SetActive(fadeStart.Get(), firstHubOfRun);
    menu::SetActive(fadeLoading.Get(), !firstHubOfRun);
    if (firstHubOfRun) TheManager::theGameHour = 12.0f;
    engine::AudioListener::SetPause(false);
    // 13.-15.
    TheManager::CreateCarForMenu(carPosition ? &carPosition->transform() : nullptr, 1);
    currentDriveCarParent = TheManager::carPartsSimple;
    DisableArrows();
    currentButtonName = "DRIVE";
    if (cameraCenter) startCamCenterPosition = cameraCenter->transform().GetPosition();
    if (cameraAnimPivot) startCamPivotPosition = cameraAnimPivot->transform().GetPosition();
    // 16.-18.
    const std::string unit = Prefs::GetString(Career(Keys::kDistanceUnit));
    if (unit == "KM") UseKM();
    if (unit == "Mile") UseMile();
    UpdateMainLabels();
    MarkOption(Prefs::GetInt(Career(Keys::kCurrentControllerType)), arrowsActivateButton.Get(),
               steeringactivateButton.Get(), tiltActivateButton.Get());
    MarkOption(Prefs::GetInt(Keys::kCurrentGraphicsLevel), lowGraphicsButton.Get(),
               mediumGraphicsButton.Get(), highGraphicsButton.Get());
    // 19.
    engine::AudioListener::SetVolume(Prefs::GetFloat(Career(Keys::kAudioVolume)));
    if (cameraAnimPivot) camAnimStartPosition = cameraAnimPivot->transform().GetLocalPosition();
    UpdateCareerStatus();
    // 20. Levels gained since the last visit pay a diamond each. A stored level above the real one
    // (an older save) is put right without taking diamonds away.
    const int shownLevel = Prefs::GetInt(Career(Keys::kCurrentLevel));
    const int level = TheManager::currentLevel();
    if (shownLevel > level) {
        engine::Log::Warning("MainGarageManager: the stored level is above the career's level; corrected");
        Prefs::SetInt(Career(Keys::kCurrentLevel), level);
    } else if (shownLevel != level) {
        const std::string diamondKey = Career(Keys::kDiamond);
        menu::AddToStoredInt(diamondKey, level - shownLevel);
        menu::SetText(levelUpDiamondLabel.Get(), std::to_string(level - shownLevel));
        Prefs::SetInt(Career(Keys::kCurrentLevel), level);
        UpdateMainLabels();
        StartCoroutine(LevelUpVisual());
    }
    // 21.
    TheManager::SetBrakeMaterial(0.5f);
    if (todSky) todSky->SetHour(TheManager::theGameHour);
    TheManager::leagueLabelColors = leagueLabelColors;
    if (directionalLight) directionalLight->shadows = engine::LightShadows::None;
    blurEffect = myCamera ? myCamera->GetComponent<effects::BlurEffect>() : nullptr;
    // 22. The follow prompt on the eleventh visit, the rating prompt on the fourth.
    ObjectRef prompt, pivot;
    if (openedBefore == 10) {
        prompt = askForFollowingParent;
        pivot = askForFollowingPivot;
    } else if (openedBefore == 3) {
        prompt = askForEnjoyingParent;
        pivot = askForEnjoyingPivot;
    }
    if (prompt) {
        menu::SetAlpha(prompt.Get(), 0.0f);
        TheManager::AlphaTweener(prompt.Get());
        menu::Show(prompt.Get());
        if (pivot) TheManager::PositionTweener(pivot.Get());
        menu::Hide(levelUpParent.Get());
        if (effects::BlurEffect* blur = blurEffect.Get()) {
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
        if (!wheel) continue;
        const Vec3 e = wheel->GetLocalEulerAngles();
        const bool flipped = n % 2 == 0;
        caliper->transform().SetLocalEulerAngles(Vec3(flipped ? 180.0f - e.x : e.x, e.z, e.z));
    }
    StartCoroutine(PlayLoop());
    if (SceneObject* windows = TheManager::windowsParent.Get()) {
        if (auto* renderer = windows->GetComponentInChildren<engine::MeshRenderer>(true)) {
            renderer->castShadows = false;
            renderer->receiveShadows = false;
        }
    }
    menu::Hide(renderedTextureObject.Get());
}

void MainGarageManager::Update() {
    if (todSky) TheManager::theGameHour = todSky->GetHour();
    const float hour = TheManager::theGameHour;
    menu::SetActive(secondaryLight.Get(), hour < 5.7f || hour > 15.0f);
    if (updateIconPositions) PlaceLeagueIcons();
}

engine::Routine MainGarageManager::PlayLoop() {
    return menu::PlayLoop(backgroundMusicSource, intro, loop);
}
