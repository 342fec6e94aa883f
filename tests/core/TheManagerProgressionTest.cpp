/*
 * Checks the arithmetic of a career: player levels from points, leagues from cups, and the
 * rewards, bets, heat and prices that follow from them. The inputs are stored preferences, whose
 * keys start with the player or car name, and a few static members of TheManager. The small
 * setters write those keys, and each table row is then compared with what TheManager reads back.
 * Many rows sit just below or on a threshold, or at the ends of the int range, where results must
 * saturate instead of wrapping.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/Keys.h"
#include "core/TheManager.h"
#include "tests/support/EngineFixture.h"

using engine::Prefs;

namespace {

class Progression : public EngineTest {
protected:
    // The name is both stored and held in a static, because some readers use the stored one.
    // "Bob0801" is the prefix of the car's own keys.
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::SetString(Keys::kCurrentPlayerName, "Bob");
        TheManager::currentPlayerName = "Bob";
        TheManager::currentCar = "Bob0801";
        TheManager::currentCarLevel = 0;
    }
    // The statics would otherwise carry Bob and his car into tests that expect no current player.
    void TearDown() override {
        TheManager::currentPlayerName.clear();
        TheManager::currentCar.clear();
        TheManager::currentCarLevel = 0;
        EngineTest::TearDown();
    }
    static void SetLevelPoints(int points) { Prefs::SetInt("BobLevelPoint", points); }
    static void SetCups(int cups) { Prefs::SetInt("BobCup", cups); }
    // Attraction is a percentage bonus and the multiplier a plain factor. Without this call both
    // keys are absent.
    static void SetCar(float attraction, float pointMultiplier) {
        Prefs::SetFloat("Bob0801CurrentCarAttraction", attraction);
        Prefs::SetFloat("Bob0801CurrentCarPointMultiplier", pointMultiplier);
    }
};

}  // namespace

// Level n needs 400 x n² points, so the level is the whole part of sqrt(points / 400). For 1599
// that is 1, as sqrt(3.9975) is just under 2. The difference is the width of the level: 400 x (2²
// - 1²) = 1200. In the last row 400 x 2317² = 2147395600 becomes 2147395584 as a float, and
// INT_MAX minus that is 88063.
TEST_F(Progression, LevelFromPoints) {
    const struct {
        int points, level, difference, towards;
    } cases[] = {
        {0, 0, 400, 0},
        {399, 0, 400, 399},
        {400, 1, 1200, 0},
        {1599, 1, 1200, 1199},
        {1600, 2, 2000, 0},
        {10000, 5, 4400, 0},
        {-50, 0, 400, -50},             // a damaged count stays below level 1
        {INT_MAX, 2317, 88063, 88063},  // 400 x 2317² is rounded to a float, the next level saturates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        SetLevelPoints(c.points);
        EXPECT_EQ(TheManager::currentLevelPoint(), c.points);
        EXPECT_EQ(TheManager::currentLevel(), c.level);
        EXPECT_EQ(TheManager::LevelPointDifference(), c.difference);
        EXPECT_EQ(TheManager::LevelPointTowardsNextLevel(), c.towards);
    }
}

TEST_F(Progression, RequiredPointsStayInRange) {
    EXPECT_EQ(TheManager::requiredLevelPointForLevel(0), 0);
    EXPECT_EQ(TheManager::requiredLevelPointForLevel(3), 3600);
    // Squaring drops the sign, so -2 needs as much as 2: 400 x 4 = 1600.
    EXPECT_EQ(TheManager::requiredLevelPointForLevel(-2), 1600);
    EXPECT_EQ(TheManager::requiredLevelPointForLevel(1000000), INT_MAX);
    // The square of INT_MIN does not fit an int either; the result is held at INT_MAX and never
    // turns negative.
    EXPECT_EQ(TheManager::requiredLevelPointForLevel(INT_MIN), INT_MAX);
}

TEST_F(Progression, LevelPointsReadTheCareerOfTheStoredName) {
    SetLevelPoints(1600);
    // Only the stored name changes; the static still says Bob. Reading 0 instead of Bob's 1600
    // shows that the stored name decides.
    Prefs::SetString(Keys::kCurrentPlayerName, "Ann");
    EXPECT_EQ(TheManager::currentLevelPoint(), 0);
    Prefs::SetInt("AnnLevelPoint", 400);
    EXPECT_EQ(TheManager::currentLevel(), 1);
}

TEST_F(Progression, AddLevelPointsAppliesTheCarMultiplierRoundingHalvesToEven) {
    const struct {
        float attraction, pointMultiplier, points;
        int added;
    } cases[] = {
        // Halves go to the even neighbour: 37.5 to 38, 5.5 to 6, 2.5 to 2, -2.5 to -2.
        {0, 1.0f, 25, 25},  {50, 1.0f, 25, 38},   {10, 1.0f, 5, 6},     {0, 1.0f, 2.5f, 2},
        {0, 1.0f, 3.5f, 4}, {0, 1.0f, -2.5f, -2}, {20, 2.0f, 100, 240},
    };
    // Added points are points x (1 + attraction / 100) x multiplier: 100 x 1.2 x 2 = 240, and 25 x
    // 1.5 = 37.5, which rounds to 38. The total goes back to 1000 for each case so that the gains
    // don't pile up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        SetCar(c.attraction, c.pointMultiplier);
        SetLevelPoints(1000);
        TheManager::AddLevelPoints(c.points);
        EXPECT_EQ(Prefs::GetInt("BobLevelPoint"), 1000 + c.added);
    }
}

TEST_F(Progression, AddLevelPointsWithoutCarKeysAddsNothingAndSaturates) {
    SetLevelPoints(10);
    // The absent multiplier reads as 0, which makes the whole product 0 however many points are
    // given.
    TheManager::AddLevelPoints(1000);
    EXPECT_EQ(Prefs::GetInt("BobLevelPoint"), 10);

    SetCar(0, 1.0f);
    // Only 5 points of room are left at either end, so adding 100 or taking 100 away must stop at
    // the limit.
    SetLevelPoints(INT_MAX - 5);
    TheManager::AddLevelPoints(100);
    EXPECT_EQ(Prefs::GetInt("BobLevelPoint"), INT_MAX);
    SetLevelPoints(INT_MIN + 5);
    TheManager::AddLevelPoints(-100);
    EXPECT_EQ(Prefs::GetInt("BobLevelPoint"), INT_MIN);
}

TEST_F(Progression, LeagueTablesByEventLevel) {
    const struct {
        const char* league;
        int cups, reward, bonus, bet;
        float stake;
    } table[] = {
        {"UNRANKED", 0, 3, 0, 100, 0.1667f},        {"NOVICE", 5, 7, 100, 100, 0.2f},
        {"ROOKIE", 50, 11, 200, 400, 0.2333f},      {"COMPETITOR", 200, 21, 400, 900, 0.2667f},
        {"CHALLENGER", 500, 52, 600, 1600, 0.3f},   {"RACER", 1200, 55, 800, 2500, 0.3333f},
        {"PRO", 2000, 80, 1000, 3600, 0.3667f},     {"SUPERIOR", 3100, 105, 1200, 4900, 0.4f},
        {"MASTER", 4500, 125, 1500, 6400, 0.4333f}, {"CHAMPION", 6000, 150, 2000, 8100, 0.4667f},
        {"LEGEND", 7900, 300, 3000, 10000, 0.5f},
    };
    // A row's position is its event level, so the rows must stay in league order, one for each of
    // kLeagueCount. The bet is 100 x level², with 100 as the minimum at level 0, and the stake is
    // (level + 5) / 30: level 10 gives 10000 and 0.5.
    for (int level = 0; level < TheManager::kLeagueCount; ++level) {
        const auto& row = table[level];
        SCOPED_TRACE(row.league);
        SetCups(row.cups);
        EXPECT_EQ(TheManager::currentLeague(row.cups), row.league);
        EXPECT_EQ(TheManager::currentEventLevel(row.league), level);
        EXPECT_EQ(TheManager::CareerEventLevel(), level);
        EXPECT_EQ(TheManager::cupReward(), row.reward);
        EXPECT_EQ(TheManager::currentBonus(), row.bonus);
        EXPECT_EQ(TheManager::desiredCashBet(), row.bet);
        EXPECT_NEAR(TheManager::loseDifficulty(), row.stake, 5e-5f);
        EXPECT_EQ(TheManager::cupTowardsNextLeague(), 0);
        // The last league has no row after it to compare with. For the others, one cup short of
        // the next threshold must still give the present league.
        if (level < TheManager::kLegendEventLevel) {
            EXPECT_EQ(TheManager::cupDifference(), table[level + 1].cups - row.cups);
            EXPECT_EQ(TheManager::currentLeague(table[level + 1].cups - 1), row.league);
        }
    }
}

TEST_F(Progression, CupsOutsideTheTable) {
    const struct {
        int cups;
        const char* league;
        int difference, towards;
    } cases[] = {
        {4, "UNRANKED", 5, 4},
        {-3, "UNRANKED", 5, -3},
        {7899, "CHAMPION", 1900, 1899},
        {7900, "LEGEND", 0, 0},  // no next league: no difference to it
        {INT_MAX, "LEGEND", 0, INT_MAX - 7900},
    };
    // Progress is counted from the league's own threshold: 7899 - 6000 = 1899 of the 1900 that
    // separate CHAMPION from LEGEND. Cups below zero are passed through as negative progress.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cups);
        SetCups(c.cups);
        EXPECT_EQ(TheManager::currentLeague(TheManager::currentCup()), c.league);
        EXPECT_EQ(TheManager::cupDifference(), c.difference);
        EXPECT_EQ(TheManager::cupTowardsNextLeague(), c.towards);
    }
    // Names must match exactly, including case and spaces; anything else counts as event level 0,
    // the same as UNRANKED.
    for (const char* name : {"", "legend", "LEGEND ", "GOLD"})
        EXPECT_EQ(TheManager::currentEventLevel(name), 0);
    // Valid event levels run from 0 to 10, so -1 and 11 are the nearest ones outside.
    for (const int level : {-1, 11, INT_MIN, INT_MAX}) {
        EXPECT_EQ(TheManager::CupRewardForEventLevel(level), 0);
        EXPECT_EQ(TheManager::BonusForEventLevel(level), 0);
        EXPECT_EQ(TheManager::RequiredCupsForEventLevel(level), 0);
    }
}

TEST_F(Progression, ChallengeHeatCountsWholeReferenceBets) {
    const struct {
        int cups, bet, heat;
    } cases[] = {
        {0, 99, 0},   {0, 100, 1},  {0, 650, 6},      {0, 100000, 6},     {0, -500, 0},
        {50, 799, 1}, {50, 800, 2}, {7900, 59999, 5}, {7900, INT_MAX, 6},
    };
    // Heat is the bet divided by the league's reference bet, rounded down and kept within 0 to 6.
    // With 50 cups the reference is 400, so 799 gives 1 and 800 gives 2; 100000 / 100 would be
    // 1000 but stops at 6.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bet);
        SetCups(c.cups);
        EXPECT_EQ(TheManager::currentChallengeHeat(c.bet), c.heat);
    }
}

TEST_F(Progression, PricesScaleWithTheCarsLeague) {
    const struct {
        int carLevel, price, part, paint;
    } cases[] = {
        {3, 100, 3600, 300},
        {0, 100, 0, 0},
        {10, 250, 100000, 2500},
        {10, INT_MAX, INT_MAX, INT_MAX},  // saturates instead of wrapping to a negative price
    };
    // A part costs price x 4 x level², paint only price x level: at level 3 a price of 100 becomes
    // 3600 and 300. A car at level 0 makes both free.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        TheManager::currentCarLevel = c.carLevel;
        EXPECT_EQ(TheManager::partPrice(c.price), c.part);
        EXPECT_EQ(TheManager::paintPrice(c.price), c.paint);
    }
    // Pack n requires level 2n - 1, so pack 0 gives -1, which every level meets. Doubling the
    // extreme pack numbers would overflow, hence the saturated results below.
    const int required[] = {-1, 1, 3, 5, 7, 9};
    for (int pack = 0; pack <= 5; ++pack)
        EXPECT_EQ(TheManager::performancePackRequiredLevel(pack), required[pack]);
    EXPECT_EQ(TheManager::performancePackRequiredLevel(INT_MAX), INT_MAX);
    EXPECT_EQ(TheManager::performancePackRequiredLevel(INT_MIN), INT_MIN);
}

TEST_F(Progression, StoredSettingsReaders) {
    // Absent keys read as 0. The keys differ in scope: graphics has no prefix and is shared by all
    // players, gear shifting belongs to the player, and the view distance to the single car.
    EXPECT_EQ(TheManager::currentGraphicsLevel(), 0);
    EXPECT_EQ(TheManager::currentGearShiftingType(), 0);
    EXPECT_EQ(TheManager::stockCarViewDistance(), 0.0f);
    Prefs::SetInt("CurrentGraphicsLevel", 2);
    Prefs::SetInt("BobCurrentGearShiftingType", 1);
    Prefs::SetFloat("Bob0801StockCarViewDistance", 6.5f);
    EXPECT_EQ(TheManager::currentGraphicsLevel(), 2);
    EXPECT_EQ(TheManager::currentGearShiftingType(), 1);
    EXPECT_EQ(TheManager::stockCarViewDistance(), 6.5f);
}
