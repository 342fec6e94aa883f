#include <cmath>

#include "racing/ai/track/ZUVOCheckPoints.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "tests/racing/ai/track/NavigatorFixture.h"
#include "tests/racing/ai/track/TrackFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;
using engine::Vec3;
using navfixture::AddCar;
using navfixture::Arc;
using navfixture::ArcHeading;
using navfixture::Car;
using navfixture::DriveAlong;
using navfixture::Step;
namespace tf = trackfixture;
using W = ZUVOWPManager;

namespace {

constexpr float kPi = engine::Mathf::kPi;
constexpr float R = 50.0f;
constexpr int kPoints = 64;

class NavigatorTest : public navfixture::RaceStateTest {
protected:
    // The 64-point circle of radius 50 m with a car just before point 0.
    Car CircleWithCar(float startAngle = -0.03f, float length = 4.5f) {
        track = tf::Build(tf::Circle(R, kPoints, 12.0f, 0.0f));
        Car car = AddCar("Car", Vec3(R * std::cos(startAngle), 0.0f, R * std::sin(startAngle)),
                         ArcHeading(startAngle), length);
        Step();  // first frame: the driver measures the car and places the navigator
        return car;
    }
    float Angle(int point) const { return 2.0f * kPi * static_cast<float>(point) / kPoints; }
    tf::Built track;
};

}  // namespace

TEST_F(NavigatorTest, CursorsFollowTheCarAndLapsAreCountedAtTheLastPoint) {
    Car car = CircleWithCar();
    int laps = 0, lastValue = 0;
    car.ai->onLapCompleted.Add([&] { ++laps; });
    car.ai->onLapCompletedValue.Add([&](int v) { lastValue = v; });
    // A quarter lap at 50 m/s: the progress cursor is the next point in front of the car, the
    // steering cursor the first point more than the look-ahead (10 m, two points) in front of it.
    DriveAlong(car, Arc(R, -0.03f, Angle(16) + 0.02f, 1.0f), 1.0f);
    EXPECT_EQ(car.ai->lookAheadDistance, 10.0f);
    EXPECT_EQ(car.nav->currentWaypointS, 17);
    EXPECT_EQ(car.nav->previousWaypoint, 16);
    EXPECT_EQ(car.nav->currentWaypointLaps, 17);
    EXPECT_EQ(car.nav->currentWaypoint, 19);
    EXPECT_EQ(car.nav->previousWaypointSteer, 18);
    EXPECT_EQ(car.nav->currentWaypointLeftOnCar, 17);
    EXPECT_EQ(car.nav->currentWaypointRight, 19);
    EXPECT_EQ(laps, 0);

    // On past the last point: the lap is counted there.
    DriveAlong(car, Arc(R, Angle(16) + 0.02f, Angle(63) + 0.02f, 1.0f), 1.0f);
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(car.ai->Lap, 2);
    EXPECT_EQ(lastValue, 2);
    EXPECT_EQ(car.nav->currentWaypointLaps, 0);
    const float firstLap = car.ai->GetEllapsedTime();

    // Two more laps of 2 pi 50 m at 50 m/s.
    DriveAlong(car, Arc(R, Angle(63) + 0.02f, Angle(63) + 0.02f + 4.0f * kPi, 1.0f), 1.0f);
    EXPECT_EQ(laps, 3);
    EXPECT_EQ(car.ai->Lap, 4);
    EXPECT_EQ(lastValue, 4);
    EXPECT_NEAR(car.ai->GetEllapsedTime(), 2.0f * kPi, 0.05f);
    EXPECT_NEAR(car.ai->GetTotalTime(), firstLap + 4.0f * kPi, 0.1f);
    EXPECT_NEAR(car.ai->fastestLapTime, std::min(firstLap, car.ai->GetEllapsedTime()), 1e-4f);

    // Past the race's laps the lap stays one above them, and reads as the last one. (The driver, which
    // would end its race there, is switched off: the navigator's own counting is what is looked at.)
    car.ai->SetEnabled(false);
    ZUVOStatistics::totalLaps = 3;
    DriveAlong(car, Arc(R, Angle(63) + 0.02f, Angle(63) + 0.02f + 2.0f * kPi, 1.0f), 1.0f);
    EXPECT_EQ(laps, 4);
    EXPECT_EQ(car.ai->Lap, 4);
    EXPECT_EQ(car.ai->GetLap(), 3);
    EXPECT_EQ(lastValue, 3);

    // A car that has finished restarts its lap clock at the line but gains no lap, time or event.
    car.ai->endRace = true;
    const float total = car.ai->GetTotalTime();
    DriveAlong(car, Arc(R, Angle(63) + 0.02f, Angle(63) + 0.02f + 2.0f * kPi, 1.0f), 1.0f);
    EXPECT_EQ(laps, 4);
    EXPECT_EQ(car.ai->Lap, 4);
    EXPECT_EQ(car.ai->GetTotalTime(), total);
    EXPECT_NEAR(car.ai->GetEllapsedTime(), 2.0f * kPi, 0.05f);
    EXPECT_NEAR(car.ai->GetStartTime(), engine::Time::Now(), 0.05f);
}

