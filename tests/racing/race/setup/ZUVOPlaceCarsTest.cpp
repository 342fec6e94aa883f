// The car placer on the test track: field size, the grid list (fixed and drawn), validation, race
// numbers and skill draws, car lookup, restart, and cars added and removed while the race runs.
#include <algorithm>
#include <set>

#include "platform/engine/Log.h"
#include "tests/racing/race/setup/RaceFixture.h"

using engine::Log;

namespace {

using PlaceCarsTest = racefixture::RaceTest;

// Changes the menu settings, places a field of cars and compares the placer's grid list, the
// spawned cars and the log with what is expected. Settings, grid and player's car have to be ready
// before Place, because the placer works as soon as it is created; a later round needs a restart
// or a new placer. The used-slot flags and the placer's own race values last beyond the placement,
// and restarts, additions and removals are checked against them. Logged wants the exact level and
// text and searches the general log, while LogCapture narrows a check to one case.
bool Logged(engine::LogLevel level, const std::string& text) {
    for (const auto& e : Log::Entries()) {
        if (e.level == level && e.text == text) return true;
    }
    return false;
}

// A set drops repeats, so a result as large as the list shows that no value occurs twice.
std::set<int> Distinct(const std::vector<int>& v) {
    return {v.begin(), v.end()};
}

TEST_F(PlaceCarsTest, FieldSizeFollowsSlotsNamesPitsAndLeavesTheMenuSettingsAlone) {
    // Here maxCars counts the whole field and aiCars the AI share of it. Names are needed for AI
    // drivers only, so 2 names allow 3 cars. A lastPit of 0 switches the pits off; boxes 3 to 6
    // count inclusively and allow 4 cars.
    struct Case {
        const char* what;
        int slots, names, ai, firstPit, lastPit;
        bool demo;
        int maxCars, aiCars;
        const char* said;  // the line that says the field was cut, if it was
    } cases[] = {
        {"two slots for one player and five wanted", 2, 3, 5, 0, 0, false, 2, 1,
         "5 AI cars were asked for, but the race takes 2 cars (2 grid slots): racing 1 AI cars"},
        {"the name list caps the field", 8, 2, 6, 0, 0, false, 3, 2,
         "6 AI cars were asked for, but the race takes 3 cars (2 driver names): racing 2 AI cars"},
        {"the wanted number when all fits", 8, 8, 3, 0, 0, false, 4, 3, nullptr},
        {"one pit box per car", 8, 8, 7, 3, 6, false, 4, 3,
         "7 AI cars were asked for, but the race takes 4 cars (4 pit boxes): racing 3 AI cars"},
        {"a demo field takes the player's place too", 2, 3, 5, 0, 0, true, 2, 2,
         "5 AI cars were asked for, but the race takes 2 cars (2 grid slots): racing 2 AI cars"},
        {"a negative wish is none", 8, 8, -2, 0, 0, false, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (placer) engine::SceneObject::DestroyImmediate(placer->gameObject());
        // Each case starts from an empty field; cars left from the case before would otherwise
        // still be in the scene and be counted as racers.
        for (const auto& car : engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>())
            engine::SceneObject::DestroyImmediate(car->gameObject());
        ZUVOManager::Instance()->OpponentsVar.clear();
        Grid(c.slots);
        // Resizing works on the list of the case before: after the second case cut it to 2 names,
        // the third fills it up to 8 with "Driver".
        settings->driversNames.resize(static_cast<size_t>(c.names), "Driver");
        settings->numberOfAiCars = c.ai;
        settings->AIcarDemo = c.demo;
        Track().pitsActive = c.lastPit > 0;
        Track().initalPitNumber_ = c.firstPit;
        Track().finalPitNumber_ = c.lastPit;
        // Opened before Place, so it catches the placement's lines and a warning from an earlier
        // case cannot satisfy this one.
        engine::LogCapture log;
        Place();
        bool cutSaid = false;
        for (const auto& e : log.Entries()) cutSaid = cutSaid || e.text.find("AI cars were asked for") != std::string::npos;
        if (c.said)
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.said));
        else
            EXPECT_FALSE(cutSaid) << "nothing to say when the field is as asked";
        EXPECT_EQ(placer->maxCars, c.maxCars);
        // The cut number goes into the placer's own race values. That is why the menu's wish
        // survives and can be compared afterwards.
        EXPECT_EQ(placer->race.numberOfAiCars, c.aiCars);
        EXPECT_EQ(settings->numberOfAiCars, c.ai) << "the menu's setting is not rewritten";
        // The demo case shows the difference: 2 AI cars are counted for 2 places, but only min(2,
        // 1) = 1 is spawned.
        EXPECT_EQ(Spawned(), std::min(c.aiCars, c.maxCars - 1)) << "the player's slot is kept free";
    }
}

