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
class Material;
}  // namespace engine
namespace sky {
class DayNightSky;
}
namespace widgets {
class WidgetButton;
class WidgetLabel;
}  // namespace widgets
class StockCarProperties;

// The car shop "CarShop": a showroom of every car model of the game on two turntables, browsed one at
// a time, with stat bars, car facts, the price and a league lock; unlocking a model early with
// diamonds, buying one with cash (which writes the bought car's whole configuration), the cash
// shortfall panels with a rewarded video, and the market overlay. Showroom in CarShopManager.cpp, the
// unlock and the purchase in CarShopPurchase.cpp.
class CarShopManager : public engine::Component, public MenuHandles {
    KESTREL_COMPONENT(CarShopManager, engine::Component)

public:
    static constexpr const char* kSceneName = "CarShop";
    static constexpr const char* kStockFolder = "CarStocks/";
    static constexpr const char* kTestCarID = "080";  // the car every career starts in; not for sale

    // The showroom: the instance of every stock record, in the order the asset store lists them.
    static inline std::vector<ObjectRef> cars;
    int i = 0;
    ObjectRef partsPosition;
    std::vector<ObjectRef> wheelPositions;
    std::string stockTireSizeIDtemp, stockTireTypetemp, stockRimIDtemp, carIDtemp;
    ObjectRef carPositions, carPositions2, turnTable, turnTable2;
    Ref<StockCarProperties> stockCarProperties;  // record of the shown car
    engine::Vec3 pos{0.0f};
    int currentCarNumber = 0;
    int currentDirection = 1;
    ButtonRef rightArrow, leftArrow;
    std::vector<std::shared_ptr<engine::Material>> carBodyMaterials;
    std::string currentCarID;
    int currentCash = 0;
    int currentPrice = 0;
    std::string currentCar;
    ObjectRef uiRootObject;
    LabelRef priceLabel, purchaseButtonLabel;
    ButtonRef purchaseButton;
    engine::Color purchasedColor{0.5f, 0.8f, 0.5f, 1.0f}, purchasableColor{1.0f, 1.0f, 1.0f, 1.0f};
    ObjectRef purchasedParent;
    ButtonRef deliverButton;
    std::string enteredCarID;
    ObjectRef accelerationBar, topSpeedBar, handlingBar, nitroBar, offroadBar, electricIcon;
    ObjectRef lockedParent;
    LabelRef requiredLevelLabel;
    ButtonRef lookButton, lookBackButton;
    ObjectRef cameraPivot;
    Ref<engine::Camera> mainCamera;
    float glossiness = 0.95f;
    float metallic = 0.0f;
    ObjectRef startFader;
    int clickedCount = 0;
    float passingTime = 1.0f;  // s
    ObjectRef cameraAroundButton, cameraRotatePivot, lookMenuParent, cameraCenter;
    Ref<sky::DayNightSky> todSky;
    std::shared_ptr<engine::AudioClip> intro, loop;
    Ref<engine::AudioSource> backgroundMusicSource;
    ObjectRef secondaryLight, mainButtonsParent;
    std::vector<ObjectRef> leagueIcons;  // lock panel, one per league 1..10
    int prevLeagueLevel = 0;
    int eventLevel = 0;
    Ref<engine::Light> directionalLight;
    Ref<effects::BlurEffect> blurEffect;
    LabelRef cashLabel, diamondLabel, cupLabel, playerNameLabel;
    ObjectRef leagueIconPosition, leagueIcon;
    LabelRef carTypeLabel, drivelineLabel, fuelTypeLabel, weightLabel;
    std::shared_ptr<engine::RenderTexture> renderTexture;
    ObjectRef renderedTextureObject;
    engine::RoutineHandle freezeCo;

    // Purchase and unlock panels.
    ObjectRef confirmationParent, confirmationPivot;
    LabelRef confirmationPriceLabel, confirmationCashLabel;
    ObjectRef purchasedPivot, vortex, deliverLockedSprite;
    ObjectRef notEnoughCashParent, notEnoughCashPivot, rewardedVideoAskPivot, rewardedAdSuccesParent;
    LabelRef youNeedLabel;
    ButtonRef rewardedVideoButton;
    ObjectRef priceParent;
    ButtonRef unlockNowButton;
    LabelRef unlockDiamondLabel, unlockConfirmationDiamondLabel, unlockBankDiamondLabel;
    ObjectRef unlockCarConfirmationParent, unlockedParent, unlockedPivot, unlockedVortex;

    // ---- Showroom (CarShopManager.cpp) ------------------------------------------------------------------
    void Awake() override;  // the set-up
    void Start() override;  // the second set-up step
    void Update() override;
    void BuildShowroomCar(int index, const std::shared_ptr<engine::Prefab>& record);
    void UpdateShowingCar();
    void SetActiveArrows();
    void UpdateCashLabel();
    engine::Routine ChangeColor();
    engine::Routine KeepArrowsDisabled(float waitTime);
    engine::Routine DisableCar(int carNumber);
    engine::Routine UpdatePrice();
    engine::Routine DisableTurnTable();
    void LookButton();
    void BackFromLook();
    engine::Routine BackFromLookYield();
    void OpenMarket();
    engine::Routine FreezeFrame(float time);
    void CloseMarket();
    void DestroyFader();
    void DisableFadePanel();
    engine::Routine PlayLoop();
    // A model is open when unlocked with diamonds or when the career's league has reached it.
    bool IsOpen(const StockCarProperties& record) const;
    // The stock record of showroom car n; nullptr when there is none.
    StockCarProperties* RecordOf(int n) const;
    // The lock panel's league: label, colour and icon of the record's required league.
    void ShowRequiredLeague(const StockCarProperties& record);
    void ShowStats(const StockCarProperties& record);

    // ---- Unlocking and buying (CarShopPurchase.cpp) --------------------------------------------------
    int requiredDiamondToUnlock() const;
    // The unlock price for a league gap above an event level: 5 x level + the base of the gap; 0
    // outside gaps 1..10.
    static int UnlockPrice(int eventLevel, int requiredLevel);
    void UnlockNowButton();
    void UnlockNowNo();
    void UnlockNowYes();
    void AskConfirmation();
    void DisableConfirmation();
    void PurchaseCar();
    void DisableConfirmationAfterPurchase();
    void SendCarToGarage();
    void CloseNotEnoughCash();
    void DisableNotEnoughCash();
    void ShowRewardedAdCash();
    void RewardVideoCash(bool isSuccess);
    void CloseRewardSuccess();
    // Writes the default configuration of a bought car under the car-key prefix.
    static void WriteBoughtCarConfiguration(const std::string& carPrefix, const StockCarProperties& record,
                                            float glossiness);
};

// On each browse arrow.
class CarShopArrowsButton : public engine::Component {
    KESTREL_COMPONENT(CarShopArrowsButton, engine::Component)
public:
    engine::Ref<CarShopManager> carShopManager;
    bool right = false;
    bool left = false;
    void OnClick();
};

// The yes button of the purchase confirmation.
class PurchaseCarYesButton : public engine::Component {
    KESTREL_COMPONENT(PurchaseCarYesButton, engine::Component)
public:
    engine::Ref<CarShopManager> csm;
    void OnClick();
};

// Markers of the purchase confirmation's other buttons; no behaviour.
class PurchaseCarNoButton : public engine::Component {
    KESTREL_COMPONENT(PurchaseCarNoButton, engine::Component)
};
class PurchaseCarConfirmationButton : public engine::Component {
    KESTREL_COMPONENT(PurchaseCarConfirmationButton, engine::Component)
};
