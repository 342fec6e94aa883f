// Race modes and the driver's set-up: last man standing by laps and by time, the checkpoint clock,
// the capture-the-flag finish and throttle rule, taking an eliminated car out of view, respawning at a
// chosen waypoint, the time strings and the constants the set-up derives.
#include <cmath>

#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVOWheel.h"
#include "tests/racing/ai/driver/AIDriverFixture.h"
#include "tests/racing/ai/track/TrackFixture.h"

using engine::Vec3;
using Modes = ZUVOManager::RaceModes;

namespace {

using RaceModeTest = aifixture::AIDriverTest;

// n racers on the track, entered in the standings in order (place 1 first).
std::vector<aifixture::Racer> Field(int n) {
    // Cars stand ten points apart, car i at point 10 * i. The places come from the index and not
    // from the track, so car 0 leads although it stands furthest back.
    std::vector<aifixture::Racer> out;
    for (int i = 0; i < n; ++i)
        out.push_back(aifixture::AIDriverTest::AddRacer("Car" + std::to_string(i), 10 * i));
    aifixture::AIDriverTest::Steps(2);
    ZUVOStatistics* stats = ZUVOStatistics::Instance();
    // Emptied after the steps, so that each car is listed exactly once and in order of place. The
    // elimination rules below depend on this order and on the number of cars.
    stats->OpponentsVar.clear();
    for (int i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)].ai->racePosition = i + 1;
        stats->OpponentsVar.emplace_back(out[static_cast<size_t>(i)].ai);
    }
    return out;
}

// The rule that fits the checks: a car is out when its place plus the lap of the car ahead, less
// the number of cars, is more than 1. On lap 1 the last of four gets 4 + 1 - 4 = 1 and stays in.
TEST_F(RaceModeTest, LastManStandingByLapsDropsTheLastCarWhenTheOneAheadIsALapOn) {
    LoadTrack();
    std::vector<aifixture::Racer> cars = Field(4);
    ZUVOManager::Instance()->raceModes = Modes::LastManStanding;
    // Set by hand because these tests do not start the race through the fixture.
    ZUVOStatistics::canRace = true;
    int ends = 0;
    cars[3].ai->onRaceEnd.Add([&] { ++ends; });
    cars[3].ai->CheckRaceStatus();
    EXPECT_FALSE(cars[3].ai->endRace) << "everyone on lap 1";
    cars[2].ai->Lap = 2;
    // The last car is checked first, so the next check also shows that its elimination does not
    // drag the car in front out with it.
    cars[3].ai->CheckRaceStatus();
    cars[2].ai->CheckRaceStatus();
    EXPECT_TRUE(cars[3].ai->endRace) << "4 + 2 - 4 > 1";
    EXPECT_FALSE(cars[2].ai->endRace) << "3 + 1 - 4 is not";
    EXPECT_EQ(ends, 1);
    cars[3].ai->racePosition = 4;  // where the race's standings keep an eliminated car
    cars[3].ai->CheckRaceStatus();
    EXPECT_EQ(ends, 1) << "once";
    EXPECT_FLOAT_EQ(cars[3].hub->handbrake, 1.0f) << "the eliminated car is held";
}

// After 65 s two full periods of 30 s have passed, so two of five places are gone and places 4 and
// 5 are out. After 125 s it is four periods, which leaves place 1 alone.
TEST_F(RaceModeTest, LastManStandingByTimeDropsOnePlaceEveryPeriod) {
    LoadTrack();
    std::vector<aifixture::Racer> cars = Field(5);
    ZUVOManager* race = ZUVOManager::Instance();
    race->raceModes = Modes::LastManStanding;
    race->lastManStandingIsByTime = true;
    race->lastManStandingCounterTime = 30.0f;
    ZUVOStatistics::canRace = true;
    // Moving the start back in time stands in for simulating the minute.
    for (auto& c : cars) c.ai->raceStartTime = engine::Time::Now() - 65.0f;
    for (auto& c : cars) c.ai->CheckRaceStatus();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cars[static_cast<size_t>(i)].ai->endRace, i >= 3) << "place " << i + 1;
    for (auto& c : cars) c.ai->raceStartTime = engine::Time::Now() - 125.0f;
    cars[0].ai->CheckRaceStatus();
    EXPECT_TRUE(cars[0].ai->endRace) << "the last car left ends its race as the winner";
}

