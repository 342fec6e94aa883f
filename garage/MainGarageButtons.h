#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace widgets {
class WidgetLabel;
class WidgetTexture;
}  // namespace widgets
class MainGarageManager;

// The hub's small button and holder components. Clicks arrive as the widget message "OnClick".

// On each carousel entry: the entry's name ("DRIVE", "GARAGE", "BANK", "CAREERS").
class MainGarageButtonProperties : public engine::Component {
    KESTREL_COMPONENT(MainGarageButtonProperties, engine::Component)
public:
    std::string buttonName;
};

// On each carousel arrow: one step right or left.
class MainGarageArrowsButton : public engine::Component {
    KESTREL_COMPONENT(MainGarageArrowsButton, engine::Component)
public:
    bool right = false;
    engine::Ref<MainGarageManager> mgm;
    void OnClick();
};

// A help button: shows its explanation.
class QuestionMarkButton : public engine::Component {
    KESTREL_COMPONENT(QuestionMarkButton, engine::Component)
public:
    std::string explanation;
    engine::Ref<engine::SceneObject> questionParent;
    engine::Ref<widgets::WidgetLabel> questionLabel;
    void OnClick();
};

// Quits the application.
class QuitGameButton : public engine::Component {
    KESTREL_COMPONENT(QuitGameButton, engine::Component)
public:
    void OnClick();
};

// Marks the look button; the scene binds its click to MainGarageManager::LookButton.
class LookButton : public engine::Component {
    KESTREL_COMPONENT(LookButton, engine::Component)
};

// Holder of the top bar's widgets; no behaviour.
class UpBarKeeper : public engine::Component {
    KESTREL_COMPONENT(UpBarKeeper, engine::Component)
public:
    engine::Ref<widgets::WidgetLabel> cashLabel, XPLabel, diamondLabel, title, leagueNumber;
    engine::Ref<widgets::WidgetTexture> leagueTexture;
};

// One row of the career list ("MenuObjects/CareerButton"): a click on another career's row asks to
// switch to it.
class SwitchCareerButton : public engine::Component {
    KESTREL_COMPONENT(SwitchCareerButton, engine::Component)
public:
    std::string careerName;
    engine::Ref<widgets::WidgetLabel> playerNameLabel;
    engine::Ref<engine::SceneObject> switchSprite, currentSprite;
    void OnClick();
};

// The yes button of the switch confirmation: runs the switch on its own component.
class SwitchCareerYesButton : public engine::Component {
    KESTREL_COMPONENT(SwitchCareerYesButton, engine::Component)
public:
    std::string careerName;  // not read
    engine::Ref<MainGarageManager> mgm;
    void OnClick();
};

// On each garage arrow: one browse step.
class CarGarageArrowsButton : public engine::Component {
    KESTREL_COMPONENT(CarGarageArrowsButton, engine::Component)
public:
    engine::Ref<MainGarageManager> mgm;
    bool right = false;
    bool left = false;
    void OnClick();
};

// Shows or hides an object (its own when target is none) for close controls and tween ends of the
// menus' scene data.
class ActiveSwitch : public engine::Component {
    KESTREL_COMPONENT(ActiveSwitch, engine::Component)
public:
    engine::Ref<engine::SceneObject> target;
    void Show();
    void Hide();
};
