#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/EventDelegate.h"

namespace widgets {

class Widget;

// A button: colours its target widget by state (normal, hover, pressed, disabled), and on a click
// calls the methods listed in `onClick`. The press, click and drag messages reach every component of
// its object as well. A disabled button takes no touches.
class WidgetButton : public engine::Component {
    KESTREL_COMPONENT(WidgetButton, engine::Component)
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    engine::Ref<engine::SceneObject> tweenTarget;  // whose widget is coloured; none: this object
    engine::Color defaultColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color hover{0.88f, 0.88f, 0.88f, 1.0f};
    engine::Color pressed{0.72f, 0.72f, 0.72f, 1.0f};
    engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    float duration = 0.2f;  // seconds of real time for a colour change
    bool isEnabled = true;
    bool takeDefaultColorFromTarget = false;  // the target's colour at start becomes the default
    std::vector<EventDelegate> onClick;

    // The button whose click is being handled, during its onClick calls.
    static WidgetButton* current;

    void SetButtonEnabled(bool enabled);
    void SetDefaultColor(engine::Color color);
    State GetState() const { return state_; }
    void SetState(State state, bool instant);
    // Colours the target for the current state (now, or over `duration`).
    void UpdateColor(bool instant);
    Widget* TargetWidget() const;

    void OnPress(bool isPressed);
    void OnHover(bool isOver);
    void OnClick();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Color StateColor(State s) const;
    State state_ = State::Normal;
    bool appliedEnabled_ = true;
    engine::Color appliedDefault_{1.0f};
    engine::Color fromColor_{1.0f}, toColor_{1.0f};
    float fadeTime_ = 0.0f;
    bool fading_ = false;
};

// Calls lists of methods on the touch messages of its object.
class WidgetEventTrigger : public engine::Component {
    KESTREL_COMPONENT(WidgetEventTrigger, engine::Component)
public:
    std::vector<EventDelegate> onPress, onRelease, onClick, onDragStart, onDrag, onDragEnd, onHoverOver, onHoverOut;

    void OnPress(bool isPressed);
    void OnClick();
    void OnDragStart();
    void OnDrag(engine::Vec2 delta);
    void OnDragEnd();
    void OnHover(bool isOver);
};

}  // namespace widgets
