/*
 * Checks how a running challenge is scored, won and paid, and what follows: results, promotion,
 * return to free roam and adverts. The tests start a challenge through the fixture, then stand in
 * for the driving by calling MoveCheckpointCollider, StreetShowPointUp or FinishedScore
 * themselves. A win writes cash, cups and level points to the career at once, while the results
 * screen only counts its labels up to them afterwards in real time. The run's objects and the
 * slowed time last until FinishedContinue or LeaveButton is called, so a test has to make that
 * call before it starts the next challenge or looks at free roam.
 */
#include "core/AdvertServices.h"
#include "platform/engine/canvas/DrawList.h"
#include "tests/freeroam/ChallengeFixture.h"

using engine::Prefs;

namespace {

// A missing label gives a colour that equals neither of the two below, so the comparison fails
// without touching a null reference.
engine::Color LabelColor(const MenuController::LabelRef& label) {
    return label ? label->color : engine::Color(0.0f);
}

const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

TEST_F(ChallengeTest, TimeTrialLapsMoveTheMarkerAndPayTheWin) {
    // A NOVICE career with a car of point multiplier 1.2 and attraction 10.
    SetCareerInt(Keys::kLevelPoint, 1000);
    // The car's figures are written before LoadCareer so that the loaded car starts with them.
    Prefs::SetFloat(CarKey(kPlayer, "080", "0", Keys::kCurrentCarPointMultiplier), 1.2f);
    Prefs::SetFloat(CarKey(kPlayer, "080", "0", Keys::kCurrentCarAttraction), 10.0f);
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    EventProperties* trial = Challenge("TimeTrial", "020");
    ASSERT_EQ(trial->lap, 2);
    ASSERT_EQ(trial->cashReward, 1250);
    const int wins = CareerInt(Keys::kTotalWin), losses = CareerInt(Keys::kTotalLose);
    StartChallenge(trial, 300, 60);
    const engine::Color cyan{0.0f, 1.0f, 1.0f, 0.2f}, red{1.0f, 0.0f, 0.0f, 0.1f};
    const size_t count = menu->checkpoints.size();
    ASSERT_EQ(count, 5u);
    for (int lap = 1; lap <= 2; ++lap) {
        // With five checkpoints, four moves bring the marker to index 4, the last. After the
        // fourth (n = 3, n + 2 = 5) it must be red, before that cyan.
        for (size_t n = 0; n + 1 < count; ++n) {
            menu->MoveCheckpointCollider();
            // Red once the next one is the last.
            EXPECT_EQ(menu->cr->GetColor(), n + 2 == count ? red : cyan) << lap << " " << n;
        }
        EXPECT_EQ(menu->currentCheckpointNumber, 4);
        menu->MoveCheckpointCollider();  // the last one ends the lap
        EXPECT_EQ(Text(menu->currentLapLabel), std::to_string(lap));
        // Only the first lap starts the checkpoints over; the second ends the challenge, so there
        // is nothing to reset.
        if (lap == 1) {
            EXPECT_EQ(menu->currentCheckpointNumber, 0);
            EXPECT_EQ(menu->cr->GetColor(), cyan);
            EXPECT_EQ(Text(menu->completedCheckpointLabel), "0");
        }
    }
    EXPECT_EQ(Prefs::GetInt(ChallengeKey(kPlayer, 1, "TimeTrial", "020")), 1);
    EXPECT_EQ(CareerInt(Keys::kCash), 5400);  // 5000 - 60 + 300 + 60 + the NOVICE bonus 100
    EXPECT_EQ(CareerInt(Keys::kCup), 27);
    // 195 x 1.32 = 257.4; the fraction is dropped and 257 is added to the 1000 the career began
    // with.
    EXPECT_EQ(CareerInt(Keys::kLevelPoint), 1257);  // (125 + 70) x 1.2 x 1.1
    EXPECT_EQ(CareerInt(Keys::kTotalWin), wins + 1);
    // Starting counted a loss and the win takes it back, so the total is where it was before the
    // bet.
    EXPECT_EQ(CareerInt(Keys::kTotalLose), losses);
    // The win only hides the marker. It is destroyed when the player continues, as the null check
    // further down shows.
    EXPECT_FALSE(menu->checkpointCollider->ActiveSelf());
    Frames(2);
    EXPECT_EQ(Challenge("TimeTrial", "020"), nullptr);  // won challenges leave the set

    // The results count what was paid into the top bar, on real time at a hundredth of the speed.
    Seconds(0.15f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.01f);
    EXPECT_TRUE(Shown(menu->eventFinishedCompletedParent));
    Seconds(3.4f);
    EXPECT_TRUE(Shown(menu->eventFinishedCashParent));
    EXPECT_EQ(Text(menu->eventFinishedTotalBetLabel), "300");
    EXPECT_EQ(Text(menu->eventFinishedYourBetLabel), "60");
    EXPECT_EQ(Text(menu->eventFinishedBonusLabel), "100");
    // The career already holds 5,400, but the bar still shows the balance after the stake, 5000 -
    // 60, because the counting has not begun.
    EXPECT_EQ(Text(menu->cashLabel), "4,940");
    Seconds(2.4f + 2.1f);
    // 300 + 60 + 100 have moved over into the sum won, which is why the bet's own label has run
    // down to 0.
    EXPECT_EQ(Text(menu->eventFinishedYouWinLabel), "460");
    EXPECT_EQ(Text(menu->eventFinishedTotalBetLabel), "0");
    EXPECT_EQ(Text(menu->cashLabel), "5,400");
    Seconds(5.5f);
    EXPECT_EQ(Text(menu->eventFinishedCupLabel), "7");
    EXPECT_EQ(Text(menu->cupLabel), "27");
    Seconds(1.2f);
    EXPECT_TRUE(Shown(menu->eventFinishedContinueButton.Get()->gameObject()));
    // 27 cups are short of the 50 that the next league takes, so the results end without a
    // promotion panel.
    EXPECT_FALSE(Shown(menu->nextLevelParent));

    menu->FinishedContinue();
    Seconds(0.3f);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(menu->checkpointCollider.Get(), nullptr);
    EXPECT_EQ(menu->timerObject.Get(), nullptr);
    EXPECT_TRUE(TheManager::currentEventParent->ActiveSelf());
    EXPECT_FALSE(GamePlayManager::dontUpdateEvents);
    EXPECT_TRUE(Shown(menu->gamePlayParent));
}

// 44 cups and the 7 won make 51, past the limit of 50, so one win changes the league. The stored
// level moves at once, but the new set of challenges appears only after the player continues.
TEST_F(ChallengeTest, APromotionShowsTheLeagueAndBringsTheNextSet) {
    LoadCareer(44, 5000);
    MenuController* menu = Menu();
    StartChallenge(Challenge("Parkour", "010"), 800, 100);
    for (int n = 0; n < 3; ++n) menu->MoveCheckpointCollider();
    EXPECT_EQ(CareerInt(Keys::kCup), 51);
    EXPECT_EQ(CareerInt(Keys::kCurrentEventLevel), 2);
    EXPECT_TRUE(menu->nextLeague);
    EXPECT_EQ(menu->eventLevel, 2);
    // The bonus shown is the one paid, the NOVICE league's.
    EXPECT_EQ(CareerInt(Keys::kCash), 5000 - 100 + 800 + 100 + 100);
    // The league has already changed by the time the results are shown, so the bonus is kept from
    // the payment; working it out again would use the new league.
    EXPECT_EQ(menu->paidBonus, 100);
    Seconds(3.4f);
    EXPECT_EQ(Text(menu->eventFinishedBonusLabel), "100");
    Seconds(10.6f);
    EXPECT_TRUE(Shown(menu->nextLevelParent));
    EXPECT_EQ(Text(menu->nextLevelLabel), "ROOKIE");
    ASSERT_NE(menu->nextLeagueIcon.Get(), nullptr);
    Seconds(3.1f);
    EXPECT_TRUE(Shown(menu->nextLeagueContinueButton.Get()->gameObject()));
    // Nothing is drawn over "PROMOTED!", the league's name or the league's icon, and nothing else of the
    // promotion panel lies under the two texts (a backing the colour of the title would hide it).
    const std::vector<engine::DrawnItem>& drawn = engine::Canvas2D::Presented().Items();
    const std::string panel = menu->nextLevelParent->transform().Path();
    // A path that begins with the prefix belongs to that object or to something below it, so an
    // object's own parts do not count as covering it.
    const auto startsWith = [](const std::string& path, const std::string& prefix) {
        return path.size() >= prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
    };
    // Takes the first visible item of the object and compares its rectangle with the other visible
    // ones. Items drawn later count from anywhere on the screen.
    const auto uncovered = [&](const std::string& what, bool text) {
        size_t n = 0;
        while (n < drawn.size() && !(startsWith(drawn[n].path, what) && drawn[n].visible)) ++n;
        // The assertion leaves only this lambda, so the remaining objects are still checked.
        ASSERT_LT(n, drawn.size()) << what << " is not drawn";
        const engine::Rect r = drawn[n].rect;
        for (size_t k = 0; k < drawn.size(); ++k) {
            const engine::DrawnItem& item = drawn[k];
            if (startsWith(item.path, what) || !item.visible || item.color.a < 0.05f) continue;
            // Items drawn earlier matter only for texts, and only if they belong to the promotion
            // panel: the street or another screen behind the panel is expected there.
            if (k < n && !(text && startsWith(item.path, panel))) continue;
            const engine::Rect o = item.rect;
            // The comparisons are strict, so rectangles that merely share an edge do not overlap.
            const bool overlap = o.x < r.XMax() && r.x < o.XMax() && o.y < r.YMax() && r.y < o.YMax();
            EXPECT_FALSE(overlap) << item.path << (k > n ? " is drawn over " : " lies under ") << what;
        }
    };
    uncovered(panel + "/Title", true);
    uncovered(panel + "/League", true);
    // The icon may have a backing of its own panel beneath it, so only what is drawn over it
    // counts.
    uncovered(menu->nextLeagueIcon->transform().Path(), false);

    menu->FinishedContinue();
    Seconds(0.3f);
    EventKeeper* keeper = TheManager::currentEventParent->GetComponent<EventKeeper>();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->eventLevel, 2);
    EXPECT_EQ(Prefs::GetInt(LeagueKey(kPlayer, 2, Keys::kSetBets)), 1);
    EventProperties* trial = Challenge("TimeTrial", "010");
    ASSERT_NE(trial, nullptr);
    // The reward must already be the new league's on the first look, without waiting for a later
    // update of the set.
    EXPECT_EQ(trial->cupReward, 11);  // ROOKIE's cups at once
    EXPECT_GE(trial->winCash, 10);
    EXPECT_FALSE(menu->nextLeague);
    Seconds(1.1f);
    EXPECT_EQ(Text(menu->messageLabel), "I'm impressed! You are a Rookie now!");
}

