// Whole races on the shipped circuit, the AI driving every car, at the fixed frame time and on an
// uneven one: the standings at the end follow the finish in every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/RaceStart.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"

namespace {

using Modes = ZUVOManager::RaceModes;

// Frame times of a run: the headless step, or an uneven cycle of 8 to 40 ms.
std::vector<float> FrameTimes(bool uneven) {
    // A cycle of one element lets the fixed run share the `steps[i % steps.size()]` loops of the
    // uneven one.
    if (!uneven) return {engine::Application::kHeadlessFrameSeconds};
    // The eight frames add up to 0.178 s, about 22 ms a frame on average, with long and short ones
    // next to each other.
    return {0.008f, 0.031f, 0.017f, 0.040f, 0.012f, 0.026f, 0.009f, 0.035f};
}

// The parameter picks the frame times: false for the fixed step, true for the uneven cycle. Race
// appends to `crossed` and `standings` without clearing them, so a test may call it only once.
class RaceResultsTest : public ::testing::TestWithParam<bool> {
protected:
    // These settings belong to the process, not to the fixture, and would otherwise carry over
    // into the next test.
    void TearDown() override {
        engine::Engine::Get().Reset();
        engine::AssetStore::SetRoot(KESTREL_FIXTURES);
        ZUVOCarCamera::SetInitialView(true);
        engine::Log::SetEcho(true);
    }

    // Runs a race of the mode to its end; `crossed` gets the cars that completed every lap, in the
    // order they crossed the line.
    void Race(Modes mode, int aiCars, int laps) {
        // A failed ASSERT in here leaves only Race, not the test that called it. The lists may
        // then be empty, so the tests check their sizes before indexing them.
        ASSERT_TRUE(LoadBenchCircuit([&](ZUVOLevelLoadVariables& s) {
            s.raceModes = mode;
            s.numberOfAiCars = aiCars;
            s.laps = laps;
        }));
        // Done before the first frame, so no car runs a frame under the player's control and no
        // lap goes by without a listener.
        for (ZUVOCarControllerAI* car : engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>()) {
            if (car->isPlayer) {
                car->isPlayer = false;
                car->GetComponent<ZUVOCarControllInput>()->SetCarPilot(false);
            }
            // A car counts as finished once its Lap has passed the total: in a race of one lap,
            // when Lap reads 2. The handler holds plain pointers to the fixture and the car, so it
            // must not run after either is gone.
            car->onLapCompleted.Add([this, car] {
                if (car->Lap > ZUVOStatistics::GetTotalLaps()) crossed.push_back(car);
            });
        }
        const std::vector<float> steps = FrameTimes(GetParam());
        engine::Engine& e = engine::Engine::Get();
        // The limit is 900 s of engine time, so a race that never ends fails at the assertion
        // below instead of looping forever.
        for (size_t i = 0; engine::Time::Now() < 900.0f; ++i) {
            e.Frame(steps[i % steps.size()]);
            if (ZUVOStatistics::GetCanRace() && RaceRunner::EveryCarFinished()) break;
        }
        ASSERT_TRUE(RaceRunner::EveryCarFinished()) << "the race ran to its end";
        // Forcing the update first makes the copied order that of the last frame, whenever the
        // standings were last refreshed.
        ZUVOStatistics::ForceStandingsUpdate();
        for (const auto& car : ZUVOStatistics::Instance()->OpponentsVar) standings.push_back(car.Get());
    }

    // Places count from 1. A car missing from the list gets the size plus one, for example 5 in a
    // list of four, and so fails a comparison with a real place.
    int Place(const ZUVOCarControllerAI* car) const {
        return static_cast<int>(std::find(standings.begin(), standings.end(), car) - standings.begin()) + 1;
    }