TEST_F(NavigatorTest, LapGateCountsOnlyCarsPassingCloseToThePoints) {
    struct Case {
        const char* name;
        float width, offset;
        bool wrongWay;
        int laps;
    };
    for (const Case& c : {Case{"inside the default gate", 50.0f, 10.0f, false, 1},
                          Case{"wider than the gate", 5.0f, 10.0f, false, 0},
                          Case{"no gate", 0.0f, 60.0f, false, 1}, Case{"wrong way", 50.0f, 0.0f, true, 0}}) {
        SCOPED_TRACE(c.name);
        engine::Engine::Get().Reset();
        navfixture::ResetRaceStatics();
        Car car = CircleWithCar();
        car.nav->lapCounterWidth = c.width;
        car.ai->wrongWay = c.wrongWay;
        // Around the outside of the racing line (to its right), c.offset metres out.
        DriveAlong(car, Arc(R + c.offset, -0.03f, 2.0f * kPi + 0.05f, 1.0f), 1.0f,
                   [&] { car.ai->wrongWay = c.wrongWay; });
        EXPECT_EQ(car.ai->Lap, 1 + c.laps);
    }
}

TEST_F(NavigatorTest, PositionValueIsTheDistanceToTheLineThenFallsByOneAndAHalfLapsPerLap) {
    Car car = CircleWithCar(-0.1f);
    // Before the line: the distance from the car to point 0.
    EXPECT_NEAR(car.ai->Position, 2.0f * R * std::sin(0.05f), 0.01f);
    const float lap = W::GetLapLength();

    std::vector<float> seen;
    DriveAlong(car, Arc(R, -0.1f, Angle(40), 1.0f), 1.0f, [&] { seen.push_back(car.ai->Position); });
    const float atForty = car.ai->Position;
    EXPECT_LT(atForty, 0.0f);
    EXPECT_NEAR(atForty, -W::GetDistanceFromStartAt(40) - 4.5f * 0.5f, 0.5f);
    // It falls all the way round, the line included.
    DriveAlong(car, Arc(R, Angle(40), Angle(40) + 2.0f * kPi, 1.0f), 1.0f,
               [&] { seen.push_back(car.ai->Position); });
    size_t rises = 0;
    for (size_t i = 40; i < seen.size(); ++i) rises += seen[i] > seen[i - 1] + 1e-3f ? 1u : 0u;
    EXPECT_EQ(rises, 0u);
    EXPECT_NEAR(car.ai->Position, atForty - 1.5f * lap, 0.5f);

    // Two cars level on a straight: the longer one sorts first.
    engine::Engine::Get().Reset();
    navfixture::ResetRaceStatics();
    track = tf::Build(tf::Straight(20, 5.0f));
    Car shortCar = AddCar("Short", Vec3(-1.5f, 0, 22), engine::kVecForward, 4.0f);
    Car longCar = AddCar("Long", Vec3(1.5f, 0, 22), engine::kVecForward, 5.0f);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_LT(longCar.ai->Position, 0.0f);
    EXPECT_NEAR(shortCar.ai->Position - longCar.ai->Position, 0.5f, 1e-3f);
}