// Hits that come close together are summed in one popup, which starts again from zero once it has
// closed. The challenge's total runs on separately and may go below zero.
TEST_F(ChallengeTest, SmashBoxesAddUpInOnePopupAndWinOnce) {
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    EventProperties* show = Challenge("StreetShow", "010");
    ASSERT_EQ(show->requiredPointsToComplete, 1200);
    StartChallenge(show, 1000, 200);
    menu->StreetShowPointUp(200);
    menu->StreetShowPointUp(200);
    EXPECT_EQ(Text(menu->smashPointLabel), "Smash:  +400");
    EXPECT_EQ(LabelColor(menu->smashPointLabel), kGreen);
    menu->StreetShowPointDown(200);
    menu->StreetShowPointDown(200);
    // 400 gained and 400 lost cancel out, and a sum of 0 is shown in red, not green.
    EXPECT_EQ(Text(menu->smashPointLabel), "Smash:  0");
    EXPECT_EQ(LabelColor(menu->smashPointLabel), kRed);
    Seconds(2.1f);
    EXPECT_FALSE(Shown(menu->smashPointParent));
    menu->StreetShowPointDown(200);
    EXPECT_EQ(Text(menu->smashPointLabel), "Smash:  -200");
    // The total is 400 - 400 - 200 = -200, while the slider stops at 0.
    EXPECT_EQ(Text(menu->streetShowCurrentPointsLabel), "-200");
    EXPECT_EQ(LabelColor(menu->streetShowCurrentPointsLabel), kRed);
    EXPECT_EQ(menu->streetShowSlider->value, 0.0f);

    // Seven boxes bring 1400 on top of -200, exactly the 1200 required, so reaching the goal is
    // enough and it need not be passed.
    for (int n = 0; n < 7; ++n) menu->StreetShowPointUp(200);
    EXPECT_EQ(menu->smashPoints, 1200);
    EXPECT_TRUE(menu->eventFinished);
    EXPECT_EQ(Prefs::GetInt(ChallengeKey(kPlayer, 1, "StreetShow", "010")), 1);
    const int cash = CareerInt(Keys::kCash);
    menu->StreetShowPointUp(200);  // counts, but wins no second time
    EXPECT_EQ(menu->smashPoints, 1400);
    EXPECT_EQ(CareerInt(Keys::kCash), cash);
}