TEST_F(PlaceCarsTest, PitBoxesCountOnPastThePlayersSlot) {
    Track().pitsActive = true;
    Track().initalPitNumber_ = 3;
    Track().finalPitNumber_ = 6;
    // Four boxes hold the player and three AI cars, so the wish for 7 is cut to 3.
    settings->numberOfAiCars = 7;
    Place();
    ASSERT_EQ(Spawned(), 3);
    std::vector<int> pits;
    for (const auto& car : placer->GetSpawnedCars())
        pits.push_back(car->GetComponent<ZUVOCarControllerAI>()->pitNumber);
    EXPECT_EQ(pits, (std::vector<int>{4, 5, 6})) << "box 3 goes with the player's slot";
}

TEST_F(PlaceCarsTest, DrawnGridNeverRepeatsOrLeavesTheSlotsInPlayEvenWithStuckDraws) {
    // Every draw comes up 0: a redraw loop would never end; the free-slot list hands out each slot once.
    ScriptDraws({0});
    PlayerCar();
    settings->numberOfAiCars = 5;
    Place();
    ASSERT_EQ(placer->randomPos.size(), 6u);
    // Index 0 belongs to the player and the rest to the AI cars in spawn order. With each draw at
    // 0 the AI cars take the first free slot, 0 to 4, which leaves 5 for the player.
    EXPECT_EQ(placer->randomPos, (std::vector<int>{5, 0, 1, 2, 3, 4})) << "AI slots first, then the player's";
    EXPECT_EQ(SpawnedSlots(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int s = 0; s < 6; ++s) EXPECT_TRUE(placer->usedGridPosition[static_cast<size_t>(s)]) << "slot " << s;
    // Six cars put slots 0 to 5 in play, so the seventh slot of the grid has to stay unused.
    EXPECT_FALSE(placer->usedGridPosition[6]);
    // The player's car stands on its slot.
    const engine::Transform* slot5 = placer->GetGridPositions()[6];
    const ZUVOCarControllerAI* player =
        engine::SceneObject::Find("PlayerCar")->GetComponent<ZUVOCarControllerAI>();
    // The position list runs one ahead of the slot numbers: index 6 is slot 5.
    EXPECT_LT(glm::length(player->transform()->GetPosition() - slot5->GetPosition()), 0.01f);
    EXPECT_EQ(player->myGridPosition, 5);
}

TEST_F(PlaceCarsTest, FixedGridUsesTheSettingsSlotsAndRepairsBadOnes) {
    // Both switches have to be off, one for the player's slot and one for the AI cars', or slots
    // would be drawn instead of read from the settings.
    settings->randomGrid = false;
    settings->randomGridAI = false;
    settings->assignCarsToAIDrivers = true;
    settings->numberOfAiCars = 3;
    settings->firstPlayerSettings.gridPosNumber = 9;  // beyond the 4 slots in play
    // The second driver repeats slot 2 to force a repair, and the third asks for a slot that is
    // still free.
    for (int slot : {2, 2, 1}) {
        AICarsDrivers d;
        d.car = "BoxCar";
        d.driverName = "Named" + std::to_string(slot);
        d.gridPosNumber = slot;
        settings->carsDrivers.push_back(d);
    }
    Place();
    // Unlike the number of AI cars, this repair is written back into the settings object.
    EXPECT_EQ(settings->firstPlayerSettings.gridPosNumber, 0) << "an out-of-range player slot becomes 0";
    ASSERT_EQ(placer->randomPos.size(), 4u);
    EXPECT_EQ(placer->randomPos[0], 0);
    EXPECT_EQ(placer->randomPos[1], 2);
    EXPECT_EQ(placer->randomPos[3], 1);
    // Slots 1 and 3 are both unclaimed when only the first two drivers are looked at. Slot 3 is
    // right because the third driver's valid claim on 1 must not be lost to the repair; the whole
    // list becomes 0, 2, 3, 1.
    EXPECT_EQ(placer->randomPos[2], 3) << "the second claim on slot 2 gets the free slot";
    EXPECT_EQ(Distinct(placer->randomPos).size(), 4u);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning,
                       "Grid slot 2 of a named driver is out of range or taken; slot 3 is used instead"));
}

