// Unlocking a model with diamonds, buying a car (with the bought car's whole stored configuration),
// delivering it to the garage, and the cash shortfall with its rewarded video.
#include <array>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/RewardedAdTimer.h"
#include "core/StockCarProperties.h"
#include "core/TheManager.h"
#include "freeroam/GamePlayManager.h"
#include "garage/CarShopManager.h"
#include "garage/MenuHelpers.h"
#include "platform/ads/Advertisement.h"
#include "platform/device/Network.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"

using engine::Color;
using engine::Prefs;
using engine::SceneObject;

KESTREL_REGISTER(PurchaseCarYesButton) {
    KESTREL_FIELDS(PurchaseCarYesButton, csm);
    KESTREL_METHODS(PurchaseCarYesButton, OnClick);
}

// Passes the click on and nothing more: the balance check, the payment and the stored
// configuration all lie in PurchaseCar. An unset manager makes the click do nothing.
void PurchaseCarYesButton::OnClick() {
    if (csm) csm->PurchaseCar();
}

namespace {

// Read from the preferences on each call instead of being cached, so the keys built from it follow
// the career that is current at that moment.
std::string Player() {
    return Prefs::GetString(Keys::kCurrentPlayerName);
}
std::string Career(const char* name) {
    return CareerKey(Player(), name);
}

// Unlock prices by league gap 1..10.
constexpr std::array<int, 10> kUnlockBase = {15, 40, 70, 115, 145, 195, 245, 295, 345, 400};

// Reads the whole stored list, adds one entry at the end and writes it back. Equal entries are
// kept on purpose: a model bought twice must appear twice among the owned cars.
void AppendTo(const std::string& key, const std::string& value) {
    std::vector<std::string> list = PrefsCodec::GetStringArray(key);
    list.push_back(value);
    PrefsCodec::SetStringArray(key, list);
}

}  // namespace

// ---- Unlocking ------------------------------------------------------------------------------------------

int CarShopManager::UnlockPrice(int eventLevel, int requiredLevel) {
    // The price grows with the career's level and with the distance to the model's league. Event
    // level 3 and required level 5 give gap 2, so 5 x 3 + 40 = 55 diamonds.
    const int gap = requiredLevel - eventLevel;
    // Keeps gap - 1 inside the ten entries of the table. A model whose league is already reached
    // has a gap of 0 or less and costs 0, as does a gap above 10.
    if (gap < 1 || gap > static_cast<int>(kUnlockBase.size())) return 0;
    return 5 * eventLevel + kUnlockBase[static_cast<size_t>(gap - 1)];
}

int CarShopManager::requiredDiamondToUnlock() const {
    const StockCarProperties* record = RecordOf(currentCarNumber);
    // A missing record also gives 0, so 0 alone does not mean that a model is free. UnlockNowYes
    // therefore checks the record itself before it takes any diamonds.
    return record ? UnlockPrice(eventLevel, record->requiredLevel) : 0;
}

void CarShopManager::UnlockNowButton() {
    stockCarProperties = RecordOf(currentCarNumber);  // the model on show, whatever was read last
    const int diamonds = Prefs::GetInt(Career(Keys::kDiamond));
    const int price = requiredDiamondToUnlock();
    // A balance equal to the price is enough. With less, the market opens in place of the
    // question, and the unlock button and the arrows have not been touched yet.
    if (diamonds < price) {
        OpenMarket();
        return;
    }
    menu::FadeIn(unlockCarConfirmationParent.Get());
    // The unlock button and both arrows stay off while the question is open. UnlockNowYes looks
    // the model up again by currentCarNumber, so browsing on meanwhile would unlock and charge for
    // a different model than the one asked about.
    menu::SetButtonEnabled(unlockNowButton.Get(), false);
    menu::SetText(unlockConfirmationDiamondLabel.Get(), std::to_string(price));
    menu::SetText(unlockBankDiamondLabel.Get(), std::to_string(diamonds));
    menu::SetButtonEnabled(rightArrow.Get(), false);
    menu::SetButtonEnabled(leftArrow.Get(), false);
}

