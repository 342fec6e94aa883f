/*
 * Checks that the market overlay freezes the game and gives back the screen it was opened from,
 * and that the two reward videos pay only when watched to the end. Each test starts from the scene
 * that SetUp loads, with the car at rest and 12,000 in cash. The market is opened through
 * MenuController and closed through its own button. The watched flag and the ad service are static
 * and outlive a scene, so they are cleared both before and after a test.
 */
#include "core/RewardedAdTimer.h"
#include "freeroam/EventProperties.h"
#include "garage/ShopManager.h"
#include "platform/ads/Advertisement.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/render/Camera.h"
#include "platform/widgets/WidgetButton.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::SceneObject;

namespace {

class MarketTest : public FreeroamTest {
protected:
    // The cash, the watched flag and the ad settings have to be in place before Load, because the
    // HUD's video button already depends on the flag when the scene comes up.
    void SetUp() override {
        FreeroamTest::SetUp();
        SetCareerInt(Keys::kCash, 12000);
        TheManager::rewardedGameplayWatched = false;
        ads::Advertisement::Reset();
        // An ad closes itself after 0.05 s, about three frames, so the five frames the HUD test
        // waits are enough.
        ads::Advertisement::SetAutoClose(0.05f);
        Load();
        ASSERT_TRUE(SettleOnGround());
    }
    void TearDown() override {
        TheManager::rewardedGameplayWatched = false;
        ads::Advertisement::Reset();
        FreeroamTest::TearDown();
    }
    static SceneObject* Market() { return TheManager::marketParent.Get(); }
    // The overlay's own close control, as the player taps it.
    static void CloseThroughTheOverlay() {
        // A failed ASSERT returns from this helper only, and the calling test goes on to its own
        // checks.
        ASSERT_NE(Market(), nullptr);
        auto* close = Market()->GetComponentInChildren<CloseMarketButton>(true);
        ASSERT_NE(close, nullptr);
        close->OnClick();
    }
    static SceneObject* Background() { return TheManager::shopManager->background.Get(); }
};

}  // namespace

