/*
 * Builds the strings under which saved state is stored. The public functions differ only in which
 * pieces they pass and in what order, and Join glues them together. Since existing saves are found
 * by these exact strings, changing an order or a spelling cuts off the data stored under the old
 * key.
 */
#include "core/Keys.h"

#include <initializer_list>

namespace {

// Sums the lengths first so that the string is reserved once. Nothing marks where pieces meet:
// "ab" + "c" and "a" + "bc" give the same key.
std::string Join(std::initializer_list<std::string_view> pieces) {
    size_t length = 0;
    for (const std::string_view piece : pieces) length += piece.size();
    std::string key;
    key.reserve(length);
    for (const std::string_view piece : pieces) key.append(piece);
    return key;
}

}  // namespace

std::string CareerKey(std::string_view player, std::string_view name) {
    return Join({player, name});
}

std::string CarKey(std::string_view car, std::string_view name) {
    return Join({car, name});
}

std::string CarKey(std::string_view player, std::string_view carId, std::string_view carNo,
                   std::string_view name) {
    return Join({player, carId, carNo, name});
}

// Without a car number, all cars of one model share the entry.
std::string CarModelKey(std::string_view player, std::string_view carId, std::string_view name) {
    return Join({player, carId, name});
}

// For example "Ann", 3, "Sprint", "2" gives "Ann3Sprint2"; the default empty name adds nothing.
std::string ChallengeKey(std::string_view player, int eventLevel, std::string_view type,
                         std::string_view number, std::string_view name) {
    const std::string level = std::to_string(eventLevel);
    return Join({player, level, type, number, name});
}

std::string CollectibleKey(std::string_view player, std::string_view itemType, std::string_view itemId) {
    return Join({player, itemType, itemId});
}

// With car "AnnM1001", player "Ann", item "Turbo" and level 2 the key is
// "AnnAnnM1001Turbo2Unlocked".
std::string PerformanceUnlockKey(std::string_view player, std::string_view car, std::string_view itemName,
                                 int packageLevel) {
    const std::string level = std::to_string(packageLevel);
    return Join({player, car, itemName, level, Keys::kUnlockedSuffix});
}

std::string LegacyCarKey(std::string_view carId, std::string_view carNo, std::string_view name) {
    return Join({carId, carNo, name});
}

std::string CarStatisticsKey(std::string_view player, std::string_view car, std::string_view name) {
    return Join({player, car, name});
}

std::string LeagueKey(std::string_view player, int eventLevel, std::string_view name) {
    const std::string level = std::to_string(eventLevel);
    return Join({player, level, name});
}

std::string PaintKeyName(std::string_view part, std::string_view finish) {
    return Join({"Current", part, finish});
}

// Gives only the name part, such as "StockGearLevel" for "Gear" with stock set; CarKey adds the
// car in front.
std::string PerformanceLevelKeyName(std::string_view part, bool stock) {
    return Join({stock ? "Stock" : "Current", part, "Level"});
}