// Undoes what UnlockNowButton switched off. UnlockNowYes also takes this way out when the balance
// has become too small.
void CarShopManager::UnlockNowNo() {
    menu::Hide(unlockCarConfirmationParent.Get());
    menu::SetButtonEnabled(unlockNowButton.Get(), true);
    SetActiveArrows();
}

void CarShopManager::UnlockNowYes() {
    stockCarProperties = RecordOf(currentCarNumber);
    const StockCarProperties* record = stockCarProperties.Get();
    // Checked before the balance is touched, so a missing record costs nothing.
    if (!record) return;
    const std::string diamondKey = Career(Keys::kDiamond);
    // Worked out again from the record and the event level; the number on the confirmation label
    // is display only.
    const int price = requiredDiamondToUnlock();
    const int diamonds = Prefs::GetInt(diamondKey);
    // The balance may have changed since the question (the bank is reachable from here): never below 0.
    if (diamonds < price) {
        engine::Log::Warning("CarShopManager: " + std::to_string(diamonds) +
                             " diamonds no longer pay the unlock price " + std::to_string(price));
        // The question is closed first, which gives the unlock button and the arrows back, so that
        // they are usable again once the market is left.
        UnlockNowNo();
        OpenMarket();
        return;
    }
    // The price is widened to long long before it is negated, so the negation cannot overflow.
    // After the check above the result is 0 or more: 60 diamonds less a price of 55 leave 5.
    Prefs::SetInt(diamondKey, engine::Mathf::AddSaturated(diamonds, -static_cast<long long>(price)));
    menu::Hide(unlockCarConfirmationParent.Get());
    menu::FadeIn(unlockedParent.Get());
    if (unlockedPivot) TheManager::PositionTweener(unlockedPivot.Get());
    if (SceneObject* v = unlockedVortex.Get()) {
        TheManager::ScaleTweener(v);
        TheManager::AlphaTweener(v);
        TheManager::RotationTweener(v);
    }
    // From here the display turns from locked to for sale: the lock panel goes, and the price, the
    // purchase button and the look button come back, so the model can be bought without browsing
    // away and back.
    menu::Hide(lockedParent.Get());
    // Stored under the player and the model's ID, not under a single car's prefix, so the unlock
    // belongs to this career and covers the model however many of it are bought.
    Prefs::SetInt(CarModelKey(Player(), record->carID, Keys::kUnlocked), 1);
    menu::SetButtonEnabled(purchaseButton.Get(), true);
    SetActiveArrows();
    menu::SetText(diamondLabel.Get(), engine::Format::N0(engine::Mathf::AddSaturated(diamonds, -static_cast<long long>(price))));
    menu::Show(priceParent.Get());
    menu::SetText(priceLabel.Get(), engine::Format::N0(record->price));
    menu::SetButtonEnabled(lookButton.Get(), true);
}

// ---- Buying ---------------------------------------------------------------------------------------------

