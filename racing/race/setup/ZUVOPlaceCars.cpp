/*
 * Builds the starting field of a race: it copies the race settings into a working set, cuts the
 * number of cars to what the track and the drivers allow, hands out grid slots, moves the players'
 * cars and spawns the AI and cop cars. The steps must keep their order, since later ones read what
 * earlier ones left in race, maxCars, randomPos and the car lists. randomPos ties them together:
 * its first entries are the players' slots, the AI cars' follow. A restart destroys the spawned
 * cars and runs the same placement again.
 */
#include "racing/race/setup/ZUVOPlaceCars.h"

#include <algorithm>
#include <limits>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/ai/track/ZUVOraceLineRenderer.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/setup/ZUVOObjectDepthPointFinder.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOCarDamage.h"
#include "racing/vehicle/ZUVODrivetrain.h"

using engine::Log;
using engine::Prefab;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using P = ZUVOPlaceCars;
using Modes = ZUVOManager::RaceModes;

KESTREL_REGISTER(ZUVOPlaceCars) {
    KESTREL_FIELDS(P, playerCounts, pitNumber, maxCars, lastGridPosition, copCarsList, carsList, aiCarsList);
    KESTREL_FIELDS(P, gridPositionsCars, gridPositionsCarsRollingStart, randomPos);
    KESTREL_METHODS(P, PlaceCarsAutomatically, RestartRaceAutoPositionCarsOnGrid, InitializeLocalProperties,
                    SetCaptureTheFlagMode, ValidateNeededInstances, ValidateDriversNamesLength,
                    OnApplicationQuit);
}

namespace {

// The container's own transform, then every transform below it, depth first.
void CollectTransforms(Transform* t, std::vector<Transform*>& out) {
    // The container itself is entry 0, so slot s stands at index s + 1. A container with 20 plain
    // children gives 21 entries for the slots 0 to 19; children nested deeper become slots too.
    out.push_back(t);
    for (Transform* c : t->Children()) CollectTransforms(c, out);
}

// Slots not taken yet; draws take one at random, so no draw can hang or repeat a slot.
class FreeSlots {
public:
    explicit FreeSlots(int count) {
        // Slots run from 0 to count - 1. A count of zero or less leaves the set empty, so Take
        // then fails and Draw gives 0.
        for (int s = 0; s < count; ++s) free_.push_back(s);
    }
    // Takes the slot when it is in range and free.
    bool Take(int slot) {
        // A negative or too large slot is simply not found, so one search covers both "out of
        // range" and "taken". On false the set is unchanged.
        auto it = std::find(free_.begin(), free_.end(), slot);
        if (it == free_.end()) return false;
        free_.erase(it);
        return true;
    }
    // A free slot drawn uniformly, or 0 when none is left.
    int Draw(const std::function<int(int, int)>& range) {
        if (free_.empty()) return 0;
        // k is an index into the free slots, not a slot number: with 1, 3 and 4 left, k = 1 takes
        // slot 3. The clamp keeps the index inside the vector even if the range function returns a
        // value outside its bounds.
        const int k =
            std::clamp(range(0, static_cast<int>(free_.size())), 0, static_cast<int>(free_.size()) - 1);
        const int slot = free_[static_cast<size_t>(k)];
        free_.erase(free_.begin() + k);
        return slot;
    }
    // The asked slot when it can be had, else a drawn one (with a warning naming who asked).
    int TakeOrDraw(int slot, const std::function<int(int, int)>& range, const std::string& who) {
        if (Take(slot)) return slot;
        const int drawn = Draw(range);
        Log::Warning("Grid slot " + std::to_string(slot) + " of " + who + " is out of range or taken; slot " +
                     std::to_string(drawn) + " is used instead");
        return drawn;
    }

private:
    std::vector<int> free_;
};

}  // namespace

// Draws from a half-open range, so Draw(0, 3) gives 0, 1 or 2. An empty range gives minInclusive,
// which means that a draw over an empty list still returns 0 and the caller has to test the list
// before indexing. A randomRange function, when set, replaces the engine's generator, and its
// result is clamped to the range.
int ZUVOPlaceCars::Draw(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const int v = randomRange ? randomRange(minInclusive, maxExclusive)
                              : engine::Random::RangeExclusive(minInclusive, maxExclusive);
    return std::clamp(v, minInclusive, maxExclusive - 1);
}

ZUVOLevelLoadVariables* ZUVOPlaceCars::Settings() const {
    return ZUVOLevelLoadVariables::Instance();
}

void ZUVOPlaceCars::Awake() {
    PlaceCarsAutomatically();
}

void ZUVOPlaceCars::OnDestroy() {
    // The reference is cleared only while it still points here; if another placer has registered
    // itself since, that one stays reachable.
    if (_instance.Get() == this) _instance = nullptr;
}

// A rolling start uses its own container if that holds at least one slot, meaning two transforms
// with the container counted. Otherwise the standing grid serves, so a rolling race without a
// usable rolling grid still gets positions.
std::vector<Transform*> ZUVOPlaceCars::GetGridPositions() const {
    std::vector<Transform*> out;
    const ZUVOLevelLoadVariables* s = Settings();
    if (s && s->raceStartType == ZUVOLevelLoadVariables::RaceStartType::Rolling &&
        gridPositionsCarsRollingStart) {
        CollectTransforms(gridPositionsCarsRollingStart.Get(), out);
        if (out.size() >= 2) return out;
    }
    return StandingGrid();
}

std::vector<Transform*> ZUVOPlaceCars::StandingGrid() const {
    std::vector<Transform*> out;
    if (gridPositionsCars) CollectTransforms(gridPositionsCars.Get(), out);
    return out;
}

const std::vector<engine::Ref<Transform>>& ZUVOPlaceCars::GridPositions() {
    // The list is built on first use and then kept, so the choice between rolling and standing
    // grid is made once and also holds for restarts. An empty result is not kept as final: the
    // next call collects again.
    if (gridPositions.empty()) {
        for (Transform* t : GetGridPositions()) gridPositions.emplace_back(t);
    }
    return gridPositions;
}

