/*
 * Tests coroutines and timed calls on components against a clock the fixture moves by frames or
 * seconds. Stepper's routines write a line to steps at each stage, so a test can tell how far one
 * has come, while LifecycleProbe counts updates, fixed steps and timer calls. Together they show
 * which waits follow the time scale and what ends a routine early.
 */
#include "platform/engine/Component.h"
#include "platform/engine/testing/LifecycleProbe.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Records the steps of its routines.
class Stepper : public Component {
public:
    std::vector<std::string> steps;
    Routine Inner() {
        steps.push_back("inner-start");
        co_await NextFrame{};
        steps.push_back("inner-end");
    }
    Routine Outer() {
        steps.push_back("outer-start");
        // Inner starts at once inside this wait. When it finishes, Outer goes on in the same
        // frame, without waiting for another.
        co_await Inner();
        steps.push_back("outer-after-inner");
        co_await WaitSeconds(1.0f);
        steps.push_back("outer-end");
    }
    Routine RealTime() {
        co_await WaitRealSeconds(0.5f);
        steps.push_back("real");
    }
    // The flag is read through the pointer whenever the condition is tested, so it must outlive
    // the routine.
    Routine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        steps.push_back("until");
    }
};

}  // namespace

TEST_F(EngineTest, RoutinesStartAtOnceAndNestedRoutinesHandBackControl) {
    auto* s = SceneObject::Create("S")->AddComponent<Stepper>();
    s->StartCoroutine(s->Outer());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"outer-start", "inner-start"}));
    Frames(1);
    EXPECT_EQ(s->steps.back(), "outer-after-inner");
    // The one-second wait began in the frame before: 0.9 s is too short, and 0.2 s more makes 1.1
    // s.
    Seconds(0.9f);
    EXPECT_EQ(s->steps.back(), "outer-after-inner");
    Seconds(0.2f);
    EXPECT_EQ(s->steps.back(), "outer-end");
}

TEST_F(EngineTest, TimeScaleZeroFreezesGameTimeButNotRealTimeOrFrames) {
    SceneObject* o = SceneObject::Create("S");
    auto* s = o->AddComponent<Stepper>();
    auto* p = o->AddComponent<LifecycleProbe>();
    Frames(1);
    s->StartCoroutine(s->Outer());
    Frames(1);
    Time::SetTimeScale(0.0f);
    const int fixedBefore = p->fixedCount;
    s->StartCoroutine(s->RealTime());
    Seconds(2.0f);
    EXPECT_EQ(s->steps.back(), "real") << "real-time waits go on";
    EXPECT_EQ(std::count(s->steps.begin(), s->steps.end(), "outer-end"), 0) << "scaled waits stand still";
    EXPECT_EQ(p->fixedCount, fixedBefore) << "fixed steps stop at time scale 0";
    EXPECT_GT(p->updateCount, 100);
    Time::SetTimeScale(1.0f);
    // None of the frozen two seconds counted towards Outer's wait, so it still needs nearly its
    // full second of game time.
    Seconds(1.1f);
    EXPECT_EQ(s->steps.back(), "outer-end");
}

TEST_F(EngineTest, FixedStepsFollowGameTime) {
    auto* p = SceneObject::Create("P")->AddComponent<LifecycleProbe>();
    Frames(1);
    const int before = p->fixedCount;
    Seconds(1.0f);
    // Fifty steps in a second means 0.02 s each, and half speed gives 25. One step of slack allows
    // for where the second begins.
    EXPECT_NEAR(p->fixedCount - before, 50, 1);
    Time::SetTimeScale(0.5f);
    const int half = p->fixedCount;
    Seconds(1.0f);
    EXPECT_NEAR(p->fixedCount - half, 25, 1);
}

TEST_F(EngineTest, RoutinesEndWithTheirComponentAndWithDeactivation) {
    SceneObject* o = SceneObject::Create("S");
    auto* s = o->AddComponent<Stepper>();
    bool flag = false;
    s->StartCoroutine(s->Until(&flag));
    o->SetActive(false);
    // Raised while the object is inactive: a routine that had only been paused would add "until"
    // in the next two frames.
    flag = true;
    o->SetActive(true);
    Frames(2);
    EXPECT_TRUE(s->steps.empty()) << "deactivating the object stops its routines";
    LogCapture log;
    o->SetActive(false);
    EXPECT_FALSE(s->StartCoroutine(s->Until(&flag)));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
    o->SetActive(true);
    auto handle = s->StartCoroutine(s->Outer());
    s->StopCoroutine(handle);
    SceneObject::Destroy(o);
    Frames(3);  // nothing may resume into the destroyed component
}

TEST_F(EngineTest, InvokeAndInvokeRepeatingRunOnGameTime) {
    auto* p = SceneObject::Create("P")->AddComponent<LifecycleProbe>();
    p->Invoke("TimerTick", 0.5f);
    Seconds(0.45f);
    EXPECT_EQ(p->timerCalls, 0);
    Seconds(0.1f);
    EXPECT_EQ(p->timerCalls, 1);
    p->InvokeRepeating("TimerTick", 0.2f, 0.3f);
    EXPECT_TRUE(p->IsInvoking("TimerTick"));
    Seconds(1.0f);  // at 0.2, 0.5, 0.8
    // One call from Invoke plus three repeats makes 4. The next is due at 1.1 s, so without
    // CancelInvoke it would show up soon after the time scale returns to 1.
    EXPECT_EQ(p->timerCalls, 4);
    Time::SetTimeScale(0.0f);
    Seconds(2.0f);
    EXPECT_EQ(p->timerCalls, 4);
    Time::SetTimeScale(1.0f);
    p->CancelInvoke("TimerTick");
    Seconds(1.0f);
    EXPECT_EQ(p->timerCalls, 4);
    LogCapture log;
    p->Invoke("NoSuchMethod", 0.1f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "couldn't be called"));
}
