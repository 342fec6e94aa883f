#pragma once

#include <string>
#include <vector>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventDelegate.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace widgets {

enum class TweenStyle { Once, Loop, PingPong };

// Base of the widget tweens: blends a property from `from` to `to` over `duration` seconds after
// `startDelay`, shaped by `animationCurve`, once, looping or back and forth. By default it runs on real
// time, so it animates while the game is paused or slowed. A tween plays while it is enabled; a
// finished "Once" tween disables itself after calling `onFinished` and the method `callWhenFinished`
// on `eventReceiver`.
class Tweener : public engine::Component {
    KESTREL_COMPONENT(Tweener, engine::Component)
public:
    TweenStyle style = TweenStyle::Once;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float duration = 1.0f;
    float startDelay = 0.0f;
    bool ignoreTimeScale = true;
    int tweenGroup = 0;
    std::vector<EventDelegate> onFinished;
    engine::Ref<engine::SceneObject> eventReceiver;
    std::string callWhenFinished;

    // Progress 0..1 (before the curve); writing it samples at once.
    float TweenFactor() const { return factor_; }
    void SetTweenFactor(float f);
    bool IsForward() const { return forward_; }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    // Back to the start of the current direction (the first value going forward), sampled now; the
    // start delay counts again.
    void ResetToBeginning();
    void Toggle();
    // Applies the value at a progress (the curve applied).
    void Sample(float factor, bool isFinished);

    void Start() override;
    void Update() override;

protected:
    virtual void OnUpdate(float blend, bool isFinished) = 0;

private:
    void Advance(float dt);
    float factor_ = 0.0f;
    bool forward_ = true;
    bool started_ = false;
    double startTime_ = 0.0;
};

// A tween of one kind of value: `from` and `to` are declared here once, and the value is blended on
// the straight line between them into Self::SetValue (a kind may blend its own way). Reflection sees
// each kind directly on the tweener base.
template <class Self, class V>
class TweenValue : public Tweener {
public:
    using Super = Tweener;
    static const engine::TypeInfo& StaticType() { return Tweener::StaticType(); }

    V from;
    V to;

protected:
    explicit TweenValue(V start) : from(start), to(start) {}
    void OnUpdate(float blend, bool) override {
        static_cast<Self*>(this)->SetValue(from + (to - from) * blend);
    }
};

// Alpha of the panel on its object, or of its widget when there is no panel.
class TweenAlpha : public TweenValue<TweenAlpha, float> {
    KESTREL_COMPONENT(TweenAlpha, TweenValue)
public:
    TweenAlpha() : TweenValue(1.0f) {}
    float Value() const;
    void SetValue(float alpha);
};

// Local position (or world position with worldSpace).
class TweenPosition : public TweenValue<TweenPosition, engine::Vec3> {
    KESTREL_COMPONENT(TweenPosition, TweenValue)
public:
    TweenPosition() : TweenValue(engine::Vec3(0.0f)) {}
    bool worldSpace = false;
    engine::Vec3 Value() const;
    void SetValue(engine::Vec3 v);
    void SetStartToCurrentValue() { from = Value(); }
    void SetEndToCurrentValue() { to = Value(); }
};

class TweenScale : public TweenValue<TweenScale, engine::Vec3> {
    KESTREL_COMPONENT(TweenScale, TweenValue)
public:
    TweenScale() : TweenValue(engine::Vec3(1.0f)) {}
    engine::Vec3 Value() const;
    void SetValue(engine::Vec3 v);
};

// Local Euler angles in degrees, blended angle by angle (or along the shortest turn with
// quaternionLerp).
class TweenRotation : public TweenValue<TweenRotation, engine::Vec3> {
    KESTREL_COMPONENT(TweenRotation, TweenValue)
public:
    TweenRotation() : TweenValue(engine::Vec3(0.0f)) {}
    bool quaternionLerp = false;
    engine::Quat Value() const;
    void SetValue(engine::Quat q);

protected:
    void OnUpdate(float blend, bool isFinished) override;
};

// Colour of the widget on its object.
class TweenColor : public TweenValue<TweenColor, engine::Color> {
    KESTREL_COMPONENT(TweenColor, TweenValue)
public:
    TweenColor() : TweenValue(engine::Color(1.0f)) {}
    engine::Color Value() const;
    void SetValue(engine::Color c);
};

}  // namespace widgets

namespace engine {
template <>
struct EnumNames<widgets::TweenStyle> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<widgets::TweenStyle, const char*>> Values() {
        using S = widgets::TweenStyle;
        return {{S::Once, "Once"}, {S::Loop, "Loop"}, {S::PingPong, "PingPong"}};
    }
};
}  // namespace engine
