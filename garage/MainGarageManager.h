#pragma once

#include <memory>
#include <string>
#include <vector>

#include "garage/MenuHelpers.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {
class Light;
}  // namespace engine
namespace sky {
class DayNightSky;
}
namespace ads {
enum class ShowResult;
}
namespace widgets {
class Widget;
class WidgetButton;
class WidgetInput;
class WidgetLabel;
class WidgetProgressBar;
class WidgetScrollView;
class WidgetSlider;
}  // namespace widgets
class AskPermissionButton;

// The hub scene "MainGarage": the game's start-up, the main menu and its menus, careers and
// nicknames, the test car of a new career, the career status and league panels, the owned-car garage
// and look mode, the hub settings, the storage-permission gate, the rewarded video, prompts and
// outside links. The operations are split over MainGarage*.cpp by what they serve.
class MainGarageManager : public engine::Component, public MenuHandles {
    KESTREL_COMPONENT(MainGarageManager, engine::Component)

public:
    // The default career made on the very first run; never listed in "PlayerNames".
    static constexpr const char* kDefaultCareerName = "ClsxsNdwocknBolbDqkzmx_eld_925";
    static constexpr const char* kProbeAsset = "Misc/TestObject";
    static constexpr const char* kSceneName = "MainGarage";

    // ---- State (scene data may preset passingTime and the colours) ----------------------------------
    int i = 0;
    std::string currentButtonName;
    int currentButtonNumber = 0;
    int currentDirection = 1;
    std::string currentMenu;
    std::vector<ObjectRef> cars;
    int currentCarNumber = 0;
    int currentDirectionGarage = 1;
    std::vector<std::string> myCarsIDArray, myCarsNoArray;
    float passingTime = 1.0f;  // s, one garage browse step
    ObjectRef currentDriveCarParent;
    engine::Vec3 startCamCenterPosition{0.0f}, startCamPivotPosition{0.0f};
    std::vector<float> accelerations, topSpeeds, handlings;
    int currentGameStatus = 0;
    engine::Color firstCarColor{0.85f, 0.12f, 0.1f, 1.0f};
    engine::Color windowColor{0.0f, 0.0f, 0.0f, 0.5f};
    float mileMultiplier = 1.0f;
    std::string enteredPlayerName;
    int currentCareerStatus = 0;
    std::string enteredNewPlayerName;
    std::string switchToCareerName;
    engine::Vec3 camAnimStartPosition{0.0f};
    bool updateIconPositions = false;
    int iu = 0;
    bool openedLeagueInfo = false;
    engine::Color activeButtonColor{1.0f, 0.8f, 0.2f, 1.0f};
    engine::Color deactiveButtonColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<float> nitros, offroads;
    std::vector<std::string> carTypes, drivelines, fuelTypes, weights;
    std::shared_ptr<engine::RenderTexture> renderTexture;
    engine::RoutineHandle freezeCo;

    // ---- Start-up, lock state and the scene --------------------------------------------------------
    ObjectRef mainButtonsParent, upBarParent, fadeNoObb, missingFileParent, screenRatioPivot;
    ObjectRef playerNameParent, garageLocked, challangesLocked, gymkhanaLocked, driveLockedSprite,
        progressLockedSprite, careersLockedSprite, bankLockedSprite;
    ObjectRef careerDashboardParent, startCareerParent, careerStatusParent, noCareerParent,
        purchaseFirstCarParent;
    ObjectRef fadeStart, fadeLoading, carPosition, cameraCenter, cameraAnimPivot, secondaryLight;
    Ref<engine::Light> directionalLight;
    Ref<engine::Camera> myCamera, mainCamera;
    Ref<sky::DayNightSky> todSky;
    Ref<engine::AudioSource> backgroundMusicSource;
    std::shared_ptr<engine::AudioClip> intro, loop;
    std::vector<engine::Color> leagueLabelColors;  // by event level 0..10

    // ---- Menus and navigation -----------------------------------------------------------------------
    std::vector<ObjectRef> buttonSprites;
    ObjectRef buttonSpriteParent;
    LabelRef buttonNameLabel;
    ButtonRef rightArrow, leftArrow, centerButton;
    ObjectRef mainButtonsPivot, clickedSprite, mainTitle, rightTopParent, rewardedVideoButtonObject;
    ButtonRef settingsButton, leagueInfoButton, lookCarButton, openMarketButton;
    ObjectRef driveButtonsParent, careerMenuParent, settingsParent, leagueInfoParent;
    ObjectRef renderedTextureObject, uiRootObject;
    Ref<effects::BlurEffect> blurEffect;  // of myCamera, taken at start-up
    ObjectRef messageParent, messagePivot, mainWarningParent;
    LabelRef messageLabel, mainWarningLabel;
    Ref<engine::AudioSource> clickAudioSource;
    std::shared_ptr<engine::AudioClip> generalClickAudioClip;