void CarShopManager::AskConfirmation() {
    // Takes the snapshot that PurchaseCar works with: currentCash, stockCarProperties and
    // currentPrice. This method has to run before the yes button can buy the right car at the
    // right price.
    currentCash = Prefs::GetInt(Career(Keys::kCash));
    stockCarProperties = RecordOf(currentCarNumber);
    const StockCarProperties* record = stockCarProperties.Get();
    if (!record) return;
    currentPrice = record->price;
    if (currentCash >= currentPrice) {
        // These five controls stay off while the question is open, so the car on show remains the
        // one that was priced. DisableConfirmation gives them back, or SendCarToGarage after a
        // purchase, which leaves the purchase button off.
        for (const ButtonRef& b : {purchaseButton, rightArrow, leftArrow, lookButton, lookBackButton}) {
            menu::SetButtonEnabled(b.Get(), false);
        }
        // Made transparent before it is shown, so that the panel does not flash up at full opacity
        // ahead of its fade.
        menu::SetAlpha(confirmationParent.Get(), 0.0f);
        if (confirmationPivot) TheManager::PositionTweener(confirmationPivot.Get());
        if (confirmationParent) TheManager::AlphaTweener(confirmationParent.Get());
        menu::Show(confirmationParent.Get());
        menu::SetText(confirmationPriceLabel.Get(), engine::Format::N0(currentPrice));
        menu::SetText(confirmationCashLabel.Get(), engine::Format::N0(currentCash));
        menu::Show(confirmationPivot.Get());
        menu::Hide(rewardedVideoAskPivot.Get());
    } else {
        // The shortfall panel leaves the arrows and the purchase button as they are, so closing it
        // has no controls to restore.
        menu::SetAlpha(notEnoughCashParent.Get(), 0.0f);
        menu::Show(notEnoughCashParent.Get());
        // CloseNotEnoughCash may have swapped this pivot for the video offer the last time. Both
        // are put back here, otherwise the panel would open on the offer instead of the missing
        // amount.
        menu::Show(notEnoughCashPivot.Get());
        menu::Hide(rewardedVideoAskPivot.Get());
        if (notEnoughCashParent) TheManager::AlphaTweener(notEnoughCashParent.Get());
        if (notEnoughCashPivot) TheManager::PositionTweener(notEnoughCashPivot.Get());
        // The label shows what is missing, not the price: a price of 12000 with 9500 in cash shows
        // 2500.
        menu::SetText(youNeedLabel.Get(), engine::Format::N0(engine::Mathf::AddSaturated(currentPrice, -static_cast<long long>(currentCash))));
    }
}

// Closes the question and gives back the controls AskConfirmation switched off. It also serves
// PurchaseCar when the balance has shrunk and RewardVideoCash when a reward arrives over an open
// question.
void CarShopManager::DisableConfirmation() {
    menu::Hide(confirmationParent.Get());
    menu::SetButtonEnabled(purchaseButton.Get(), true);
    SetActiveArrows();
    menu::SetButtonEnabled(lookButton.Get(), true);
    menu::SetButtonEnabled(lookBackButton.Get(), true);
}