TEST_F(NavigatorTest, CornerSpeedTableStaysAFifthOfALapAhead) {
    track = tf::Build(tf::Circle(R, 100, 12.0f, 0.0f));
    Car car = AddCar("Car", Vec3(0, 0, 0), engine::kVecForward);
    Step();
    car.ai->mu = 1.2f;
    // Stand the car just before point 90 and look at the table's cursors alone.
    const float a = 2.0f * kPi * 89.7f / 100.0f;
    navfixture::Place(car, Vec3(R * std::cos(a), 0, R * std::sin(a)), ArcHeading(a));
    car.nav->currentWaypoint = car.nav->currentWaypointS = car.nav->currentWaypointLaps = 90;
    car.nav->previousWaypoint = 89;
    car.nav->currentWaypointsForSpeed = 99;
    car.nav->lastWaypointsForSpeed = 98;
    std::fill(car.ai->maxSpeed.begin(), car.ai->maxSpeed.end(), 0.0f);
    const float expected = std::sqrt(9.81f * W::GetRadiusAt(98) * 1.2f);

    car.nav->NavigateToWaypoints();
    EXPECT_NEAR(car.ai->maxSpeed[98], expected, 0.01f);
    EXPECT_EQ(car.ai->maxSpeed[99], 0.0f);
    EXPECT_EQ(car.nav->currentWaypointsForSpeed, 100);
    car.nav->NavigateToWaypoints();
    EXPECT_GT(car.ai->maxSpeed[99], 0.0f);
    EXPECT_EQ(car.nav->lastWaypointsForSpeed, 0);
    EXPECT_EQ(car.nav->currentWaypointsForSpeed, 1);

    // Under a yellow flag the restricted stretch gets the flag's limit instead.
    car.ai->yellowFlag = true;
    car.ai->firstWaypointSpdRest = -1;
    car.ai->lastWaypointSpdRest = 0;
    car.ai->spdLimit = 7.0f;
    car.nav->NavigateToWaypoints();
    EXPECT_EQ(car.ai->maxSpeed[0], 7.0f);
}