TEST_F(ChallengeTest, AFailedChallengeCanNoLongerBeWon) {
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    // SMASH-X: its clock runs out one box short.
    StartChallenge(Challenge("StreetShow", "010"), 1000, 200);
    for (int n = 0; n < 5; ++n) menu->StreetShowPointUp(200);
    // Both the button's static state and the car's input are set, because a button left pressed
    // would feed the throttle again after the failure.
    GasButton::pressed = true;
    Car()->throttleInput = 1.0f;
    menu->timerClass->time = 0.01f;
    Frames(1);
    ASSERT_TRUE(menu->eventFailed);
    EXPECT_EQ(Car()->throttleInput, 0.0f);  // the car lets go at once
    EXPECT_FALSE(GasButton::pressed);
    // This box would have brought 1000 to the winning 1200. After a failure the points must not be
    // counted at all.
    menu->StreetShowPointUp(200);
    EXPECT_EQ(menu->smashPoints, 1000);
    EXPECT_FALSE(menu->eventFinished);
    EXPECT_EQ(Prefs::GetInt(ChallengeKey(kPlayer, 1, "StreetShow", "010")), 0);
    menu->LeaveButton();
    Seconds(0.3f);

    // Timed DRIFT-X: a drift that ends during the failure sequence scores nothing.
    StartChallenge(Challenge("DriftExtreme", "010"), 1000, 200);
    menu->timerClass->time = 0.01f;
    Frames(1);
    ASSERT_TRUE(menu->eventFailed);
    menu->scoreType = "drift";
    // A drift scores ten points a metre, so 1000 would give 10000, far past this challenge's goal
    // of 2500, if it were still counted.
    menu->scoreToShow = 1000.0f;
    menu->FinishedScore();
    EXPECT_EQ(menu->currentDriftPoints, 0.0f);
    EXPECT_FALSE(menu->eventFinished);
    // Both stakes are gone: 5000 - 200 - 200.
    EXPECT_EQ(CareerInt(Keys::kCash), 4600);
}