    // ---- Careers ------------------------------------------------------------------------------------
    Ref<widgets::WidgetInput> playerNameInputBar, playerNameInputBarNew;
    ObjectRef careerConfirmation, careerConfirmationPivot, newCareerConfirmationParent,
        newCareerConfirmationPivot, switchCareerConfirmation, switchCareerPivot, newCareerCreatedParent,
        newCareerCreatedPivot, careerVortex;
    LabelRef confirmationPlayerNameLabel, newCareerPlayerNameLabel, switchCareerPlayerNameLabel,
        playerNameLabel;
    ObjectRef mainButtonsAdvisorArrow, freeroamAdvisorArrow, faderClose, switchCareerButtonsPivot;
    Ref<widgets::WidgetScrollView> careerScroll;
    ObjectRef careerDashboardInfoParent, careerDashboardInfoPivot;

    // ---- Career status, leagues and level-up --------------------------------------------------------
    LabelRef cashLabel, SPLabel, diamondLabel, cupLabel, leagueLabel, levelLabel, levelStarLabel;
    Ref<widgets::Widget> leagueSliderSprite;
    Ref<widgets::WidgetProgressBar> leagueSliderBar, levelSliderBar;
    ObjectRef leagueIconTransform, levelUpParent, vortexLevelUp, levelUpPivot;
    LabelRef levelUpLevelLabel, levelUpDiamondLabel;
    std::vector<LabelRef> leagueInfoLeagueNameLabels, leagueInfoCupLabels;
    std::vector<ObjectRef> leagueInfoIconTransforms, leagueInfoLabels;
    ObjectRef leagueInfoPivot, leagueInfoScalePivot, leagueInfoScalePivotTwo;
    std::vector<ObjectRef> leagueInfoIconStripePivots;
    std::vector<Ref<widgets::Widget>> leagueInfoIconStripes;
    std::vector<ObjectRef> leagueInfoIconStripesTwo;
    ObjectRef leagueIcon;                    // filled at run time
    std::vector<ObjectRef> leagueInfoIcons;  // filled at run time

    // ---- Owned-car garage and look mode ---------------------------------------------------------------
    ObjectRef garageParent, garageFader, garageObject, garageTreesParent;
    ButtonRef rightArrowGarage, leftArrowGarage;
    ObjectRef accelerationBar, topSpeedBar, handlingBar, nitroBar, offroadBar;
    LabelRef carTypeLabel, drivelineLabel, fuelTypeLabel, weightLabel;
    ObjectRef lookMenuParent, cameraAroundButton, cameraRotatePivot;
    // Filled when the garage first opens.
    ObjectRef garageObjectParent, carPositionsGarage, carPositionsGarage2, garageOne, garageTwo;
    Ref<engine::Transform> garageCameraCenter;

    // ---- Settings -------------------------------------------------------------------------------------
    ButtonRef kmButton, mileButton, arrowsActivateButton, steeringactivateButton, tiltActivateButton,
        lowGraphicsButton, mediumGraphicsButton, highGraphicsButton;
    std::vector<LabelRef> KMLabels, KMHLabels;
    Ref<widgets::WidgetSlider> audioVolumeSlider, cameraViewDistanceSlider;

    // ---- Permission gate ------------------------------------------------------------------------------
    ObjectRef permissionRequiredParent, permissionRequiredWindowParent, permissionAskParent,
        permissionDeniedParent, thanksForPermissionParent, restartSceneFirstFader,
        quitGamePermissionDeniedButton;
    Ref<AskPermissionButton> apb;

    // ---- Rewarded video and prompts -----------------------------------------------------------------
    ButtonRef rewardedVideoButton;
    ObjectRef rewardAdSuccesParent, adLoadingParent;
    ObjectRef askForEnjoyingParent, askForEnjoyingPivot, enjoyingPivot, notEnjoyingPivot, enjoyingFollowPivot,
        thanksForEnjoyingPivot, askForFollowingParent, askForFollowingPivot, thanksForFollowingPivot;

    // ---- Engine callbacks (MainGarageManager.cpp) -----------------------------------------------------
    void Awake() override;  // the start-up sequence
    void Start() override;  // the first-frame set-up
    void Update() override;
    // The start-up; false when the asset probe failed and the hub stays behind its panels.
    bool RunStartUp();
    engine::Routine PlayLoop();

