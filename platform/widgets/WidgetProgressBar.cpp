/*
 * Keeps a bar's foreground and thumb in step with a value in 0..1. SetValue snaps the value,
 * redraws through ForceUpdate and then notifies; Update sends a value written straight into the
 * field down the same path, by comparing it with shown_, the value last drawn. ValueAt runs the
 * mapping backwards, from a screen point to a value, and the slider passes its result to SetValue
 * on a press or drag.
 */
#include "platform/widgets/WidgetProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetSprite.h"
#include "platform/widgets/WidgetSystem.h"

namespace widgets {

using namespace engine;

WidgetProgressBar* WidgetProgressBar::current = nullptr;

KESTREL_REGISTER(WidgetProgressBar) {
    KESTREL_FIELDS(WidgetProgressBar, foregroundWidget, backgroundWidget, thumb, value, numberOfSteps,
                   fillDirection, onChange);
    KESTREL_METHODS(WidgetProgressBar, SetValue, GetValue, ForceUpdate);
}

float WidgetProgressBar::Snap(float v) const {
    v = std::clamp(v, 0.0f, 1.0f);
    if (numberOfSteps > 1) {
        // The steps count both ends, so 5 steps make 4 intervals: 0.6 becomes round(2.4) / 4 =
        // 0.5.
        const float steps = static_cast<float>(numberOfSteps - 1);
        v = std::round(v * steps) / steps;
    }
    return v;
}

void WidgetProgressBar::Start() {
    value = Snap(value);
    ForceUpdate();
    // Set last, so that showing the first value notifies nobody.
    started_ = true;
}

void WidgetProgressBar::SetValue(float v) {
    v = Snap(v);
    // Compared before ForceUpdate overwrites shown_, and not against value, which Update passes in
    // already changed. A field set to 1.5 on a full bar goes back to 1 without a notification.
    const bool changed = v != shown_;
    value = v;
    ForceUpdate();
    if (changed && started_) Notify();
}

void WidgetProgressBar::Update() {
    // A value written straight into the field counts as a change too.
    if (started_ && value != shown_) SetValue(value);
}

void WidgetProgressBar::Notify() {
    // Restored afterwards, so a handler that changes another bar finds `current` pointing at its
    // own bar again.
    WidgetProgressBar* previous = current;
    current = this;
    EventDelegate::ExecuteAll(onChange);
    onValueChanged.Invoke(value);
    current = previous;
}

void WidgetProgressBar::ForceUpdate() {
    shown_ = value;
    const bool horizontal =
        fillDirection == BarDirection::LeftToRight || fillDirection == BarDirection::RightToLeft;
    const bool inverted =
        fillDirection == BarDirection::RightToLeft || fillDirection == BarDirection::TopToBottom;
    if (Widget* fg = foregroundWidget.Get()) {
        if (auto* sprite = dynamic_cast<WidgetSprite*>(fg); sprite && sprite->type == ImageType::Filled) {
            sprite->fillDirection = horizontal ? FillMethod::Horizontal : FillMethod::Vertical;
            sprite->invert = inverted;
            sprite->fillAmount = value;
        } else {
            // Recorded at the first resize only, because later the foreground's size is already
            // scaled by the value. A background's length takes precedence: 200 at value 0.25 gives
            // 50.
            if (fullLength_ < 0.0f) fullLength_ = horizontal ? fg->width : fg->height;
            float full = fullLength_;
            if (Widget* bg = backgroundWidget.Get()) full = horizontal ? bg->width : bg->height;
            (horizontal ? fg->width : fg->height) = full * value;
        }
    }
    if (SceneObject* th = thumb.Get()) {
        Widget* track = backgroundWidget ? backgroundWidget.Get() : foregroundWidget.Get();
        if (track && th->transform().Parent()) {
            const Rect r = track->LocalRect();
            // Measured from the left or bottom edge, so a right-to-left bar at 0.25 puts its thumb
            // at 0.75 of the track.
            const float t = inverted ? 1.0f - value : value;
            const Vec3 local = horizontal ? Vec3(r.x + r.width * t, r.Center().y, 0.0f)
                                          : Vec3(r.Center().x, r.y + r.height * t, 0.0f);
            // The point goes from the track's space through world space to the thumb's parent,
            // since the two may sit under different parents. The thumb keeps its own z.
            Vec3 p =
                th->transform().Parent()->InverseTransformPoint(track->transform()->TransformPoint(local));
            p.z = th->transform().GetLocalPosition().z;
            th->transform().SetLocalPosition(p);
        }
    }
}

float WidgetProgressBar::ValueAt(Vec2 screen) const {
    Widget* track = backgroundWidget ? backgroundWidget.Get() : foregroundWidget.Get();
    if (!track) return value;
    Vec2 local;
    // Without a usable point the current value comes back, so a slider stays where it is.
    if (!WidgetSystem::ScreenToLocal(*track->transform(), screen, local)) return value;
    Rect r = track->LocalRect();
    const bool horizontal =
        fillDirection == BarDirection::LeftToRight || fillDirection == BarDirection::RightToLeft;
    const bool inverted =
        fillDirection == BarDirection::RightToLeft || fillDirection == BarDirection::TopToBottom;
    if (track == foregroundWidget.Get() && fullLength_ > 0.0f) {
        // A resized foreground: measure against its full length.
        if (horizontal)
            r.width = fullLength_;
        else
            r.height = fullLength_;
    }
    // With a left edge of -100 and a length of 200, a touch at 50 gives 0.75, or 0.25 when
    // inverted. The lower limit on the length avoids dividing by zero.
    float t =
        horizontal ? (local.x - r.x) / std::max(r.width, 1e-6f) : (local.y - r.y) / std::max(r.height, 1e-6f);
    if (inverted) t = 1.0f - t;
    return std::clamp(t, 0.0f, 1.0f);
}

KESTREL_REGISTER(WidgetSlider) {
    KESTREL_METHODS(WidgetSlider, OnPress, OnDrag);
}

void WidgetSlider::Awake() {
    if (Widget* own = GetComponent<Widget>()) own->touchable = true;
}

void WidgetSlider::OnPress(bool isPressed) {
    // Only the press sets a value; the release leaves the last one.
    if (isPressed && IsActiveAndEnabled()) SetValue(ValueAt(WidgetSystem::LastTouchPosition()));
}

void WidgetSlider::OnDrag(Vec2) {
    // The value comes from the touch position and not from summed deltas, so the thumb can't drift
    // away from the finger.
    if (IsActiveAndEnabled()) SetValue(ValueAt(WidgetSystem::LastTouchPosition()));
}

}  // namespace widgets