TEST_F(NavigatorTest, WrongWayIsReportedOnceWhenTheCarRollsBackwards) {
    Car car = CircleWithCar(0.2f);
    std::vector<bool> events;
    car.ai->onWrongWay.Add([&](bool w) { events.push_back(w); });
    car.nav->CheckWrongWay();
    EXPECT_FALSE(car.ai->wrongWay);  // standing still

    struct Case {
        float degreesFromForward;
        bool wrong;
    };
    for (const Case& c : {Case{0.0f, false}, Case{115.0f, false}, Case{125.0f, true}, Case{180.0f, true},
                          Case{90.0f, false}}) {
        SCOPED_TRACE(c.degreesFromForward);
        const Vec3 forward = track::Point(car.nav->waypoints, car.nav->currentWaypointS)->Forward();
        const Vec3 v = engine::QuatOps::AngleAxis(c.degreesFromForward, engine::kVecUp) * forward * 5.0f;
        car.body->SetVelocity(v);
        car.nav->CheckWrongWay();
        EXPECT_EQ(car.ai->wrongWay, c.wrong);
    }
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

TEST_F(NavigatorTest, ReturningToTheMainTrackRefillsTheTableFromFifteenPointsBack) {
    Car car = CircleWithCar();
    ZUVOManager::ZUVOSubTrackData sub;
    sub.mainTrackEndWaypoint = 10;
    track.race->mainManager.push_back(sub);
    car.nav->currentTrack = 1;
    car.nav->currentWaypointsForSpeed = 33;
    EXPECT_TRUE(car.nav->SwitchTrack(0, true, -1));
    EXPECT_EQ(car.nav->currentTrack, 0);
    EXPECT_EQ(car.nav->currentWaypoint, 10);
    EXPECT_EQ(car.nav->currentWaypointS, 10);
    EXPECT_EQ(car.nav->currentWaypointLaps, 10);
    EXPECT_EQ(car.nav->lastWaypointsForSpeed, kPoints - 15);
    EXPECT_EQ(car.nav->currentWaypointsForSpeed, 33);
    EXPECT_EQ(car.nav->waypoints, W::waypoints);
    EXPECT_TRUE(car.nav->SwitchTrack(0, true, 40));
    EXPECT_EQ(car.nav->lastWaypointsForSpeed, 25);
}

TEST_F(NavigatorTest, SubTrackIsTakenAtItsJunctionAndLeftAtItsEnd) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TestTrack"));
    ZUVOManager* race = ZUVOManager::Instance();
    const TransformList main = W::waypoints;
    // On the back straight, heading for the sub-track's junction at point 51.
    Car car = AddCar("Car", track::Point(main, 47)->GetPosition(), track::Point(main, 47)->Forward());
    Step();
    car.nav->nextTrack = 1;
    int switchedAt = -1;
    DriveAlong(car, navfixture::PathOf(main, 47, 51), 1.0f, [&] {
        if (switchedAt < 0 && car.nav->currentTrack == 1) switchedAt = car.nav->currentWaypointS;
    });
    EXPECT_EQ(car.nav->currentTrack, 1);
    EXPECT_EQ(switchedAt, 0);
    EXPECT_TRUE(car.nav->nextTrackPath.empty());
    EXPECT_EQ(car.nav->nextTrack, 0);  // it rejoins the main track
    EXPECT_EQ(car.nav->waypoints, race->SubTrack(1)->waypointsSerialized);

    // Along the sub-track: the position value keeps falling; at its end the car is back on the main track.
    std::vector<float> seen;
    DriveAlong(car, navfixture::PathOf(race->SubTrack(1)->waypointsSerialized, 0, 20), 1.0f,
               [&] { seen.push_back(car.ai->Position); });
    DriveAlong(car, navfixture::PathOf(main, 71, 74), 1.0f, [&] { seen.push_back(car.ai->Position); });
    EXPECT_EQ(car.nav->currentTrack, 0);
    EXPECT_EQ(car.nav->waypoints, W::waypoints);
    EXPECT_GE(car.nav->currentWaypointS, 72);
    EXPECT_LE(car.nav->currentWaypointS, 75);
    // The switch back happens a look-ahead before the end of the sub-track and puts every cursor on the
    // junction: the value runs a few metres ahead there until the progress cursor has caught up.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1] + 12.0f) << i;
    EXPECT_LT(seen.back(), seen.front() - 80.0f);
    // The next checkpoint is the first one ahead of where the car rejoined (checkpoint 2, at point 76).
    EXPECT_EQ(car.ai->currentCheckPoint, 2);
}