    std::vector<ZUVOCarControllerAI*> crossed, standings;
};

TEST_P(RaceResultsTest, CircuitPlacesAreTheOrderOfTheFinish) {
    Race(Modes::Circuit, 3, 1);
    ASSERT_EQ(crossed.size(), standings.size()) << "every car finished";
    for (size_t k = 0; k < crossed.size(); ++k) {
        EXPECT_EQ(Place(crossed[k]), static_cast<int>(k) + 1) << "crossed the line " << k + 1 << "th";
        EXPECT_EQ(crossed[k]->racePosition, static_cast<int>(k) + 1);
    }
}

// Index 0 is the winner, so the raceEndTime check starts at 1; with three cars it compares just
// the second and the third.
TEST_P(RaceResultsTest, LastManStandingCrownsTheOneCarThatCompletesTheRace) {
    Race(Modes::LastManStanding, 2, 3);  // three cars: one out a lap, the last lap decides
    ASSERT_EQ(crossed.size(), 1u) << "the runner-up goes out as the winner crosses";
    EXPECT_EQ(Place(crossed[0]), 1);
    EXPECT_EQ(crossed[0]->racePosition, 1);
    // The others are placed in the reverse order of their going out.
    for (size_t k = 1; k + 1 < standings.size(); ++k)
        EXPECT_GE(standings[k]->raceEndTime, standings[k + 1]->raceEndTime) << "place " << k + 1;
}

TEST_P(RaceResultsTest, CaptureTheFlagListsTheHolderFirstAndTheRestInTheOrderOfTheFinish) {
    Race(Modes::CaptureTheFlag, 3, 1);
    ASSERT_FALSE(standings.empty());
    std::vector<ZUVOCarControllerAI*> rest;
    // A holder who did not cross the line is in neither group. The rest are therefore compared
    // with each other, not with fixed places.
    for (ZUVOCarControllerAI* car : crossed) {
        if (car->haveTheFlag)
            EXPECT_EQ(Place(car), 1) << "the holder who finished wins";
        else
            rest.push_back(car);
    }
    // Those that crossed the line before the race ended keep the order they crossed in.
    for (size_t k = 0; k + 1 < rest.size(); ++k) EXPECT_LT(Place(rest[k]), Place(rest[k + 1]));
}

TEST_P(RaceResultsTest, EveryCarOfAStandingStartWaitsInNeutralForTheGo) {
    ASSERT_TRUE(LoadBenchCircuit([](ZUVOLevelLoadVariables& s) { s.numberOfAiCars = 7; }));
    const std::vector<float> steps = FrameTimes(GetParam());
    engine::Engine& e = engine::Engine::Get();
    const auto cars = engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>();
    ASSERT_EQ(cars.size(), 8u);
    // The 3.5 s lie within the count-down, so the go must not be given in any of these frames.
    for (size_t i = 0; engine::Time::Now() < 3.5f; ++i) {
        e.Frame(steps[i % steps.size()]);
        ASSERT_FALSE(ZUVOStatistics::GetCanRace());
        for (ZUVOCarControllerAI* car : cars) {
            const ZUVOCarControllInput* hub = car->GetComponent<ZUVOCarControllInput>();
            ASSERT_FALSE(car->rollingStart) << car->driverName;
            EXPECT_LT(hub->GetCarSpeed(), 0.3f) << car->driverName << " at " << engine::Time::Now() << " s";
            // The gear is checked only after half a second, which gives the drivetrain time to
            // settle; gear index 1 is neutral.
            if (engine::Time::Now() > 0.5f) {
                EXPECT_EQ(hub->GetDrivetrain()->gear, 1) << car->driverName << " in neutral";
            }
        }
    }
}

TEST_P(RaceResultsTest, CopCarsArePlacedChaseTheFieldAndAreNotRanked) {
    ASSERT_TRUE(LoadBenchCircuit([](ZUVOLevelLoadVariables& s) {
        s.numberOfAiCars = 5;
        s.activateCopMode = true;
        s.numberOfCops = 2;
    }));
    std::vector<ZUVOCarControllerAI*> cops;
    for (ZUVOCarControllerAI* car : engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>())
        if (car->copMode) cops.push_back(car);
    ASSERT_EQ(cops.size(), 2u) << "two of the five AI cars are cops";
    // Five AI cars less two cops, plus the player's, leave four ranked. This is a reference to the
    // live list, read before any frame runs.
    const auto& ranked = ZUVOStatistics::Instance()->OpponentsVar;
    EXPECT_EQ(ranked.size(), 4u);
    for (const ZUVOCarControllerAI* cop : cops) {
        EXPECT_EQ(cop->gameObject()->GetName(), "CopCar(Clone)");
        EXPECT_TRUE(std::none_of(ranked.begin(), ranked.end(), [cop](const auto& r) { return r.Get() == cop; }));
    }
    const std::vector<float> steps = FrameTimes(GetParam());
    // The highest speed of either cop over the whole run, so one cop above 10 is enough.
    float fastest = 0.0f;
    for (size_t i = 0; engine::Time::Now() < 20.0f; ++i) {
        engine::Engine::Get().Frame(steps[i % steps.size()]);
        for (const ZUVOCarControllerAI* cop : cops)
            fastest = std::max(fastest, cop->GetComponent<ZUVOCarControllInput>()->GetCarSpeed());
    }
    EXPECT_GT(fastest, 10.0f) << "the cops drive after the go";
}

// Each test runs twice, and the suffix Fixed or Uneven in its name tells which frame times failed.
INSTANTIATE_TEST_SUITE_P(FrameTime, RaceResultsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Uneven" : "Fixed"; });

}  // namespace