void CarShopManager::PurchaseCar() {
    // Uses the record AskConfirmation stored, together with currentPrice, so that the model and
    // its price belong together.
    const StockCarProperties* record = stockCarProperties.Get();
    if (!record || currentCash < currentPrice) return;
    const std::string cashKey = Career(Keys::kCash);
    // The cash is read again: what the bank paid in while the question was open is kept, and a balance
    // that no longer covers the price buys nothing.
    const int cash = Prefs::GetInt(cashKey);
    if (cash < currentPrice) {
        engine::Log::Warning("CarShopManager: " + std::to_string(cash) + " cash no longer pays " +
                             std::to_string(currentPrice));
        DisableConfirmation();
        return;
    }
    const std::string player = Player();
    // 1.-2.
    Prefs::SetInt(cashKey, engine::Mathf::AddSaturated(cash, -static_cast<long long>(currentPrice)));
    // The division is done in whole numbers before the cast, so the remainder is dropped: a price
    // of 12350 gives 617 points, not 617.5.
    TheManager::AddLevelPoints(static_cast<float>(currentPrice / 20));
    // 3.-6. The new car is the current one, numbered by the model's purchases.
    Prefs::SetString(Career(Keys::kCurrentCarID), record->carID);
    currentCarID = Prefs::GetString(Career(Keys::kCurrentCarID));
    const std::string purchasedKey = CarModelKey(player, currentCarID, Keys::kPurchased);
    // The counter is kept per career and model and becomes the car's number, which keeps two cars
    // of the same model apart.
    const int purchased = PrefsCodec::AddToInt(purchasedKey, 1);
    Prefs::SetString(Career(Keys::kCurrentCarNo), std::to_string(purchased));
    const std::string carNo = Prefs::GetString(Career(Keys::kCurrentCarNo));
    // This prefix names the whole configuration of one car. Player "Ann", model "120" and number
    // "2" give "Ann1202"; without the number a second car of the model would overwrite the
    // settings of the first.
    currentCar = player + currentCarID + carNo;
    // 7.-8. Status.
    if (Prefs::GetInt(Keys::kGameStatus) == 2) Prefs::SetInt(Keys::kGameStatus, 3);
    // A new career starts with status 1. Raising it to 2 here keeps the next purchase from running
    // the first-car steps again.
    if (Prefs::GetInt(Career(Keys::kCareerStatus)) == 1) {
        Prefs::SetInt(Career(Keys::kCareerStatus), 2);
        Prefs::SetInt(Career(Keys::kPreviousLevel), 1);
        GamePlayManager::firstTimeCar = true;
    }
    // 9.-10. The owned-car lists and the configuration.
    AppendTo(Career(Keys::kMyCarsID), currentCarID);
    AppendTo(Career(Keys::kMyCarsNo), carNo);
    // Must come after currentCar has been put together, since the new car's settings are stored
    // under that prefix.
    WriteBoughtCarConfiguration(currentCar, *record, glossiness);
    // 11.-12.
    menu::SetText(priceLabel.Get(), "PURCHASED!");
    menu::SetText(purchaseButtonLabel.Get(), "PURCHASED");
    menu::SetButtonColor(purchaseButton.Get(), purchasedColor);
    UpdateCashLabel();
    // Hides the question without giving the controls back, unlike DisableConfirmation: they stay
    // off under the purchased panel until SendCarToGarage.
    DisableConfirmationAfterPurchase();
    menu::Show(purchasedParent.Get());
    if (purchasedParent) TheManager::AlphaTweener(purchasedParent.Get());
    if (SceneObject* v = vortex.Get()) {
        TheManager::AlphaTweener(v);
        TheManager::ScaleTweener(v);
        TheManager::RotationTweener(v);
    }
    menu::SetButtonEnabled(purchaseButton.Get(), false);
    if (purchasedPivot) TheManager::PositionTweener(purchasedPivot.Get());
}