TEST_F(PlaceCarsTest, MissingObjectsAndNamesStopThePlacementWithTheirWarnings) {
    settings->driversNames.clear();
    settings->numberOfAiCars = 3;
    Place();
    EXPECT_EQ(Spawned(), 0);
    EXPECT_TRUE(Logged(
        engine::LogLevel::Warning,
        "You are trying to spawn 3AI cars, but the drivers names list is empty, no car would be spawned "
        "if the drivers names list is empty"));
    engine::SceneObject::DestroyImmediate(placer->gameObject());
    // This object carries the track's managers, and without them the placer has to stop with the
    // second warning.
    engine::SceneObject::DestroyImmediate(engine::SceneObject::Find("Track"));
    Place();
    EXPECT_TRUE(Logged(
        engine::LogLevel::Warning,
        "You are trying to use the AI system without ZUVOManager ZUVOWPManager classes instances, this "
        "is not allowed! please add ZUVOManager from ZUVO menu!"));
}

TEST_F(PlaceCarsTest, RaceNumbersAreDistinctAndKeepClearOfFixedOnes) {
    settings->carNumberMin = 1;
    settings->carNumberMax = 3;
    settings->numberOfAiCars = 5;
    struct Case {
        const char* what;
        bool playerRandom;
        int highest;
    } cases[] = {{"a range of 1..3 for 6 cars is widened to 1..7", true, 7},
                 {"the player's own number 4 is kept out", false, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->playerRandomCarNumber = c.playerRandom;
        settings->firstPlayerSettings.carNumber = "4";
        // The first case places and the second restarts the same placer, so the restart has to
        // take up the changed player settings and hand out numbers again.
        if (!placer)
            Place();
        else
            placer->RestartRaceAutoPositionCarsOnGrid();
        ASSERT_EQ(Spawned(), 5);
        std::set<int> numbers;
        for (const auto& car : placer->GetSpawnedCars()) {
            const int n = std::stoi(car->GetComponent<ZUVOCarControllerAI>()->carNumber);
            EXPECT_GE(n, 1);
            EXPECT_LE(n, c.highest);
            if (!c.playerRandom) {
                EXPECT_NE(n, 4);
            }
            numbers.insert(n);
        }
        // Five different values for five cars means that no race number was given twice.
        EXPECT_EQ(numbers.size(), 5u);
    }
    // Handing out past the end of the list counts on instead of reading past it.
    ZUVOCarControllerAI& d = *placer->GetSpawnedCars()[0]->GetComponent<ZUVOCarControllerAI>();
    int index = 2;
    // The list has entries 0 and 1 only, so index 2 is past its end. The number goes on from the
    // last entry, 9 + 1 = 10, and the caller's index still moves on to 3.
    placer->AssignCarNumber(true, d, index, {5, 9}, "0");
    EXPECT_EQ(d.carNumber, "10");
    EXPECT_EQ(index, 3);
}

TEST_F(PlaceCarsTest, SkillDrawStaysInTheBandWithTheUpperLevelLeftOut) {
    std::vector<DriversSettings> levels(3);
    // Equal minimum and maximum make the factor name its level: 1, 2 and 3 for levels 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        levels[static_cast<size_t>(i)].CorneringSpeedFactorMin =
            levels[static_cast<size_t>(i)].CorneringSpeedFactorMax = 1.0f + static_cast<float>(i);
    settings->driverSettings = levels;
    // With no AI cars the placement only provides a placer on which loadAI can be called directly.
    settings->numberOfAiCars = 0;
    Place();
    ZUVOCarControllerAI* d = PlayerCar("Probe");
    struct Band {
        int low, high;
        std::set<float> seen;
    } bands[] = {{0, 2, {1.0f, 2.0f}}, {1, 1, {2.0f}}, {0, 5, {1.0f, 2.0f}}};
    for (Band& b : bands) {
        placer->race.levelOfAICarsMin = b.low;
        placer->race.levelOfAICarsMax = b.high;
        std::set<float> seen;
        // Sixty draws make it practically certain that both levels of a wider band turn up, and
        // the seed set in SetUp makes the outcome repeat.
        for (int i = 0; i < 60; ++i) {
            placer->loadAI(*d, "Probe", levels);
            seen.insert(d->CorneringSpeedFactor);
        }
        EXPECT_EQ(seen, b.seen) << "band " << b.low << ".." << b.high;
    }
    // A driver's own single level does not narrow the band of the drivers after it.
    placer->race.levelOfAICarsMin = 1;
    placer->race.levelOfAICarsMax = 1;
    placer->loadAI(*d, "Own", levels[0]);
    EXPECT_FLOAT_EQ(d->CorneringSpeedFactor, 1.0f);
    // The band is still 1..1, so this must give level 1 and a factor of 2. Had the call for "Own"
    // changed the band to its single level, the factor would be 1 again.
    placer->loadAI(*d, "Common", levels);
    EXPECT_FLOAT_EQ(d->CorneringSpeedFactor, 2.0f);
    EXPECT_EQ(d->driverName, "Common");
    // Min above Max still draws between the two.
    DriversSettings odd;
    odd.AggressivenessOnBrakeMin = 2.0f;
    odd.AggressivenessOnBrakeMax = 1.0f;
    placer->loadAI(*d, "Odd", odd);
    EXPECT_GE(d->AggressivenessOnBrake, 1.0f);
    EXPECT_LE(d->AggressivenessOnBrake, 2.0f);
}

TEST_F(PlaceCarsTest, CarLookupPrefersTheExactNameThenASubstringWithAWarning) {
    // The first path also contains "Car", so a search that took the first substring hit would miss
    // the exact "Cars/Car". Its backslash comes back as a forward slash in the results.
    const std::vector<std::string> paths = {"Cars\\SportCarX", "Cars/Car", "Cars/Van"};
    EXPECT_EQ(ZUVOPlaceCars::GetCarItem("Car", paths), "Cars/Car");
    EXPECT_EQ(ZUVOPlaceCars::GetCarItem("Sport", paths), "Cars/SportCarX");
    // With neither an exact nor a partial match the first path is used, and the warning names
    // both.
    EXPECT_EQ(ZUVOPlaceCars::GetCarItem("Truck", paths), "Cars/SportCarX");
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "No car path matches \"Truck\"; Cars/SportCarX is used"));
    // An empty list has no first path to fall back on, so the result is an empty string.
    EXPECT_EQ(ZUVOPlaceCars::GetCarItem("Car", {}), "");
    EXPECT_EQ(ZUVOPlaceCars::CreateCarsList({}, true, true, true).size(), 0u);
}

