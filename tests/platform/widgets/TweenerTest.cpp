/*
 * Checks the widget tweens by running frames and reading the values they write to a popup's
 * transform, panel and sprite. Frames advance a sixtieth of a second each, so a frame count stands
 * for a time, and the tolerances allow for about a frame of lag. The cases cover finishing and its
 * callbacks, replay, reverse, looping styles and a zero duration.
 */
#include <gtest/gtest.h>

#include "platform/engine/testing/LifecycleProbe.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetSprite.h"
#include "tests/platform/widgets/WidgetTestScene.h"

using namespace engine;
using namespace widgets;

namespace {

class TweenerTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        receiverObject = SceneObject::Create("Menu");
        receiver = receiverObject->AddComponent<LifecycleProbe>();
        popup = Child("Popup", {0, 0});
        // Panel and sprite share one object: the alpha tween is read back from the panel, the
        // colour tween from the sprite.
        panel = popup->AddComponent<WidgetPanel>();
        sprite = AddWidget<WidgetSprite>(popup, 100, 100);
    }
    void TearDown() override {
        // The time scale is global and the pause test ends with it at 0.01, so it is put back
        // before the next test.
        Time::SetTimeScale(1.0f);
        WidgetTest::TearDown();
    }
    SceneObject* receiverObject = nullptr;
    LifecycleProbe* receiver = nullptr;
    SceneObject* popup = nullptr;
    WidgetPanel* panel = nullptr;
    WidgetSprite* sprite = nullptr;
};

}  // namespace

TEST_F(TweenerTest, TweensReachTheirEndByRealTimeWhilePausedAndCallTheirFinishedMethod) {
    for (const float scale : {0.0f, 0.01f}) {
        SCOPED_TRACE(scale);
        Time::SetTimeScale(scale);
        // Only pings starts afresh in each pass; timerCalls keeps adding up, which is why its
        // expected value below depends on the scale.
        receiver->pings = 0;
        auto* alpha = popup->AddComponent<TweenAlpha>();
        alpha->from = 0.0f;
        alpha->to = 1.0f;
        alpha->duration = 0.5f;
        alpha->onFinished.push_back(EventDelegate{Ref<SceneObject>(receiverObject), "", "Ping", {Json(1)}});
        // A second way of being told about the end, separate from the onFinished list; both must
        // fire once.
        alpha->eventReceiver = Ref<SceneObject>(receiverObject);
        alpha->callWhenFinished = "TimerTick";
        auto* move = popup->AddComponent<TweenPosition>();
        move->from = {0, -1000, 0};
        move->to = {0, 0, 0};
        move->duration = 0.4f;
        auto* scale3 = popup->AddComponent<TweenScale>();
        scale3->from = Vec3(0.1f);
        scale3->to = Vec3(1.0f);
        scale3->duration = 0.3f;
        auto* turn = popup->AddComponent<TweenRotation>();
        turn->to = {0, 0, 90};
        turn->duration = 0.3f;
        auto* tint = popup->AddComponent<TweenColor>();
        tint->from = Color(1, 0, 0, 1);
        tint->to = Color(0, 0, 1, 1);
        tint->duration = 0.3f;
        Frames(15);  // 0.25 s
        // 0.25 s of a 0.5 s fade is half way, and one frame is worth about 0.033.
        EXPECT_NEAR(panel->alpha, 0.5f, 0.04f);
        EXPECT_TRUE(alpha->IsEnabled());
        // Now 35 frames, about 0.58 s, which is past the longest duration of 0.5 s.
        Frames(20);
        EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
        EXPECT_EQ(popup->transform().GetLocalPosition(), Vec3(0.0f));
        EXPECT_EQ(popup->transform().GetLocalScale(), Vec3(1.0f));
        EXPECT_NEAR(popup->transform().GetLocalEulerAngles().z, 90.0f, 1e-3f);
        EXPECT_EQ(sprite->color, Color(0, 0, 1, 1));
        EXPECT_FALSE(alpha->IsEnabled());
        EXPECT_EQ(receiver->pings, 1);
        EXPECT_EQ(receiver->timerCalls, scale == 0.0f ? 1 : 2);
        // The next pass adds five new tweens to the same popup, so the old ones must go or there
        // would be two writers for each value.
        for (Tweener* t : popup->GetComponents<Tweener>()) SceneObject::DestroyImmediate(t);
    }
}

