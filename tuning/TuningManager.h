#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "tuning/TuningButtons.h"

namespace engine {
class SceneObject;
class Transform;
class Camera;
class Light;
class AudioSource;
class AudioClip;
class Texture;
class RenderTexture;
class Projector;
class Prefab;
}  // namespace engine
namespace widgets {
class WidgetLabel;
class WidgetButton;
class WidgetSprite;
class WidgetProgressBar;
}  // namespace widgets
namespace effects {
class BlurEffect;
}
namespace sky {
class DayNightSky;
}
class PartKeeperSimple;
class PartProperties;
class TuningColorSetter;
class SliderPercentage;

// The tuning shop scene: the display car with every part variant in place, the menus (carousel, item
// lists, install view), the previews on the car, prices, packages and the purchases that write the
// current car's stored configuration. Everything of the shop lives here; only the store outlives it.
class TuningManager : public engine::Component {
    KESTREL_COMPONENT(TuningManager, engine::Component)

public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    using ObjectList = std::vector<ObjectRef>;
    template <class T>
    using Ref = engine::Ref<T>;

    // ---- Camera rig and display car -------------------------------------------------------------------
    ObjectRef cameraObject, cameraCenter;
    Ref<engine::Camera> mainCamera;
    ObjectRef screenRatioPivot, partsPosition, partsPivot;
    static inline Ref<PartKeeperSimple> currentPartKeeper;
    static inline ObjectRef currentPartKeeperObject;

    // ---- Wheels --------------------------------------------------------------------------------------
    std::vector<std::string> tireIDs;
    ObjectList showingRimsFL, showingRimsFR, showingRimsRL, showingRimsRR;  // copies, see showing set
    ObjectList stockRimFL{ObjectRef{}}, stockRimFR{ObjectRef{}}, stockRimRL{ObjectRef{}},
        stockRimRR{ObjectRef{}};
    ObjectList standardRimsFL, standardRimsFR, standardRimsRL, standardRimsRR;
    ObjectList racingRimsFL, racingRimsFR, racingRimsRL, racingRimsRR;
    ObjectList classicRimsFL, classicRimsFR, classicRimsRL, classicRimsRR;
    ObjectList futuristicRimsFL, futuristicRimsFR, futuristicRimsRL, futuristicRimsRR;
    ObjectList deepRimsFL, deepRimsFR, deepRimsRL, deepRimsRR;
    ObjectList tiresFL, tiresFR, tiresRL, tiresRR;

    // ---- Body-part variants --------------------------------------------------------------------------
    ObjectList backBumpers, frontBumpers, hoods, sidePanels, wideBodies, roofScoops, spoilers;
    ObjectRef windowsParent, carLedParent, carShadowParent;
    Ref<engine::Projector> carLedProjector;

    // ---- Selection state -----------------------------------------------------------------------------
    int i = 0;
    int currentArrayNumber = 0;
    int currentDirection = 1;
    std::string currentPartsName;
    int currentBodyButtonNumber = 0;
    ObjectList currentShowingArray;
    std::vector<std::shared_ptr<engine::Texture>> currentShowingTextures, paintableVinyls, legendaryVinyls,
        camouflageVinyls;

    // ---- Item lists (scene data) ---------------------------------------------------------------------
    ObjectRef currentShowingButtonsParent, bodyPartButtonsParent, rimButtonsParent, visualMainButtonsParent,
        bodyPaintingButtonsParent, vinylButtonsParent, windowsButtonsParent, metalPlatingButtonsParent,
        performanceButtonsParent;
    ObjectList currentShowingButtons, bodyPartButtons, rimButtons, visualMainButtons, bodyPaintingButtons,
        vinylButtons, windowsButtons, metalPlatingButtons, performanceButtons;

    // ---- Item navigation and install widgets (scene data unless noted) -------------------------------
    Ref<widgets::WidgetButton> bodyPartsLeftArrow, bodyPartsRightArrow;
    Ref<widgets::WidgetLabel> partNameLabel;
    ObjectRef selectorDot;
    static inline ObjectList selectorDots;  // dots of the variant list opened last
    int dotDistance = 80;                   // widget units
    ObjectRef PartButtonSpriteOne, PartButtonSpriteTwo, PartButtonSpriteDark;
    ObjectRef mainParent, tuningParent, tuningStructureParent, selectorDotsParent, confirmParent,
        partSelectorDots;
    int currentArrayNumberToRemember = 0;
    ObjectRef selectButton, installButton;
    Ref<widgets::WidgetLabel> installButtonLabel;
    ObjectRef installedSprite;
    Ref<widgets::WidgetLabel> installedSpriteLabel;
    Ref<widgets::WidgetButton> selectorUpArrow, selectorDownArrow;
    Ref<widgets::WidgetSprite> upperBackground;

