/*
 * Exchanges diamonds for cash in the market overlay and holds the small components around it.
 * Balances live in Prefs under keys of the current player's career: AskConfirmation compares the
 * stored diamonds with the price and opens one of two popups, while Confirm checks again, writes
 * both balances and refreshes the labels. The buttons in allButtons are off while a popup is up; a
 * completed exchange or either Close method turns them on again. The overlay's close control finds
 * the scene's manager by type name, and the map components place an icon and open an info popup.
 */
#include "garage/ShopManager.h"

#include "core/Keys.h"
#include "core/MarketParent.h"
#include "core/SceneOpenerButton.h"
#include "core/TheManager.h"
#include "garage/MenuHelpers.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetTexture.h"

using engine::Prefs;

namespace {

// Builds the key from the player name stored at the time of the call, so a change of player needs
// no cached key to be refreshed.
std::string Career(const char* name) {
    return CareerKey(Prefs::GetString(Keys::kCurrentPlayerName), name);
}

}  // namespace

KESTREL_REGISTER(ShopManager) {
    KESTREL_FIELDS(ShopManager, currentCash, currentDiamond, notEnoughDiamondParent, notEnoughDiamondPivot,
                   confirmationParent, requiredDiamond, allButtons, i, confirmationLabel, cashToBuy,
                   cashLabel, diamondLabel, background);
    KESTREL_METHODS(ShopManager, SetWalletValues, AskConfirmation, Confirm, CloseConfirmation,
                    CloseNotEnoughDiamonds, SetActiveAllButtons);
}

void ShopManager::Awake() {
    TheManager::shopManager = this;
    MarketParent::SetBackdrop(background.Get());
}

// Balances may change while the overlay is disabled, so the labels are filled again each time it
// is enabled.
void ShopManager::OnEnable() {
    SetWalletValues();
}

void ShopManager::SetWalletValues() {
    menu::SetText(cashLabel.Get(), engine::Format::N0(Prefs::GetInt(Career(Keys::kCash))));
    menu::SetText(diamondLabel.Get(), engine::Format::N0(Prefs::GetInt(Career(Keys::kDiamond))));
}

void ShopManager::AskConfirmation() {
    currentDiamond = Prefs::GetInt(Career(Keys::kDiamond));
    // A balance equal to the price is enough: with a price of 50, 50 diamonds lead to the question
    // and 49 to the other popup.
    if (currentDiamond < requiredDiamond) {
        menu::Show(notEnoughDiamondParent.Get());
        if (notEnoughDiamondParent) TheManager::AlphaTweener(notEnoughDiamondParent.Get());
        if (notEnoughDiamondPivot) TheManager::ScaleTweener(notEnoughDiamondPivot.Get());
    } else {
        menu::SetText(confirmationLabel.Get(), "Are you sure you wish to get " +
                                                   engine::Format::N0(cashToBuy) + " Cash in exchange for " +
                                                   engine::Format::N0(requiredDiamond) + " Diamonds?");
        if (confirmationParent) TheManager::AlphaTweener(confirmationParent.Get());
        menu::Show(confirmationParent.Get());
    }
    // Both branches open a popup, so the buttons go off in either case and stay off until it is
    // answered or closed.
    SetActiveAllButtons(false);
}

void ShopManager::Confirm() {
    // Diamonds may have been spent elsewhere since the question opened: count them again.
    currentDiamond = Prefs::GetInt(Career(Keys::kDiamond));
    // Nothing has been written yet, so falling short only swaps the popups: the question is hidden
    // and AskConfirmation, reading the balance again, decides what to show and keeps the buttons
    // off.
    if (currentDiamond < requiredDiamond) {
        menu::Hide(confirmationParent.Get());
        AskConfirmation();
        return;
    }
    currentCash = menu::AddToStoredInt(Career(Keys::kCash), cashToBuy);
    // The price is widened before its sign changes, so the negation cannot overflow an int. A
    // balance of 120 and a price of 50 store 70, while currentDiamond keeps the 120 from before
    // the payment.
    Prefs::SetInt(Career(Keys::kDiamond), engine::Mathf::AddSaturated(currentDiamond, -static_cast<long long>(requiredDiamond)));
    menu::Hide(confirmationParent.Get());
    SetActiveAllButtons(true);
    // Has to follow both writes, because the labels are read back from Prefs and not from
    // currentCash or currentDiamond.
    SetWalletValues();
}

