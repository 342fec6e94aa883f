#include <map>

#include "freeroam/MapCursors.h"
#include "tests/freeroam/ChallengeFixture.h"

using engine::Prefs;

namespace {

// Every priced challenge of the current set: type + number to (win, stake).
std::map<std::string, std::pair<int, int>> Bets() {
    std::map<std::string, std::pair<int, int>> bets;
    for (EventProperties* e :
         TheManager::currentEventParent->GetComponentsInChildren<EventProperties>(true)) {
        if (e->eventType != "SpeedCamera") bets[e->eventType + e->eventNo] = {e->winCash, e->loseCash};
    }
    return bets;
}

}  // namespace

TEST_F(ChallengeTest, BetAmountsAreClampedAndRoundedToTensOrHundreds) {
    LoadCareer(0, 0);  // reference bet 100: at most 1000
    const GamePlayManager* manager = Manager();
    const std::pair<float, int> cases[] = {{5.0f, 10},      {14.9f, 10},     {15.0f, 20},
                                           {25.0f, 20},     {994.0f, 990},   {999.0f, 1000},
                                           {1004.6f, 1000}, {5000.0f, 1000}, {-300.0f, 10}};
    for (const auto& [amount, expected] : cases) EXPECT_EQ(manager->roundInt(amount), expected) << amount;
    LoadCareer(200, 0);  // COMPETITOR: reference 900
    EXPECT_EQ(Manager()->roundInt(1050.0f), 1000);
    EXPECT_EQ(Manager()->roundInt(1250.0f), 1200);
    EXPECT_EQ(Manager()->roundInt(100000.0f), 9000);
}

TEST_F(ChallengeTest, TheFirstStartDrawsFirstBetsAndRedrawsThemAsAfterALongAbsence) {
    LoadCareer(0, 1000);
    EXPECT_EQ(Prefs::GetInt(LeagueKey(kPlayer, 0, Keys::kSetBets)), 1);
    EXPECT_TRUE(Manager()->longTimeSince);  // no stored day yet
    EXPECT_EQ(CareerInt(Keys::kPreviousOpenedHour), 12);
    EXPECT_EQ(CareerInt(Keys::kPreviousOpenedDay), 100);
    for (const auto& [name, bet] : Bets()) {
        SCOPED_TRACE(name);
        const auto [win, stake] = bet;
        // First wins of 50 to 700, then a factor of 0.05 to 2: 10 to 1000 (the cap of ten reference bets).
        EXPECT_GE(win, 10);
        EXPECT_LE(win, 1000);
        EXPECT_EQ(win % 10, 0);
        // Stakes of a fifth of the stake factor to the whole of it.
        const float factor = TheManager::loseDifficulty();
        EXPECT_GE(stake, std::max(10, static_cast<int>(win * factor / 5.0f) - 10));
        EXPECT_LE(stake, static_cast<int>(win * factor) + 10);
        EXPECT_EQ(Prefs::GetInt(ChallengeKey(kPlayer, 0, name.substr(0, name.size() - 3),
                                             name.substr(name.size() - 3), Keys::kCurrentCashBet)),
                  win);
    }
    for (EventProperties* e :
         TheManager::currentEventParent->GetComponentsInChildren<EventProperties>(true)) {
        EXPECT_EQ(e->cupReward, 3);
    }
}

TEST_F(ChallengeTest, ReturningTheSameHourKeepsTheWinsAndABackwardClockRedrawsThem) {
    LoadCareer(20, 1000);
    const auto first = Bets();
    Load();  // the same hour: wins as stored, fresh stakes
    EXPECT_FALSE(Manager()->longTimeSince);
    for (const auto& [name, bet] : Bets()) EXPECT_EQ(bet.first, first.at(name).first) << name;

    device::DeviceClock::SetFixed(10, 100);  // two hours back on the same day
    Load();
    EXPECT_TRUE(Manager()->longTimeSince);
    device::DeviceClock::SetFixed(18, 100);  // later the same day
    Load();
    EXPECT_FALSE(Manager()->longTimeSince);
    device::DeviceClock::SetFixed(9, 101);  // the next day
    Load();
    EXPECT_TRUE(Manager()->longTimeSince);
}

