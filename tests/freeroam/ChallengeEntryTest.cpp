/*
 * Checks how a challenge is offered, bet on, started and left without a win. Each test loads a
 * career through the fixture, finds a challenge in the current set and calls the menu's methods as
 * the screen's controls would: prompt, bet screen, StartEvent, countdown, then failure, retry or
 * leaving. The order matters, because the bet screen reads the win and stake from the
 * EventProperties when it opens, so the tests write those first. Time scale is shared state: 0 on
 * the bet screen, 1 while driving and 0.01 after a failure, so waits there have to pass in real
 * time.
 */
#include "tests/freeroam/ChallengeFixture.h"

using engine::Prefs;

TEST_F(ChallengeTest, ThePromptFreezesBetsUntilTheCarLeavesTheTrigger) {
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    EventProperties* trial = Challenge("TimeTrial", "020");
    ASSERT_NE(trial, nullptr);
    // Driving into the trigger opens the prompt.
    Teleport(trial->transform()->GetPosition() - engine::Vec3(0.0f, 0.7f, 0.0f));
    // The prompt comes from the car's contact with the trigger, so a few frames must run after the
    // teleport before anything can be expected.
    Frames(3);
    EXPECT_EQ(menu->eventProperties.Get(), trial);
    EXPECT_TRUE(GamePlayManager::dontUpdateEvents);
    EXPECT_TRUE(Shown(menu->eventTriggerParent));
    EXPECT_TRUE(Shown(menu->firstParent));
    EXPECT_EQ(Text(menu->eventTitleLabel), "TIME TRIAL");
    const int win = trial->winCash;
    // Called by hand while the prompt is up: the update must leave the offered win alone, or the
    // player could accept a bet other than the one on the screen.
    Manager()->UpdateChallengeStatus();
    EXPECT_EQ(trial->winCash, win);
    // And driving out closes it.
    Teleport(engine::Vec3(0.0f, 0.3f, -20.0f));
    Frames(3);
    EXPECT_FALSE(GamePlayManager::dontUpdateEvents);
    EXPECT_FALSE(Shown(menu->eventTriggerParent));
}

