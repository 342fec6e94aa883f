/*
 * Turns press and hover messages into a state, and the state into a colour faded onto the target
 * widget. SetState and SetButtonEnabled store the state and go through UpdateColor, which either
 * writes the colour at once or records a fade that Update advances frame by frame. Awake has to
 * come before Start, since it may replace the default colour that Start records and paints. The
 * trigger component keeps no state and passes messages on to its delegate lists.
 */
#include "platform/widgets/WidgetButton.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/widgets/Widget.h"

namespace widgets {

using namespace engine;

WidgetButton* WidgetButton::current = nullptr;

KESTREL_REGISTER(WidgetButton) {
    KESTREL_FIELDS(WidgetButton, tweenTarget, defaultColor, hover, pressed, disabledColor, duration,
                   isEnabled, takeDefaultColorFromTarget, onClick);
    KESTREL_METHODS(WidgetButton, SetButtonEnabled, SetDefaultColor, UpdateColor, OnPress, OnHover, OnClick);
}

Widget* WidgetButton::TargetWidget() const {
    SceneObject* o = tweenTarget ? tweenTarget.Get() : gameObject();
    return o ? o->GetComponent<Widget>() : nullptr;
}

Color WidgetButton::StateColor(State s) const {
    switch (s) {
        case State::Hover:
            return hover;
        case State::Pressed:
            return pressed;
        case State::Disabled:
            return disabledColor;
        default:
            return defaultColor;
    }
}

void WidgetButton::Awake() {
    // Read before Start paints the target, since afterwards the widget would hold the button's own
    // state colour.
    if (takeDefaultColorFromTarget) {
        if (Widget* w = TargetWidget()) defaultColor = w->color;
    }
    if (Widget* own = GetComponent<Widget>()) own->touchable = isEnabled;
}

void WidgetButton::Start() {
    // The applied copies match the fields from here on, so Update reacts only to later writes.
    appliedEnabled_ = isEnabled;
    appliedDefault_ = defaultColor;
    state_ = isEnabled ? State::Normal : State::Disabled;
    UpdateColor(true);
}

void WidgetButton::SetButtonEnabled(bool enabled) {
    isEnabled = enabled;
    // Recorded so that Update doesn't take this change for a direct field write and apply it
    // again.
    appliedEnabled_ = enabled;
    if (Widget* own = GetComponent<Widget>()) own->touchable = enabled;
    SetState(enabled ? State::Normal : State::Disabled, false);
}

void WidgetButton::SetDefaultColor(Color color) {
    defaultColor = color;
    appliedDefault_ = color;
    if (state_ == State::Normal) UpdateColor(false);
}

void WidgetButton::SetState(State state, bool instant) {
    state_ = state;
    UpdateColor(instant);
}

void WidgetButton::UpdateColor(bool instant) {
    Widget* w = TargetWidget();
    if (!w) return;
    const Color target = StateColor(state_);
    if (instant || duration <= 0.0f) {
        w->color = target;
        fading_ = false;
        return;
    }
    // Starts from the colour now shown, not that of the former state, so a fade interrupted
    // halfway turns without a jump.
    fromColor_ = w->color;
    toColor_ = target;
    fadeTime_ = 0.0f;
    fading_ = true;
}

void WidgetButton::Update() {
    // Scene code may write the fields directly; follow them.
    if (isEnabled != appliedEnabled_) SetButtonEnabled(isEnabled);
    if (defaultColor != appliedDefault_) SetDefaultColor(defaultColor);
    if (!fading_) return;
    Widget* w = TargetWidget();
    if (!w) {
        fading_ = false;
        return;
    }
    fadeTime_ += Time::UnscaledDeltaTime();
    // With a duration of 0.2 and 0.05 seconds elapsed, t is 0.25, so a fade from 1.0 to 0.72 shows
    // 0.93. The clamp makes a long frame land on the end colour.
    const float t = std::clamp(fadeTime_ / duration, 0.0f, 1.0f);
    w->color = glm::mix(fromColor_, toColor_, t);
    if (t >= 1.0f) fading_ = false;
}

void WidgetButton::OnPress(bool isPressed) {
    if (!isEnabled) return;
    SetState(isPressed ? State::Pressed : State::Normal, false);
}

void WidgetButton::OnHover(bool isOver) {
    // A press outranks hovering: until the release sets the state to normal, hover messages don't
    // change the colour.
    if (!isEnabled || state_ == State::Pressed) return;
    SetState(isOver ? State::Hover : State::Normal, false);
}

void WidgetButton::OnClick() {
    if (!isEnabled || !IsActiveAndEnabled()) return;
    // Saved and put back because a handler may click another button; after that inner click
    // `current` names this one again.
    WidgetButton* previous = current;
    current = this;
    EventDelegate::ExecuteAll(onClick);
    current = previous;
}

KESTREL_REGISTER(WidgetEventTrigger) {
    KESTREL_FIELDS(WidgetEventTrigger, onPress, onRelease, onClick, onDragStart, onDrag, onDragEnd,
                   onHoverOver, onHoverOut);
    KESTREL_METHODS(WidgetEventTrigger, OnPress, OnClick, OnDragStart, OnDrag, OnDragEnd, OnHover);
}

void WidgetEventTrigger::OnPress(bool isPressed) {
    // One message serves two lists: true runs onPress, false runs onRelease.
    if (IsActiveAndEnabled()) EventDelegate::ExecuteAll(isPressed ? onPress : onRelease);
}
void WidgetEventTrigger::OnClick() {
    if (IsActiveAndEnabled()) EventDelegate::ExecuteAll(onClick);
}
void WidgetEventTrigger::OnDragStart() {
    if (IsActiveAndEnabled()) EventDelegate::ExecuteAll(onDragStart);
}
void WidgetEventTrigger::OnDrag(Vec2) {
    if (IsActiveAndEnabled()) EventDelegate::ExecuteAll(onDrag);
}
void WidgetEventTrigger::OnDragEnd() {
    if (IsActiveAndEnabled()) EventDelegate::ExecuteAll(onDragEnd);
}
void WidgetEventTrigger::OnHover(bool isOver) {
    if (IsActiveAndEnabled()) EventDelegate::ExecuteAll(isOver ? onHoverOver : onHoverOut);
}

}  // namespace widgets