void ZUVOPlaceCars::InitializeLocalProperties() {
    // Turn 0 of SlotLoop is the first player's, and SlotLoop skips the turn equal to playerCounts.
    // The 100 below is a starting ceiling that SetMaxCars compares its limits with, so it has to
    // be restored before the field is sized again.
    playerCounts = 0;
    maxCars = 100;
    lastGridPosition = 0;
}

void ZUVOPlaceCars::InitializeUsedGridPositions(int count) {
    // One flag per slot, hence one fewer than the transforms. Without the max, a count of 0 would
    // turn -1 into a huge size_t.
    usedGridPosition.assign(static_cast<size_t>(std::max(0, count - 1)), false);
}

// ---------------------------------------------------------------------------------------------------
// Placement

void ZUVOPlaceCars::PlaceCarsAutomatically() {
    // This runs before the checks and copes with missing instances itself. The order of the two
    // checks matters as well: the driver names check dereferences the settings, which the first
    // check has proved to exist.
    InitializeAllFromLevelloadObjectSettings();
    if (!ValidateNeededInstances() || !ValidateDriversNamesLength()) return;
    ZUVOLevelLoadVariables& s = *Settings();
    // With manual instantiation the settings have already reached the manager, track, camera and
    // statistics, but no slot is dealt and no car is moved or spawned.
    if (s.instantiateCarsManually) return;
    LoadCarObjects();
    const int players = static_cast<int>(s.otherPlayers.size()) + 1;
    // A later placement appends behind the first and reads the slots of the first one.
    GetOtherPlayersPositions(randomPos, players, maxCars, s.randomGrid);
    // The players go first, on the leading entries of randomPos, before any AI car is spawned. The
    // scene search in there therefore meets none of the cars this run is about to create.
    PutPlayersOnTheirSlots(players);
    numbers_ = GetRandomCarsNumbers();
    numberIndex_ = 0;
    spawnedCars_.clear();
    // playerCars_ collects what LoadCarObjects finds from the default, cop and AI sources, so it
    // being empty means no prefab was loaded. Preloaded races may have just names in carsList,
    // which is enough to enter the loop.
    const bool haveCars =
        !playerCars_.empty() || (!s.instantiateCarsManually && s.preloadCarsEnabled && !carsList.empty());
    if (haveCars && maxCars >= 1) SlotLoop(players);
    engine::AssetStore::UnloadUnused();
    // The driver list is built last, when the spawned cars exist and have their names and numbers.
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) stats->InitializeDriverList();
}

void ZUVOPlaceCars::InitializeAllFromLevelloadObjectSettings() {
    InitializeLocalProperties();
    ZUVOLevelLoadVariables* s = Settings();
    ZUVOManager* manager = ZUVOManager::Instance();
    // Cars already standing in the scene are registered here, while spawned cars are added one by
    // one in SetUpPlacedCar. As this scan comes before spawning, a new car is not entered twice.
    if (manager) {
        for (ZUVOCarControllerAI* car : SceneObject::FindObjectsOfType<ZUVOCarControllerAI>())
            manager->OpponentsVar.emplace_back(car);
    }
    InitializeUsedGridPositions(static_cast<int>(GridPositions().size()));
    if (!s || !manager || !ZUVOWPManager::Instance()) return;
    // The race works on this fresh copy because later steps change it: capture the flag turns the
    // AI cars into cops, SetMaxCars lowers the AI count and the statistics step may change the
    // mode. Starting from default values keeps such changes from carrying over into a restart, and
    // the settings object keeps the numbers asked for.
    race = RaceValues{};
    race.numberOfAiCars = std::max(0, s->numberOfAiCars);
    race.levelOfAICarsMin = s->levelOfAICarsMin;
    race.levelOfAICarsMax = s->levelOfAICarsMax;
    race.raceModes = s->raceModes;
    race.activateCopMode = s->activateCopMode;
    race.numberOfCops = std::max(0, s->numberOfCops);
    race.copCarsFolders = s->copCarsFolders;
    race.copsForRace = s->copsForRace;
    race.preloadedCopsCarsPath = s->preloadedCopsCarsPath;
    race.copPatrolSpeed = s->copPatrolSpeed;
    race.dontAddCops = s->dontAddCops;
    race.spawnCopsAtRandomPos = s->spawnCopsAtRandomPos;
    // The cops of a capture-the-flag race are set before anything reads them.
    SetCaptureTheFlagMode();
    // The cop list is made from race, not from the settings, because capture the flag may have
    // swapped the path just above.
    copCarsList = CreateCarsList(race.preloadedCopsCarsPath, false, false, true);
    carsList = CreateCarsList(s->preloadedCarsPath, true, false, false);
    aiCarsList = CreateCarsList(s->preloadedCarsPath, false, true, false);
    // Sizing comes before the statistics step, which derives the laps of a last-man-standing race
    // from the reduced AI count. The statistics step also has to follow the manager step, since it
    // may overwrite the race mode written there.
    SetMaxCars(GridPositions().size());
    SetZUVOWPManagerSettings();
    SetCameraSettings();
    SetZUVOManagerSettings();
    SetActiveRacingLine();
    SetZUVOStatisticsSettings();
}

bool ZUVOPlaceCars::ValidateNeededInstances() const {
    const bool settings = Settings() != nullptr, manager = ZUVOManager::Instance() != nullptr,
               track = ZUVOWPManager::Instance() != nullptr;
    if (settings && manager && track) return true;
    std::string text = "You are trying to use the AI system without ";
    if (!settings) text += "ZUVOLevelLoadVariables ";
    if (!manager) text += "ZUVOManager ";
    if (!track) text += "ZUVOWPManager ";
    Log::Warning(text + "classes instances, this is not allowed! please add ZUVOManager from ZUVO menu!");
    return false;
}