// The stake is 300 in each case, so 300 cash is just enough and 299 is one short. A player who
// cannot pay is offered the video whatever the league or the wait. One who can pay gets it only
// with the wait over and enough cups: 20 cups with 300 cash does, 0 cups with 5000 does not.
TEST_F(ChallengeTest, TheBetScreenOffersTheVideoByLeagueCashAndWait) {
    struct Case {
        int cups, cash;
        bool waited;  // 1800 s since the last bet video
        bool accept, video;
        const char* tip;
        const char* videoLabel;
    } cases[] = {
        {20, 300, true, true, true, "WATCH A VIDEO TO ACCEPT WITH ZERO CASH!", "ONCE PER GAME DAY OFFER"},
        {20, 299, true, false, true, "WATCH A VIDEO TO JOIN THE CHALLENGE!", "SPECIAL OFFER"},
        {20, 5000, false, true, false, "BIGGER RISKS MEANS BIGGER REWARDS!", "ONCE PER GAME DAY OFFER"},
        {20, 299, false, false, true, "WATCH A VIDEO TO JOIN THE CHALLENGE!", "SPECIAL OFFER"},
        {0, 5000, true, true, false, "BIGGER RISKS MEANS BIGGER REWARDS!", "ONCE PER GAME DAY OFFER"},
        {0, 299, true, false, true, "WATCH A VIDEO TO JOIN THE CHALLENGE!", "SPECIAL OFFER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cups << " cups, " << c.cash << " cash, waited " << c.waited);
        LoadCareer(c.cups, c.cash);
        // With -1800 the wait is already over at time 0; with Now() none of it has passed.
        TheManager::lastWatchedRewarded = c.waited ? -1800.0f : engine::Time::Now();
        EventProperties* trial = Challenge("TimeTrial", "010");
        ASSERT_NE(trial, nullptr);
        trial->winCash = 1500;
        trial->loseCash = 300;
        OpenBetScreen(trial);
        // Fetched inside the loop because each case loads its career anew, and a pointer from the
        // case before may no longer be the menu in use.
        MenuController* menu = Menu();
        EXPECT_TRUE(menu->eventMenu);
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        EXPECT_EQ(Text(menu->acceptWinCashLabel), "1,500");
        EXPECT_EQ(Text(menu->acceptLoseCashLabel), "300");
        EXPECT_EQ(Enabled(menu->acceptButton), c.accept);
        EXPECT_EQ(Shown(menu->rewardedVideoButtonBet), c.video);
        EXPECT_EQ(Text(menu->acceptBetTipLabel), c.tip);
        EXPECT_EQ(Text(menu->rewardedVideoBetLabel), c.videoLabel);
        EXPECT_FALSE(Shown(menu->gamePlayParent));
        EXPECT_TRUE(Shown(menu->topBarParent));
    }
}

// The stake of 60 is more than the 40 in hand, so only a finished video can open the accept
// button. The waiver lives in zeroLose, which StartEvent must honour.
TEST_F(ChallengeTest, AWatchedVideoWaivesTheStakeAndCountsItDown) {
    LoadCareer(20, 40);
    MenuController* menu = Menu();
    EventProperties* trial = Challenge("TimeTrial", "010");
    trial->winCash = 400;
    trial->loseCash = 60;  // below 100: a whole-number step would never reach 0
    OpenBetScreen(trial);
    ASSERT_FALSE(Enabled(menu->acceptButton));

    // A skipped video changes nothing.
    ads::Advertisement::SetNextOutcome(ads::ShowResult::Skipped);
    menu->ShowRewardedVideoBet();
    // The fixture makes adverts close by themselves after 0.05 s, so ten frames are enough for the
    // result to reach the menu.
    Frames(10);
    EXPECT_FALSE(menu->zeroLose);
    EXPECT_FALSE(Enabled(menu->acceptButton));

    ads::Advertisement::SetNextOutcome(ads::ShowResult::Finished);
    menu->ShowRewardedVideoBet();
    Frames(10);
    EXPECT_TRUE(menu->zeroLose);
    EXPECT_TRUE(Enabled(menu->acceptButton));
    EXPECT_FALSE(Shown(menu->rewardedVideoButtonBet));
    EXPECT_FALSE(TheManager::shouldRewardedVideoEnabled());  // the next offer waits 1800 s again
    // The stake label runs down over many frames instead of jumping: it is still above 0 soon
    // after the video and has to stand at exactly 0 after 102 more.
    EXPECT_NE(Text(menu->acceptLoseCashLabel), "0");
    Frames(102);
    EXPECT_EQ(Text(menu->acceptLoseCashLabel), "0");

    // Accepting charges nothing, yet counts the attempt.
    const int losses = CareerInt(Keys::kTotalLose);
    menu->StartEvent();
    EXPECT_EQ(CareerInt(Keys::kCash), 40);
    // The attempt is booked as a loss at the start, even with no stake paid; a later win takes it
    // back.
    EXPECT_EQ(CareerInt(Keys::kTotalLose), losses + 1);
}

TEST_F(ChallengeTest, CancellingTheBetScreenReturnsToDriving) {
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    OpenBetScreen(Challenge("Parkour", "010"));
    // Cancelling has to undo what opening the bet screen did: time runs again, the driving HUD
    // returns and the car is enabled, with no cash taken.
    menu->DisableAcceptBetParent();
    Frames(1);
    EXPECT_FALSE(menu->eventMenu);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Shown(menu->eventTriggerParent));
    EXPECT_TRUE(Shown(menu->gamePlayParent));
    EXPECT_TRUE(Car()->IsEnabled());
    EXPECT_EQ(CareerInt(Keys::kCash), 5000);
    // The bets stay frozen until the car leaves the trigger.
    EXPECT_TRUE(GamePlayManager::dontUpdateEvents);
}

// Affordability is worked out when the bet screen opens, so it goes stale if cash is bought in the
// market. Closing the market must work it out again: 100 is short of the stake of 300, 1000 covers
// it.
TEST_F(ChallengeTest, TheBetScreenChecksTheCashAgainWhenTheMarketCloses) {
    LoadCareer(20, 100);
    MenuController* menu = Menu();
    EventProperties* trial = Challenge("TimeTrial", "010");
    trial->loseCash = 300;
    OpenBetScreen(trial);
    ASSERT_FALSE(Enabled(menu->acceptButton));
    menu->OpenMarket();
    Frames(1);
    // Written straight into the career while the market is open, so only CloseMarket can bring the
    // new balance to the accept button.
    SetCareerInt(Keys::kCash, 1000);  // bought in the bank
    menu->CloseMarket();
    Frames(1);
    EXPECT_TRUE(Shown(menu->eventTriggerParent));
    EXPECT_TRUE(Enabled(menu->acceptButton));
}