TEST_F(PlaceCarsTest, RestartKeepsThePlayersCarAndReplacesOnlyTheSpawnedCars) {
    settings->raceModes = ZUVOManager::RaceModes::CaptureTheFlag;  // every AI car is a cop here
    settings->numberOfAiCars = 3;
    settings->copLockOnDistance = 6.0f;
    ZUVOCarControllerAI* player = PlayerCar();
    Place();
    ASSERT_EQ(Spawned(), 3);
    // The cop logic compares squared distances: a placed cop holds the square of the setting.
    const auto lockOn = [] {
        std::vector<float> out;
        for (const auto* car : engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>())
            if (car->copMode && !car->isPlayer) out.push_back(car->copLockOnDistance);
        return out;
    };
    EXPECT_EQ(lockOn(), std::vector<float>(3, 36.0f));
    // Kept because the slots were drawn: a restart has to reuse this order, not draw a new one.
    const std::vector<int> slots = SpawnedSlots();
    const engine::Vec3 start = player->transform()->GetPosition();
    // The player is moved 30 m aside and put on lap 3 so that a restart that resets nothing would
    // be noticed.
    player->transform()->SetPosition(start + engine::Vec3(30.0f, 0.0f, 0.0f));
    player->Lap = 3;
    // Repeated so that errors which add up show: a second squaring would turn 36 into 1296, and
    // spawned cars left in place would push the count above 4.
    for (int restart = 0; restart < 3; ++restart) placer->RestartRaceAutoPositionCarsOnGrid();
    EXPECT_EQ(engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>().size(), 4u)
        << "no growing field of cops";
    EXPECT_EQ(lockOn(), std::vector<float>(3, 36.0f)) << "squared once, also after restarts";
    EXPECT_EQ(SpawnedSlots(), slots) << "the same slots as the first placement";
    // Comparing pointers shows that the player's car is the same object, not a new one with the
    // old name.
    EXPECT_EQ(engine::SceneObject::Find("PlayerCar")->GetComponent<ZUVOCarControllerAI>(), player);
    EXPECT_LT(glm::length(player->transform()->GetPosition() - start), 0.01f) << "back on its slot";
    EXPECT_EQ(player->Lap, 1);
    EXPECT_EQ(Racers(), 4);
    EXPECT_EQ(ZUVOManager::Instance()->OpponentsVar.size(), 4u);
    EXPECT_EQ(settings->activateCopMode, false)
        << "the capture-the-flag set-up works on the race's own values";
    EXPECT_TRUE(Track().copModeActive) << "and it is pushed to the track before the cops are placed";
}