// Static, so it depends on the arguments alone: a value comes from the stock record, from the
// given glossiness, or is fixed here. The helpers below differ in the stored type, and all of them
// put the car prefix in front of the name.
void CarShopManager::WriteBoughtCarConfiguration(const std::string& carPrefix,
                                                 const StockCarProperties& record, float glossiness) {
    auto str = [&](const std::string& name, const std::string& value) {
        Prefs::SetString(CarKey(carPrefix, name), value);
    };
    auto num = [&](const std::string& name, float value) { Prefs::SetFloat(CarKey(carPrefix, name), value); };
    auto whole = [&](const std::string& name, int value) { Prefs::SetInt(CarKey(carPrefix, name), value); };
    auto colour = [&](const std::string& name, Color value) {
        PrefsCodec::SetColor(CarKey(carPrefix, name), value);
    };

    // These nine part slots start with the ID "000" whatever the model is; the record supplies the
    // wheels that follow.
    for (const char* part : {Keys::kCurrentBackBumperID, Keys::kCurrentFrontBumperID, Keys::kCurrentHoodID,
                             Keys::kCurrentSidePanelID, Keys::kCurrentWideBodyID, Keys::kCurrentSpoilerID,
                             Keys::kCurrentRoofScoopID, Keys::kCurrentLedID, Keys::kCurrentBarID}) {
        str(part, "000");
    }
    str(Keys::kCurrentTireSizeID, record.stockTireSizeID);
    str(Keys::kCurrentTireType, record.stockTireType);
    str(Keys::kCurrentRimID, record.stockRimID);
    str(Keys::kCurrentRimType, "Stock");
    whole(Keys::kElectricLevel, record.electricLevel);
    num(Keys::kStockTorque, record.stockTorque);
    num(Keys::kStockTopSpeed, record.stockTopSpeed);
    num(Keys::kStockHandling, record.stockHandling);
    num(Keys::kStockGearDelay, record.stockGearDelay);
    static constexpr std::array<const char*, 12> kParts = {
        "Engine",   "Transmission", "Gear",       "NOS",   "Turbo", "Supercharger",
        "Steering", "Tire",         "Suspension", "Brake", "ECU",   "FuelTank"};
    // Matched to kParts by position, so an entry added or moved in one array must be added or
    // moved in the other. "Gear", for example, takes stockGearboxLevel, the third entry in both.
    const std::array<int, 12> levels = {
        record.stockEngineLevel,   record.stockTransmissionLevel, record.stockGearboxLevel,
        record.stockNosLevel,      record.stockTurbochargerLevel, record.stockSuperchargerLevel,
        record.stockSteeringLevel, record.stockTireLevel,         record.stockSuspensionLevel,
        record.stockBrakeLevel,    record.stockECULevel,          record.stockFuelTankLevel};
    // The same levels are written twice: first as the installed ones, then, with the true flag, as
    // the model's stock. A freshly bought car is therefore exactly at stock.
    for (size_t n = 0; n < kParts.size(); ++n) whole(PerformanceLevelKeyName(kParts[n]), levels[n]);
    for (size_t n = 0; n < kParts.size(); ++n) whole(PerformanceLevelKeyName(kParts[n], true), levels[n]);
    // Optional parts such as the spoiler and the roof scoop get the body colour too, although
    // their slots hold "000", so a colour is already stored for them.
    for (const char* part : {"RearBumper", "FrontBumper", "SideSkirts", "WideBody", "Doors", "Hood", "Roof",
                             "TrunkLid", "Spoiler", "HoodInlet", "RoofScoop"}) {
        colour(PaintKeyName(part, Keys::kColor), record.stockColor);
    }
    colour(PaintKeyName("Caliper", Keys::kColor), record.stockCaliperColor);
    colour("CurrentLedColor", Color(1.0f));
    colour("CurrentBarColor", Color(1.0f));
    colour(PaintKeyName("Rim", Keys::kColor), record.stockRimColor);
    str(Keys::kCurrentTireSideID, "000");
    str(Keys::kCurrentVinylType, "Plain");
    str(Keys::kCurrentVinylName, "000");
    colour("CurrentVinylColor", Color(0.0f));
    // The eleven painted parts above plus the vinyl, the caliper and the bar. The rims are left
    // out because their softness and metallic values come from the record below.
    static constexpr std::array<const char*, 14> kFinishParts = {
        "Vinyl",      "Spoiler",     "Hood",  "Roof",       "RoofScoop", "TrunkLid", "WideBody",
        "RearBumper", "FrontBumper", "Doors", "SideSkirts", "HoodInlet", "Caliper",  "Bar"};
    for (const char* part : kFinishParts) num(PaintKeyName(part, Keys::kSoftness), glossiness);
    for (const char* part : kFinishParts) num(PaintKeyName(part, Keys::kMetallic), 0.0f);
    num(PaintKeyName("Rim", Keys::kSoftness), record.stockRimSoftness);
    num(PaintKeyName("Rim", Keys::kMetallic), record.stockRimMetallic);
    // The record has a single window colour, which is used for the front, rear and side windows
    // alike.
    colour(Keys::kCurrentFrontWindowColor, record.stockWindowColor);
    colour(Keys::kCurrentRearWindowColor, record.stockWindowColor);
    colour(Keys::kCurrentSideWindowColor, record.stockWindowColor);
    colour("CurrentFrontLightColor", record.stockFrontLightColor);
    colour("CurrentRearLightColor", record.stockRearLightColor);
    str(Keys::kCurrentBuildType, record.stockBuildType);
    num(Keys::kCurrentSuspensionHeight, record.stockSuspensionHeight);
    num(Keys::kCurrentCamber, record.stockCamber);
    num(Keys::kCurrentCarAttraction, record.stockCarAttraction);
    num(Keys::kCurrentCarPointMultiplier, record.stockLevelPointMultiplier);
    str(Keys::kCurrentFrontWindowStickerID, "000");
    str(Keys::kCurrentRearWindowStickerID, "000");
    str(Keys::kCurrentSideWindowStickerID, "000");
    str(Keys::kCurrentFrontWindowStickerType, "Texts");
    str(Keys::kCurrentBackWindowStickerType, "Texts");
    str(Keys::kCurrentSideWindowStickerType, "Texts");
    num(Keys::kStockCarViewDistance, record.stockCarViewDistance);
}

