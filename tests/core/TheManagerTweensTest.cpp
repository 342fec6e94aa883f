/*
 * Checks that the tween triggers of TheManager restart a finished tween from its start value and
 * that it then plays on real time.
 */
#include "core/TheManager.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetPanel.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

TEST_F(EngineTest, TweenTriggersReplayAFinishedTweenFromItsStartEvenWhenPaused) {
    SceneObject* panel = SceneObject::Create("Panel");
    panel->AddComponent<widgets::WidgetPanel>();
    auto* tween = panel->AddComponent<widgets::TweenAlpha>();
    tween->from = 0.0f;
    tween->to = 1.0f;
    tween->duration = 0.5f;
    Seconds(1.0f);
    EXPECT_FALSE(tween->IsEnabled()) << "a finished tween switches itself off";
    EXPECT_NEAR(tween->Value(), 1.0f, 1e-4);

    Time::SetTimeScale(0.0f);  // menus open over a paused game
    TheManager::AlphaTweener(panel);
    EXPECT_TRUE(tween->IsEnabled());
    EXPECT_NEAR(tween->TweenFactor(), 0.0f, 1e-4);
    EXPECT_NEAR(tween->Value(), 0.0f, 1e-4);
    // Half of the 0.5 s duration, so about half of the way from 0 to 1; the wide tolerance allows
    // for frame steps.
    Seconds(0.25f);
    EXPECT_NEAR(tween->Value(), 0.5f, 0.1f);
    Seconds(0.5f);
    EXPECT_NEAR(tween->Value(), 1.0f, 1e-4);

    LogCapture log;
    TheManager::PositionTweener(panel);
    TheManager::ScaleTweener(nullptr);
    // The panel has only an alpha tween and the second call gets no panel at all: each is a
    // warning and not a crash.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}