TEST_F(ChallengeTest, DriftPointsCountDoubleWithTheBoostAndTheTimedGoalWins) {
    SetCareerInt(Keys::kDiamond, 5);
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    EventProperties* drift = Challenge("DriftExtreme", "010");
    ASSERT_EQ(drift->requiredPointsToComplete, 2500);
    StartChallenge(drift, 1000, 200);
    EXPECT_TRUE(TheManager::driftExtremeMode);
    EXPECT_TRUE(TheManager::driftMode);
    EXPECT_TRUE(Shown(menu->doubleDriftButton));
    // Ends a drift of this length: FinishedScore takes its kind and distance from these two
    // fields, so both must be set before each call.
    const auto drifted = [menu](float metres) {
        menu->scoreType = "drift";
        menu->scoreToShow = metres;
        menu->FinishedScore();
    };
    drifted(35.0f);
    EXPECT_FLOAT_EQ(menu->currentDriftPoints, 350.0f);
    EXPECT_EQ(Text(menu->driftExtremeCurrentPointsLabel), "350");
    menu->DoubleDrift();
    drifted(35.0f);
    // 350 from before, plus 35 x 10 x 2 = 700 with the boost. Points already scored are not
    // doubled afterwards.
    EXPECT_FLOAT_EQ(menu->currentDriftPoints, 1050.0f);
    // A second boost starts the time afresh: 10 s of NOVICE's price 1 after the second press.
    Seconds(6.0f);
    menu->DoubleDrift();
    // Twelve seconds after the first press its ten would be over, but the second press at 6 s
    // moved the end to 16 s. The next check, at 16.5 s, finds the boost gone.
    Seconds(6.0f);
    EXPECT_EQ(menu->driftMultiplier, 2.0f);
    Seconds(4.5f);
    EXPECT_EQ(menu->driftMultiplier, 1.0f);
    EXPECT_EQ(CareerInt(Keys::kDiamond), 3);
    // 145 x 10 = 1450 brings 1050 to exactly 2500, so the multiplier must be back at 1 and meeting
    // the goal must be enough.
    drifted(145.0f);
    EXPECT_TRUE(menu->eventFinished);
    EXPECT_EQ(Prefs::GetInt(ChallengeKey(kPlayer, 1, "DriftExtreme", "010")), 1);
    EXPECT_FALSE(TheManager::driftExtremeMode);
    EXPECT_FALSE(TheManager::driftMode);
}

