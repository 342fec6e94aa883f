#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace widgets {
class WidgetButton;
class WidgetLabel;
class WidgetTexture;
}  // namespace widgets
class SceneOpenerButton;

// The bank of the market overlay "MenuObjects/MarketParent": shows the career's cash and diamonds and
// exchanges `requiredDiamond` diamonds for `cashToBuy` cash after a confirmation. It registers itself
// as TheManager::shopManager when created.
class ShopManager : public engine::Component {
    KESTREL_COMPONENT(ShopManager, engine::Component)
public:
    int currentCash = 0;     // read when the exchange is confirmed
    int currentDiamond = 0;  // read when the exchange is asked for
    engine::Ref<engine::SceneObject> notEnoughDiamondParent, notEnoughDiamondPivot, confirmationParent;
    int requiredDiamond = 0;  // overlay data
    std::vector<engine::Ref<widgets::WidgetButton>> allButtons;
    int i = 0;
    engine::Ref<widgets::WidgetLabel> confirmationLabel;
    int cashToBuy = 0;  // overlay data
    engine::Ref<widgets::WidgetLabel> cashLabel, diamondLabel;
    // The backdrop; free roam moves it under its own map while the overlay is open there.
    engine::Ref<engine::SceneObject> background;

    void Awake() override;
    void OnEnable() override;

    void SetWalletValues();
    void AskConfirmation();
    void Confirm();
    void CloseConfirmation();
    void CloseNotEnoughDiamonds();
    void SetActiveAllButtons(bool enabled);
};

// The overlay's close control: hands the closing to the manager of the current scene.
class CloseMarketButton : public engine::Component {
    KESTREL_COMPONENT(CloseMarketButton, engine::Component)
public:
    void OnClick();
    // The manager type whose CloseMarket closes the overlay in a scene; empty for other scenes.
    static std::string ManagerOf(const std::string& sceneName);
};

// A map marker: the icon "Misc/" + iconNameToSpawn at its own position when created.
class ShopIconSpawner : public engine::Component {
    KESTREL_COMPONENT(ShopIconSpawner, engine::Component)
public:
    std::string iconNameToSpawn;
    void Awake() override;
    void InstantiateIcon();
};

// A map marker's info button: the popup (first child of infoParent) grows in from a tenth of its size.
class ShopMapInfoButton : public engine::Component {
    KESTREL_COMPONENT(ShopMapInfoButton, engine::Component)
public:
    engine::Ref<engine::SceneObject> infoParent;
    void OnClick();
};

// Data of a shop entrance's prompt; no code reads it.
class ShopEnterKeeper : public engine::Component {
    KESTREL_COMPONENT(ShopEnterKeeper, engine::Component)
public:
    engine::Ref<SceneOpenerButton> button;
    engine::Ref<widgets::WidgetLabel> title;
    engine::Ref<widgets::WidgetTexture> shopIcon;
    engine::Ref<widgets::WidgetLabel> descriptionLabel;
};

// Marks a shop trigger; no behaviour.
class ShopTriggerProperties : public engine::Component {
    KESTREL_COMPONENT(ShopTriggerProperties, engine::Component)
};
