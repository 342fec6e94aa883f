/*
 * Checks the life of a placeholder advert, from the call that shows it to the one result its
 * callback receives. Results are delivered on a later frame, not inside the closing call, so the
 * tests run frames before they read them. AdManager sits on top and reduces the result to paid or
 * not paid. The advert state is static and shared by the tests, which is why the fixture resets
 * it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ads/Advertisement.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "platform/widgets/WidgetSystem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using ads::AdManager;
using ads::Advertisement;
using ads::ShowResult;

namespace {
// Advert and input state are static, so they are reset on both sides of a test. The engine is set
// up before these resets and taken down after them.
class AdvertisementTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Advertisement::Reset();
        Input::Reset();
    }
    void TearDown() override {
        Advertisement::Reset();
        Input::Reset();
        EngineTest::TearDown();
    }
};
}  // namespace

TEST_F(AdvertisementTest, ThePlayerClosesThePlaceholderAndTheCallbackRunsOnce) {
    std::vector<ShowResult> results;
    Advertisement::Show(Advertisement::kRewardedVideo, [&](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(Advertisement::IsShowing());
    EXPECT_TRUE(widgets::WidgetSystem::IsBlocked());
    Frames(2);
    // The placeholder is drawn over the frame, and its close button waits for the countdown.
    EXPECT_NE(GuiSystem::Find("ADVERTISEMENT"), nullptr);
    EXPECT_EQ(GuiSystem::Find("Close", GuiControl::Button), nullptr);
    Seconds(1.1f);
    const GuiRecord* close = GuiSystem::Find("Close", GuiControl::Button);
    ASSERT_NE(close, nullptr);
    // A tap on it, as a player would (input counts from the bottom-left).
    const Vec2 at = close->rect.Center();
    // The button's rectangle counts y from the top and input from the bottom, hence the flip
    // against a height of 720: a centre at y 100 is touched at 620.
    Input::TouchDown(0, {at.x, 720.0f - at.y});
    Input::TouchUp(0, {at.x, 720.0f - at.y});
    for (int i = 0; i < 3; ++i) {
        Input::BeginFrame(1.0f / 60.0f);
        Frames(1);
    }
    EXPECT_FALSE(Advertisement::IsShowing());
    EXPECT_FALSE(widgets::WidgetSystem::IsBlocked());
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Finished}));
    // Further frames would expose a callback that runs again.
    Frames(3);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(AdvertisementTest, OnlyAFinishedVideoPaysThroughTheManager) {
    struct Case {
        ShowResult outcome;
        bool paid;
    };
    AdManager* manager = AdManager::Instance();
    EXPECT_EQ(AdManager::Instance(), manager);
    EXPECT_TRUE(manager->gameObject()->SurvivesLoads());
    for (const Case c : {Case{ShowResult::Finished, true}, Case{ShowResult::Skipped, false}, Case{ShowResult::Failed, false}}) {
        Advertisement::SetNextOutcome(c.outcome);
        int calls = 0;
        bool paid = false;
        manager->ShowRewardedVideo([&](bool ok) { ++calls, paid = ok; });
        Advertisement::Close();
        EXPECT_EQ(calls, 0);  // never inside the call that closes
        Frames(1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(paid, c.paid) << Advertisement::ResultName(c.outcome);
    }
}

// The results come in order of delivery: the advert that was not ready, then the one refused while
// another was up, and last the advert that really ran.
TEST_F(AdvertisementTest, NotReadyOrAlreadyShowingFailsAndAutoCloseEndsItAlone) {
    std::vector<ShowResult> results;
    Advertisement::SetReady(false);
    EXPECT_FALSE(Advertisement::IsReady());
    Advertisement::Show("video", [&](ShowResult r) { results.push_back(r); });
    EXPECT_FALSE(Advertisement::IsShowing());
    Advertisement::SetReady(true);
    Advertisement::SetAutoClose(0.5f);
    Advertisement::Show("video", [&](ShowResult r) { results.push_back(r); });
    Advertisement::Show("video", [&](ShowResult r) { results.push_back(r); });  // while one is up
    Time::SetTimeScale(0.0f);  // adverts run on real time
    Seconds(0.7f);
    Time::SetTimeScale(1.0f);
    EXPECT_FALSE(Advertisement::IsShowing());
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Failed, ShowResult::Finished}));
    // Refused calls count as well.
    EXPECT_EQ(Advertisement::ShowCount(), 3);
}