void CarShopManager::DisableConfirmationAfterPurchase() {
    menu::Hide(confirmationParent.Get());
}

void CarShopManager::SendCarToGarage() {
    // Replaces the current car that PurchaseCar set, with enteredCarID and TheManager's number.
    // The bought car stays in the owned-car lists and keeps its own stored configuration. ID and
    // number must be written together, since the two form the car's prefix.
    Prefs::SetString(Career(Keys::kCurrentCarID), enteredCarID);
    Prefs::SetString(Career(Keys::kCurrentCarNo), TheManager::currentCarNo);
    menu::Hide(purchasedParent.Get());
    menu::SetButtonEnabled(purchaseButton.Get(), false);
    menu::SetButtonEnabled(lookButton.Get(), true);
    menu::SetButtonEnabled(lookBackButton.Get(), true);
    SetActiveArrows();
    if (blurEffect) blurEffect->SetEnabled(false);
}

// ---- Cash shortfall and the rewarded video ----------------------------------------------------------------

void CarShopManager::CloseNotEnoughCash() {
    // The offer needs both a network connection and a full cooldown; without either one the panel
    // simply closes.
    if (device::Network::IsReachable() && RewardedAdTimer::CooldownFull()) {
        // The pivot alone is hidden and the parent stays up, because closing the shortfall leads
        // to the video offer first. DisableNotEnoughCash takes the whole panel away.
        menu::Hide(notEnoughCashPivot.Get());
        // The cooldown is full again: the video a paid one disabled is on offer once more.
        menu::SetButtonEnabled(rewardedVideoButton.Get(), true);
        menu::PopIn(rewardedVideoAskPivot.Get());
        return;
    }
    DisableNotEnoughCash();
}

void CarShopManager::DisableNotEnoughCash() {
    menu::Hide(notEnoughCashParent.Get());
}

void CarShopManager::ShowRewardedAdCash() {
    // The result arrives later, possibly after the shop is gone. The callback holds a Ref and
    // tests it, where a bare this could dangle.
    Ref<CarShopManager> self(this);
    ads::AdManager::Instance()->ShowRewardedVideo([self](bool isSuccess) {
        if (self) self->RewardVideoCash(isSuccess);
    });
}

void CarShopManager::RewardVideoCash(bool isSuccess) {
    // A video that did not succeed changes nothing: no cash is paid, the cooldown keeps running as
    // it was and the offer stays open.
    if (!isSuccess) return;
    const std::string cashKey = Career(Keys::kCash);
    // Paid into the stored balance, not into currentCash; AskConfirmation and PurchaseCar both
    // read the stored value again.
    menu::AddToStoredInt(cashKey, 500);
    menu::Show(rewardedAdSuccesParent.Get());
    // A confirmation open meanwhile is closed with its controls given back, so the showroom stays usable;
    // the offer the video came from is used up and closes under the success panel.
    if (menu::IsShowing(confirmationParent.Get())) DisableConfirmation();
    DisableNotEnoughCash();
    UpdateCashLabel();
    // Stays off until CloseNotEnoughCash finds the cooldown, restarted on the next line, full
    // again.
    menu::SetButtonEnabled(rewardedVideoButton.Get(), false);
    RewardedAdTimer::RestartCooldown();
}

void CarShopManager::CloseRewardSuccess() {
    menu::Hide(rewardedAdSuccesParent.Get());
}
