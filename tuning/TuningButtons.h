#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

class TuningManager;

// The small buttons of the tuning shop's menus. Each forwards to the scene's manager, which keeps all
// state.

// A carousel arrow of the main menu.
class TuningMainArrowsButton : public engine::Component {
    KESTREL_COMPONENT(TuningMainArrowsButton, engine::Component)
public:
    bool right = false;
    engine::Ref<TuningManager> tm;
    void OnClick();
};

// An entry of an item list: its name and its index in the list. Releasing a swipe makes the entry that
// the strip snapped to the centred one, a frame later.
class BodyPartsButton : public engine::Component {
    KESTREL_COMPONENT(BodyPartsButton, engine::Component)
public:
    engine::Ref<TuningManager> tuningManager;
    std::string partsNameLocal;
    int buttonNo = 0;
    void OnPress(bool pressing);

private:
    engine::Routine FollowCentre();
};

// The arrows that step the centred entry of the shown list.
class BodyPartsArrowsButton : public engine::Component {
    KESTREL_COMPONENT(BodyPartsArrowsButton, engine::Component)
public:
    engine::Ref<TuningManager> tuningManager;
    bool right = false;
    bool left = false;
    void OnClick();
};

// The select button: opens the centred entry.
class SelectTuningButton : public engine::Component {
    KESTREL_COMPONENT(SelectTuningButton, engine::Component)
public:
    engine::Ref<TuningManager> tuningManager;
    void OnClick();
};

// A variant step arrow of the install view.
class PartSelector : public engine::Component {
    KESTREL_COMPONENT(PartSelector, engine::Component)
public:
    engine::Ref<TuningManager> tuningManager;
    bool arrayUp = false;    // to the next variant
    bool arrayDown = false;  // to the previous one
    void OnClick();
};

// One row of the performance package list ("MenuObjects/PerformancePackage").
namespace widgets {
class WidgetLabel;
}
class PerformancePackageProperties : public engine::Component {
    KESTREL_COMPONENT(PerformancePackageProperties, engine::Component)
public:
    engine::Ref<widgets::WidgetLabel> packageNumberLabel, packageNameLabel;
    engine::Ref<engine::SceneObject> lockedParent, installedParent;
};