// This variant has no clock. It watches the car's distance to the marker instead, and decides on
// the points when the last checkpoint is reached.
TEST_F(ChallengeTest, CheckpointDriftWatchesTheWayAndWantsThePointsAtTheEnd) {
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    EventProperties* drift = Challenge("DriftExtreme", "020");
    ASSERT_TRUE(drift->driftCheckpointMode);
    StartChallenge(drift, 1000, 200);
    ASSERT_TRUE(menu->activateWrongWay);
    EXPECT_EQ(menu->timerClass.Get(), nullptr);
    EXPECT_EQ(Text(menu->driftTotalCheckpointsLabel), "4");

    // Away from the marker along the road: 12 m from where the car turned away is fine, 12.1 m warns;
    // coming closer than ever before clears the warning.
    const engine::Vec3 marker = menu->checkpointCollider->transform().GetPosition();
    const engine::Vec3 start = marker + engine::Vec3(30.0f, 0.3f, 0.0f);
    // Moves the car along a line away from the marker and runs the check by hand, so the result
    // depends on these positions alone and not on frames in between.
    const auto carAt = [&](float along) {
        TheManager::carObject->transform().SetPosition(start + engine::Vec3(along, 0.0f, 0.0f));
        menu->WrongWayCheck();
    };
    // The car counts as turned away at 0.5, the first position farther than the one before. So
    // 12.5 is 12.0 m from there and 12.6 is 12.1 m.
    for (float along : {0.0f, 0.5f, 6.0f, 12.5f}) carAt(along);
    EXPECT_FALSE(menu->wrongWay);
    carAt(12.6f);
    EXPECT_TRUE(menu->wrongWay);
    EXPECT_TRUE(Shown(menu->wrongWayParent));
    // 29 m from the marker is nearer than the 30 m it started at, the closest so far.
    carAt(-1.0f);
    EXPECT_FALSE(menu->wrongWay);
    EXPECT_FALSE(Shown(menu->wrongWayParent));

    // To the last checkpoint with 1799 of 1800 points: not completed, the marker stays.
    for (int n = 0; n < 3; ++n) menu->MoveCheckpointCollider();
    menu->currentDriftPoints = 1799.0f;
    menu->MoveCheckpointCollider();
    EXPECT_TRUE(Shown(menu->driftNotCompletedParent));
    EXPECT_FALSE(menu->eventFinished);
    EXPECT_EQ(menu->currentCheckpointNumber, 3);
    menu->scoreType = "drift";
    // One metre adds ten points, 1799 + 10 = 1809, enough for the goal. The win still has to wait
    // for the next pass through the marker.
    menu->scoreToShow = 1.0f;
    menu->FinishedScore();
    EXPECT_FALSE(menu->eventFinished);  // the checkpoint variant wins at the marker only
    menu->MoveCheckpointCollider();
    EXPECT_TRUE(menu->eventFinished);
    EXPECT_EQ(Prefs::GetInt(ChallengeKey(kPlayer, 1, "DriftExtreme", "020")), 1);
    EXPECT_FALSE(menu->activateWrongWay);
}

namespace {

// Counts the interstitials in place of a real advert service, so their pacing can be read as a
// number.
class CountedAdverts : public AdvertServices {
public:
    void ShowInterstitial() override { ++interstitials; }
    void ShowEngineAdvert() override {}
    int interstitials = 0;
};

}  // namespace

TEST_F(ChallengeTest, LeavingDriftXRestoresFreeRoamAndInterstitialsArePaced) {
    CountedAdverts adverts;
    AdvertServices::Set(&adverts);
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    StartChallenge(Challenge("DriftExtreme", "010"), 1000, 200);
    ASSERT_TRUE(TheManager::driftMode);
    menu->LeaveButton();
    Seconds(0.3f);
    EXPECT_FALSE(TheManager::driftExtremeMode);
    EXPECT_FALSE(TheManager::driftMode);  // the handbrake switches drift mode in free roam again
    EXPECT_EQ(menu->timerObject.Get(), nullptr);
    EXPECT_EQ(menu->driftExtremeParent.Get(), nullptr);
    EXPECT_EQ(adverts.interstitials, 1);  // every leave

    // Wins show one at the third continue.
    Teleport(engine::Vec3(0.0f, 0.3f, -20.0f));
    const std::pair<const char*, const char*> wins[] = {
        {"Parkour", "010"}, {"TimeTrial", "010"}, {"TimeTrial", "020"}};
    for (const auto& [type, number] : wins) {
        EventProperties* event = Challenge(type, number);
        ASSERT_NE(event, nullptr) << type << number;
        StartChallenge(event, 500, 100);
        while (!menu->eventFinished) menu->MoveCheckpointCollider();
        Seconds(15.0f);
        // Checked before the player continues, so it holds on the third win too: the results alone
        // must not show an advert.
        EXPECT_EQ(adverts.interstitials, 1) << type << number;
        menu->FinishedContinue();
        Seconds(0.3f);
        Teleport(engine::Vec3(0.0f, 0.3f, -20.0f));
        Frames(2);
    }
    // One from leaving and one from the third continue.
    EXPECT_EQ(adverts.interstitials, 2);
    // The registered object is a local of this test, so it is taken out before it goes out of
    // scope.
    AdvertServices::Set(nullptr);
}