TEST_F(ChallengeTest, TheSameSeedGivesTheSameBets) {
    std::map<std::string, std::pair<int, int>> runs[2];
    for (auto& run : runs) {
        // A league entered for the first time, by a player back after a long absence.
        Prefs::DeleteKey(LeagueKey(kPlayer, 2, Keys::kSetBets));
        Prefs::DeleteKey(CareerKey(kPlayer, Keys::kPreviousOpenedDay));
        engine::Random::Seed(42);
        LoadCareer(60, 1000);
        Manager()->UpdateChallengeStatus();
        run = Bets();
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ChallengeTest, TheDriftPassMovesBetsWithinTheirBoundsUnlessAnOfferIsOpen) {
    LoadCareer(200, 1000);  // COMPETITOR: reference 900
    GamePlayManager* manager = Manager();
    const int cap = TheManager::desiredCashBet() * 10;
    for (int pass = 0; pass < 40; ++pass) {
        manager->UpdateChallengeStatus();
        for (const auto& [name, bet] : Bets()) {
            ASSERT_GE(bet.first, 10) << name;
            ASSERT_LE(bet.first, cap) << name;
            ASSERT_GE(bet.second, 10) << name;
            ASSERT_EQ(bet.first < 1000 ? bet.first % 10 : bet.first % 100, 0) << name;
        }
    }
    // While a bet screen is open, the timer's passes change nothing.
    EventProperties* trial = Challenge("TimeTrial", "010");
    OpenBetScreen(trial);
    const auto frozen = Bets();
    manager->UpdateChallengeStatus();
    EXPECT_EQ(Bets(), frozen);
    // A challenge that was never priced is skipped, not divided by.
    Menu()->DisableAcceptBetParent();
    GamePlayManager::dontUpdateEvents = false;
    trial->winCash = 0;
    manager->UpdateChallengeStatus();
    EXPECT_EQ(trial->winCash, 0);
}

// A drift pass keeps the minimap's cursors and sets their heat bars from the new wins.
TEST_F(ChallengeTest, TheDriftPassRefreshesTheMinimapCursorsHeatInPlace) {
    LoadCareer(200, 1000);
    MenuController* menu = Menu();
    std::vector<std::pair<EventProperties*, engine::SceneObject*>> cursors;
    for (EventProperties* e :
         TheManager::currentEventParent->GetComponentsInChildren<EventProperties>(true)) {
        if (e->eventType != "SpeedCamera" && e->cursorForMiniMap) cursors.emplace_back(e, e->cursorForMiniMap.Get());
    }
    ASSERT_FALSE(cursors.empty());
    const int children = menu->miniMapEventCursorParent->transform().ChildCount();
    for (int pass = 0; pass < 3; ++pass) {
        Manager()->UpdateChallengeStatus();
        Frames(1);
    }
    EXPECT_EQ(menu->miniMapEventCursorParent->transform().ChildCount(), children);
    for (const auto& [event, cursor] : cursors) {
        SCOPED_TRACE(event->eventType + event->eventNo);
        ASSERT_EQ(event->cursorForMiniMap.Get(), cursor) << "the same cursor";
        const auto* props = cursor->GetComponent<CursorProperties>();
        ASSERT_NE(props, nullptr);
        const int heat = TheManager::currentChallengeHeat(event->winCash);
        for (size_t k = 0; k < props->heatBars.size(); ++k)
            EXPECT_EQ(props->heatBars[k]->ActiveSelf(), heat >= static_cast<int>(k) + 1) << "bar " << k + 1;
    }
}

TEST_F(ChallengeTest, ATestCarCareerGetsNoBets) {
    SetCareerInt(Keys::kCareerStatus, 1);
    LoadCareer(0, 0);
    EventProperties* trial = Challenge("TimeTrial", "010");
    ASSERT_NE(trial, nullptr);
    EXPECT_EQ(trial->winCash, 5000);
    EXPECT_EQ(trial->loseCash, 0);
    EXPECT_EQ(Prefs::GetInt(LeagueKey(kPlayer, 0, Keys::kSetBets)), 0);
    EXPECT_FALSE(Prefs::HasKey(CareerKey(kPlayer, Keys::kPreviousOpenedHour)));
}