    // ---- Operation, purchase and carousel state ------------------------------------------------------
    std::string currentTuningType;
    int currentCash = 0;
    Ref<PartProperties> partProperties;
    int currentPrice = 0;
    ObjectRef notEnoughCashParent;
    std::string currentOperationType = "selectingMain";
    ObjectRef previousShowingParent;
    ObjectList previousShowingButtons;
    int previousButtonNumber = 0;
    ObjectRef allButtonsScrollObject;
    Ref<widgets::WidgetLabel> cashLabel, costLabel;
    ObjectRef costParent;
    int currentButtonNumber = 0;
    int currentDirectionMain = 1;
    std::string currentButtonName;
    ObjectList buttonSprites;  // carousel tiles, each with a MainGarageButtonProperties-like name
    std::vector<std::string> buttonNames{"BODY PARTS", "VISUAL", "PERFORMANCE"};
    ObjectRef buttonSpriteParent;
    Ref<widgets::WidgetLabel> buttonNameLabel;
    Ref<widgets::WidgetButton> rightArrow, leftArrow;
    ObjectRef mainButtonsParent, mainButtonsPivot, clickedSprite;
    Ref<TuningColorSetter> tuningColorSetter;
    ObjectRef colorSetterParent;
    std::shared_ptr<engine::Prefab> stockRim;
    std::vector<std::shared_ptr<engine::Prefab>> standardRims, racingRims, deepRims, futuristicRims,
        classicRims, tires;
    std::string currentTextureSelectingType;
    float currentWideBodyWidth = 0.0f;
    std::string selectedRimType, selectedTireSizeID;
    bool rimEditing = false;
    int currentRimArrayNumber = 0;
    int currentTireSizeArrayNumber = 0;
    float installedWheelWidthX = 0.0f;
    Ref<engine::Transform> roofScoopPosition;

    // ---- Performance panel ---------------------------------------------------------------------------
    ObjectRef performanceInfoParent, performanceLockedInfoParent, performanceUnlockedInfoParent;
    Ref<widgets::WidgetLabel> performancePackNameLabel, performanceRequiredLevelLabel;
    ObjectRef performanceSelectorParent, performanceSelectorBoxesParent;
    int adjustedPerformanceArrayNumber = 0;
    ObjectRef selectorPackagesParent;
    float packageDistance = 170.0f;
    ObjectList packageObjects;
    int selectedPerformanceLevel = 0;
    int packageCount = 6;

    // ---- Finishes, market, rims and hints ------------------------------------------------------------
    ObjectRef windowTintSlider, softnessSlider, startFader, metallicParent;
    Ref<SliderPercentage> softnessPercentage, windowTintPercentage;
    int currentMetalPrice = 0;
    ObjectRef bankAskPivot, rewardedAdAskPivot, rewardedSuccessParent;
    int currentRimSizeLevel = 3;
    Ref<widgets::WidgetProgressBar> rimSizeBar;
    ObjectRef rimSizeSetterParent;
    Ref<widgets::WidgetButton> largerRimButton, smallerRimButton;
    int tuningOpened = 0;
    ObjectRef mainAdvisorArrow, selectAdvisorArrow, selectedAdvisorArrow, installAdvisorArrow;
    bool backToMain = false;

    // Cash prices of levels 0..5 of each performance part; not scaled by the car's level.
    std::array<int, 6> enginePrices{0, 1000, 4000, 12000, 27000, 100000};
    std::array<int, 6> transmissionPrices{0, 800, 3200, 10100, 30000, 70000};
    std::array<int, 6> gearboxPrices{0, 500, 2000, 6050, 12000, 25000};
    std::array<int, 6> nitroPrices{0, 1000, 5000, 21000, 70000, 200000};
    std::array<int, 6> turbochargerPrices{0, 800, 4000, 10000, 20300, 70000};
    std::array<int, 6> superchargerPrices{0, 1000, 5000, 12000, 30000, 100000};
    std::array<int, 6> steeringSystemPrices{0, 900, 3000, 10100, 20000, 50000};
    std::array<int, 6> tirePrices{0, 500, 2000, 5000, 10000, 20000};
    std::array<int, 6> suspensionPrices{0, 300, 1000, 3070, 8000, 25000};
    std::array<int, 6> brakePrices{0, 400, 1200, 3500, 8200, 32000};
    std::array<int, 6> ecuPrices{0, 200, 700, 2150, 7000, 23000};