TEST_F(TweenerTest, ResetAndEnableReplaysFromTheFirstValueAfterTheDelay) {
    auto* alpha = popup->AddComponent<TweenAlpha>();
    alpha->from = 0.0f;
    alpha->to = 1.0f;
    alpha->duration = 0.2f;
    alpha->startDelay = 0.1f;
    // 0.5 s covers the 0.1 s delay and the 0.2 s fade. The finished tween has then switched itself
    // off.
    Frames(30);
    EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
    ASSERT_FALSE(alpha->IsEnabled());
    // The menus' way of replaying a panel's fade.
    alpha->ResetToBeginning();
    alpha->SetEnabled(true);
    // No frame has run since the reset, so the first value must have been written by the calls
    // themselves, not by a later update.
    EXPECT_FLOAT_EQ(panel->alpha, 0.0f);
    Frames(5);  // still in the delay
    EXPECT_FLOAT_EQ(panel->alpha, 0.0f);
    // 12 frames since the replay make 0.2 s; less the delay, that is half of the fade.
    Frames(7);  // 0.1 s into the fade
    EXPECT_NEAR(panel->alpha, 0.5f, 0.1f);
    Frames(10);
    EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
    // Reverse plays it back down.
    alpha->startDelay = 0.0f;
    // No SetEnabled here: PlayReverse has to wake the finished tween by itself. 20 frames outlast
    // the 0.2 s duration.
    alpha->PlayReverse();
    Frames(20);
    EXPECT_FLOAT_EQ(panel->alpha, 0.0f);
}

TEST_F(TweenerTest, LoopAndPingPongKeepGoingAndFollowTheCurve) {
    auto* turn = popup->AddComponent<TweenRotation>();
    turn->to = {0, 0, 100};
    turn->duration = 1.0f;
    turn->style = TweenStyle::PingPong;
    auto* blink = popup->AddComponent<TweenAlpha>();
    blink->from = 0.0f;
    blink->to = 1.0f;
    blink->duration = 1.0f;
    blink->style = TweenStyle::Loop;
    blink->animationCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.5f);  // half way at the end
    Frames(90);  // 1.5 s
    // The turn reaches 100 degrees after 1 s and spends the next half second coming back to 50.
    EXPECT_NEAR(popup->transform().GetLocalEulerAngles().z, 50.0f, 2.0f);  // on its way back
    EXPECT_FALSE(turn->IsForward());
    EXPECT_NEAR(panel->alpha, 0.25f, 0.02f);  // half a loop on a curve to 0.5
    // Five more seconds, several full cycles, after which neither style may have switched itself
    // off.
    Frames(300);
    EXPECT_TRUE(turn->IsEnabled());
    EXPECT_TRUE(blink->IsEnabled());
}

TEST_F(TweenerTest, TweenAlphaWorksOnAWidgetWithoutAPanelAndZeroDurationEndsAtOnce) {
    SceneObject* label = Child("Flash", {0, 0});
    // With no WidgetPanel on this object, the fade has to act on the alpha of the widget's own
    // colour.
    auto* w = AddWidget<WidgetSprite>(label, 10, 10);
    auto* fade = label->AddComponent<TweenAlpha>();
    fade->from = 1.0f;
    fade->to = 0.0f;
    // There is no time to divide progress by, so the first update must land on the end value and
    // finish.
    fade->duration = 0.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(w->color.a, 0.0f);
    EXPECT_FALSE(fade->IsEnabled());
}