// Follows one accepted bet through its stages: the stake leaves at once (5000 - 300 = 4700), the
// scene is set up while the car is still locked, and the clock exists only once control is back.
TEST_F(ChallengeTest, AcceptingPaysTheStakeAndCountsDownToGo) {
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    EventProperties* trial = Challenge("TimeTrial", "010");
    trial->winCash = 1500;
    trial->loseCash = 300;
    OpenBetScreen(trial);
    const int losses = CareerInt(Keys::kTotalLose);
    menu->StartEvent();
    EXPECT_EQ(CareerInt(Keys::kCash), 4700);
    EXPECT_EQ(CareerInt(Keys::kTotalLose), losses + 1);
    EXPECT_TRUE(Active(menu->leaveEventButton));
    EXPECT_EQ(Text(menu->currentDashboardTitleLabel), "TIME TRIAL");

    Seconds(1.05f);  // the routine's first second is real time
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Car()->canControl);
    // The set of challenges is switched off during a run, so no other trigger can open a prompt on
    // the way.
    EXPECT_FALSE(TheManager::currentEventParent->ActiveSelf());
    EXPECT_TRUE(Shown(menu->timeTrialDashboardParent));
    ASSERT_NE(menu->checkpointCollider.Get(), nullptr);
    EXPECT_EQ(menu->checkpoints.size(), 3u);
    EXPECT_EQ(Text(menu->totalCheckpointLabel), "3");
    EXPECT_EQ(menu->cr->GetColor(), engine::Color(0.0f, 1.0f, 1.0f, 0.2f));
    // The test never drove to the trigger, so it is StartEvent's routine that puts the car at the
    // challenge's start.
    EXPECT_NEAR(glm::distance(CarPosition(), trial->transform()->GetPosition()), 0.0f, 1.5f);

    // "3", "2", "1" a second apart from 0.5 s on, and control back at "GO!".
    const std::pair<float, const char*> steps[] = {{0.6f, "3"}, {1.0f, "2"}, {1.0f, "1"}};
    for (const auto& [seconds, text] : steps) {
        Seconds(seconds);
        EXPECT_EQ(Text(menu->starterWaitLabel), text);
        EXPECT_FALSE(Car()->canControl);
    }
    Seconds(1.0f);
    EXPECT_EQ(Text(menu->starterWaitLabel), "GO!");
    EXPECT_TRUE(Car()->canControl);
    ASSERT_NE(menu->timerClass.Get(), nullptr);
    EXPECT_TRUE(Shown(menu->extraTimeTrialButton));
    EXPECT_EQ(Text(menu->extraTimeTrialDiamondLabel), "1");
    Seconds(1.1f);
    EXPECT_FALSE(Shown(menu->starterWaitParent));
}

TEST_F(ChallengeTest, TheClockShowsFlooredFieldsAndFailsAtZero) {
    // The fields are minutes, seconds and hundredths, each cut off and not rounded. So 59.999 s
    // stays "00:59:99"; rounding would carry it over to a full minute.
    const std::pair<float, const char*> texts[] = {
        {61.5f, "01:01:50"}, {59.999f, "00:59:99"}, {0.994f, "00:00:99"}, {600.0f, "10:00:00"}};
    for (const auto& [seconds, text] : texts) EXPECT_EQ(TimerObject::ClockText(seconds), text) << seconds;

    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    StartChallenge(Challenge("TimeTrial", "010"), 1000, 200);
    TimerObject* clock = menu->timerClass.Get();
    ASSERT_NE(clock, nullptr);
    clock->time = 0.01f;
    // One frame lasts longer than the 0.01 s left, so the clock passes zero here. The label must
    // show zeros, not a negative time.
    Frames(1);
    EXPECT_EQ(Text(menu->currentTimerLabel), "00:00:00");
    EXPECT_TRUE(menu->eventFailed);
    EXPECT_FALSE(clock->gameObject()->ActiveSelf());
    // The last checkpoint right after the clock ran out does nothing.
    menu->currentCheckpointNumber = 2;
    menu->MoveCheckpointCollider();
    EXPECT_EQ(Prefs::GetInt(ChallengeKey(kPlayer, 1, "TimeTrial", "010")), 0);
    Seconds(0.15f);
    EXPECT_TRUE(Shown(menu->eventFailedParent));
    EXPECT_EQ(engine::Time::TimeScale(), 0.01f);
    EXPECT_FALSE(Shown(menu->eventFailedButtonsParent));
    // The buttons come about two seconds after the panel in real time; counted in game time at a
    // scale of 0.01 they would take a hundred times as long.
    Seconds(2.1f);
    EXPECT_TRUE(Shown(menu->eventFailedButtonsParent));
    EXPECT_EQ(CareerInt(Keys::kCash), 4800);
}