// Time left is checkPointTimer less the time since raceStartTime: 10 - 4 = 6 s. At 11 s it would
// be -1, so it is held at 0 and the race ends.
TEST_F(RaceModeTest, CheckpointClockRunsFromTheRaceStartForThePlayerOnly) {
    LoadTrack();
    aifixture::Racer player = AddRacer("Player", 0);
    player.hub->SetCarPilot(true);
    aifixture::Racer ai = AddRacer("Other", 20);
    Steps(2);
    ZUVOManager* race = ZUVOManager::Instance();
    race->raceModes = Modes::CheckPoints;
    race->checkPointStartTime = 50.0f;
    player.ai->CheckRaceStatus();
    EXPECT_FLOAT_EQ(player.ai->checkPointTimeLeft, 50.0f) << "before the start it shows the start budget";
    ZUVOStatistics::canRace = true;
    const float now = engine::Time::Now();
    for (auto* r : {&player, &ai}) {
        r->ai->checkPointTimer = 10.0f;
        r->ai->raceStartTime = now - 4.0f;
        r->ai->startTime = now;  // a lap clock that started later must not matter
    }
    player.ai->CheckRaceStatus();
    EXPECT_NEAR(player.ai->checkPointTimeLeft, 6.0f, 0.05f);
    // Both cars get the same overdue clock, so being driven by the AI is all that spares the
    // second one.
    player.ai->raceStartTime = ai.ai->raceStartTime = now - 11.0f;
    player.ai->CheckRaceStatus();
    ai.ai->CheckRaceStatus();
    EXPECT_TRUE(player.ai->endRace);
    EXPECT_FLOAT_EQ(player.ai->checkPointTimeLeft, 0.0f);
    EXPECT_FALSE(ai.ai->endRace) << "AI cars run no clock";
    // The first check ends the race; this further one shows the car being held afterwards. It
    // stays the player's car and is not handed to the AI.
    player.ai->CheckRaceStatus();
    EXPECT_FLOAT_EQ(player.hub->handbrake, 1.0f) << "held where the clock ran out";
    EXPECT_TRUE(player.hub->GetCarPilot());
}

TEST_F(RaceModeTest, FlagHoldersFinishEndsTheRaceOfItsChasersWithTheHandOver) {
    LoadTrack();
    aifixture::Racer holder = AddRacer("Holder", 0);
    aifixture::Racer chaser = AddRacer("Chaser", 20);
    Steps(2);
    ZUVOManager::Instance()->raceModes = Modes::CaptureTheFlag;
    ZUVOStatistics::totalLaps = 2;
    holder.ai->haveTheFlag = true;
    // Lap 3 of 2 means that the holder has finished.
    holder.ai->Lap = 3;
    int chaserEnds = 0;
    chaser.ai->onRaceEnd.Add([&] { ++chaserEnds; });
    // Called on the holder alone, so whatever changes on the chaser was done by the holder's
    // finish, including its race-end callback.
    holder.ai->GeneralCalculations();
    EXPECT_TRUE(holder.ai->endRace);
    EXPECT_TRUE(chaser.ai->endRace);
    EXPECT_EQ(chaserEnds, 1);
    EXPECT_FLOAT_EQ(chaser.ai->CorneringSpeedFactor, 0.8f) << "the chaser is driven on like a finisher";
    EXPECT_FALSE(chaser.hub->GetCarPilot());
}

// The places are written by hand, whatever the cars' positions on the track. The throttle follows
// the place at each step, so changing it from 1 to 3 shows one step later.
TEST_F(RaceModeTest, CarsAheadOfTheFlagHolderHalveTheirThrottle) {
    LoadTrack();
    aifixture::Racer holder = AddRacer("Holder", 30);
    aifixture::Racer leader = AddRacer("Leader", 0);
    Start();
    Steps(2);
    ZUVOManager::Instance()->raceModes = Modes::CaptureTheFlag;
    holder.ai->haveTheFlag = true;
    holder.ai->racePosition = 2;
    leader.ai->racePosition = 1;
    // Keeps the driver's random mistakes out of the exact throttle values checked below.
    leader.ai->humanError = 0.0f;
    Steps(1);
    EXPECT_FLOAT_EQ(leader.ai->inputTorque, 0.5f);
    leader.ai->racePosition = 3;
    Steps(1);
    EXPECT_FLOAT_EQ(leader.ai->inputTorque, 2.0f) << "behind the holder: full";
}