bool ZUVOPlaceCars::ValidateDriversNamesLength() const {
    // Checked against the number asked for: the field size has already cut it to the names there are.
    const ZUVOLevelLoadVariables& s = *Settings();
    // An empty name list is accepted when no AI cars are asked for or when the AI drivers are
    // assigned one by one.
    if (!s.driversNames.empty() || s.numberOfAiCars <= 0 || s.assignCarsToAIDrivers) return true;
    Log::Warning(
        "You are trying to spawn " + std::to_string(s.numberOfAiCars) +
        "AI cars, but the drivers names list is empty, no car would be spawned if the drivers names list "
        "is empty");
    return false;
}

// Cuts maxCars, which counts the players too, to the tightest limit and then fits the AI count to
// it. With 20 slots, 5 names, no other players and 10 AI cars asked for, maxCars goes 100, 20, 6
// and the AI count becomes 5. With 3 AI cars and 10 names it goes 100, 20, 11 and finally 4, as
// the field also shrinks to the cars really wanted.
void ZUVOPlaceCars::SetMaxCars(size_t gridTransformCount) {
    const ZUVOLevelLoadVariables& s = *Settings();
    const int others = static_cast<int>(s.otherPlayers.size());
    const int asked = race.numberOfAiCars;
    std::string limit;  // what took the last cut off the field
    // With assigned drivers the field is those drivers plus the other players plus the first
    // player: 5 drivers and 2 others give 8.
    if (s.assignCarsToAIDrivers && static_cast<int>(s.carsDrivers.size()) < maxCars)
        maxCars = static_cast<int>(s.carsDrivers.size()) + others + 1;
    const ZUVOWPManager* track = ZUVOWPManager::Instance();
    if (track && track->pitsActive) {
        pitNumber = track->initalPitNumber_;
        // Both ends of the pit range count, so boxes 1 to 8 hold 8 cars. SlotLoop moves pitNumber
        // on once per turn, the first player's turn included, so the last of those 8 cars gets box
        // 8.
        if (track->finalPitNumber_ - pitNumber + 1 < maxCars) {
            maxCars = track->finalPitNumber_ - pitNumber + 1;
            limit = std::to_string(maxCars) + " pit boxes";
        }
    }
    // The container's own transform is in the count but is no slot.
    const int slots = std::max(0, static_cast<int>(gridTransformCount) - 1);
    if (slots < maxCars) {
        maxCars = slots;
        limit = std::to_string(slots) + " grid slots";
    }
    const int names = static_cast<int>(s.driversNames.size());
    // The names are for AI drivers alone; players need none, so they are added on top: 3 names and
    // 1 other player allow 5 cars.
    if (names + 1 < maxCars) {
        maxCars = others + names + 1;
        limit = std::to_string(names) + " driver names";
    }
    // A demo race keeps no seat for the first player, so the AI cars get one place more than in a
    // normal race.
    if (maxCars < race.numberOfAiCars)
        race.numberOfAiCars = s.AIcarDemo ? maxCars - others : maxCars - others - 1;
    race.numberOfAiCars = std::max(0, race.numberOfAiCars);
    if (race.numberOfAiCars < asked)
        Log::Warning(std::to_string(asked) + " AI cars were asked for, but the race takes " + std::to_string(maxCars) +
                     " cars (" + (limit.empty() ? std::string("the drivers to hand") : limit) + "): racing " +
                     std::to_string(race.numberOfAiCars) + " AI cars");
    if (race.numberOfAiCars + 1 < maxCars) maxCars = race.numberOfAiCars + others + 1;
    maxCars = std::max(0, maxCars);
    if (maxCars == 0)
        Log::Warning(
            "Tha maximum cars is equal to 0, this means that either there is no Grid positions setup or if "
            "the pits stop is active, there is not enough pits stops defined for all the cars");
}

void ZUVOPlaceCars::LoadCarObjects() {
    const ZUVOLevelLoadVariables& s = *Settings();
    playerCars_.clear();
    copCars_.clear();
    aiCars_.clear();
    // Without preloading, the prefabs under "Cars" are the fallback for all three lists. With
    // preloading the lists begin empty, and SlotLoop works from the path lists instead.
    if (!s.preloadCarsEnabled) {
        playerCars_ = engine::AssetStore::LoadAll<Prefab>("Cars");
        copCars_ = aiCars_ = playerCars_;
    }
    auto append =
        [](const std::vector<std::string>& folders, const std::vector<std::shared_ptr<Prefab>>& direct,
           std::vector<std::shared_ptr<Prefab>>& list, std::vector<std::shared_ptr<Prefab>>& players) {
            // With neither folders nor direct prefabs the list keeps its fallback. As soon as one
            // of them is given the fallback is dropped, even if the folders turn out to hold no
            // car. Every car added also goes to the players' list, where one found in two places
            // appears twice.
            if (folders.empty() && direct.empty()) return;
            list.clear();
            for (const std::string& folder : folders) {
                for (const auto& car : engine::AssetStore::LoadAll<Prefab>(folder)) {
                    list.push_back(car);
                    players.push_back(car);
                }
            }
            for (const auto& car : direct) {
                if (!car) continue;
                list.push_back(car);
                players.push_back(car);
            }
        };
    append(race.copCarsFolders, race.copsForRace, copCars_, playerCars_);
    append(s.carsFolders, s.CarsForRace, aiCars_, playerCars_);
}