    // ---- Menus and navigation (MainGarageMenus.cpp) -------------------------------------------------
    void UpdateButtonPosition();
    void DisableArrows();
    engine::Routine UpdateButtonLabel();
    void ClickedCenterButton();
    void BackButton();
    void SetActiveAllButtons(bool active);
    void OpenMarket();
    void CloseMarket();
    engine::Routine FreezeFrame(float time);
    void DisableBlur();
    void OpenMessage(const std::string& message);
    void CloseMessage();
    void DisableMessage();
    void MainWarning(const std::string& warningMessage);
    // The carousel step of an arrow: +1 right, -1 left.
    void StepCarousel(int direction);
    // Hides and brings back the main menu (the recurring steps of the menus).
    void HideMainMenu();
    void BringMainMenuBack();
    void FreezeBackground();

    // ---- Careers and the test car (MainGarageCareers.cpp) ---------------------------------------------
    void SetNewCareerValues(const std::string& playerName, bool firstCareer);
    void SetTestCar();
    static void AddNewPlayerName(const std::string& newPlayerName);
    // The nickname fields' limit, in characters (code points).
    static constexpr int kNicknameLimit = 16;
    // Why a typed nickname cannot start a career ("" when it can, or when it is empty): only spaces, a
    // last digit, which would let career keys of two nicknames meet, or more than the fields hold.
    static std::string NicknameRefusal(const std::string& name);
    void GetEnteredPlayerName();
    void GetEnteredNewPlayerName();
    void AskCareerConfirmation();
    void DisableCareerConfirmation();
    void CareerConfirmationYes();
    void AskNewCareerConfirmation();
    void StartNewCareer();
    engine::Routine StartNewCareerEnumerator();
    void SwitchCareerConfirmation();
    engine::Routine SwitchCareer();
    void CloseCareerCreatedParent();
    void DisableCareerCreatedParent();
    void OpenCareerDashboardInfo();
    void CloseCareerDashboardInfo();
    void DisableCareerDashboardInfo();
    // The career menu's list of "PlayerNames", one row each.
    void BuildCareerList();

    // ---- Career status and leagues (MainGarageStatus.cpp) -------------------------------------------
    void UpdateMainLabels();
    void UpdateCareerStatus();
    engine::Routine LevelUpVisual();
    void OpenLeagueInfo();
    void PlaceLeagueIcons();

    // ---- Owned-car garage and look mode (MainGarageGarage.cpp) ----------------------------------------
    engine::Routine Garage();
    void OpenGarage();
    void UpdateShowingCar();
    void SetActiveArrows();
    engine::Routine ChangeColor();
    engine::Routine DisableCar(int carNumber);
    engine::Routine KeepArrowsDisabled(float waitTime);
    void DriveCar();
    engine::Routine BackToMenuFromGarage();
    void DisableGarageFader();
    void LookButton();
    void BackFromLook();
    void ShowCarStats(int n);

    // ---- Settings (MainGarageSettings.cpp) ------------------------------------------------------------
    void OpenSettings();
    void UseKM();
    void UseMile();
    void ActivateArrowsController();
    void ActivateSteeringController();
    void ActivateTiltController();
    void LowGraphics();
    void MediumGraphics();
    void HighGraphics();
    void SetAudioVolume();
    void SetCameraViewDistance();
    // Marks the chosen one of three option buttons (0..2); other values change no button.
    void MarkOption(int chosen, widgets::WidgetButton* a, widgets::WidgetButton* b, widgets::WidgetButton* c);

    // ---- Permission gate (MainGaragePermission.cpp) -------------------------------------------------
    engine::Routine AskPermissionCoroutine();
    void PermissionGranted();
    engine::Routine PermissionGrantedCoroutine();
    // The window contents by the refusals counted so far (start-up) or just now.
    void ShowPermissionAsk();
    void ShowPermissionDenied();

    // ---- Rewarded video, prompts and outside links (MainGaragePrompts.cpp) -----------------------------
    void ShowRewardedAd();
    void RewardVideo(bool isSuccess);
    void ShowRewardedVideo();
    void HandleShowResult(ads::ShowResult result);
    void CloseRewardedAdSucces();
    void EnjoyingButton();
    void NotEnjoyingButton();
    void ReviewButton();
    void NoReviewButton();
    void OpenFacebookFromWindow();
    void OpenTwitterFromWindow();
    void AskForFollowing();
    void OpenFacebookFromWindowAsk();
    void OpenTwitterFromWindowAsk();
    void DisableEnjoyingAsk();
    void DisableFollowAsk();
    void OpenFacebook();
    void OpenTwitter();
    void OpenStore();
    void OpenPrivacyPolicy();
    // The reward of a completed video.
    void PayVideoReward();
};
