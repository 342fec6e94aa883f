// The hub's start-up, first frame, per-frame work and music.
#include "garage/MainGarageManager.h"

#include "core/Keys.h"
#include "core/TheManager.h"
#include "core/UpdateGame.h"
#include "garage/AskPermissionButton.h"
#include "garage/MenuHelpers.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/AssetStore.h"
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
    t.Field("i", &M::i)
        .Field("currentButtonName", &M::currentButtonName)
        .Field("currentButtonNumber", &M::currentButtonNumber)
        .Field("currentDirection", &M::currentDirection)
        .Field("currentMenu", &M::currentMenu)
        .Field("cars", &M::cars)
        .Field("currentCarNumber", &M::currentCarNumber)
        .Field("currentDirectionGarage", &M::currentDirectionGarage)
        .Field("myCarsIDArray", &M::myCarsIDArray)
        .Field("myCarsNoArray", &M::myCarsNoArray)
        .Field("passingTime", &M::passingTime)
        .Field("currentDriveCarParent", &M::currentDriveCarParent)
        .Field("startCamCenterPosition", &M::startCamCenterPosition)
        .Field("startCamPivotPosition", &M::startCamPivotPosition)
        .Field("accelerations", &M::accelerations)
        .Field("topSpeeds", &M::topSpeeds)
        .Field("handlings", &M::handlings)
        .Field("currentGameStatus", &M::currentGameStatus)
        .Field("firstCarColor", &M::firstCarColor)
        .Field("windowColor", &M::windowColor)
        .Field("mileMultiplier", &M::mileMultiplier)
        .Field("enteredPlayerName", &M::enteredPlayerName)
        .Field("currentCareerStatus", &M::currentCareerStatus)
        .Field("enteredNewPlayerName", &M::enteredNewPlayerName)
        .Field("switchToCareerName", &M::switchToCareerName)
        .Field("camAnimStartPosition", &M::camAnimStartPosition)
        .Field("updateIconPositions", &M::updateIconPositions)
        .Field("iu", &M::iu)
        .Field("openedLeagueInfo", &M::openedLeagueInfo)
        .Field("activeButtonColor", &M::activeButtonColor)
        .Field("deactiveButtonColor", &M::deactiveButtonColor)
        .Field("nitros", &M::nitros)
        .Field("offroads", &M::offroads)
        .Field("carTypes", &M::carTypes)
        .Field("drivelines", &M::drivelines)
        .Field("fuelTypes", &M::fuelTypes)
        .Field("weights", &M::weights);
    // Start-up and the scene.
    t.Field("mainButtonsParent", &M::mainButtonsParent)
        .Field("upBarParent", &M::upBarParent)
        .Field("fadeNoObb", &M::fadeNoObb)
        .Field("missingFileParent", &M::missingFileParent)
        .Field("screenRatioPivot", &M::screenRatioPivot)
        .Field("playerNameParent", &M::playerNameParent)
        .Field("garageLocked", &M::garageLocked)
        .Field("challangesLocked", &M::challangesLocked)
        .Field("gymkhanaLocked", &M::gymkhanaLocked)
        .Field("driveLockedSprite", &M::driveLockedSprite)
        .Field("progressLockedSprite", &M::progressLockedSprite)
        .Field("careersLockedSprite", &M::careersLockedSprite)
        .Field("bankLockedSprite", &M::bankLockedSprite)
        .Field("careerDashboardParent", &M::careerDashboardParent)
        .Field("startCareerParent", &M::startCareerParent)
        .Field("careerStatusParent", &M::careerStatusParent)
        .Field("noCareerParent", &M::noCareerParent)
        .Field("purchaseFirstCarParent", &M::purchaseFirstCarParent)
        .Field("fadeStart", &M::fadeStart)
        .Field("fadeLoading", &M::fadeLoading)
        .Field("carPosition", &M::carPosition)
        .Field("cameraCenter", &M::cameraCenter)
        .Field("cameraAnimPivot", &M::cameraAnimPivot)
        .Field("secondaryLight", &M::secondaryLight)
        .Field("directionalLight", &M::directionalLight)
        .Field("myCamera", &M::myCamera)
        .Field("mainCamera", &M::mainCamera)
        .Field("todSky", &M::todSky)
        .Field("backgroundMusicSource", &M::backgroundMusicSource)
        .Field("intro", &M::intro)
        .Field("loop", &M::loop)
        .Field("leagueLabelColors", &M::leagueLabelColors);
    // Menus.
    t.Field("buttonSprites", &M::buttonSprites)
        .Field("buttonSpriteParent", &M::buttonSpriteParent)
        .Field("buttonNameLabel", &M::buttonNameLabel)
        .Field("rightArrow", &M::rightArrow)
        .Field("leftArrow", &M::leftArrow)
        .Field("centerButton", &M::centerButton)
        .Field("mainButtonsPivot", &M::mainButtonsPivot)
        .Field("clickedSprite", &M::clickedSprite)
        .Field("mainTitle", &M::mainTitle)
        .Field("rightTopParent", &M::rightTopParent)
        .Field("rewardedVideoButtonObject", &M::rewardedVideoButtonObject)
        .Field("settingsButton", &M::settingsButton)
        .Field("leagueInfoButton", &M::leagueInfoButton)
        .Field("lookCarButton", &M::lookCarButton)
        .Field("openMarketButton", &M::openMarketButton)
        .Field("driveButtonsParent", &M::driveButtonsParent)
        .Field("careerMenuParent", &M::careerMenuParent)
        .Field("settingsParent", &M::settingsParent)
        .Field("leagueInfoParent", &M::leagueInfoParent)
        .Field("renderedTextureObject", &M::renderedTextureObject)
        .Field("uiRootObject", &M::uiRootObject)
        .Field("messageParent", &M::messageParent)
        .Field("messagePivot", &M::messagePivot)
        .Field("mainWarningParent", &M::mainWarningParent)
        .Field("messageLabel", &M::messageLabel)
        .Field("mainWarningLabel", &M::mainWarningLabel)
        .Field("clickAudioSource", &M::clickAudioSource)
        .Field("generalClickAudioClip", &M::generalClickAudioClip);
    // Careers.
    t.Field("playerNameInputBar", &M::playerNameInputBar)
        .Field("playerNameInputBarNew", &M::playerNameInputBarNew)
        .Field("careerConfirmation", &M::careerConfirmation)
        .Field("careerConfirmationPivot", &M::careerConfirmationPivot)
        .Field("newCareerConfirmationParent", &M::newCareerConfirmationParent)
        .Field("newCareerConfirmationPivot", &M::newCareerConfirmationPivot)
        .Field("switchCareerConfirmation", &M::switchCareerConfirmation)
        .Field("switchCareerPivot", &M::switchCareerPivot)
        .Field("newCareerCreatedParent", &M::newCareerCreatedParent)
        .Field("newCareerCreatedPivot", &M::newCareerCreatedPivot)
        .Field("careerVortex", &M::careerVortex)
        .Field("confirmationPlayerNameLabel", &M::confirmationPlayerNameLabel)
        .Field("newCareerPlayerNameLabel", &M::newCareerPlayerNameLabel)
        .Field("switchCareerPlayerNameLabel", &M::switchCareerPlayerNameLabel)
        .Field("playerNameLabel", &M::playerNameLabel)
        .Field("mainButtonsAdvisorArrow", &M::mainButtonsAdvisorArrow)
        .Field("freeroamAdvisorArrow", &M::freeroamAdvisorArrow)
        .Field("faderClose", &M::faderClose)
        .Field("switchCareerButtonsPivot", &M::switchCareerButtonsPivot)
        .Field("careerScroll", &M::careerScroll)
        .Field("careerDashboardInfoParent", &M::careerDashboardInfoParent)
        .Field("careerDashboardInfoPivot", &M::careerDashboardInfoPivot);
    // Career status and leagues.
    t.Field("cashLabel", &M::cashLabel)
        .Field("SPLabel", &M::SPLabel)
        .Field("diamondLabel", &M::diamondLabel)
        .Field("cupLabel", &M::cupLabel)
        .Field("leagueLabel", &M::leagueLabel)
        .Field("levelLabel", &M::levelLabel)
        .Field("levelStarLabel", &M::levelStarLabel)
        .Field("leagueSliderSprite", &M::leagueSliderSprite)
        .Field("leagueSliderBar", &M::leagueSliderBar)
        .Field("levelSliderBar", &M::levelSliderBar)
        .Field("leagueIconTransform", &M::leagueIconTransform)
        .Field("levelUpParent", &M::levelUpParent)
        .Field("vortexLevelUp", &M::vortexLevelUp)
        .Field("levelUpPivot", &M::levelUpPivot)
        .Field("levelUpLevelLabel", &M::levelUpLevelLabel)
        .Field("levelUpDiamondLabel", &M::levelUpDiamondLabel)
        .Field("leagueInfoLeagueNameLabels", &M::leagueInfoLeagueNameLabels)
        .Field("leagueInfoCupLabels", &M::leagueInfoCupLabels)
        .Field("leagueInfoIconTransforms", &M::leagueInfoIconTransforms)
        .Field("leagueInfoLabels", &M::leagueInfoLabels)
        .Field("leagueInfoPivot", &M::leagueInfoPivot)
        .Field("leagueInfoScalePivot", &M::leagueInfoScalePivot)
        .Field("leagueInfoScalePivotTwo", &M::leagueInfoScalePivotTwo)
        .Field("leagueInfoIconStripePivots", &M::leagueInfoIconStripePivots)
        .Field("leagueInfoIconStripes", &M::leagueInfoIconStripes)
        .Field("leagueInfoIconStripesTwo", &M::leagueInfoIconStripesTwo)
        .Field("leagueIcon", &M::leagueIcon)
        .Field("leagueInfoIcons", &M::leagueInfoIcons);
    // Garage and look mode.
    t.Field("garageParent", &M::garageParent)
        .Field("garageFader", &M::garageFader)
        .Field("garageObject", &M::garageObject)
        .Field("garageTreesParent", &M::garageTreesParent)
        .Field("rightArrowGarage", &M::rightArrowGarage)
        .Field("leftArrowGarage", &M::leftArrowGarage)
        .Field("accelerationBar", &M::accelerationBar)
        .Field("topSpeedBar", &M::topSpeedBar)
        .Field("handlingBar", &M::handlingBar)
        .Field("nitroBar", &M::nitroBar)
        .Field("offroadBar", &M::offroadBar)
        .Field("carTypeLabel", &M::carTypeLabel)
        .Field("drivelineLabel", &M::drivelineLabel)
        .Field("fuelTypeLabel", &M::fuelTypeLabel)
        .Field("weightLabel", &M::weightLabel)
        .Field("lookMenuParent", &M::lookMenuParent)
        .Field("cameraAroundButton", &M::cameraAroundButton)
        .Field("cameraRotatePivot", &M::cameraRotatePivot)
        .Field("garageObjectParent", &M::garageObjectParent)
        .Field("carPositionsGarage", &M::carPositionsGarage)
        .Field("carPositionsGarage2", &M::carPositionsGarage2)
        .Field("garageOne", &M::garageOne)
        .Field("garageTwo", &M::garageTwo)
        .Field("garageCameraCenter", &M::garageCameraCenter);
    // Settings.
    t.Field("kmButton", &M::kmButton)
        .Field("mileButton", &M::mileButton)
        .Field("arrowsActivateButton", &M::arrowsActivateButton)
        .Field("steeringactivateButton", &M::steeringactivateButton)
        .Field("tiltActivateButton", &M::tiltActivateButton)
        .Field("lowGraphicsButton", &M::lowGraphicsButton)
        .Field("mediumGraphicsButton", &M::mediumGraphicsButton)
        .Field("highGraphicsButton", &M::highGraphicsButton)
        .Field("KMLabels", &M::KMLabels)
        .Field("KMHLabels", &M::KMHLabels)
        .Field("audioVolumeSlider", &M::audioVolumeSlider)
        .Field("cameraViewDistanceSlider", &M::cameraViewDistanceSlider);
    // Permission gate.
    t.Field("permissionRequiredParent", &M::permissionRequiredParent)
        .Field("permissionRequiredWindowParent", &M::permissionRequiredWindowParent)
        .Field("permissionAskParent", &M::permissionAskParent)
        .Field("permissionDeniedParent", &M::permissionDeniedParent)
        .Field("thanksForPermissionParent", &M::thanksForPermissionParent)
        .Field("restartSceneFirstFader", &M::restartSceneFirstFader)
        .Field("quitGamePermissionDeniedButton", &M::quitGamePermissionDeniedButton)
        .Field("apb", &M::apb);
    // Rewarded video and prompts.
    t.Field("rewardedVideoButton", &M::rewardedVideoButton)
        .Field("rewardAdSuccesParent", &M::rewardAdSuccesParent)
        .Field("adLoadingParent", &M::adLoadingParent)
        .Field("askForEnjoyingParent", &M::askForEnjoyingParent)
        .Field("askForEnjoyingPivot", &M::askForEnjoyingPivot)
        .Field("enjoyingPivot", &M::enjoyingPivot)
        .Field("notEnjoyingPivot", &M::notEnjoyingPivot)
        .Field("enjoyingFollowPivot", &M::enjoyingFollowPivot)
        .Field("thanksForEnjoyingPivot", &M::thanksForEnjoyingPivot)
        .Field("askForFollowingParent", &M::askForFollowingParent)
        .Field("askForFollowingPivot", &M::askForFollowingPivot)
        .Field("thanksForFollowingPivot", &M::thanksForFollowingPivot);

    // Operations the scene's controls, tween ends and drive scripts call by name.
    t.Method("PlayLoop", &M::PlayLoop)
        .Method("UpdateButtonPosition", &M::UpdateButtonPosition)
        .Method("DisableArrows", &M::DisableArrows)
        .Method("ClickedCenterButton", &M::ClickedCenterButton)
        .Method("BackButton", &M::BackButton)
        .Method("SetActiveAllButtons", &M::SetActiveAllButtons)
        .Method("OpenMarket", &M::OpenMarket)
        .Method("CloseMarket", &M::CloseMarket)
        .Method("DisableBlur", &M::DisableBlur)
        .Method("OpenMessage", &M::OpenMessage)
        .Method("CloseMessage", &M::CloseMessage)
        .Method("DisableMessage", &M::DisableMessage)
        .Method("MainWarning", &M::MainWarning)
        .Method("StepCarousel", &M::StepCarousel);
    t.Method("SetNewCareerValues", &M::SetNewCareerValues)
        .Method("SetTestCar", &M::SetTestCar)
        .Method("AddNewPlayerName", &M::AddNewPlayerName)
        .Method("GetEnteredPlayerName", &M::GetEnteredPlayerName)
        .Method("GetEnteredNewPlayerName", &M::GetEnteredNewPlayerName)
        .Method("AskCareerConfirmation", &M::AskCareerConfirmation)
        .Method("DisableCareerConfirmation", &M::DisableCareerConfirmation)
        .Method("CareerConfirmationYes", &M::CareerConfirmationYes)
        .Method("AskNewCareerConfirmation", &M::AskNewCareerConfirmation)
        .Method("StartNewCareer", &M::StartNewCareer)
        .Method("SwitchCareerConfirmation", &M::SwitchCareerConfirmation)
        .Method("SwitchCareer", &M::SwitchCareer)
        .Method("CloseCareerCreatedParent", &M::CloseCareerCreatedParent)
        .Method("DisableCareerCreatedParent", &M::DisableCareerCreatedParent)
        .Method("OpenCareerDashboardInfo", &M::OpenCareerDashboardInfo)
        .Method("CloseCareerDashboardInfo", &M::CloseCareerDashboardInfo)
        .Method("DisableCareerDashboardInfo", &M::DisableCareerDashboardInfo);
    t.Method("UpdateMainLabels", &M::UpdateMainLabels)
        .Method("UpdateCareerStatus", &M::UpdateCareerStatus)
        .Method("LevelUpVisual", &M::LevelUpVisual)
        .Method("OpenLeagueInfo", &M::OpenLeagueInfo);
    t.Method("Garage", &M::Garage)
        .Method("OpenGarage", &M::OpenGarage)
        .Method("UpdateShowingCar", &M::UpdateShowingCar)
        .Method("SetActiveArrows", &M::SetActiveArrows)
        .Method("DriveCar", &M::DriveCar)
        .Method("BackToMenuFromGarage", &M::BackToMenuFromGarage)
        .Method("DisableGarageFader", &M::DisableGarageFader)
        .Method("LookButton", &M::LookButton);
    t.Method("OpenSettings", &M::OpenSettings)
        .Method("UseKM", &M::UseKM)
        .Method("UseMile", &M::UseMile)
        .Method("ActivateArrowsController", &M::ActivateArrowsController)
        .Method("ActivateSteeringController", &M::ActivateSteeringController)
        .Method("ActivateTiltController", &M::ActivateTiltController)
        .Method("LowGraphics", &M::LowGraphics)
        .Method("MediumGraphics", &M::MediumGraphics)
        .Method("HighGraphics", &M::HighGraphics)
        .Method("SetAudioVolume", &M::SetAudioVolume)
        .Method("SetCameraViewDistance", &M::SetCameraViewDistance);
    t.Method("AskPermissionCoroutine", &M::AskPermissionCoroutine)
        .Method("PermissionGranted", &M::PermissionGranted);
    t.Method("ShowRewardedAd", &M::ShowRewardedAd)
        .Method("RewardVideo", &M::RewardVideo)
        .Method("ShowRewardedVideo", &M::ShowRewardedVideo)
        .Method("CloseRewardedAdSucces", &M::CloseRewardedAdSucces)
        .Method("EnjoyingButton", &M::EnjoyingButton)
        .Method("NotEnjoyingButton", &M::NotEnjoyingButton)
        .Method("ReviewButton", &M::ReviewButton)
        .Method("NoReviewButton", &M::NoReviewButton)
        .Method("OpenFacebookFromWindow", &M::OpenFacebookFromWindow)
        .Method("OpenTwitterFromWindow", &M::OpenTwitterFromWindow)
        .Method("AskForFollowing", &M::AskForFollowing)
        .Method("OpenFacebookFromWindowAsk", &M::OpenFacebookFromWindowAsk)
        .Method("OpenTwitterFromWindowAsk", &M::OpenTwitterFromWindowAsk)
        .Method("DisableEnjoyingAsk", &M::DisableEnjoyingAsk)
        .Method("DisableFollowAsk", &M::DisableFollowAsk)
        .Method("OpenFacebook", &M::OpenFacebook)
        .Method("OpenTwitter", &M::OpenTwitter)
        .Method("OpenStore", &M::OpenStore)
        .Method("OpenPrivacyPolicy", &M::OpenPrivacyPolicy);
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
    // 20. Levels gained since the last visit pay a diamond each.
    const int shownLevel = Prefs::GetInt(Career(Keys::kCurrentLevel));
    const int level = TheManager::currentLevel();
    if (shownLevel != level) {
        const std::string diamondKey = Career(Keys::kDiamond);
        Prefs::SetInt(diamondKey, Prefs::GetInt(diamondKey) + (level - shownLevel));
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
