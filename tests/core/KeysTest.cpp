/*
 * Pins the exact text of the preference keys that the key builders produce. A table pairs each
 * built key with its literal form, so a changed order or an added separator fails here before it
 * can orphan values already stored under the old name.
 */
#include <gtest/gtest.h>

#include "core/Keys.h"

TEST(Keys, FormsConcatenateWithoutSeparators) {
    // The full car name and its three pieces must lead to the same key: "Bob0802" is "Bob" + "080"
    // + "2". Performance and statistics keys put the career before the full car name, hence
    // "BobBob0801", while the legacy form has no career at all. An empty career leaves the bare
    // name.
    const struct {
        std::string built, expected;
    } cases[] = {
        {CareerKey("Bob", Keys::kCash), "BobCash"},
        {CarKey("Bob0802", Keys::kCurrentHoodID), "Bob0802CurrentHoodID"},
        {CarKey("Bob", "080", "2", Keys::kCurrentHoodID), "Bob0802CurrentHoodID"},
        {CarModelKey("Bob", "080", Keys::kPurchased), "Bob080Purchased"},
        {ChallengeKey("Bob", 10, "Parkour", "010"), "Bob10Parkour010"},
        {ChallengeKey("Bob", 10, "Parkour", "010", Keys::kCurrentCashBet), "Bob10Parkour010CurrentCashBet"},
        {ChallengeKey("Bob", 3, Keys::kSpeedCamera, "002", Keys::kLowerSpeed),
         "Bob3SpeedCamera002LowerSpeed"},
        {LeagueKey("Bob", 0, Keys::kSetBets), "Bob0SetBets"},
        {CollectibleKey("Bob", Keys::kCollectibleMap, "07"), "BobCollectibleMap07"},
        {CollectibleKey("Bob", Keys::kDiamondCollected, "12"), "BobDiamondCollected12"},
        {PerformanceUnlockKey("Bob", "Bob0801", "Engine", 3), "BobBob0801Engine3Unlocked"},
        {CarStatisticsKey("Bob", "Bob0801", Keys::kDriftKM), "BobBob0801DriftKM"},
        {LegacyCarKey("080", "1", Keys::kCurrentHoodID), "0801CurrentHoodID"},
        {CareerKey("", Keys::kCash), "Cash"},
        {PaintKeyName("TrunkLid", Keys::kMetallic), "CurrentTrunkLidMetallic"},
        {PerformanceLevelKeyName("ECU"), "CurrentECULevel"},
        {PerformanceLevelKeyName("NOS", true), "StockNOSLevel"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}