TEST_F(MarketTest, FromTheDrivingHudTheGameFreezesAndComesBackLive) {
    MenuController* menu = Menu();
    menu->OpenMarket();
    ASSERT_NE(Market(), nullptr);
    EXPECT_TRUE(Market()->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(Car()->IsEnabled());
    EXPECT_FALSE(menu->gamePlayParent->ActiveSelf());
    EXPECT_FALSE(menu->topBarParent->ActiveSelf());
    EXPECT_TRUE(menu->constantBlurEffect->IsEnabled());
    EXPECT_EQ(menu->constantBlurEffect->blurSize, 5.0f);
    // The camera is checked only after a few frames, by which time the panel with the frozen
    // picture has taken its place.
    Frames(3);
    EXPECT_FALSE(TheManager::mainGamePlayCam->IsEnabled()) << "the frozen picture stands in";
    EXPECT_TRUE(menu->renderTexturePanel->ActiveSelf());

    CloseThroughTheOverlay();
    // No frame runs after the close, so everything below has to be restored by the click itself.
    EXPECT_FALSE(Market()->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Car()->IsEnabled());
    EXPECT_TRUE(menu->gamePlayParent->ActiveSelf());
    EXPECT_FALSE(menu->constantBlurEffect->IsEnabled());
    EXPECT_TRUE(TheManager::mainGamePlayCam->IsEnabled());
    EXPECT_EQ(TheManager::mainGamePlayCam->targetTexture, nullptr) << "the camera renders live";
    EXPECT_FALSE(menu->renderTexturePanel->ActiveSelf());
}

TEST_F(MarketTest, ClosingReturnsToThePauseMenuTheBetScreenOrTheMapWithTheGameStillStopped) {
    MenuController* menu = Menu();
    // Each case pairs a way to open a screen with the object that has to disappear under the
    // market and come back after it.
    struct Case {
        const char* from;
        std::function<void()> open;
        SceneObject* screen;
    } cases[] = {
        {"pause", [&] { menu->PauseGame(); }, menu->pauseParent.Get()},
        {"bet screen",
         [&] {
             const EventKeeper* keeper = TheManager::currentEventParent->GetComponent<EventKeeper>();
             // The challenge is handed over by hand, in place of driving into its trigger, before
             // the two screens that use it are activated.
             menu->eventProperties = keeper->timeTrials.front()->GetComponent<EventProperties>();
             menu->ActivateEventTriggerParent();
             menu->ActivateAcceptBetParent();
         },
         menu->eventTriggerParent.Get()},
        {"map", [&] { menu->OpenMap(); }, menu->mapParent.Get()},
    };
    for (const Case& c : cases) {
        c.open();
        Frames(2);
        ASSERT_TRUE(c.screen->ActiveSelf()) << c.from;
        menu->OpenMarket();
        EXPECT_FALSE(c.screen->ActiveSelf()) << c.from;
        EXPECT_FALSE(menu->topBarParent->ActiveSelf()) << c.from;
        // Only over the map does the background have to leave the market and hang under the menu.
        // After closing it has to be a child of the market again in all cases.
        if (menu->map) {
            EXPECT_TRUE(Background()->ActiveSelf());
            EXPECT_EQ(Background()->transform().Parent(), menu->transform());
        }
        Frames(2);
        CloseThroughTheOverlay();
        EXPECT_TRUE(c.screen->ActiveSelf()) << c.from;
        EXPECT_TRUE(menu->topBarParent->ActiveSelf()) << c.from;
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << c.from;
        EXPECT_FALSE(Car()->IsEnabled()) << c.from;
        EXPECT_FALSE(Background()->ActiveSelf()) << c.from;
        EXPECT_TRUE(Background()->transform().IsChildOf(&Market()->transform())) << c.from;
        // Back to driving for the next case.
        if (menu->map) menu->CloseMap();
        if (menu->paused) menu->PlayGame();
        if (menu->eventMenu) {
            menu->DisableAcceptBetParent();
            menu->CancelEventTrigger();
        }
        Frames(2);
        // A case that left time stopped would spoil the next one, so the test ends here instead.
        ASSERT_EQ(engine::Time::TimeScale(), 1.0f) << c.from;
    }
}

TEST_F(MarketTest, TheTopBarVideoPaysOnlyWhenWatchedAndCountsTheWalletUp) {
    MenuController* menu = Menu();
    menu->PauseGame();  // the top bar shows over the pause menu
    Frames(2);
    menu->RewardVideo(false);
    // The results are passed in directly, so neither a skipped nor a failed video may change the
    // 12,000.
    menu->HandleShowResult(ads::ShowResult::Skipped);
    menu->HandleShowResult(ads::ShowResult::Failed);
    EXPECT_EQ(CareerInt(Keys::kCash), 12000);
    EXPECT_FALSE(menu->rewardAdSuccessParent->ActiveSelf());

    menu->HandleShowResult(ads::ShowResult::Finished);
    // The 500 is credited at once; only the label takes time to get there.
    EXPECT_EQ(CareerInt(Keys::kCash), 12500);
    EXPECT_TRUE(menu->rewardAdSuccessParent->ActiveSelf());
    EXPECT_FLOAT_EQ(RewardedAdTimer::value, 0.0f);
    EXPECT_FALSE(menu->rewardedVideoButton->isEnabled);
    // Ten frames, about 0.17 s, fall inside the count, so the label has to be at neither end of
    // it. After 40 more it has arrived.
    Frames(10);
    const std::string midway = LabelText("UI Root/TopBar/Cash");
    EXPECT_NE(midway, "12,500") << "the wallet counts up";
    EXPECT_NE(midway, "12,000");
    Frames(40);
    EXPECT_EQ(LabelText("UI Root/TopBar/Cash"), "12,500");
    EXPECT_FALSE(menu->rewardedVideoButton->isEnabled) << "until the shared cooldown fills";
}

TEST_F(MarketTest, TheHudVideoPaysOncePerRunOfTheGame) {
    MenuController* menu = Menu();
    ASSERT_TRUE(menu->rewardedVideoGameplayButtonObject->ActiveSelf());
    // The outcome is chosen before the ad is shown, since it applies to the next one.
    ads::Advertisement::SetNextOutcome(ads::ShowResult::Skipped);
    menu->ShowRewardedAdGameplay();
    Frames(5);
    EXPECT_EQ(CareerInt(Keys::kCash), 12000);
    EXPECT_TRUE(menu->rewardedVideoGameplayButtonObject->ActiveSelf());

    // The cooldown starts full, so a reset to zero, as the top bar's video does, would show up in
    // the check below.
    RewardedAdTimer::value = 1.0f;
    ads::Advertisement::SetNextOutcome(ads::ShowResult::Finished);
    menu->ShowRewardedAdGameplay();
    Frames(5);
    EXPECT_EQ(CareerInt(Keys::kCash), 12500);
    EXPECT_TRUE(menu->rewardAdSuccessParent->ActiveSelf());
    EXPECT_FALSE(menu->rewardedVideoGameplayButtonObject->ActiveSelf());
    EXPECT_TRUE(TheManager::rewardedGameplayWatched);
    EXPECT_FLOAT_EQ(RewardedAdTimer::value, 1.0f) << "the HUD video leaves the shared cooldown alone";

    // Load builds the scene again but leaves the static flag set, and that keeps the button
    // hidden.
    Load();  // the next visit in the same run
    EXPECT_FALSE(Menu()->rewardedVideoGameplayButtonObject->ActiveSelf());
}