// Appends one slot for each car of the field to list: the players first, then the AI cars. A field
// of 4 with one player and 3 AI cars gives n = min(4 - 1, 3) + 1 = 4. n never falls below the
// number of players, so each of them gets an entry even if the field was cut to nothing.
void ZUVOPlaceCars::GetOtherPlayersPositions(std::vector<int>& list, int players, int carsInField,
                                             bool randomGridOn) {
    const ZUVOLevelLoadVariables& s = *Settings();
    const int ai = std::max(0, race.numberOfAiCars);
    const int n = std::max(players, std::min(carsInField - players, ai) + players);
    const bool copsRandom = race.activateCopMode && race.spawnCopsAtRandomPos;
    int slotsInPlay = n;
    // Cops that start along the racing line need no grid slot, so the draws are kept to the front
    // slots: 10 cars with 3 such cops use slots 0 to 6.
    if (copsRandom && ai >= 1 && race.numberOfCops < ai) slotsInPlay = n - race.numberOfCops;
    FreeSlots free(slotsInPlay);
    const auto range = [](int a, int b) { return Draw(a, b); };
    const int drivers = static_cast<int>(s.carsDrivers.size());
    std::vector<int> e(static_cast<size_t>(n), 0);
    if (randomGridOn) {
        // The entries of cops placed along the line are skipped and stay 0. They still have to
        // exist, because SlotLoop finds a car's slot by its position in the list.
        const int skip = copsRandom ? race.numberOfCops + players : players;
        // Fixed driver slots first, so that no draw takes one that a named driver holds.
        const bool driversFixed = !s.randomGridAI && s.assignCarsToAIDrivers;
        std::vector<bool> filled(static_cast<size_t>(n), false);
        int d = copsRandom ? race.numberOfCops : 0;
        if (driversFixed) {
            for (int i = skip; i < n; ++i, ++d) {
                if (d < drivers && free.Take(s.carsDrivers[static_cast<size_t>(d)].gridPosNumber)) {
                    e[static_cast<size_t>(i)] = s.carsDrivers[static_cast<size_t>(d)].gridPosNumber;
                    filled[static_cast<size_t>(i)] = true;
                }
            }
        }
        // AI cars without a fixed slot draw before the players do, and everyone takes from the
        // same set, so a player gets one of the slots still free.
        for (int i = skip; i < n; ++i) {
            if (!filled[static_cast<size_t>(i)]) e[static_cast<size_t>(i)] = free.Draw(range);
        }
        for (int k = 0; k < players; ++k) e[static_cast<size_t>(k)] = free.Draw(range);
        list.insert(list.end(), e.begin(), e.end());
        return;
    }
    // Fixed grid: the players' and named drivers' own slots, the others drawn from what is left.
    ZUVOPlayerSettings& first = Settings()->firstPlayerSettings;
    // An unusable slot of the first player is reset to 0 in the settings object itself, so the
    // correction outlasts this call.
    if (first.gridPosNumber < 0 || first.gridPosNumber >= slotsInPlay) first.gridPosNumber = 0;
    free.Take(first.gridPosNumber);
    e[0] = first.gridPosNumber;
    const int others = static_cast<int>(s.otherPlayers.size());
    // wanted[i] belongs to entry i + 1, because entry 0 is the first player's. A value of -1 means
    // no wish, and such a car draws without a warning.
    std::vector<int> wanted(static_cast<size_t>(n), -1);
    int d = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (i < others)
            wanted[static_cast<size_t>(i)] = s.otherPlayers[static_cast<size_t>(i)].gridPosNumber;
        else if (!s.randomGridAI && d < drivers)
            wanted[static_cast<size_t>(i)] = s.carsDrivers[static_cast<size_t>(d++)].gridPosNumber;
    }
    std::vector<bool> filled(static_cast<size_t>(n), false);
    // Two passes, so that a draw cannot take a slot a later car asks for by number. With slots 0
    // to 3, the first player on 0 and wishes 1, 1 and 3, this pass grants 1 and 3. The second pass
    // then finds 1 taken and draws the one slot left, 2.
    for (int i = 0; i < n - 1; ++i) {
        const int w = wanted[static_cast<size_t>(i)];
        if (w >= 0 && free.Take(w)) {
            e[static_cast<size_t>(i + 1)] = w;
            filled[static_cast<size_t>(i)] = true;
        }
    }
    for (int i = 0; i < n - 1; ++i) {
        if (filled[static_cast<size_t>(i)]) continue;
        const int w = wanted[static_cast<size_t>(i)];
        e[static_cast<size_t>(i + 1)] =
            w >= 0
                ? free.TakeOrDraw(w, range, i < others ? "player " + std::to_string(i + 2) : "a named driver")
                : free.Draw(range);
    }
    list.insert(list.end(), e.begin(), e.end());
}

void ZUVOPlaceCars::PutPlayersOnTheirSlots(int players) {
    // The players' cars stand in the scene; each goes to its slot of the grid list. A car placed so once
    // keeps its turn in a re-placement, whoever drives it now.
    std::vector<ZUVOCarControllerAI*> cars;
    for (const auto& car : playerDrivers_) {
        if (car) cars.push_back(car.Get());
    }
    for (ZUVOCarControllerAI* car : SceneObject::FindObjectsOfType<ZUVOCarControllerAI>()) {
        // A car counts as a player's by its own flag or by its input hub. The search for
        // duplicates keeps cars remembered from the previous placement at their old index, and so
        // on their old slot.
        const ZUVOCarControllInput* hub = car->GetComponent<ZUVOCarControllInput>();
        if ((car->isPlayer || (hub && hub->carPilot)) &&
            std::find(cars.begin(), cars.end(), car) == cars.end())
            cars.push_back(car);
    }
    playerDrivers_.clear();
    const auto& grid = GridPositions();
    for (int k = 0;
         k < static_cast<int>(cars.size()) && k < players && k < static_cast<int>(randomPos.size()); ++k) {
        ZUVOCarControllerAI* car = cars[static_cast<size_t>(k)];
        const int slot = randomPos[static_cast<size_t>(k)];
        if (slot >= 0 && slot + 1 < static_cast<int>(grid.size()) && grid[static_cast<size_t>(slot + 1)]) {
            const Transform* t = grid[static_cast<size_t>(slot + 1)].Get();
            car->transform()->Root()->SetPositionAndRotation(t->GetPosition(), t->GetRotation());
            if (auto* body = car->transform()->Root()->gameObject()->GetComponent<engine::Rigidbody>()) {
                // A car that was moving would carry its speed onto the grid. The velocities are
                // cleared before ApplyRollingStart below, which sets a new one for a rolling start
                // and would otherwise lose it.
                body->SetVelocity(Vec3(0.0f));
                body->SetAngularVelocity(Vec3(0.0f));
            }
            if (slot < static_cast<int>(usedGridPosition.size()))
                usedGridPosition[static_cast<size_t>(slot)] = true;
        }
        car->myGridPosition = slot;
        // The players start as the field does: on a standing start they wait in neutral for the go.
        ApplyRollingStart(*car);
        if (race.playersAreCops) car->copMode = true;
        playerDrivers_.emplace_back(car);
    }
}