// The cases sit on both sides of the first limit, at the step into the last level, and beyond it,
// where more cups must not promote any further.
TEST_F(ChallengeTest, TheLeagueCheckPromotesOnceAndNeverPastLegend) {
    struct Case {
        int cups, stored;
        bool promoted;
        int level;
    } cases[] = {{49, 1, false, 1}, {50, 1, true, 2}, {7900, 9, true, 10}, {9000, 10, false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cups);
        LoadCareer(20, 0);
        // Written after LoadCareer, which stores a level that fits its own cups. Only this way can
        // cups and stored level disagree, as they do right after a win.
        SetCareerInt(Keys::kCup, c.cups);
        SetCareerInt(Keys::kCurrentEventLevel, c.stored);
        Menu()->nextLeague = false;
        Menu()->CheckForNextLeague();
        EXPECT_EQ(Menu()->nextLeague, c.promoted);
        EXPECT_EQ(CareerInt(Keys::kCurrentEventLevel), c.level);
        // Without a promotion the menu's own level is left as it was loaded, so it is compared
        // only in the other cases.
        if (c.promoted) {
            EXPECT_EQ(Menu()->eventLevel, c.level);
        }
    }
    EXPECT_EQ(Menu()->PromotionMessage(10),
              "Now my friend, you are THE LEGEND! There is nothing left to say...");
    EXPECT_EQ(Menu()->PromotionMessage(1),
              "Wow! You have been promoted again! Just continue, you are learning fast!");
}

TEST_F(ChallengeTest, AMapPieceFoundDuringAChallengeShowsAfterItsResultsNeverWithThem) {
    LoadCareer(20, 5000);
    MenuController* menu = Menu();
    const auto together = [&] { return Shown(menu->finishedParent) && Shown(menu->mapCollectedParent); };
    for (const bool beforeTheWin : {true, false}) {
        SCOPED_TRACE(beforeTheWin ? "taken during the run" : "taken on the results");
        Prefs::DeleteKey(CollectibleKey(kPlayer, Keys::kCollectibleMap, "PORT"));
        // A won challenge leaves the set, so the second pass needs another one.
        EventProperties* trial = Challenge("TimeTrial", beforeTheWin ? "010" : "020");
        ASSERT_NE(trial, nullptr);
        StartChallenge(trial, 300, 60);
        if (beforeTheWin) {
            menu->GeneralItem(Keys::kCollectibleMap, "PORT");
            EXPECT_TRUE(Shown(menu->mapCollectedParent)) << "shown at once while driving";
        }
        // A challenge with no laps set is still run through once, so 0 counts as 1.
        const int laps = std::max(trial->lap, 1);
        for (int n = 0; n < laps * static_cast<int>(menu->checkpoints.size()); ++n)
            menu->MoveCheckpointCollider();
        ASSERT_TRUE(menu->eventFinished);
        Seconds(0.2f);
        if (!beforeTheWin) menu->GeneralItem(Keys::kCollectibleMap, "PORT");
        // Through the whole results sequence the two never show at once.
        for (int step = 0; step < 40; ++step) {
            Seconds(0.5f);
            ASSERT_FALSE(together()) << step * 0.5f << " s into the results";
        }
        EXPECT_TRUE(Shown(menu->finishedParent));
        EXPECT_FALSE(Shown(menu->mapCollectedParent));
        menu->FinishedContinue();
        Seconds(0.3f);
        EXPECT_FALSE(Shown(menu->finishedParent));
        EXPECT_TRUE(Shown(menu->mapCollectedParent)) << "the piece's panel follows the results";
        // Closes the panel so that the second pass does not begin with the piece already on the
        // screen.
        menu->DisableMapCollected();
    }
}
