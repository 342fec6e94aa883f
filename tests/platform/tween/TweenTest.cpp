/*
 * Runs tweens on scene objects over simulated time and compares the transforms with the values the
 * easing curves give. A tween is started by a static call with a TweenArgs and belongs to its
 * object, where it can be counted, stopped or replaced. The tests read values both part of the way
 * and after the end, because the path matters as well as the target.
 */
#include <gtest/gtest.h>

#include "platform/engine/testing/LifecycleProbe.h"
#include "platform/tween/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using tween::EaseType;
using tween::LoopType;
using tween::Tween;
using tween::TweenArgs;

namespace {
TweenArgs Args(float time, EaseType ease = EaseType::Linear) {
    TweenArgs a;
    a.time = time;
    a.ease = ease;
    return a;
}
}  // namespace

TEST_F(EngineTest, MoveRotateAndScaleReachTheirTargetsWithTheirEase) {
    SceneObject* parent = SceneObject::Create("Holder");
    // The holder stands off the origin so that local and world positions differ: a local move to x
    // = 0 must leave the world x at 10.
    parent->transform().SetPosition({10, 0, 0});
    SceneObject* o = SceneObject::Create("Camera");
    o->transform().SetParent(&parent->transform(), false);
    TweenArgs local = Args(1.0f, EaseType::EaseInOutCubic);
    local.isLocal = true;
    Tween::MoveTo(o, {0, 0.2f, -5}, local);
    Tween::RotateTo(o, {5, -140, 0}, Args(1.0f, EaseType::EaseInOutCubic));
    Tween::ScaleBy(o, {2, 2, 2}, Args(0.5f));
    Seconds(0.25f);
    // Cubic in-out a quarter of the way: 1/16 of the distance.
    EXPECT_NEAR(o->transform().GetLocalPosition().z, -5.0f / 16.0f, 0.05f);
    // ScaleBy multiplies, so the target is 2; linear and half way through its 0.5 s, the scale is
    // 1 + 0.5 = 1.5.
    EXPECT_NEAR(o->transform().GetLocalScale().x, 1.5f, 0.05f);
    Seconds(1.0f);
    EXPECT_NEAR(o->transform().GetLocalPosition().z, -5.0f, 1e-4f);
    EXPECT_NEAR(o->transform().GetPosition().x, 10.0f, 1e-4f);
    // -140 degrees reads back as 220; reached the short way round.
    EXPECT_NEAR(o->transform().GetEulerAngles().y, 220.0f, 1e-3f);
    EXPECT_NEAR(o->transform().GetEulerAngles().x, 5.0f, 1e-3f);
    EXPECT_EQ(o->transform().GetLocalScale(), Vec3(2.0f));
    // Finished tweens are removed from the object.
    EXPECT_EQ(Tween::Count(o), 0);
}

TEST_F(EngineTest, RotateByTurnsTheWholeAmountAndPingPongComesBack) {
    SceneObject* o = SceneObject::Create("Hammer");
    TweenArgs a = Args(1.0f, EaseType::EaseInOutQuad);
    a.loop = LoopType::PingPong;
    a.isLocal = true;
    // The amount is turned in full. Going to the same angle the short way would be -90 degrees and
    // pass through other values.
    Tween::RotateBy(o, {0, 0, 270}, a);
    Seconds(1.0f);
    EXPECT_NEAR(o->transform().GetLocalEulerAngles().z, 270.0f, 0.5f);
    Seconds(1.0f);
    EXPECT_NEAR(o->transform().GetLocalEulerAngles().z, 0.0f, 0.5f);
    Seconds(0.5f);
    // The third leg runs outward again, and quad in-out is at one half at mid-time: 270 / 2 = 135.
    EXPECT_NEAR(o->transform().GetLocalEulerAngles().z, 135.0f, 1.0f);
    EXPECT_EQ(Tween::Count(o), 1);
    // Stopping leaves the object where it is; it neither finishes the leg nor goes back to the
    // start.
    Tween::Stop(o);
    EXPECT_EQ(Tween::Count(o), 0);
    const float held = o->transform().GetLocalEulerAngles().z;
    Seconds(0.5f);
    EXPECT_EQ(o->transform().GetLocalEulerAngles().z, held);
}

TEST_F(EngineTest, DelayIgnoreTimeScaleAndCompletionByName) {
    SceneObject* o = SceneObject::Create("Pedal");
    auto* probe = o->AddComponent<LifecycleProbe>();
    TweenArgs a = Args(0.1f, EaseType::EaseInQuad);
    // The delay and the 0.1 s run end at 0.3 s. The checks fall at 0.15 s, still waiting, and at
    // 0.35 s, finished.
    a.delay = 0.2f;
    a.ignoreTimeScale = true;
    a.isLocal = true;
    // The name reaches the probe on the same object with 5 as its argument, and the callback runs
    // as well as the named call.
    a.onComplete = "Ping";
    a.onCompleteParams = {Json(5)};
    bool called = false;
    a.onCompleteCallback = [&] { called = true; };
    // At scale 0 the tween can advance by unscaled time alone.
    Time::SetTimeScale(0.0f);
    Tween::RotateTo(o, {40, 0, 0}, a);
    Seconds(0.15f);
    EXPECT_NEAR(o->transform().GetLocalEulerAngles().x, 0.0f, 1e-4f);
    Seconds(0.2f);
    Time::SetTimeScale(1.0f);
    EXPECT_NEAR(o->transform().GetLocalEulerAngles().x, 40.0f, 1e-3f);
    EXPECT_EQ(probe->pings, 5);
    EXPECT_TRUE(called);

    // Scaled time stands still at time scale 0.
    TweenArgs scaled = Args(0.1f);
    scaled.isLocal = true;
    Time::SetTimeScale(0.0f);
    Tween::MoveTo(o, {1, 0, 0}, scaled);
    Seconds(0.5f);
    EXPECT_EQ(o->transform().GetLocalPosition(), Vec3(0.0f));
    Time::SetTimeScale(1.0f);
}

TEST_F(EngineTest, ANewTweenOfTheSameKindReplacesTheOldOne) {
    SceneObject* o = SceneObject::Create("Gas");
    TweenArgs a = Args(0.1f, EaseType::EaseInQuad);
    a.isLocal = true;
    Tween::RotateTo(o, {40, 0, 0}, a);  // press
    Frames(2);
    // The press is still under way after two frames. Its tween has to go, or both would write the
    // rotation.
    Tween::RotateTo(o, {0, 0, 0}, a);  // quick release
    Tween::MoveBy(o, {0, 1, 0}, a);     // another kind runs beside it
    // One rotation and one move: the press has been replaced and is not counted.
    EXPECT_EQ(Tween::Count(o), 2);
    Seconds(0.5f);
    EXPECT_NEAR(o->transform().GetLocalEulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(o->transform().GetLocalPosition().y, 1.0f, 1e-4f);
    // A null object starts nothing and gives null back.
    EXPECT_EQ(Tween::MoveTo(nullptr, {}, a), nullptr);
}
