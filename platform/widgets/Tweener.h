#pragma once

#include <string>
#include <vector>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/EventDelegate.h"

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

// Alpha of the panel on its object, or of its widget when there is no panel.
class TweenAlpha : public Tweener {
    KESTREL_COMPONENT(TweenAlpha, Tweener)
public:
    float from = 1.0f;
    float to = 1.0f;
    float Value() const;
    void SetValue(float alpha);

protected:
    void OnUpdate(float blend, bool isFinished) override;
};

// Local position (or world position with worldSpace).
class TweenPosition : public Tweener {
    KESTREL_COMPONENT(TweenPosition, Tweener)
public:
    engine::Vec3 from{0.0f};
    engine::Vec3 to{0.0f};
    bool worldSpace = false;
    engine::Vec3 Value() const;
    void SetValue(engine::Vec3 v);
    void SetStartToCurrentValue() { from = Value(); }
    void SetEndToCurrentValue() { to = Value(); }

protected:
    void OnUpdate(float blend, bool isFinished) override;
};

class TweenScale : public Tweener {
    KESTREL_COMPONENT(TweenScale, Tweener)
public:
    engine::Vec3 from{1.0f};
    engine::Vec3 to{1.0f};
    engine::Vec3 Value() const;
    void SetValue(engine::Vec3 v);

protected:
    void OnUpdate(float blend, bool isFinished) override;
};

// Local Euler angles in degrees, blended angle by angle (or along the shortest turn with
// quaternionLerp).
class TweenRotation : public Tweener {
    KESTREL_COMPONENT(TweenRotation, Tweener)
public:
    engine::Vec3 from{0.0f};
    engine::Vec3 to{0.0f};
    bool quaternionLerp = false;
    engine::Quat Value() const;
    void SetValue(engine::Quat q);

protected:
    void OnUpdate(float blend, bool isFinished) override;
};

// Colour of the widget on its object.
class TweenColor : public Tweener {
    KESTREL_COMPONENT(TweenColor, Tweener)
public:
    engine::Color from{1.0f};
    engine::Color to{1.0f};
    engine::Color Value() const;
    void SetValue(engine::Color c);

protected:
    void OnUpdate(float blend, bool isFinished) override;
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