TEST_F(RaceModeTest, EliminatedCarLeavesTheOthersViewAndGoesOntoTheOutLayer) {
    LoadTrack();
    std::vector<aifixture::Racer> cars = Field(3);
    // dnfLayer is a bit mask while an object's layer is an index, so 1 << 9 has to come out as 9.
    ZUVOWPManager::Instance()->dnfLayer = 1 << 9;
    cars[2].ai->MakeMeInvisible();
    for (int i = 0; i < 2; ++i) {
        for (const auto& o : cars[static_cast<size_t>(i)].ai->OpponentsVar) EXPECT_NE(o.Get(), cars[2].ai);
        // frontDistance holds one entry per opponent, so both lists must shrink together or their
        // indices no longer match.
        EXPECT_EQ(cars[static_cast<size_t>(i)].ai->frontDistance.size(),
                  cars[static_cast<size_t>(i)].ai->OpponentsVar.size());
    }
    EXPECT_EQ(cars[2].object->layer, 9);
    // The wheels are objects of their own, so the layer has to reach them as well as the car.
    EXPECT_EQ(cars[2].ai->wheels.front()->gameObject()->layer, 9);
}

TEST_F(RaceModeTest, RespawnAtAWaypointKeepsTheSpeedAlongTheTrack) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    Steps(2);
    const int n = track::Count(car.nav->waypoints);
    // The body moves at 3 m/s along x while the hub is told 12 m/s. The respawn must take the
    // hub's speed and point it along the track, dropping the old direction.
    car.object->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(3.0f, 0.0f, 0.0f));
    car.hub->SetCarSpeed(12.0f);
    car.ai->RespawnAtWaypoint(n - 2, false, false);
    const engine::Transform* p = track::Point(car.nav->waypoints, n - 2);
    EXPECT_LT(
        glm::length(car.object->transform().GetPosition() - (p->GetPosition() + Vec3(0.0f, 0.5f, 0.0f))),
        1e-3f);
    // The steering cursor is set four points ahead of the respawn point: n - 2 + 4 runs past the
    // end and wraps to 2. currentWaypointS stays at the point itself.
    EXPECT_EQ(car.nav->currentWaypoint, 2) << "the steering cursor wraps to 2";
    EXPECT_EQ(car.nav->currentWaypointS, n - 2);
    EXPECT_NEAR(glm::dot(car.object->GetComponent<engine::Rigidbody>()->GetVelocity(), p->Forward()), 12.0f,
                1e-3f);
    // With the last argument true the car is put down at rest instead of keeping its speed.
    car.ai->RespawnAtWaypoint(10000, false, true);
    EXPECT_EQ(car.nav->currentWaypointS, n - 1) << "an index past the end is clamped";
    EXPECT_LT(glm::length(car.object->GetComponent<engine::Rigidbody>()->GetVelocity()), 1e-4f);
}

TEST_F(RaceModeTest, TheDebugVolumeBoxSpansTheCastAndOnlyTheSecondHides) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    // Marks the place in the log, so only messages written from here on are counted.
    const size_t logged = engine::Log::Written();
    for (int i = 0; i < 2; ++i)
        car.ai->RenderVolume(Vec3(0.0f), Vec3(0.0f, 1.0f, 0.0f), 0.5f, Vec3(0, 0, 2), 4.0f);
    car.ai->RenderVolume1(Vec3(1.0f), Vec3(1.0f), 0.25f, Vec3(1, 0, 0), 2.0f);
    int created = 0;
    for (const auto& e : engine::Log::Since(logged))
        created += e.text == "Creating Cube 2" || e.text == "Creating Cube 1";
    EXPECT_EQ(created, 2) << "each box is made once";
    engine::SceneObject* cube = engine::SceneObject::Find("Cube2");
    ASSERT_NE(cube, nullptr);
    // A collider on the box would make this drawing aid take part in the physics.
    EXPECT_EQ(cube->GetComponent<engine::Collider>(), nullptr);
    // The box encloses the whole sweep of the capsule. Across: twice the radius, 1. Up: 1 m
    // between the points plus 1, so 2. Along: the 4 m cast plus 1, so 5. The direction has length
    // 2 but counts only as a direction.
    EXPECT_LT(glm::length(cube->transform().GetLocalScale() - Vec3(1.0f, 2.0f, 5.0f)), 1e-4f);
    // Halfway between the two points in height, and half the 4 m cast forward.
    EXPECT_LT(glm::length(cube->transform().GetPosition() - Vec3(0.0f, 0.5f, 2.0f)), 1e-4f);
    EXPECT_LT(glm::length(cube->transform().Forward() - Vec3(0, 0, 1)), 1e-4f);
    car.ai->HideVolume();
    EXPECT_FALSE(cube->ActiveSelf());
    EXPECT_TRUE(engine::SceneObject::Find("Cube1")->ActiveSelf()) << "the first box stays";
}