    // ---- Camera controls, sound, sky and lights ------------------------------------------------------
    ObjectRef cameraRotateButtonObject, cameraRotatePivot, swipeAdvisorParent;
    Ref<engine::AudioSource> installPartAudioSource, clickAudioSource, backgroundMusicSource;
    std::shared_ptr<engine::AudioClip> bodyPartsSelectorClip, visualSelectorClip, visualPaintClip,
        generalClickClip, intro, loop;
    std::vector<std::shared_ptr<engine::AudioClip>> installPartClips;
    Ref<sky::DayNightSky> todSky;
    ObjectRef secondaryLight;
    float mcurrentWideBodyWidth = 0.0f;

    // ---- Market overlay, lighting and header ---------------------------------------------------------
    Ref<widgets::WidgetButton> openMarketButton;
    ObjectRef uiRootObject;
    bool fromMain = false;
    bool carLedsEditing = false;
    Ref<engine::Light> directionalLight;
    Ref<effects::BlurEffect> blurEffect;
    ObjectRef confirmPivot;
    Ref<widgets::WidgetLabel> confirmationPriceLabel, confirmationBankLabel, confirmationTitleLabel,
        diamondLabel, cupLabel, playerNameLabel;
    Ref<engine::Transform> leagueIconPosition;
    ObjectRef leagueIcon;
    Ref<widgets::WidgetButton> rewardedVideoButton;

    // ---- Car statistics ------------------------------------------------------------------------------
    ObjectRef accelerationBarMenu, topspeedBarMenu, handlingBarMenu, nitroBarMenu, offroadBarMenu;
    Ref<widgets::WidgetLabel> carTypeLabelMenu, drivelineLabelMenu, fuelTypeLabelMenu, weightLabelMenu;
    ObjectRef accelerationBarPerformance, topspeedBarPerformance, handlingBarPerformance, nitroBarPerformance,
        offroadBarPerformance;
    ObjectRef accelerationBarPerformanceNew, topspeedBarPerformanceNew, handlingBarPerformanceNew,
        nitroBarPerformanceNew, offroadBarPerformanceNew;
    Ref<widgets::WidgetLabel> carTypeLabelPerformance, drivelineLabelPerformance, fuelTypeLabelPerformance,
        weightLabelPerformance;

    // ---- Package unlocking, rewarded video and frozen background -------------------------------------
    Ref<widgets::WidgetLabel> unlockPerformanceDiamondLabel;
    ObjectRef unlockPerformanceConfirmation, unlockPerformanceConfirmationPivot;
    Ref<widgets::WidgetButton> backButton;
    ObjectRef unlockedParent, unlockedPivot;
    Ref<widgets::WidgetButton> unlockButton;
    ObjectRef unlockedVortex;
    Ref<engine::Transform> performanceLeagueIconPosition;
    // The performance section's stage (a PerformanceManager): the stored car in place of the preview.
    ObjectRef performanceStage;
    ObjectList leagueIcons{ObjectRef{}, ObjectRef{}, ObjectRef{}, ObjectRef{}};
    ObjectRef installRotateButton;
    Ref<widgets::WidgetButton> rewardedVideoButtonTuning;
    ObjectRef rewardedVideoTuningParent;
    std::shared_ptr<engine::RenderTexture> renderTexture;
    ObjectRef renderedTextureObject;
    engine::RoutineHandle freezeCo;
    Ref<widgets::WidgetLabel> youNeedLabel;
    Ref<widgets::WidgetButton> performanceSelectorUpButton, performanceSelectorDownButton;
    Ref<widgets::WidgetLabel> unlockConfirmDiamondBankLabel, unlockConfirmDiamondRequiredLabel;
    float mileMultiplier = 1.0f;

    // ---- Scene set-up and market (TuningManager.cpp) -------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    engine::Routine PlayLoop();
    void OpenMarket();
    void OpenMarketFromMain();
    void CloseMarket();
    engine::Routine FreezeFrame(float time);
    void UpdateMainLabels();
    void DisableFader();
    void LookCar(bool) {}