void ZUVOPlaceCars::SlotLoop(int players) {
    ZUVOLevelLoadVariables& s = *Settings();
    ZUVOWPManager& track = *ZUVOWPManager::Instance();
    const auto& grid = GridPositions();
    const int names = static_cast<int>(s.driversNames.size());
    int u = 0, c = 0, a = 0, t = 0;
    // One turn per car of the field. u is the index of the AI driver and selects its name, colour,
    // assigned car and slot; c counts the cops handed out so far.
    for (int i = 0; i < maxCars; ++i) {
        if (names > 0 && u >= names) u = names - 1;
        if (i != playerCounts) {
            // Indices are drawn on every turn against the current list sizes, since uniqueAICars
            // shortens the lists as cars are used. Changing the number of draws would shift the
            // sequence that a supplied randomRange delivers.
            int aiPick = Draw(0, static_cast<int>(aiCars_.size()));
            int copPick = Draw(0, static_cast<int>(copCars_.size()));
            if (s.preloadCarsEnabled) {
                copPick = Draw(0, static_cast<int>(copCarsList.size()));
                aiPick = Draw(0, static_cast<int>(aiCarsList.size()));
            }
            // The players fill the front of randomPos, so with 2 players the first AI car reads
            // entry 2. A missing entry, or a slot without a transform, ends the loop, and the cars
            // placed before it stay.
            const size_t entry = static_cast<size_t>(u + players);
            const int slot = entry < randomPos.size() ? randomPos[entry] : -1;
            if (slot < 0 || slot + 1 >= static_cast<int>(grid.size()) ||
                !grid[static_cast<size_t>(slot + 1)]) {
                Log::Warning("No grid slot left for car " + std::to_string(u + 1) + "; the field is " +
                             std::to_string(u) + " AI cars");
                break;
            }
            const Transform* pose = grid[static_cast<size_t>(slot + 1)].Get();
            Vec3 position = pose->GetPosition();
            engine::Quat rotation = pose->GetRotation();
            std::shared_ptr<Prefab> asset;
            bool isCop = false;
            // Cops are handed out first: until numberOfCops is reached each AI turn makes a cop,
            // and the remaining turns make ordinary AI cars.
            if (track.copModeActive && c < race.numberOfCops) {
                ++c;
                isCop = true;
                if (race.spawnCopsAtRandomPos) {
                    const int n = track::Count(track.waypointsSerialized);
                    // Spreads the cops over about the first half of the line. With 100 points and
                    // 4 cops the step is 100 / 8 = 12, so they stand at points 12, 24, 36 and 48.
                    // The integer division comes first, so fewer points than twice the number of
                    // cops gives step 0 and puts them all on point 0. If no point is found, the
                    // grid pose stays.
                    const int w = n > 0 ? std::min(n - 1, n / (2 * race.numberOfCops) * c) : -1;
                    if (const Transform* p = track::Point(track.waypointsSerialized, w)) {
                        position = p->GetPosition();
                        rotation = p->GetRotation();
                    }
                }
                if (s.assignCarsToAIDrivers) {
                    const int d = race.spawnCopsAtRandomPos ? t : u;
                    const std::string name = d < static_cast<int>(s.carsDrivers.size())
                                                 ? s.carsDrivers[static_cast<size_t>(d)].car
                                                 : "";
                    asset = s.preloadCarsEnabled ? GetCar(name, copCarsList) : GetCar(name, copCars_);
                    ++t;
                } else if (s.preloadCarsEnabled) {
                    if (!copCarsList.empty())
                        asset =
                            GetCar("", std::vector<std::string>{copCarsList[static_cast<size_t>(copPick)]});
                } else if (!copCars_.empty()) {
                    asset = copCars_[static_cast<size_t>(copPick)];
                }
            } else if (s.assignCarsToAIDrivers) {
                const std::string name = u < static_cast<int>(s.carsDrivers.size())
                                             ? s.carsDrivers[static_cast<size_t>(u)].car
                                             : "";
                if (name.empty())
                    Log::Warning("The named AI driver " + std::to_string(u + 1) +
                                 " has no car; the first AI car of the race is used");
                asset = s.preloadCarsEnabled ? GetCar(name, aiCarsList) : GetCar(name, aiCars_);
            } else if (s.preloadCarsEnabled && !aiCarsList.empty()) {
                asset = GetCar("", std::vector<std::string>{aiCarsList[static_cast<size_t>(aiPick)]});
                // A used car leaves the list and cannot be drawn again in this placement. The list
                // is filled anew by the next one; when it runs out, the loop ends with a smaller
                // field.
                if (s.uniqueAICars) aiCarsList.erase(aiCarsList.begin() + aiPick);
            } else if (!s.preloadCarsEnabled && !aiCars_.empty()) {
                asset = aiCars_[static_cast<size_t>(aiPick)];
                if (s.uniqueAICars) aiCars_.erase(aiCars_.begin() + aiPick);
            } else {
                break;  // no AI car left to place
            }
            SceneObject* car = asset ? engine::Instantiate(*asset, position, rotation) : nullptr;
            ZUVOCarControllerAI* driver = car ? car->GetComponent<ZUVOCarControllerAI>() : nullptr;
            // SetUpPlacedCar uses the input hub without testing it, so this check has to come
            // first.
            if (!driver || !car->GetComponent<ZUVOCarControllInput>() ||
                !car->GetComponent<ZUVONavigateTWaypoints>()) {
                Log::Error("The car asset for AI car " + std::to_string(u + 1) +
                           (car ? " has no AI driver, input hub or navigator" : " could not be loaded") +
                           "; it is left out");
                if (car) SceneObject::DestroyImmediate(car);
                // A failed car still uses up its driver index, pit box and turn. The cars behind
                // it keep their own slots and names, and its place on the grid stays empty.
                ++u;
                pitNumber += 1;
                lastGridPosition = i;
                continue;
            }
            car->SetActive(true);
            // A cop standing along the racing line leaves its grid slot unmarked.
            if (!race.spawnCopsAtRandomPos || !isCop) {
                if (slot < static_cast<int>(usedGridPosition.size()))
                    usedGridPosition[static_cast<size_t>(slot)] = true;
            }
            // A restart destroys exactly the cars in this list, so a car has to be entered here to
            // be removed.
            spawnedCars_.emplace_back(car);
            if (isCop) {
                driver->copMode = true;
                driver->copAgressivenessMultiplier = s.agresivenessMultiplier;
                driver->copBrakeRange = s.copBrakeRange;
                driver->copPatrolSpeed = race.copPatrolSpeed;
                driver->SetCopLockOnDistance(s.copLockOnDistance);
            } else {
                driver->copMode = false;
                ++a;
            }
            SetUpPlacedCar(*driver, *car, u, players, isCop);
            ++u;
        }
        pitNumber += 1;
        lastGridPosition = i;
    }
}