TEST_F(NavigatorTest, ClosedSubTrackIsRefusedAndPathsAreBuiltFromTheChain) {
    Car car = CircleWithCar();
    ZUVOManager::ZUVOSubTrackData first, second;
    first.isOpen = false;
    second.myMainTrackInitial = 1;  // branches off sub-track 1
    track.race->mainManager = {first, second};

    car.nav->nextTrack = 2;
    car.nav->AddNextTrackToPath();
    EXPECT_EQ(car.nav->nextTrackPath, (std::vector<int>{2, 1}));
    EXPECT_EQ(car.nav->nextTrack, 0);
    EXPECT_FALSE(car.nav->SwitchTrack(1, false, -1));
    EXPECT_TRUE(car.nav->nextTrackPath.empty());
    EXPECT_EQ(car.nav->currentTrack, 0);
    EXPECT_EQ(car.nav->waypoints, W::waypoints);

    // Sub-tracks that branch off each other in a circle: reported, and the expansion ends.
    track.race->mainManager[0].myMainTrackInitial = 2;
    LogCapture log;
    car.nav->nextTrack = 2;
    car.nav->AddNextTrackToPath();
    EXPECT_EQ(car.nav->nextTrackPath, (std::vector<int>{2, 1}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sub-track 2 branches off itself"));
}

TEST_F(NavigatorTest, PitLaneAcrossTheLapLineCountsTheLapInTheLaneOnly) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TestTrack"));
    ASSERT_LT(W::pitExit, W::pitEntrance);
    const TransformList main = W::waypoints, pit = W::waypointsPits;
    Car car = AddCar("Car", track::Point(main, 100)->GetPosition(), track::Point(main, 100)->Forward());
    Step();
    car.nav->currentWaypointLaps = 100;  // on its first lap, well past the start
    car.hub->goPits = true;
    int laps = 0;
    car.ai->onLapCompleted.Add([&] { ++laps; });

    DriveAlong(car, navfixture::PathOf(main, 100, W::pitEntrance), 1.0f);
    EXPECT_EQ(car.nav->currentWaypoint, W::pitEntrance);  // held at the entrance while pitting
    std::vector<Vec3> lane = navfixture::PathOf(pit, 0, track::Count(pit) - 1);
    bool wasOnPits = false;
    int lapAtIndex = -1;
    DriveAlong(car, lane, 1.0f, [&] {
        wasOnPits = wasOnPits || car.nav->onPits;
        if (laps == 1 && lapAtIndex < 0) lapAtIndex = car.nav->currentWaypointS;
    });
    EXPECT_TRUE(wasOnPits);
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(lapAtIndex, 13);  // the pit-line index of the lap line
    // Out of the lane at the exit: cursors back on the racing line, and no second lap, also once the
    // lap cursor has had the time to run on through the points it missed in the lane.
    DriveAlong(car, navfixture::PathOf(main, W::pitExit, W::pitExit + 30), 1.0f);
    EXPECT_FALSE(car.hub->goPits);
    EXPECT_FALSE(car.nav->onPits);
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(car.ai->Lap, 2);
    EXPECT_GE(car.nav->currentWaypointS, W::pitExit + 29);
    EXPECT_GE(car.nav->currentWaypointLaps, W::pitExit + 29);
    EXPECT_LE(car.nav->currentWaypointLaps, W::pitExit + 31);
    EXPECT_LT(car.ai->Position, -W::GetLapLength());
}

TEST_F(NavigatorTest, PitLaneInsideTheLapRestartsTheClockButCountsNoLap) {
    // The circle with a lane beside points 10 to 20, 8 m outside.
    tf::Layout layout = tf::Circle(R, kPoints, 12.0f, 0.0f);
    for (int k = 0; k <= 20; ++k) {
        const float a = Angle(10) + (Angle(20) - Angle(10)) * static_cast<float>(k) / 20.0f;
        const float out = 8.0f * std::sin(kPi * static_cast<float>(k) / 20.0f);
        layout.pit.push_back(
            {Vec3((R + out) * std::cos(a), 0.0f, (R + out) * std::sin(a)), ArcHeading(a), ""});
    }
    track = tf::Build(layout, [](ZUVOWPManager& m) {
        m.pitEntrance1 = 10;
        m.pitExit1 = 20;
    });
    Car car = AddCar("Car", Vec3(R * std::cos(Angle(5)), 0.0f, R * std::sin(Angle(5))), ArcHeading(Angle(5)));
    Step();
    car.hub->goPits = true;
    int laps = 0;
    car.ai->onLapCompleted.Add([&] { ++laps; });
    std::vector<float> restarts;
    float start = car.ai->GetStartTime();
    auto watch = [&] {
        if (car.ai->GetStartTime() != start) restarts.push_back(start = car.ai->GetStartTime());
    };
    DriveAlong(car, Arc(R, Angle(5), Angle(10) + 0.01f, 1.0f), 1.0f, watch);
    DriveAlong(car, navfixture::PathOf(W::waypointsPits, 0, 20), 1.0f, watch);
    DriveAlong(car, Arc(R, Angle(20), Angle(22), 1.0f), 1.0f, watch);
    EXPECT_EQ(laps, 0);
    EXPECT_EQ(car.ai->Lap, 1);
    EXPECT_EQ(restarts.size(), 2u);  // at the lane's lap-line index and at the exit
    EXPECT_FALSE(car.nav->onPits);
    EXPECT_EQ(car.nav->previousWaypoint >= 10, true);
}

TEST_F(NavigatorTest, LeavingALaneInsideTheLapPutsTheProgressCursorAtTheEntrance) {
    tf::Layout layout = tf::Circle(R, kPoints, 12.0f, 0.0f);
    for (int k = 0; k < 5; ++k)
        layout.pit.push_back({Vec3(R + 8.0f, 0.0f, 3.0f * k), engine::kVecForward, ""});
    track = tf::Build(layout, [](ZUVOWPManager& m) {
        m.pitEntrance1 = 3;
        m.pitExit1 = 9;
    });
    Car car = AddCar("Car", Vec3(R, 0, 0), ArcHeading(0.0f));
    Step();
    car.hub->goPits = true;
    car.nav->currentWaypoint = W::pitEntrance;
    car.nav->onPits = true;
    car.nav->currentWaypointS = 4;
    car.nav->currentWaypointPit = 4;
    navfixture::Place(car, Vec3(R + 8.0f, 0.0f, 20.0f), engine::kVecForward);
    car.nav->NavigateToWaypoints();
    EXPECT_EQ(car.nav->currentWaypointPit, 0);
    EXPECT_EQ(car.nav->currentWaypoint, 9);
    EXPECT_EQ(car.nav->currentWaypointS, 3);
    EXPECT_EQ(car.nav->previousWaypoint, 3);
    EXPECT_FALSE(car.hub->goPits);
    EXPECT_FALSE(car.nav->onPits);
}

TEST_F(NavigatorTest, CarFarOutsideTheLimitsIsPutBackOnTheTrack) {
    Car car = CircleWithCar(0.2f);
    int respawns = 0;
    car.ai->onRespawn.Add([&] { ++respawns; });
    car.ai->respawnOutOfLimitMaxDistance = 3.0f;
    // 6 m beyond the right (outer) limit, which lies 6 m out from the racing line.
    navfixture::Place(car, Vec3((R + 12.0f) * std::cos(0.2f), 0, (R + 12.0f) * std::sin(0.2f)),
                      ArcHeading(0.2f));
    car.nav->NavigateToWaypoints();
    EXPECT_EQ(respawns, 1);
    const engine::Transform* point = track::Point(car.nav->waypoints, car.nav->currentWaypointS);
    EXPECT_NEAR(glm::length(car.object->transform().GetPosition() - point->GetPosition()), 0.5f, 0.6f);
}

TEST_F(NavigatorTest, WithoutTrackOrManagersTheNavigatorDoesNothing) {
    Car car = AddCar("Car", Vec3(0), engine::kVecForward);
    Step();
    car.nav->NavigateToWaypoints();
    car.nav->ProgressStep();
    car.nav->CheckWrongWay();
    EXPECT_EQ(car.nav->GetManager(), nullptr);
    EXPECT_EQ(car.nav->currentWaypointS, 0);
    EXPECT_EQ(car.ai->Position, 0.0f);
    EXPECT_FALSE(car.nav->SwitchTrack(1, false, -1));
}

TEST_F(NavigatorTest, InitializeReturnsToTheStateOfANewRace) {
    Car car = CircleWithCar();
    DriveAlong(car, Arc(R, -0.03f, Angle(20), 1.0f), 1.0f);
    car.nav->onPits = car.nav->countedLapOnPits = true;
    car.nav->currentTrack = 2;
    car.nav->nextTrackPath = {1};
    car.nav->Initialize();
    EXPECT_FALSE(car.nav->onPits);
    EXPECT_FALSE(car.nav->countedLapOnPits);
    EXPECT_EQ(car.nav->currentTrack, 0);
    EXPECT_EQ(car.nav->currentWaypointS, 0);
    EXPECT_EQ(car.nav->currentWaypointLaps, 0);
    EXPECT_TRUE(car.nav->nextTrackPath.empty());
    EXPECT_EQ(car.nav->waypoints, track.manager->waypointsSerialized);
    EXPECT_NE(car.nav->RelativeWaypointPositionPrevious, Vec3(0.0f));  // kept
}