    // ---- Navigation (TuningNavigation.cpp) -----------------------------------------------------------
    void UpdateButtonPosition();
    void StepCarousel(bool right);
    void DisableArrowsMain();
    void DisableUpperArrows();
    engine::Routine UpdateButtonLabel();
    void ClickedCenterButton();
    void OpenBodyParts();
    void OpenVisual();
    void OpenPerformance();
    // The performance stage's car in place of the display car, or the display car back.
    void ShowPerformanceStage(bool show);
    void OpenMain();
    void SelectButton(const std::string& partsName);
    void GoBack();
    void GoBackAlt();
    void GoBackApply();
    engine::Routine KeepUnlockDisabled();
    void DisableSwipeAdvisor();
    void DisableMainButtonsParent();
    // Item buttons: step the centred entry of the shown list (from the one centred now), follow the
    // entry a swipe snapped to, and select the centred one.
    void StepList(int direction);
    void FollowCentredButton();
    void SelectCenteredButton();
    engine::Routine CenterOnFirstButton();
    void SetPartName();
    void DisableSelectorArrow();
    void SetActiveButtons(bool enabled);
    void PartButtonSprite(bool selected);
    void TweenCamera(float cameraCenterRotationY, float cameraObjectPositionZ, float cameraObjectPositionY,
                     float cameraObjectPositionX, float cameraCenterRotationX);
    // The camera move that frames an item; false for an item without one.
    bool TweenCameraFor(const std::string& item);
    void PlayClick();

    // ---- Catalogue, preview and stepping (TuningCatalogue.cpp) --------------------------------------
    void SelectorArrow();
    void SelectorUp();
    void SelectorDown();
    void UpdateShowingPart();
    void UpdateShowingTexture();

    // ---- Buying and packages (TuningPurchase.cpp) ----------------------------------------------------
    void AskConfirmation();
    void ApplyChanges();
    void DisableConfirmation();
    void DisableNotEnoughCash();
    void NotEnoughCashNo();
    static std::string PackageSelectorName(int packNumber);
    void SetPerformancePackageNames(int packNumber);
    int requiredDiamondToUnlockPerformance() const;
    void SetPerformanceDashboard();
    void SetPerformanceBars();
    void SetDeltaPerformanceBars();
    void SetMenuPerformance();
    void UnlockPerformancePackage();
    void UnlockPerformancePackageYes();
    void UnlockPerformancePackageNo();
    void CloseUnlocked();
    // Puts the stored level of the open performance item back into the game state (after a preview).
    void RestoreStoredPerformanceLevel();
    // True when package level k of the open item may not be bought yet (row 0 never is).
    bool PackageLocked(int row, int k) const;
    // Rewarded video.
    void ShowRewardedVideo();
    void ShowRewardedVideoTuning();
    void ShowRewardedVideoNotEnoughCash();
    void RewardVideo(bool isSuccess);
    void RewardVideoTuning(bool isSuccess);
    void RewardVideoNotEnoughCash(bool isSuccess);

    // ---- Wheels (TuningWheels.cpp) -------------------------------------------------------------------
    void InstantiateRims();
    void InstantiateTires();
    void SetRimSize(const std::string& tireSizeID);
    void UpdateShowingRim();
    void UpdateTireSizeButton();
    static int getRimSizeLevel(const std::string& tireSizeID);
    static std::string getTireSizeID(int rimSizeLevel);
    void SetActiveRimSizeButtons();
    void SetRimSizeSlider();
    void LargerRimButton();
    void SmallerRimButton();

    // The level and price table of a performance item name; nullptr for any other name.
    int* PerformanceLevelOf(const std::string& item) const;
    const std::array<int, 6>* PerformancePricesOf(const std::string& item) const;

private:
    void BuildDisplayCar();
    int TileCount() const;
    void ResetOrbit();
    ObjectList* BodyPartList(const std::string& item);
    void SelectBodyPart(const std::string& item);
    void SelectRimCategory(const std::string& item);
    void SelectVisual(const std::string& item);
    void SelectPerformance(const std::string& item);
    void SwapToSubList(engine::SceneObject* parent, const ObjectList& buttons);
    void MakeDots(size_t count);
    void PointShowingRimsAt(const std::string& rimType);
    void MoveWheelsAlongX(float d);
    void PlayInstallClip();
    void WriteFinish(const char* part, engine::Color color);
    void FadeCaptions(engine::SceneObject& entry, bool faded);
    void FrameCamera();

    float sceneFieldOfView_ = 0.0f;  // the camera's own, for a 16:9 screen
    float framingShift_ = 0.0f;      // the picture's lift over the item strip, of the screen's height

    // The scene's look of a list entry's captions while the install view shows them faded.
    struct CaptionLook {
        engine::Color color;
        int effect;
        engine::Color effectColor;
    };
    std::map<const void*, CaptionLook> captionLooks_;
};
