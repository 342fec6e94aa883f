// Progression and economy rules of TheManager: levels, leagues, rewards, bets and prices. Nothing here
// keeps state: every call reads the preference store or TheManager afresh.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/TheManager.h"
#include "platform/engine/Prefs.h"

using engine::Mathf;
using engine::Prefs;

namespace {

// Both tables are indexed by event level, which is the position of the league in leagues, so their
// order must match that list. Event level 3 gives 21 cups and a win bonus of 400.
constexpr std::array<int, TheManager::kLeagueCount> kCupRewards = {3,  7,   11,  21,  52, 55,
                                                                   80, 105, 125, 150, 300};
constexpr std::array<int, TheManager::kLeagueCount> kWinBonuses = {0,    100,  200,  400,  600, 800,
                                                                   1000, 1200, 1500, 2000, 3000};

// An index outside the table, negative or too large, yields 0, so callers can pass a level without
// checking it first.
template <class Table>
int ValueAt(const Table& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)] : 0;
}

// Brings a 64-bit result back into int range by pinning it to the nearest limit, where a plain
// cast could change its sign.
int Saturate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The career named by the global key, which the level and cup readers use.
std::string StoredPlayerName() {
    return Prefs::GetString(Keys::kCurrentPlayerName);
}

}  // namespace

int TheManager::CupRewardForEventLevel(int eventLevel) {
    return ValueAt(kCupRewards, eventLevel);
}
int TheManager::BonusForEventLevel(int eventLevel) {
    return ValueAt(kWinBonuses, eventLevel);
}
int TheManager::RequiredCupsForEventLevel(int eventLevel) {
    return ValueAt(requiredCups, eventLevel);
}

int TheManager::currentLevelPoint() {
    return Prefs::GetInt(CareerKey(StoredPlayerName(), Keys::kLevelPoint));
}

int TheManager::currentLevel() {
    const int points = currentLevelPoint();
    // A negative count (only a damaged save holds one) has no square root; it is below level 1.
    if (points <= 0) return 0;
    // Inverts requiredLevelPointForLevel: 399 points give 19.97 / 20 and so level 0, 400 give
    // level 1 and 1600 give level 2.
    return Mathf::FloorToInt(std::sqrt(static_cast<float>(points)) / 20.0f);
}

// The threshold is the square of level x 20, so level 3 starts at 60 x 60 = 3600 points. Keep it
// in step with currentLevel, which undoes the same formula.
int TheManager::requiredLevelPointForLevel(int level) {
    // In float throughout: level x 20 overflows an int long before the square does.
    const float root = static_cast<float>(level) * 20.0f;
    return Mathf::RoundToInt(root * root);
}

// Width of the current level in points: at level 2 it is 3600 - 1600 = 2000. One operand is
// widened first so that the subtraction itself runs in 64 bits.
int TheManager::LevelPointDifference() {
    const int level = currentLevel();
    return Saturate(int64_t{requiredLevelPointForLevel(level + 1)} - requiredLevelPointForLevel(level));
}

// Progress inside the current level: 2000 points are level 2, which starts at 1600, so the result
// is 400.
int TheManager::LevelPointTowardsNextLevel() {
    return Saturate(int64_t{currentLevelPoint()} - requiredLevelPointForLevel(currentLevel()));
}

int TheManager::currentCup() {
    return Prefs::GetInt(CareerKey(StoredPlayerName(), Keys::kCup));
}

// The last threshold met wins, so requiredCups has to rise with the index. With no threshold met
// the first league is returned.
std::string TheManager::currentLeague(int cups) {
    int reached = 0;
    for (int level = 0; level < kLeagueCount; ++level) {
        if (cups >= requiredCups[static_cast<size_t>(level)]) reached = level;
    }
    return leagues[static_cast<size_t>(reached)];
}

// An unknown league name gives 0, the same answer as the first league.
int TheManager::currentEventLevel(const std::string& league) {
    const auto found = std::find(leagues.begin(), leagues.end(), league);
    return found == leagues.end() ? 0 : static_cast<int>(found - leagues.begin());
}

int TheManager::CareerEventLevel() {
    return currentEventLevel(currentLeague(currentCup()));
}

int TheManager::cupDifference() {
    const int level = CareerEventLevel();
    // The top league has no next one; callers that divide by this difference must allow for 0.
    if (level >= kLegendEventLevel) return 0;
    return RequiredCupsForEventLevel(level + 1) - RequiredCupsForEventLevel(level);
}

int TheManager::cupTowardsNextLeague() {
    return Saturate(int64_t{currentCup()} - RequiredCupsForEventLevel(CareerEventLevel()));
}

int TheManager::cupReward() {
    return CupRewardForEventLevel(CareerEventLevel());
}

int TheManager::currentBonus() {
    return BonusForEventLevel(CareerEventLevel());
}

float TheManager::currentCarAttraction() {
    return Prefs::GetFloat(CarKey(currentCar, Keys::kCurrentCarAttraction));
}

float TheManager::currentCarPointMultiplier() {
    return Prefs::GetFloat(CarKey(currentCar, Keys::kCurrentCarPointMultiplier));
}

// Attraction acts as a percentage on top of the car's own multiplier: 1.5 with an attraction of 20
// gives 1.5 x 1.2 = 1.8.
float TheManager::currentLevelPointMultiplier() {
    return currentCarPointMultiplier() * ((currentCarAttraction() + 100.0f) / 100.0f);
}

void TheManager::AddLevelPoints(float points) {
    // The key is built from currentPlayerName, while currentLevelPoint reads under the stored
    // name; the added points show in the level only while both name the same career.
    const std::string key = CareerKey(currentPlayerName, Keys::kLevelPoint);
    const int added = Mathf::RoundToInt(currentLevelPointMultiplier() * points);
    PrefsCodec::AddToInt(key, added);
}

// Grows with the square of the event level: level 3 gives 900. Level 0 would give 0 and is raised
// to 100, which also keeps the division in currentChallengeHeat valid.
int TheManager::desiredCashBet() {
    const int level = CareerEventLevel();
    return std::clamp(Mathf::RoundToInt(static_cast<float>(level * level) * 100.0f), 100, 100000);
}

// Rises in a straight line with the event level, from 5/30 at level 0 to 15/30 at level 10.
float TheManager::loseDifficulty() {
    return static_cast<float>(CareerEventLevel() + 5) / 30.0f;
}

// Counts how many whole desired bets fit into the bet, limited to 0..6. With a desired bet of 900,
// a bet of 800 gives 0, 2000 gives 2 and 5400 or more gives 6.
int TheManager::currentChallengeHeat(int bet) {
    const int whole = bet / desiredCashBet();
    if (whole >= 6) return 6;
    if (whole < 1) return 0;
    return whole;
}

// The price grows with the square of the car level: 100 at level 3 becomes 100 x 9 x 4 = 3600.
int TheManager::partPrice(int price) {
    const float level = static_cast<float>(currentCarLevel);
    return Mathf::RoundToInt(static_cast<float>(price) * (level * level) * 4.0f);
}

int TheManager::paintPrice(int price) {
    // The product is exact in 64 bits; an int product would wrap to a negative price.
    return Mathf::RoundToInt(static_cast<float>(int64_t{price} * currentCarLevel));
}

// Gives the odd numbers: pack 1 needs level 1, pack 2 level 3, pack 3 level 5.
int TheManager::performancePackRequiredLevel(int pack) {
    return Saturate(2 * int64_t{pack} - 1);
}