TEST_F(RaceModeTest, TimeStringsFollowTheClocks) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    Steps(1);
    car.ai->fastestLapTime = 83.456f;
    car.ai->totalTime = 3725.5f;
    car.ai->ellapsedTime = 61.0f;
    // With the race over, the two current-time strings show the stored values below instead of a
    // running clock.
    car.ai->endRace = true;
    // 83.456 s is 1 min 23 s and 45 hundredths: the rest is cut off, not rounded to 46.
    EXPECT_EQ(car.ai->GetFastestLapTimeString(), "01:23:45");
    // 3725.5 s is 1 h, 2 min, 5 s and 50 hundredths, with one more field in front, here 00.
    EXPECT_EQ(car.ai->GetTotalTimeString(), "00:01:02:05:50");
    EXPECT_EQ(car.ai->GetCurrentLapTimeString(), "01:01:00") << "a finished car shows its last lap";
    EXPECT_EQ(car.ai->GetCurrentTotalRaceTimeString(), "00:01:02:05:50");
}

TEST_F(RaceModeTest, AICarsDropTheSteeringHelpAndTheAutomaticGearboxAndUseNoFuelWithoutPits) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    Steps(2);
    EXPECT_FLOAT_EQ(car.hub->steerHelp, 0.0f);
    EXPECT_FALSE(car.hub->GetDrivetrain()->automatic);
    EXPECT_TRUE(car.hub->GetDrivetrain()->fuelConsume) << "this track has pits";
    EXPECT_FLOAT_EQ(car.ai->cl, 0.0f) << "the test car has no wings";
    EXPECT_FLOAT_EQ(car.ai->CA, 1.0f) << "a downforce of 0 becomes 1";

    // Switched off before the second car is added, because the set-up is what turns fuel use and
    // tyre wear off.
    ZUVOWPManager::Instance()->pitsActive = false;
    aifixture::Racer other = AddRacer("Other", 20);
    Steps(2);
    EXPECT_FALSE(other.hub->GetDrivetrain()->fuelConsume);
    for (const auto& w : other.ai->wheels) EXPECT_FALSE(w->wear);
}

using SetUpTest = navfixture::RaceStateTest;

TEST_F(SetUpTest, ExternalPhysicsDownforceCountsTheWingFourTimes) {
    trackfixture::Build(trackfixture::Straight(10, 5.0f));
    navfixture::Car car = navfixture::AddCar("Car", Vec3(0), engine::kVecForward);
    // The factors and the mass are set before the step, since the set-up derives its constants
    // from them.
    car.ai->SetHFactorExternalPhysics(0.2f);
    car.ai->SetClFactorExternalPhysics(0.3f);
    car.ai->SetWingaFactorExternalPhysics(1.0f);
    car.body->mass = 1200.0f;
    navfixture::Step();
    const float h = 2.0f * std::exp(-3.0f * std::pow(1.5f * 0.2f, 4.0f));
    // With these numbers h is 2 * exp(-0.0243), about 1.952. Times 0.3 gives 0.586, and four times
    // the wing's 1.0 brings CA to about 4.586.
    EXPECT_NEAR(car.ai->CA, h * 0.3f + 4.0f, 1e-4f);
    // Stopping from 40 m/s to 10 m/s with these constants on a 1200 kg car with grip 1.
    car.ai->GeneralCalculations();
    const float c = car.ai->c, d = car.ai->d;
    // Braking distance when the deceleration is c + d * v², so it grows with speed through
    // downforce and drag. 1600 and 100 are the squares of 40 and 10 m/s, and the result is in
    // metres.
    EXPECT_NEAR(std::log((c + d * 1600.0f) / (c + d * 100.0f)) / (2.0f * d), 58.4f, 0.3f);
}

}  // namespace