void ShopManager::CloseConfirmation() {
    SetActiveAllButtons(true);
    menu::Hide(confirmationParent.Get());
}

void ShopManager::CloseNotEnoughDiamonds() {
    SetActiveAllButtons(true);
    menu::Hide(notEnoughDiamondParent.Get());
}

void ShopManager::SetActiveAllButtons(bool enabled) {
    for (i = 0; i < static_cast<int>(allButtons.size()); ++i) {
        menu::SetButtonEnabled(allButtons[static_cast<size_t>(i)].Get(), enabled);
    }
}

// ---- Closing the overlay ----------------------------------------------------------------------------------

KESTREL_REGISTER(CloseMarketButton) {
    KESTREL_METHODS(CloseMarketButton, OnClick, ManagerOf);
}

// The match is exact and case-sensitive. A further scene that shows the overlay needs a line here
// and a manager with a registered "CloseMarket" method; without the line OnClick returns silently.
std::string CloseMarketButton::ManagerOf(const std::string& sceneName) {
    if (sceneName == "MainGarage") return "MainGarageManager";
    if (sceneName == "TuningShop") return "TuningManager";
    if (sceneName == "Freeroam") return "MenuController";
    if (sceneName == "CarShop") return "CarShopManager";
    return {};
}

void CloseMarketButton::OnClick() {
    // Each scene's manager is reached by its registered name, so the overlay needs none of their code.
    const std::string type = ManagerOf(TheManager::currentScene);
    if (type.empty()) return;
    engine::Component* manager = menu::FindComponentByTypeName(type);
    if (!manager) {
        engine::Log::Warning("CloseMarketButton: no " + type + " in the scene \"" + TheManager::currentScene +
                             "\"");
        return;
    }
    manager->GetType().Call(manager, "CloseMarket", {});
}

// ---- Map markers ------------------------------------------------------------------------------------------

KESTREL_REGISTER(ShopIconSpawner) {
    KESTREL_FIELDS(ShopIconSpawner, iconNameToSpawn);
    KESTREL_METHODS(ShopIconSpawner, InstantiateIcon);
}

void ShopIconSpawner::Awake() {
    InstantiateIcon();
}

void ShopIconSpawner::InstantiateIcon() {
    const std::shared_ptr<engine::Prefab> icon = engine::AssetStore::LoadPrefab("Misc/" + iconNameToSpawn);
    if (!icon) return;  // the store has named the missing asset
    menu::InstantiateChild(*icon, transform()->GetPosition(), *transform());
}

KESTREL_REGISTER(ShopMapInfoButton) {
    KESTREL_FIELDS(ShopMapInfoButton, infoParent);
    KESTREL_METHODS(ShopMapInfoButton, OnClick);
}

void ShopMapInfoButton::OnClick() {
    engine::SceneObject* parent = infoParent.Get();
    if (!parent) return;
    // A parent without children has no popup to animate, but it is still activated below.
    engine::SceneObject* popup =
        parent->transform().ChildCount() > 0 ? parent->transform().GetChild(0)->gameObject() : nullptr;
    // Shrunk before the parent is activated, so the popup does not appear at full size ahead of
    // its tween.
    if (popup) popup->transform().SetLocalScale(engine::Vec3(0.1f));
    parent->SetActive(true);
    if (popup) {
        TheManager::AlphaTweener(popup);
        TheManager::ScaleTweener(popup);
    }
}

KESTREL_REGISTER(ShopEnterKeeper) {
    KESTREL_FIELDS(ShopEnterKeeper, button, title, shopIcon, descriptionLabel);
}

KESTREL_REGISTER(ShopTriggerProperties) {}