TEST_F(PlaceCarsTest, CarsAddedAndRemovedDuringTheRaceTakeAndGiveBackSlots) {
    Grid(3);
    settings->numberOfAiCars = 1;
    // No player's car exists here, so the one AI car and the two added below fill all three slots.
    Place();
    ASSERT_EQ(Spawned(), 1);
    EXPECT_EQ(Racers(), 1);
    auto box = engine::AssetStore::LoadPrefab("RaceCars/BoxCar");
    EXPECT_EQ(placer->AddNewCar(engine::AssetStore::LoadPrefab("RaceCarsBroken/NoDriver"), true), nullptr)
        << "a car without a driver is refused";
    // The refused car must not stay in the scene as a leftover instance.
    EXPECT_EQ(engine::SceneObject::Find("NoDriver(Clone)"), nullptr);
    ZUVOCarControllerAI* added = placer->AddNewAICar(box, engine::Color(1.0f), "Late", nullptr);
    ASSERT_NE(added, nullptr) << "the refused car left its slot free";
    EXPECT_EQ(added->driverName, "Late");
    ASSERT_NE(placer->AddNewCar(box, true), nullptr);
    EXPECT_EQ(Racers(), 3);
    const int last = placer->lastGridPosition;
    EXPECT_EQ(placer->AddNewCar(box, true), nullptr) << "every slot is taken";
    // A refusal has to leave the grid counter alone, or later additions would work from a wrong
    // position.
    EXPECT_EQ(placer->lastGridPosition, last);
    // Read before the removal, because both the freed flag and the slot of the next car are
    // compared with it.
    const int slot = added->myGridPosition;
    EXPECT_TRUE(placer->RemoveCar(added, false));
    EXPECT_FALSE(placer->usedGridPosition[static_cast<size_t>(slot)]);
    EXPECT_EQ(Racers(), 2);
    EXPECT_FALSE(placer->RemoveCar(added)) << "a car no longer in the race gives nothing back";
    ZUVOCarControllerAI* again = placer->AddNewCar(box, true);
    ASSERT_NE(again, nullptr);
    // It is the only free slot, so getting it shows that RemoveCar made it available again.
    EXPECT_EQ(again->myGridPosition, slot);
    EXPECT_FALSE(placer->RegisterNewCar(nullptr, false));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Early exit, the ZUVOCarControllerAI reference is null"));
}

TEST_F(PlaceCarsTest, LevelLoadSettingsFirstObjectWinsAndAKeptOneSurvivesTheLoad) {
    settings->destroy = false;
    settings->SetDontDestroyOnLoad(false);
    // The settings object has to be marked as kept before this load, as the load replaces the
    // scene's objects.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TestTrack"));
    auto* own = engine::SceneObject::Create("SceneSettings")->AddComponent<ZUVOLevelLoadVariables>();
    EXPECT_EQ(ZUVOLevelLoadVariables::Instance(), settings) << "the kept object stays the instance";
    EXPECT_NE(own, settings);
    settings->destroy = true;
    engine::SceneObject::DestroyImmediate(settings->gameObject());
    // Instance has to look for a remaining object once the kept one is destroyed, and must not
    // return the old pointer.
    EXPECT_EQ(ZUVOLevelLoadVariables::Instance(), own) << "once it is gone the scene's own is found";
}

}  // namespace