// A retry goes back through the bet screen with fromRetry set, while the failed run's objects
// still exist. Cancelling there must remove them as leaving does and bring the set of challenges
// back.
TEST_F(ChallengeTest, RetryChargesAgainAndCancellingItTearsTheChallengeDown) {
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    EventProperties* trial = Challenge("TimeTrial", "010");
    const int losses = CareerInt(Keys::kTotalLose);
    StartChallenge(trial, 1000, 200);
    menu->FailedEvent();
    Seconds(2.2f);
    menu->RetryButton();
    Frames(1);
    EXPECT_TRUE(menu->fromRetry);
    EXPECT_TRUE(menu->eventMenu);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    menu->DisableAcceptBetParent();
    Frames(2);
    EXPECT_EQ(menu->checkpointCollider.Get(), nullptr);
    EXPECT_EQ(menu->timeTrialParent.Get(), nullptr);
    EXPECT_TRUE(TheManager::currentEventParent->ActiveSelf());
    EXPECT_EQ(Challenge("TimeTrial", "010"), trial);  // still on the map
    // Opening the retry costs nothing until it is accepted: there is still one attempt on the
    // books and one stake gone, 5000 - 200 = 4800.
    EXPECT_EQ(CareerInt(Keys::kTotalLose), losses + 1);
    EXPECT_EQ(CareerInt(Keys::kCash), 4800);

    // A retry that is accepted pays the stake a second time.
    StartChallenge(trial, 1000, 200);
    menu->FailedEvent();
    Seconds(2.2f);
    menu->RetryButton();
    menu->StartEvent();
    // Two more starts at 200 each: 4800 - 400 = 4400, and three counted attempts in all.
    EXPECT_EQ(CareerInt(Keys::kCash), 4400);
    EXPECT_EQ(CareerInt(Keys::kTotalLose), losses + 3);
}

// Leaves while the countdown routine is still waiting between digits, when the car is locked and
// the clock has not been made yet.
TEST_F(ChallengeTest, LeavingDuringTheCountdownStopsEverything) {
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    EventProperties* parkour = Challenge("Parkour", "010");
    parkour->loseCash = 100;
    OpenBetScreen(parkour);
    menu->StartEvent();
    Seconds(1.05f);
    Seconds(1.0f);  // "3" is up
    menu->LeaveButton();
    Seconds(0.3f);
    EXPECT_EQ(menu->checkpointCollider.Get(), nullptr);
    EXPECT_EQ(menu->parkourParent.Get(), nullptr);
    EXPECT_FALSE(Shown(menu->starterWaitParent));
    EXPECT_TRUE(Car()->canControl);
    EXPECT_FALSE(TheManager::dontApplyDownforce);
    // "GO!" would have come 3.5 s into the countdown. This wait ends at about 4.3 s, so a routine
    // still running would have made the clock and shown the parkour button by now.
    Seconds(3.0f);  // the stopped routines never come back
    EXPECT_EQ(menu->timerClass.Get(), nullptr);
    EXPECT_FALSE(Active(menu->nextCheckpointParkourButton));
    // The stake of 100 is not given back on leaving.
    EXPECT_EQ(CareerInt(Keys::kCash), 4900);
    // The car still stands at the start, in the challenge's trigger: the prompt is offered again.
    EXPECT_TRUE(Active(menu->eventTriggerParent));
}

// A map piece's panel and a challenge's offer never show at once: the piece's gives way to the prompt
// and the bet screen, whichever came first, and comes back when the offer is cancelled.
TEST_F(ChallengeTest, AMapPieceWaitsForAChallengesOfferToClose) {
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    EventProperties* parkour = Challenge("Parkour", "010");
    ASSERT_NE(parkour, nullptr);
    const auto together = [&] { return Shown(menu->eventTriggerParent) && Shown(menu->mapCollectedParent); };
    for (const bool pieceFirst : {true, false}) {
        SCOPED_TRACE(pieceFirst ? "the piece, then the prompt" : "the prompt, then the piece");
        // Both passes take the same piece, so its stored record is removed to let it be found
        // again.
        Prefs::DeleteKey(CollectibleKey(kPlayer, Keys::kCollectibleMap, "PORT"));
        // The menu reads the offered challenge from this field, which the trigger contact would
        // normally fill; here the panels are opened without driving.
        menu->eventProperties = parkour;
        if (pieceFirst) {
            menu->GeneralItem(Keys::kCollectibleMap, "PORT");
            ASSERT_TRUE(Shown(menu->mapCollectedParent));
            menu->ActivateEventTriggerParent();
        } else {
            menu->ActivateEventTriggerParent();
            menu->GeneralItem(Keys::kCollectibleMap, "PORT");
        }
        Seconds(0.5f);
        EXPECT_FALSE(together()) << "on the prompt";
        menu->ActivateAcceptBetParent();
        Seconds(0.5f);
        EXPECT_FALSE(together()) << "on the bet screen";
        menu->DisableAcceptBetParent();
        Seconds(0.5f);
        EXPECT_FALSE(Shown(menu->eventTriggerParent));
        EXPECT_TRUE(Shown(menu->mapCollectedParent)) << "the piece's panel comes back after the offer";
        // Closes the piece's panel so that the second pass starts with neither panel on the
        // screen.
        menu->DisableMapCollected();
    }
}
