/*
 * Moves a progress value between 0 and 1 over time and hands it, shaped by the curve, to a derived
 * tween that writes it to a panel, widget or transform. Start and Update both go through Advance,
 * which handles delay, step, wrap-around and finish; Sample then calls the virtual OnUpdate.
 * Progress and direction persist between calls, so a tween can be turned round midway.
 */
#include "platform/widgets/Tweener.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetPanel.h"

namespace widgets {

using namespace engine;

KESTREL_REGISTER(Tweener) {
    KESTREL_FIELDS(Tweener, style, animationCurve, duration, startDelay, ignoreTimeScale, tweenGroup,
                   onFinished, eventReceiver, callWhenFinished);
    KESTREL_METHODS(Tweener, PlayForward, PlayReverse, ResetToBeginning, Toggle, TweenFactor, SetTweenFactor);
}

void Tweener::SetTweenFactor(float f) {
    factor_ = std::clamp(f, 0.0f, 1.0f);
    Sample(factor_, false);
}

// Clearing `started_` makes the next Advance count the delay again and, for Once, rewind. A tween
// that finished at 1 and is now reversed keeps the flag, so it runs back from 1 without a new
// delay.
void Tweener::Play(bool forward) {
    forward_ = forward;
    SetEnabled(true);
    // A tween played again after finishing starts over from the far end of its new direction.
    if (started_ && ((forward_ && factor_ >= 1.0f) || (!forward_ && factor_ <= 0.0f))) started_ = false;
}

void Tweener::ResetToBeginning() {
    started_ = false;
    factor_ = forward_ ? 0.0f : 1.0f;
    Sample(factor_, false);
}

void Tweener::Toggle() {
    forward_ = !forward_;
    SetEnabled(true);
}

// Leaves `factor_` alone. A curve without keys counts as linear; the curve's result is not
// clamped, so it may overshoot.
void Tweener::Sample(float factor, bool isFinished) {
    const float f = std::clamp(factor, 0.0f, 1.0f);
    OnUpdate(animationCurve.Length() > 0 ? animationCurve.Evaluate(f) : f, isFinished);
}

// The zero step fixes the start time and, with no delay, shows the first value before any time is
// added.
void Tweener::Start() {
    Advance(0.0f);
}

void Tweener::Update() {
    Advance(ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void Tweener::Advance(float dt) {
    const double now = ignoreTimeScale ? Time::UnscaledTimePrecise() : Time::NowPrecise();
    if (!started_) {
        started_ = true;
        startTime_ = now + startDelay;
        if (forward_ && factor_ >= 1.0f && style == TweenStyle::Once) factor_ = 0.0f;
        if (!forward_ && factor_ <= 0.0f && style == TweenStyle::Once) factor_ = 1.0f;
        dt = 0.0f;
    }
    if (now < startTime_) return;
    // The frame the delay runs out in only counts from that moment.
    dt = std::min(dt, static_cast<float>(now - startTime_));
    // With duration 0.5, a dt of 0.02 moves 0.04; a duration of zero or less covers the whole way
    // in one step.
    const float step = duration > 0.0f ? dt / duration : 1.0f;
    factor_ += forward_ ? step : -step;

    switch (style) {
        case TweenStyle::Loop:
            // Carries the overshoot into the next round: 1.25 becomes 0.25, and -0.25 becomes
            // 0.75.
            if (factor_ > 1.0f) factor_ -= std::floor(factor_);
            if (factor_ < 0.0f) factor_ += std::ceil(-factor_);
            break;
        case TweenStyle::PingPong:
            // Reflects at the ends: 1.2 becomes 0.8 heading back, and -0.2 becomes 0.2 heading
            // forward.
            if (factor_ > 1.0f) {
                factor_ = 1.0f - (factor_ - std::floor(factor_));
                forward_ = !forward_;
            } else if (factor_ < 0.0f) {
                factor_ = -factor_ - std::floor(-factor_);
                forward_ = !forward_;
            }
            break;
        case TweenStyle::Once:
            break;
    }

    // Only the end in the current direction counts: with a positive duration, a forward tween at 0
    // has merely begun.
    const bool done = style == TweenStyle::Once && (duration <= 0.0f || factor_ >= 1.0f || factor_ <= 0.0f) &&
                      (forward_ ? factor_ >= 1.0f || duration <= 0.0f : factor_ <= 0.0f || duration <= 0.0f);
    if (done) {
        factor_ = forward_ ? 1.0f : 0.0f;
        Sample(factor_, true);
        // Disabled before the callbacks, so one that plays this tween again is not undone.
        SetEnabled(false);
        EventDelegate::ExecuteAll(onFinished);
        if (SceneObject* r = eventReceiver.Get(); r && !callWhenFinished.empty()) {
            r->SendMessage(callWhenFinished, {}, MessageOptions::RequireReceiver);
        }
        return;
    }
    Sample(factor_, false);
}

// ---- alpha ----

KESTREL_REGISTER(TweenAlpha) {
    KESTREL_FIELDS(TweenAlpha, from, to);
}

float TweenAlpha::Value() const {
    if (auto* p = GetComponent<WidgetPanel>()) return p->alpha;
    if (auto* w = GetComponent<WidgetRect>()) return w->GetAlpha();
    return 1.0f;
}

// Looks for the panel first, as Value does, so both use the same alpha; with neither component
// nothing happens.
void TweenAlpha::SetValue(float alpha) {
    if (auto* p = GetComponent<WidgetPanel>())
        p->alpha = alpha;
    else if (auto* w = GetComponent<WidgetRect>())
        w->SetAlpha(alpha);
}

// ---- position ----

KESTREL_REGISTER(TweenPosition) {
    KESTREL_FIELDS(TweenPosition, from, to, worldSpace);
}

Vec3 TweenPosition::Value() const {
    return worldSpace ? transform()->GetPosition() : transform()->GetLocalPosition();
}

void TweenPosition::SetValue(Vec3 v) {
    if (worldSpace)
        transform()->SetPosition(v);
    else
        transform()->SetLocalPosition(v);
}

// ---- scale ----

KESTREL_REGISTER(TweenScale) {
    KESTREL_FIELDS(TweenScale, from, to);
}

Vec3 TweenScale::Value() const {
    return transform()->GetLocalScale();
}
void TweenScale::SetValue(Vec3 v) {
    transform()->SetLocalScale(v);
}

// ---- rotation ----

KESTREL_REGISTER(TweenRotation) {
    KESTREL_FIELDS(TweenRotation, from, to, quaternionLerp);
}

Quat TweenRotation::Value() const {
    return transform()->GetLocalRotation();
}
void TweenRotation::SetValue(Quat q) {
    transform()->SetLocalRotation(q);
}

// Overridden because `from` and `to` are angles while SetValue takes a quaternion. From 0 to 270
// degrees about one axis, halfway is 135 angle by angle, but -45 by slerp, which takes the short
// way.
void TweenRotation::OnUpdate(float blend, bool) {
    if (quaternionLerp) {
        SetValue(glm::slerp(QuatOps::Euler(from), QuatOps::Euler(to), blend));
    } else {
        SetValue(QuatOps::Euler(from + (to - from) * blend));
    }
}

// ---- colour ----

KESTREL_REGISTER(TweenColor) {
    KESTREL_FIELDS(TweenColor, from, to);
}

Color TweenColor::Value() const {
    if (auto* w = GetComponent<Widget>()) return w->color;
    return Color(1.0f);
}

// Writes alpha too, so a TweenAlpha driving the same widget's alpha would compete with it.
void TweenColor::SetValue(Color c) {
    if (auto* w = GetComponent<Widget>()) w->color = c;
}

}  // namespace widgets
