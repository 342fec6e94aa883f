// Free roam's challenge screens as a player sees them, offscreen at every screen shape, through the
// layout check: each kind of challenge's prompt, the bet screen with the video offer beside the top
// bar's "+500", the running HUD with the gas and a steering key held, the failure screen, the results
// and the promotion panel. The challenges run headless between the pictures.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/input/Input.h"
#include "tests/freeroam/ChallengeFixture.h"
#include "tests/support/ScreenCheck.h"

using engine::KeyCode;
using engine::Vec3;
using screen_check::Shape;

namespace {

class ChallengeScreens : public ChallengeTest, public ::testing::WithParamInterface<Shape> {
protected:
    void TearDown() override {
        engine::Input::Reset();
        ChallengeTest::TearDown();
    }
    void Check(const std::string& state) {
        engine::Image shot;
        if (!screen_check::Capture(GetParam(), "challenge_" + state, shot)) GTEST_SKIP() << "no GL ES 3 context here";
        screen_check::ExpectLayoutClear(&shot, {}, state + " at " + screen_check::ShapeName(GetParam()));
    }
    // Frames that take the keys held, as the running game's do.
    static void Steps(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            engine::Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
};

}  // namespace

// A NOVICE time trial: the bet screen (the video offer up, the top bar's "+500" beside it), the race
// against the clock with the gas and the right arrow held, and the failure once the time runs out.
TEST_P(ChallengeScreens, BetScreenRunningHudAndFailureAreClear) {
    LoadCareer(20, 200);  // too little cash for the stake: the video offer shows
    Seconds(1.0f);
    EventProperties* trial = Challenge("TimeTrial", "010");
    ASSERT_NE(trial, nullptr);
    trial->winCash = 1000;
    trial->loseCash = 300;
    OpenBetScreen(trial);
    Seconds(0.5f);
    MenuController* menu = Menu();
    ASSERT_TRUE(Shown(menu->rewardedVideoButtonBet));
    ASSERT_TRUE(Shown(menu->topBarParent));
    Check("bet");

    menu->DisableAcceptBetParent();
    SetCareerInt(Keys::kCash, 5000);
    StartChallenge(trial, 1000, 300);
    engine::Input::KeyEvent(KeyCode::UpArrow, true);
    engine::Input::KeyEvent(KeyCode::RightArrow, true);
    Steps(1.5f);
    ASSERT_TRUE(Shown(menu->timeTrialDashboardParent));
    Check("running_keys_held");
    engine::Input::KeyEvent(KeyCode::UpArrow, false);
    engine::Input::KeyEvent(KeyCode::RightArrow, false);
    Steps(0.2f);

    for (int i = 0; i < 60 * 60 && !menu->eventFailed; ++i) Frames(1);
    ASSERT_TRUE(menu->eventFailed);
    Seconds(2.5f);  // the failure panel, then its buttons, in real time
    ASSERT_TRUE(Shown(menu->eventFailedButtonsParent));
    Check("failed");
}

// A NOVICE career at 44 cups wins the parkour through its checkpoints: the results, then ROOKIE's
// promotion panel.
TEST_P(ChallengeScreens, ResultsAndPromotionAreClear) {
    LoadCareer(44, 5000);
    Seconds(1.0f);
    EventProperties* parkour = Challenge("Parkour", "010");
    ASSERT_NE(parkour, nullptr);
    StartChallenge(parkour, 800, 100);
    for (const Vec3& at : {Vec3(-125.0f, 3.4f, -120.0f), Vec3(-92.0f, 3.4f, -120.0f), Vec3(-50.0f, 0.3f, -120.0f)}) {
        Teleport(at);
        TheManager::carObject->transform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
        Seconds(0.3f);
    }
    MenuController* menu = Menu();
    ASSERT_TRUE(menu->eventFinished);
    Seconds(3.5f);
    ASSERT_TRUE(Shown(menu->finishedParent));
    Check("results");
    Seconds(7.0f);  // every row of the reward counted in
    Check("results_rows");
    Seconds(3.8f);
    ASSERT_TRUE(Shown(menu->nextLevelParent));
    Seconds(3.2f);
    Check("promotion");
}

// Each kind of challenge's prompt, as the car entering its trigger opens it: its title over the BET
// control.
TEST_P(ChallengeScreens, EachChallengesPromptIsClear) {
    LoadCareer(20, 5000);
    Seconds(1.0f);
    MenuController* menu = Menu();
    for (const char* type : {"TimeTrial", "StreetShow", "Parkour", "DriftExtreme"}) {
        SCOPED_TRACE(type);
        EventProperties* event = nullptr;
        for (EventProperties* e : TheManager::currentEventParent->GetComponentsInChildren<EventProperties>(true)) {
            if (e->eventType == type) {
                event = e;
                break;
            }
        }
        ASSERT_NE(event, nullptr);
        menu->eventProperties = event;
        menu->ActivateEventTriggerParent();
        Seconds(0.5f);
        ASSERT_TRUE(Shown(menu->firstParent));
        Check(std::string("prompt_") + type);
        menu->CancelEventTrigger();
        Seconds(0.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ChallengeScreens, ::testing::ValuesIn(screen_check::Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return screen_check::ShapeName(info.param);
                         });