void ZUVOPlaceCars::ApplyRollingStart(ZUVOCarControllerAI& driver) const {
    const ZUVOLevelLoadVariables& s = *Settings();
    if (s.raceStartType != ZUVOLevelLoadVariables::RaceStartType::Rolling) {
        driver.rollingStart = false;
        return;
    }
    // The initial velocity follows the car's forward direction, so the car must already stand in
    // its grid pose when this is called.
    driver.rollingStart = true;
    driver.speedOverride = s.rollingStartSpeedRestriction;
    if (auto* body = driver.GetComponent<engine::Rigidbody>())
        body->SetVelocity(driver.transform()->Forward() * s.rollingStartInitialSpeed);
}

void ZUVOPlaceCars::EnableNavigator(ZUVOCarControllerAI& driver) const {
    ZUVONavigateTWaypoints* nav = driver.GetComponent<ZUVONavigateTWaypoints>();
    if (!nav) return;
    nav->SetEnabled(true);
    nav->manager = engine::Ref<ZUVOManager>(ZUVOManager::Instance());
    if (const ZUVOLevelLoadVariables* s = Settings()) nav->lapCounterWidth = s->lapCounterWidth;
}

// Turns a fresh instance into an AI driver: it switches off player control, copies the race
// settings, registers the car with the manager and gives it a name, a number and, where one is
// set, a colour. u is the AI driver's index; adding players gives its entry in randomPos.
void ZUVOPlaceCars::SetUpPlacedCar(ZUVOCarControllerAI& driver, SceneObject& car, int u, int players,
                                   bool isCop) {
    ZUVOLevelLoadVariables& s = *Settings();
    ZUVOCarControllInput* hub = car.GetComponent<ZUVOCarControllInput>();
    ZUVODrivetrain* drivetrain = car.GetComponent<ZUVODrivetrain>();
    ApplyRollingStart(driver);
    AddDriverNameLabel(&car);
    car.SetActive(true);
    EnableNavigator(driver);
    hub->carPilot = false;
    driver.isPlayer = false;
    // Nitro fuel remains only if nitro is on both for the race and for the AI. Cars with external
    // physics are left as they are.
    if (!driver.isExternalCarPhysics && !(s.activateNitro && s.activateNitroForAI) && drivetrain)
        drivetrain->nitroFuel = 0.0f;
    driver.overrideNitroInput = s.overrideNitroInputAI;
    driver.respawnHeight = s.respawnHeight;
    driver.respawnOutOfLimitMaxDistance = s.respawnOutOfLimitMaxDistance;
    driver.SetEnabled(true);
    driver.pitNumber = pitNumber;
    const size_t entry = static_cast<size_t>(u + players);
    driver.myGridPosition = entry < randomPos.size() ? randomPos[entry] : 0;
    driver.threeWideStyle = s.threeWideStyle;
    driver.captureTheFlagHitStrength = s.captureTheFlagHitStrength;
    driver.pitsAutopilot = false;
    hub->controllerInputDigital = false;
    if (!driver.isExternalCarPhysics) {
        if (drivetrain)
            drivetrain->fuelConsumptionMultiplier = static_cast<float>(s.fuelComsumptionMultiplier);
        if (ZUVOCarDamage* damage = car.GetComponent<ZUVOCarDamage>())
            damage->disableDamage = s.disableDamage;
    }
    driver.SetRespawnTimer(s.respawnTime);
    driver.SetUnstuckTime(s.unstuckTime);
    driver.alwaysRespawn = s.alwaysRespawnAI;
    driver.respawnSpeed = s.respawnSpeed;
    if (ZUVOManager* manager = ZUVOManager::Instance()) manager->OpponentsVar.emplace_back(&driver);
    driver.respawnAtWP = s.respawnAtWP;
    driver.respawn = s.respwanActive;
    // Past the end of carsDrivers the car falls back to the general name list, the shared driver
    // settings and a drawn number.
    const bool named = s.assignCarsToAIDrivers && u < static_cast<int>(s.carsDrivers.size());
    if (named) {
        const AICarsDrivers& d = s.carsDrivers[static_cast<size_t>(u)];
        if (d.useOwnSettings)
            loadAI(driver, d.driverName, d.driverSettings);
        else
            loadAI(driver, d.driverName, s.driverSettings);
        AssignCarNumber(d.randomCarNumber, driver, numberIndex_, numbers_, d.carNumber);
    } else {
        // When the name list is too short the car is named after its index, so u = 4 becomes
        // "Driver 5".
        const std::string name = u < static_cast<int>(s.driversNames.size())
                                     ? s.driversNames[static_cast<size_t>(u)]
                                     : "Driver " + std::to_string(u + 1);
        loadAI(driver, name, s.driverSettings);
        AssignCarNumber(true, driver, numberIndex_, numbers_, "0");
    }
    createDepthPointForCamera(car.transform().Root());
    // Cops keep the colours of their prefab unless random cop colours are on. Without shader names
    // to match there is nothing to paint.
    if ((isCop && !s.useRandomCopCarsColors) || s.carShader.empty()) return;
    if (named)
        PaintCar(car, s.carsDrivers[static_cast<size_t>(u)].carColor);
    else if (u < static_cast<int>(s.carAiColors.size()))
        PaintCar(car, s.carAiColors[static_cast<size_t>(u)]);
}

