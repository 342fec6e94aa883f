// Driver identities of the placed cars: the skill draw, the race numbers and the car sources.
#include <algorithm>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/setup/ZUVOPlaceCars.h"

using engine::Log;
using engine::Prefab;

namespace {

// Skill values come straight from the engine's generator; the randomRange hook deals in whole
// numbers and does not script them.
float Between(float a, float b) {
    return engine::Random::Range(a, b);
}

// Text that is not a number counts as 0, so such an entry reserves the number 0 instead of
// failing.
int ParseNumber(const std::string& text) {
    int value = 0;
    return engine::Format::ParseInt(text, value) ? value : 0;
}

// "cars/red/Van" gives "Van", and a path without a slash is returned whole. Only forward slashes
// are recognised, so GetCarItem converts backslashes first.
std::string LastSegment(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// With a single level the band always shrinks to index 0, so this level is used whatever the
// race's level band says.
void ZUVOPlaceCars::loadAI(ZUVOCarControllerAI& driver, const std::string& name,
                           const DriversSettings& level) {
    loadAI(driver, name, std::vector<DriversSettings>{level});
}

// Picks one level from the race's band, then draws every ranged skill separately between that
// level's limits, so two drivers of the same level still differ.
void ZUVOPlaceCars::loadAI(ZUVOCarControllerAI& driver, const std::string& name,
                           const std::vector<DriversSettings>& levels) {
    driver.driverName = name;
    // Only the name and enableDAC are set here. The return also protects the indexing below, which
    // needs at least one level.
    if (levels.empty()) {
        Log::Warning("No AI skill level is set up; " + name + " keeps the driver's own values");
        if (const ZUVOLevelLoadVariables* s = Settings()) driver.enableDAC = s->enableDAC;
        return;
    }
    // The band is clamped for this draw only: a driver's own one-level array does not narrow the band of
    // the drivers after it.
    const int last = static_cast<int>(levels.size()) - 1;
    int low = race.levelOfAICarsMin, high = race.levelOfAICarsMax;
    // A minimum outside the list falls back to 0, not to the last level. With 3 levels and a band
    // of 4 to 6, low becomes 0 and high becomes 2. The last test keeps the band from running
    // backwards.
    if (low > last || low < 0) low = 0;
    if (high > last) high = last;
    if (high < low) high = low;
    // Draw excludes its upper end, so a band of 1 to 3 gives level 1 or 2. When both ends are
    // equal that range would be empty, so the level is taken without a draw.
    const DriversSettings& l = levels[static_cast<size_t>(high == low ? low : Draw(low, high))];
    ZUVOCarControllerAI& d = driver;
    d.AggressivenessOnBrake = Between(l.AggressivenessOnBrakeMin, l.AggressivenessOnBrakeMax);
    d.speedSteeringFactor = Between(l.speedSteeringFactorMin, l.speedSteeringFactorMax);
    d.LOOKAHEAD_FACTOR = Between(l.LOOKAHEAD_FACTORMin, l.LOOKAHEAD_FACTORMax);
    d.CorneringSpeedFactor = Between(l.CorneringSpeedFactorMin, l.CorneringSpeedFactorMax);
    if (d.CorneringSpeedFactor == 0.0f)
        Log::Warning(
            "The cornering speed factor on the AI settings is 0, this makes the AI cars to not move, please "
            "use a higher value than zero");
    d.maxDriftAngle = Between(l.maxDriftAngleMin, l.maxDriftAngleMax);
    d.steeringDriftFactor = Between(l.steeringDriftFactorMin, l.steeringDriftFactorMax);
    d.sideAvoidingFactor = Between(l.sideAvoidingFactorMin, l.sideAvoidingFactorMax);
    d.collisionSideFactor = Between(l.collisionSideFactorMin, l.collisionSideFactorMax);
    d.overtakeFactor = Between(l.overtakeFactorMin, l.overtakeFactorMax);
    d.humanError = Between(l.humanErrorMin, l.humanErrorMax);
    d.overtakeSpeedDiference = Between(l.overtakeSpeedDiferenceMin, l.overtakeSpeedDiferenceMax);
    d.overtakeOffsetIncrementMax = Between(l.overtakeOffsetIncrementMaxMin, l.overtakeOffsetIncrementMaxMax);
    d.overtakeOffsetIncrementMin = Between(l.overtakeOffsetIncrementMinMin, l.overtakeOffsetIncrementMinMax);
    d.shifFactor = Between(l.shifFactorMin, l.shifFactorMax);
    d.shiftUpFactor = Between(l.shiftUpFactorMin, l.shiftUpFactorMax);
    d.tyrechangePorcentage = Between(l.tyrechangePorcentageMin, l.tyrechangePorcentageMax);
    d.fuelloadPorcentage = Between(l.fuelloadPorcentageMin, l.fuelloadPorcentageMax);
    d.FullAccelMaring = Between(l.FullAccelMaringMin, l.FullAccelMaringMax);
    d.frontCollDist = Between(l.frontCollDistMin, l.frontCollDistMax);
    d.backCollDist = Between(l.backCollDistMin, l.backCollDistMax);
    d.sideMargin = Between(l.sideMarginMin, l.sideMarginMax);
    d.heightMargin = Between(l.heightMarginMin, l.heightMarginMax);
    d.LENGTH_MARGIN = Between(l.LENGTH_MARGINMin, l.LENGTH_MARGINMax);
    d.SIDE_MARGIN = Between(l.SIDE_MARGINMin, l.SIDE_MARGINMax);
    d.driftingThrotleFactor = Between(l.driftingThrotleFactorMin, l.driftingThrotleFactorMax);
    d.backToLineIncrement = Between(l.backToLineIncrementMin, l.backToLineIncrementMax);
    // The mode and LookAheadConst are single values in the level, so they are copied rather than
    // drawn.
    d.subTrackChoosedMode = l.subTrackChoosedMode;
    d.LookAheadConst = l.LookAheadConst;
    d.offTrackThrottleMulpilier = Between(l.offTrackThrottleMulpilierMin, l.offTrackThrottleMulpilierMax);
    d.jumpThrottleMulpilier = Between(l.jumpThrottleMulpilierMin, l.jumpThrottleMulpilierMax);
    d.jumpThrottleTime = Between(l.jumpThrottleTimeMin, l.jumpThrottleTimeMax);
    d.targetDistanceFromPlayer = Between(l.trgtDistFromPlayerMin, l.trgtDistFromPlayerMax);
    d.targetDistanceFromPlayerThreshold = Between(l.trgtDistPlayerThresholdMin, l.trgtDistPlayerThresholdMax);
    d.maxAgressivenesOnBrakeDAC = Between(l.maxAgressOnBrkDACMin, l.maxAgressOnBrkDACMax);
    d.minAgressivenesOnBrakeDAC = Between(l.minAgressOnBrkDACMin, l.minAgressOnBrkDACMax);
    d.maxCorneringSpeedFactorDAC = Between(l.maxCornerSpdFctrDACMin, l.maxCornerSpdFctrDACMax);
    d.minCorneringSpeedFactorDAC = Between(l.minCornerSpdFctrDACMin, l.minCornerSpdFctrDACMax);
    // This switch belongs to the race and not to the level; without settings the driver keeps its
    // own.
    if (const ZUVOLevelLoadVariables* s = Settings()) d.enableDAC = s->enableDAC;
}

// Collects the numbers already fixed for AI drivers and players, then draws random ones that avoid
// them. Settings() must not be null here, as it is dereferenced unchecked.
std::vector<int> ZUVOPlaceCars::GetRandomCarsNumbers() const {
    const ZUVOLevelLoadVariables& s = *Settings();
    std::vector<int> used;
    int fixed = 0;
    if (s.assignCarsToAIDrivers) {
        for (const AICarsDrivers& d : s.carsDrivers) {
            if (d.randomCarNumber) continue;
            used.push_back(ParseNumber(d.carNumber));
            ++fixed;
        }
    }
    if (!s.playerRandomCarNumber) {
        for (const ZUVOPlayerSettings& p : s.otherPlayers) used.push_back(ParseNumber(p.carNumber));
        used.push_back(ParseNumber(s.firstPlayerSettings.carNumber));
        fixed += static_cast<int>(s.otherPlayers.size());
    }
    int upper = s.carNumberMax;
    // Widens a range too narrow for the cars that still need a number. With numbers 1 to 10, 20
    // cars and 4 of them fixed, 9 is less than 16, so the upper end becomes 17.
    if (s.carNumberMax - s.carNumberMin < maxCars - fixed) upper = s.carNumberMin + (maxCars - fixed);
    return GetRandomUniqueNumbers(s.carNumberMin, upper, maxCars, used);
}

std::vector<int> ZUVOPlaceCars::GetRandomUniqueNumbers(int min, int max, int count) {
    return GetRandomUniqueNumbers(min, max, count, {});
}

// Draws distinct numbers without retrying, using Floyd's sampling. The reserved numbers are put
// into the set first so that a draw landing on one counts as taken, and they are removed at the
// end. The result is in insertion order, not sorted, and can hold fewer than `count` numbers.
std::vector<int> ZUVOPlaceCars::GetRandomUniqueNumbers(int min, int max, int count,
                                                       const std::vector<int>& usedNumbers) {
    std::vector<int> set;  // in insertion order
    auto add = [&set](int v) {
        if (std::find(set.begin(), set.end(), v) == set.end()) set.push_back(v);
    };
    for (int v : usedNumbers) add(v);
    // For 1 to 5, count 3 and 4 reserved, i runs 3, 4, 5. Draws of 2, 2 and 1 add 2, then try 4,
    // which is already there, then add 1: the result is 2, 1. When i equals min, the range for
    // Draw would be empty, so min is used directly.
    for (int i = max - count + 1; i <= max; ++i) {
        const int r = i <= min ? min : Draw(min, i);
        if (std::find(set.begin(), set.end(), r) != set.end())
            add(i);
        else
            add(r);
    }
    std::erase_if(set, [&usedNumbers](int v) {
        return std::find(usedNumbers.begin(), usedNumbers.end(), v) != usedNumbers.end();
    });
    return set;
}

// A fixed number is copied as text and leaves `index` alone, so only random drivers use up the
// drawn list. The caller must pass the same `index` for each car, or numbers repeat.
void ZUVOPlaceCars::AssignCarNumber(bool random, ZUVOCarControllerAI& driver, int& index,
                                    const std::vector<int>& numbers, const std::string& carNumber) const {
    if (!random) {
        driver.carNumber = carNumber;
        return;
    }
    if (index >= 0 && index < static_cast<int>(numbers.size())) {
        driver.carNumber = std::to_string(numbers[static_cast<size_t>(index)]);
    } else {
        // The drawn list ran short (fixed numbers fell into the range): count on past the largest one.
        const int largest = numbers.empty() ? (Settings() ? Settings()->carNumberMin : 0)
                                            : *std::max_element(numbers.begin(), numbers.end());
        // With drawn numbers 3 and 9, index 2 gives 10 and index 3 gives 11, so the added numbers
        // clash neither with the list nor with each other.
        driver.carNumber =
            std::to_string(largest + 1 + std::max(0, index - static_cast<int>(numbers.size())));
    }
    ++index;
}

// Keeps the order of the entries and any duplicate paths. The order matters because GetCarItem
// falls back to the first path.
std::vector<std::string> ZUVOPlaceCars::CreateCarsList(
    const std::vector<ZUVOLevelLoadVariables::ZUVOCarsPaths>& paths, bool forPlayers, bool forAI,
    bool forCops) {
    std::vector<std::string> out;
    for (const auto& entry : paths) {
        if (!entry.enabled) continue;
        // For cops every enabled entry qualifies, whatever its player and AI flags say.
        if (!((forPlayers && entry.enabledForPlayers) || forCops || (forAI && entry.enabledForAI))) continue;
        out.insert(out.end(), entry.preloadedCarsPath.begin(), entry.preloadedCarsPath.end());
    }
    return out;
}

// Backslashes are converted before matching, so the returned path always uses forward slashes.
std::string ZUVOPlaceCars::GetCarItem(const std::string& carName, const std::vector<std::string>& paths) {
    if (paths.empty()) return "";
    std::vector<std::string> clean;
    for (std::string p : paths) {
        std::replace(p.begin(), p.end(), '\\', '/');
        clean.push_back(std::move(p));
    }
    // The exact pass runs over all paths before the looser one. For "Van" with cars/MiniVan listed
    // ahead of cars/Van, a single pass that accepted partial matches would return the MiniVan.
    for (const std::string& p : clean) {
        if (LastSegment(p) == carName) return p;
    }
    for (const std::string& p : clean) {
        // An empty name is contained in every path, so it is excluded here and falls through to
        // the first path without a warning.
        if (!carName.empty() && p.find(carName) != std::string::npos) return p;
    }
    if (!carName.empty())
        Log::Warning("No car path matches \"" + carName + "\"; " + clean.front() + " is used");
    return clean.front();
}

// An empty list gives null silently, while an asset that fails to load gives null with an error in
// the log.
std::shared_ptr<Prefab> ZUVOPlaceCars::GetCar(const std::string& carName,
                                              const std::vector<std::string>& paths) {
    const std::string path = GetCarItem(carName, paths);
    if (path.empty()) return nullptr;
    auto car = engine::AssetStore::LoadPrefab(path);
    if (!car) Log::Error("The car asset " + path + " could not be loaded");
    return car;
}

// Matches the exact name of the prefab's root object, skipping null entries. The fallback is the
// first entry as it stands, which may itself be null, so callers have to check the result.
std::shared_ptr<Prefab> ZUVOPlaceCars::GetCar(const std::string& carName,
                                              const std::vector<std::shared_ptr<Prefab>>& cars) {
    if (cars.empty()) return nullptr;
    for (const auto& car : cars) {
        if (car && car->Root() && car->Root()->GetName() == carName) return car;
    }
    if (!carName.empty() && cars.front() && cars.front()->Root())
        Log::Warning("No car asset is named \"" + carName + "\"; " + cars.front()->Root()->GetName() +
                     " is used");
    return cars.front();
}
