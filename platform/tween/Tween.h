#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Json.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Easing.h"

namespace tween {

enum class LoopType { None, Loop, PingPong };

// How a tween runs. `time` is its length in seconds (one way, for loops); `delay` waits first. With
// `ignoreTimeScale` it runs on real time. At the end of a tween without a loop, `onComplete` is called by
// name (with `onCompleteParams`) on `onCompleteTarget` (the tweened object when none), then
// `onCompleteCallback`.
struct TweenArgs {
    float time = 1.0f;
    float delay = 0.0f;
    EaseType ease = EaseType::EaseOutExpo;
    LoopType loop = LoopType::None;
    bool isLocal = false;  // local position or rotation instead of world
    bool ignoreTimeScale = false;
    std::string name;  // for Stop by name
    std::string onComplete;
    engine::Ref<engine::SceneObject> onCompleteTarget;
    std::vector<engine::Json> onCompleteParams;
    std::function<void()> onCompleteCallback;
};

enum class TweenKind { Move, Rotate, Scale };

// One running tween, a component on the tweened object; it removes itself when done. A new tween of
// the same kind on the same object replaces it, so two never fight over one property.
class TweenMotion : public engine::Component {
    KESTREL_COMPONENT(TweenMotion, engine::Component)
public:
    TweenKind kind = TweenKind::Move;
    TweenArgs args;
    engine::Vec3 target{0.0f};
    bool relative = false;  // target is an amount to add (moves, rotations) or multiply (scales) by

    bool Running() const { return started_; }
    // Progress 0..1 of the current pass.
    float Progress() const { return percent_; }

    void Update() override;
    // Starts the tween's clock (done when it is made).
    void Arm();

private:
    void Begin();
    void Apply(float blend);
    void Finish();
    bool started_ = false;
    bool done_ = false;
    double waitUntil_ = -1.0;
    float percent_ = 0.0f;
    bool reverse_ = false;
    engine::Vec3 from_{0.0f}, to_{0.0f};
};

// Moves, turns and scales objects over time with easing.
class Tween {
public:
    // Position (world, or local with isLocal) to a point, or by an offset.
    static TweenMotion* MoveTo(engine::SceneObject* object, engine::Vec3 position, const TweenArgs& args);
    static TweenMotion* MoveBy(engine::SceneObject* object, engine::Vec3 offset, const TweenArgs& args);
    // Euler angles in degrees (world, or local with isLocal) to a rotation along the shortest turn of
    // each angle, or by an amount of degrees.
    static TweenMotion* RotateTo(engine::SceneObject* object, engine::Vec3 euler, const TweenArgs& args);
    static TweenMotion* RotateBy(engine::SceneObject* object, engine::Vec3 degrees, const TweenArgs& args);
    // Local scale to a value, or by a factor per axis.
    static TweenMotion* ScaleTo(engine::SceneObject* object, engine::Vec3 scale, const TweenArgs& args);
    static TweenMotion* ScaleBy(engine::SceneObject* object, engine::Vec3 factor, const TweenArgs& args);

    // Stops the tweens of an object (those of a kind, or of a name); they keep the value reached.
    static void Stop(engine::SceneObject* object);
    static void Stop(engine::SceneObject* object, TweenKind kind);
    static void StopByName(engine::SceneObject* object, const std::string& name);
    static int Count(engine::SceneObject* object);
};

}  // namespace tween