void ZUVOPlaceCars::PaintCar(SceneObject& car, engine::Color color) const {
    const ZUVOLevelLoadVariables& s = *Settings();
    static const std::vector<std::string> kMainColour{"_Color"};
    const std::vector<std::string>& properties =
        s.shaderColorPropertyName.empty() ? kMainColour : s.shaderColorPropertyName;
    // Colours go to the renderer's own materials, as writing to the shared ones would recolour the
    // other cars using them. own runs parallel to sharedMaterials, so index j names the same
    // material in both, and one whose shader is not listed keeps its colour.
    for (engine::MeshRenderer* r : car.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        std::vector<std::shared_ptr<engine::Material>> own;  // the renderer's own copies, made on first need
        for (size_t j = 0; j < r->sharedMaterials.size(); ++j) {
            const std::shared_ptr<engine::Material> m = r->sharedMaterials[j];
            if (!m || !m->GetShader()) continue;
            for (const std::string& shader : s.carShader) {
                if (shader.empty() || shader != m->GetShader()->Name()) continue;
                if (own.empty()) own = r->GetMaterials();
                for (const std::string& p : properties) own[j]->SetColor(p, color);
            }
        }
    }
}

void ZUVOPlaceCars::AddDriverNameLabel(SceneObject* car) {
    if (!car) return;
    const ZUVOLevelLoadVariables* s = Settings();
    Transform& t = car->transform();
    // ObjectSize moves the car to the origin and leaves it there, so its pose is saved here and
    // put back at the end.
    const Vec3 position = t.GetPosition();
    const engine::Quat rotation = t.GetRotation();
    if (s && s->addDriverNamesOnTopOfCars && s->driverNameslabel) {
        SceneObject* label = engine::Instantiate(*s->driverNameslabel, Vec3(0.0f), rotation);
        // The size is taken before the label becomes a child of the car; otherwise the label's own
        // mesh would count towards the height it is placed at.
        const Vec3 size = ObjectSize(car);
        if (label) {
            label->transform().SetParent(&t, false);
            label->transform().SetLocalPositionAndRotation(Vec3(0.0f, size.y, 0.0f) + s->labelOffset,
                                                           engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
    t.SetPositionAndRotation(position, rotation);
}

Vec3 ZUVOPlaceCars::ObjectSize(SceneObject* object) {
    if (!object) return Vec3(0.0f);
    // The world bounds are aligned to the axes, so a turned object would measure too large: 2 by 4
    // metres at 45 degrees gives about 4.2 by 4.2. The object is left at the origin, and a caller
    // who needs its old pose has to restore it.
    object->transform().SetPositionAndRotation(Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The box starts as a point at the origin, so the pivot is always inside. A mesh from 0.2 to
    // 1.4 above the pivot gives a height of 1.4, which is why the label offset can be counted from
    // the pivot.
    engine::Bounds box{object->transform().GetPosition(), Vec3(0.0f)};
    for (const engine::MeshRenderer* r : object->GetComponentsInChildren<engine::MeshRenderer>(true))
        box.Encapsulate(r->WorldBounds());
    return box.Size();
}

void ZUVOPlaceCars::createDepthPointForCamera(Transform* car) {
    if (!car) return;
    SceneObject* depth = SceneObject::Create("Depth");
    depth->transform().SetParent(car, false);
    depth->transform().SetLocalPositionAndRotation(Vec3(0.0f, 2.0f, 25.0f),
                                                   engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    depth->AddComponent<ZUVOObjectDepthPointFinder>();
}

void ZUVOPlaceCars::SetCaptureTheFlagMode() {
    ZUVOLevelLoadVariables* s = Settings();
    if (!s || race.raceModes != Modes::CaptureTheFlag) return;
    // The AI cars become the cops of this mode: they use the ordinary car sources, start on the
    // grid and number as many as the AI cars asked for. If SetMaxCars lowers the AI count later,
    // the higher number of cops still covers every AI car.
    race.activateCopMode = true;
    race.copCarsFolders = s->carsFolders;
    race.copsForRace = s->CarsForRace;
    race.preloadedCopsCarsPath = s->preloadedCarsPath;
    race.copPatrolSpeed = std::numeric_limits<float>::max();
    race.dontAddCops = false;
    race.spawnCopsAtRandomPos = false;
    race.numberOfCops = race.numberOfAiCars;
    race.playersAreCops = true;
    const ZUVOWPManager* track = ZUVOWPManager::Instance();
    const Transform* w = track ? track::Point(track->waypointsSerialized, s->flagInitialWaypoint) : nullptr;
    // This return comes after the cop values are set, so without a flag the race still runs with
    // cops.
    if (!s->flag || !w) {
        Log::Warning("Capture the flag needs a flag and a racing-line point " +
                     std::to_string(s->flagInitialWaypoint) + " to drop it at; the race has no flag");
        return;
    }
    // A first instance exists just to be measured, since ObjectSize moves what it measures. The
    // real flag is then raised by half that height: 3 units tall puts it 1.5 above the point.
    SceneObject* probe = engine::Instantiate(*s->flag, Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    const float height = ObjectSize(probe).y;
    SceneObject::DestroyImmediate(probe);
    SceneObject* flag =
        engine::Instantiate(*s->flag, w->GetPosition() + Vec3(0.0f, 0.5f * height, 0.0f), w->GetRotation());
    if (!flag) return;
    // The flag is an obstacle the cars can hit; the obstacle type comes with the AI's obstacle handling.
    engine::Component* obstacle = flag->GetComponent("ZUVOObstacle");
    // The type and its field are looked up by name, so this code needs no header for them. If the
    // type is not registered the flag stays without an obstacle, and the null obstacle skips the
    // field write below.
    if (!obstacle && engine::TypeRegistry::Find("ZUVOObstacle"))
        obstacle = flag->AddComponent("ZUVOObstacle");
    if (const engine::FieldInfo* hit = obstacle ? obstacle->GetType().FindField("hitObject") : nullptr) {
        engine::LoadContext context;
        hit->read(obstacle, engine::Json(true), context);
    }
}

void ZUVOPlaceCars::SetZUVOWPManagerSettings() {
    ZUVOWPManager* track = ZUVOWPManager::Instance();
    const ZUVOLevelLoadVariables* s = Settings();
    if (!track || !s) return;
    track->dnfCarsOnOtherLayer = s->dnfCarsOnOtherLayer;
    track->dnfLayer = s->dnfLayer;
    // SlotLoop asks the track, not race, whether to hand out cops, so this has to be set before
    // the loop runs.
    track->copModeActive = race.activateCopMode;
}

void ZUVOPlaceCars::SetCameraSettings() {
    if (const ZUVOLevelLoadVariables* s = Settings()) ZUVOCarCamera::SetInitialView(s->initialPreviewOnRace);
}

void ZUVOPlaceCars::SetZUVOManagerSettings() {
    ZUVOManager* manager = ZUVOManager::Instance();
    const ZUVOLevelLoadVariables* s = Settings();
    if (!manager || !s) return;
    manager->raceModes = race.raceModes;
    manager->lastManStandingIsByTime = s->lastManStandingIsByTime;
    manager->lastManStandingCounterTime = s->lastManStandingCounterTime;
}

void ZUVOPlaceCars::SetActiveRacingLine() {
    const ZUVOLevelLoadVariables* s = Settings();
    if (!s || !s->disableRacingLine) return;
    // The line is searched from the root of this object's hierarchy, so it need not be a child of
    // the placer. Its whole object is switched off.
    if (auto* line = transform()->Root()->gameObject()->GetComponentInChildren<ZUVOraceLineRenderer>(true))
        line->gameObject()->SetActive(false);
}

void ZUVOPlaceCars::SetZUVOStatisticsSettings() {
    ZUVOStatistics* stats = ZUVOStatistics::Instance();
    ZUVOLevelLoadVariables* s = Settings();
    if (!stats || !s) return;
    stats->startRaceManually = s->startRaceManually;
    const ZUVOWPManager* track = ZUVOWPManager::Instance();
    // Laps need a closed track. With 6 cars in a last-man-standing race, 5 AI and the player, it
    // takes 5 laps to leave one; cops that are not counted as racers come off that number.
    if (race.raceModes != Modes::Sprint && track && track->AutoClose) {
        ZUVOStatistics::totalLaps = s->laps;
        if (race.raceModes == Modes::LastManStanding) {
            // One elimination a lap, counted on the field as it was sized.
            const int cops = race.activateCopMode && race.dontAddCops ? race.numberOfCops : 0;
            ZUVOStatistics::totalLaps = race.numberOfAiCars + static_cast<int>(s->otherPlayers.size()) - cops;
        }
    } else {
        // On an open track the two lap-based modes become a sprint of one lap. The manager already
        // holds the old mode, so it is written a second time.
        if (race.raceModes == Modes::Circuit || race.raceModes == Modes::LastManStanding)
            race.raceModes = Modes::Sprint;
        if (ZUVOManager* manager = ZUVOManager::Instance()) manager->raceModes = race.raceModes;
        ZUVOStatistics::totalLaps = 1;
    }
    stats->dontAddCops = race.dontAddCops;
}

// ---------------------------------------------------------------------------------------------------
// Restart

void ZUVOPlaceCars::RestartRaceAutoPositionCarsOnGrid() {
    if (const ZUVOLevelLoadVariables* s = Settings()) ZUVOCarCamera::SetInitialView(s->initialPreviewOnRace);
    ZUVOStatistics* stats = ZUVOStatistics::Instance();
    // Only the cars this placer spawned go; the players' cars stay and are put back on their slots.
    for (const auto& car : spawnedCars_) {
        if (!car) continue;
        // The driver is taken off the statistics while its component still exists; after the
        // destroy it could not be fetched from the car.
        if (stats) stats->RemoveOpponent(car->GetComponent<ZUVOCarControllerAI>());
        SceneObject::DestroyImmediate(car.Get());
    }
    spawnedCars_.clear();
    InitializeLocalProperties();
    // Placement registers the cars found in the scene again, so old entries would otherwise appear
    // twice. The spawned cars are destroyed at once, which keeps that search from finding them.
    if (ZUVOManager* manager = ZUVOManager::Instance()) manager->OpponentsVar.clear();
    // The remaining cars are reset before placement, so the slot, rolling start and cop flag that
    // placement gives the players are written last.
    for (ZUVOCarControllerAI* car : SceneObject::FindObjectsOfType<ZUVOCarControllerAI>()) car->Initialize();
    PlaceCarsAutomatically();
    ZUVOStatistics::Initialize();
}
