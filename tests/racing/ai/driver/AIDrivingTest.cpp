// The AI driver on the test track, on the racing framework's own physics: laps on its own within the
// limits, braking for the curves, the finish, recovery and a repeatable run.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/racing/ai/driver/AIDriverFixture.h"

using engine::Vec3;
using W = ZUVOWPManager;

namespace {

using AIDrivingTest = aifixture::AIDriverTest;

// One car is stepped until its second lap completes or 6000 steps have run, two minutes at 50
// steps a second. The loop only gathers the worst values; they are checked once it has ended.
TEST_F(AIDrivingTest, DrivesLapsWithinTheLimitsAndBrakesForTheCurves) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    ASSERT_NE(car.ai, nullptr);
    // One lap more than the test drives, so the race is still open at the end and GetEndRace() has
    // to be false.
    ZUVOStatistics::totalLaps = 3;
    Start();
    int laps = 0;
    car.ai->onLapCompleted.Add([&] { ++laps; });
    // The maxima start at or below what a real step gives, and lastPosition starts from the car's
    // own value so that the first step is not counted as a rise.
    float worstOutside = 0.0f, worstOverPlan = -1e9f, topSpeed = 0.0f, lastPosition = car.ai->Position;
    int positionRises = 0;
    for (int step = 0; step < 50 * 120 && laps < 2; ++step) {
        Steps(1);
        // The left value is negated so that on both sides larger means further out; the greater of
        // the two is the side that matters.
        const float outside = std::max(-car.nav->RelativeWaypointPositionLeftOnCar.x,
                                       car.nav->RelativeWaypointPositionRightOnCar.x);
        worstOutside = std::max(worstOutside, outside);
        const float speed = car.hub->GetCarSpeed();
        topSpeed = std::max(topSpeed, speed);
        // In the curves the car is at or below what it planned for the point it is at.
        if (track::At(W::radius, car.nav->currentWaypointS, 1e9f) < 60.0f)
            worstOverPlan =
                std::max(worstOverPlan, speed / car.ai->GetMaxSpeedEspec(car.nav->currentWaypointS));
        // A rise of up to 1 between two steps is tolerated: 500 to 500.8 is not counted, 500 to
        // 501.5 is.
        if (car.ai->Position > lastPosition + 1.0f) ++positionRises;
        lastPosition = car.ai->Position;
    }
    EXPECT_EQ(laps, 2) << "two laps in two minutes";
    // Lap is the lap being driven, not the laps done: it starts at 1, so two completed laps make
    // it 3.
    EXPECT_EQ(car.ai->Lap, 3);
    EXPECT_GT(car.ai->fastestLapTime, 10.0f);
    EXPECT_LT(car.ai->fastestLapTime, 50.0f);
    EXPECT_LT(worstOutside, 1.0f) << "stays within the track limits";
    // The figure is a ratio of actual to planned speed: with 20 m/s planned, anything below 23 m/s
    // passes.
    EXPECT_LT(worstOverPlan, 1.15f) << "slows to the corner-speed plan before the curves";
    EXPECT_GT(topSpeed, 20.0f);
    EXPECT_EQ(positionRises, 0) << "the position value only falls";
    EXPECT_FALSE(car.ai->GetEndRace());
}

TEST_F(AIDrivingTest, FinishingTheLastLapEndsTheRaceOnce) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 100);
    ZUVOStatistics::totalLaps = 1;
    Start();
    int ends = 0;
    car.ai->onRaceEnd.Add([&] { ++ends; });
    Steps(1);
    // Matches the starting point 100, as if the car had driven there from the line. It is set
    // after the start and a first step, so that neither can overwrite it.
    car.nav->currentWaypointLaps = 100;  // well into its only lap
    // Stops at the step that ends the race, or after 1500 steps, so the checks below see the car
    // just as it finishes.
    for (int step = 0; step < 50 * 30 && !car.ai->GetEndRace(); ++step) Steps(1);
    EXPECT_TRUE(car.ai->GetEndRace());
    EXPECT_EQ(car.ai->Lap, 1) << "the finished lap count is the race's";
    EXPECT_FLOAT_EQ(car.ai->CorneringSpeedFactor, 0.8f) << "a finished car drives on, more gently";
    // The car runs on past the finish so that a second onRaceEnd call would show up in the count.
    Seconds(3.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_GT(car.hub->GetCarSpeed(), 5.0f) << "on a closed loop the car keeps driving";
    EXPECT_FALSE(car.hub->GetCarPilot());
}

TEST_F(AIDrivingTest, FlippedCarIsPutBackOnTheTrack) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 30);
    Start();
    Seconds(3.0f);
    int respawns = 0;
    car.ai->onRespawn.Add([&] { ++respawns; });
    // The heading is kept so that only the roll changes, and the car is lifted by 1.5 m to make
    // room for turning it over.
    const float yaw = engine::QuatOps::EulerAngles(car.object->transform().GetRotation()).y;
    car.object->transform().SetPositionAndRotation(
        car.object->transform().GetPosition() + Vec3(0.0f, 1.5f, 0.0f),
        engine::QuatOps::Euler(0.0f, yaw, 180.0f));
    // Confirms the car really is upside down before any step runs; otherwise the respawn count
    // below would prove nothing.
    ASSERT_NEAR(engine::QuatOps::EulerAngles(car.object->transform().GetRotation()).z, 180.0f, 1.0f);
    Seconds(3.0f);
    EXPECT_EQ(respawns, 1);
    const float roll = engine::QuatOps::EulerAngles(car.object->transform().GetRotation()).z;
    // Angles are read as 0 to 360 degrees, so an upright car leaning slightly the other way shows
    // as, say, 358 rather than -2. Both ends of the range count as upright.
    EXPECT_TRUE(roll < 10.0f || roll > 350.0f) << roll;
    Seconds(4.0f);
    EXPECT_GT(car.hub->GetCarSpeed(), 5.0f) << "and it drives on";
}

// The car gets six seconds to get going before a wall is put in its way. The test then follows the
// two callbacks: onUnstuck, and onUnStucked, after which the wall is taken away.
TEST_F(AIDrivingTest, StuckCarReversesOutAndDrivesOn) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 4);
    Start();
    Seconds(6.0f);
    // A wall across the straight, just ahead.
    const engine::Transform& at = car.object->transform();
    engine::SceneObject* wall = engine::SceneObject::Create("Wall");
    // Centred 8 m ahead and raised by 1 m, half the box's height, so its lower edge is level with
    // the car's origin. At 30 m wide it leaves little chance of steering round it.
    wall->transform().SetPositionAndRotation(at.GetPosition() + at.Forward() * 8.0f + Vec3(0.0f, 1.0f, 0.0f),
                                             at.GetRotation());
    wall->AddComponent<engine::BoxCollider>()->size = Vec3(30.0f, 2.0f, 1.0f);
    int unstuck = 0, unstucked = 0;
    car.ai->onUnstuck.Add([&] { ++unstuck; });
    car.ai->onUnStucked.Add([&] { ++unstucked; });
    float backwards = 0.0f;
    for (int step = 0; step < 50 * 12; ++step) {
        Steps(1);
        // Backward speed is negative z in the car's own frame. It is read only while the driver
        // reports being stuck, so a bounce off the wall at other times does not count as
        // reversing.
        if (car.ai->GetStucked()) backwards = std::min(backwards, car.hub->bodyVelocity.z);
        // Clearing the pointer makes sure the wall is destroyed once, although unstucked stays
        // above zero for the remaining steps.
        if (unstucked > 0 && wall) {
            engine::SceneObject::Destroy(wall);
            wall = nullptr;
        }
    }
    EXPECT_GE(unstuck, 1);
    EXPECT_GE(unstucked, 1);
    EXPECT_LT(backwards, -0.5f) << "it backs away from the wall";
    EXPECT_GT(car.hub->GetCarSpeed(), 3.0f) << "and drives on once the way is clear";
}

// The faster car starts six points behind the slower one and has up to a minute to get past; the
// loop ends as soon as it has.
TEST_F(AIDrivingTest, TwoCarsDoNotCollideAndTheFasterOvertakes) {
    LoadTrack();
    aifixture::Racer slow = AddRacer("Slow", 6);
    aifixture::Racer fast = AddRacer("Fast", 0);
    // An eager overtaker (drawn values of a bold driver) on a narrow track.
    fast.ai->overtakeFactor = 1.0f;
    fast.ai->sideMargin = 0.5f;
    Start();
    bool touched = false, passed = false;
    float closest = 1e9f;
    for (int step = 0; step < 50 * 60 && !passed; ++step) {
        Steps(1);
        slow.ai->speedOverride = 12.0f;  // m/s: a slow car, held below its planned speeds
        // Measured between the origins of the two cars, not between their bodies; the smallest
        // value is kept for the failure message.
        const float gap =
            glm::length(slow.object->transform().GetPosition() - fast.object->transform().GetPosition());
        closest = std::min(closest, gap);
        if (gap < 2.0f) touched = true;
        // Position falls as a car advances, so the lower value is the car in front. The margin of
        // 10 keeps a car that is merely alongside from counting: with the slow car at 500, the
        // fast one must be below 490.
        if (fast.ai->Position < slow.ai->Position - 10.0f) passed = true;
    }
    EXPECT_FALSE(touched) << "closest " << closest;
    EXPECT_TRUE(passed);
}

TEST_F(AIDrivingTest, LowFuelTakesTheCarIntoThePitLaneForItsStop) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 100);
    ZUVOStatistics::totalLaps = 3;
    Start();
    car.nav->currentWaypointLaps = 100;
    engine::Rigidbody* tank = car.hub->GetDrivetrain()->fuelTankBody.Get();
    ASSERT_NE(tank, nullptr);
    // The fuel is the mass of this body, so lowering it after the start is what makes the driver
    // want a stop, and the same mass shows the refuelling later.
    tank->mass = 10.0f;  // kg, below half of the tank
    car.ai->myPit = 13;  // the box half-way along the lane
    bool wentIn = false, stopped = false;
    // Runs until the stop is marked as done. A stop counts only if isPitting is set while the car
    // is in the lane, which rules out a halt out on the track.
    for (int step = 0; step < 50 * 40 && !car.ai->alreadyPit; ++step) {
        Steps(1);
        if (car.nav->onPits) {
            wentIn = true;
            if (car.ai->isPitting) stopped = true;
        }
    }
    EXPECT_TRUE(wentIn) << "low fuel sends the car to the pits";
    EXPECT_TRUE(stopped) << "it stops in its box";
    EXPECT_TRUE(car.ai->alreadyPit);
    EXPECT_NEAR(tank->mass, car.ai->fuelTankCapacity, 1.0f) << "refuelled";
    // Leaving the lane has its own limit of 1500 steps, so a slow stop does not use up the time
    // for driving out.
    for (int step = 0; step < 50 * 30 && car.nav->onPits; ++step) {
        Steps(1);
    }
    EXPECT_FALSE(car.nav->onPits) << "and it leaves the lane";
    EXPECT_FALSE(car.hub->GetGoPits());
}

// Where racer stands in ai's opponent lists, or -1.
int OpponentIndex(const ZUVOCarControllerAI& ai, const aifixture::Racer& racer) {
    // Matched by pointer, not by name. The index found also addresses the driver's other
    // per-opponent lists, which run in the same order.
    for (size_t i = 0; i < ai.OpponentsVar.size(); ++i)
        if (ai.OpponentsVar[i].Get() == racer.ai) return static_cast<int>(i);
    return -1;
}

// An entry of one of the per-opponent lists.
template <typename V>
auto& at(V& v, int i) {
    // Returns a reference, so tests can write entries as well as read them. The index must be
    // valid: -1 from OpponentIndex would turn into a huge value, which is why callers assert on it
    // first.
    return v[static_cast<size_t>(i)];
}

// The opponent checks: a car just ahead in line is the one to brake for, and one out of reach along
// the track has every flag cleared (also those left from an earlier step) and its gap kept up to date.
TEST_F(AIDrivingTest, OpponentChecksTakeTheCarAheadAndClearTheOneOutOfReach) {
    LoadTrack();
    aifixture::Racer me = AddRacer("Me", 0);
    aifixture::Racer ahead = AddRacer("Ahead", 3);
    aifixture::Racer far = AddRacer("Far", track::Count(W::waypoints) / 2);
    ASSERT_NE(far.ai, nullptr);
    Start();
    Steps(5);
    ZUVOCarControllerAI& ai = *me.ai;
    // Set after the start, just before the direct call below, so that the reach in use is known
    // whatever the driver had before.
    ai.frontCollDist = 40.0f;  // m: the far car is out of reach either way round
    ai.backCollDist = 20.0f;
    const int iAhead = OpponentIndex(ai, ahead), iFar = OpponentIndex(ai, far);
    ASSERT_GE(iAhead, 0);
    ASSERT_GE(iFar, 0);
    for (auto* flags :
         {&ai.opponentInFront, &ai.opponentColl, &ai.opponentInLeft, &ai.opponentInRight, &ai.overTakeOP})
        at(*flags, iFar) = 1;
    // A stale gap of 0 lies inside the reach on both sides: it is neither 40 or more nor -20 or
    // less. The gap check further down can therefore pass only if the call works the value out
    // again.
    at(ai.frontDistance, iFar) = 0.0f;

    // Called directly with no step in between, so the flags and gaps checked next come from this
    // call. The three results are indices: the car to brake for, the one alongside and the one to
    // let by.
    const std::vector<int> o = ai.GetOpponentsAvoidance();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0], iAhead) << "the car ahead in line is the one to brake for";
    EXPECT_TRUE(at(ai.opponentInFront, iAhead));
    EXPECT_TRUE(at(ai.opponentColl, iAhead));
    const float centres =
        glm::length(ahead.object->transform().GetPosition() - me.object->transform().GetPosition());
    EXPECT_GT(at(ai.frontDistance, iAhead), 0.0f);
    EXPECT_LT(at(ai.frontDistance, iAhead), centres) << "nose to tail, less than centre to centre";
    for (auto* flags :
         {&ai.opponentInFront, &ai.opponentColl, &ai.opponentInLeft, &ai.opponentInRight, &ai.overTakeOP})
        EXPECT_FALSE(at(*flags, iFar));
    const float gap = at(ai.frontDistance, iFar);
    EXPECT_TRUE(gap >= ai.frontCollDist || gap <= -ai.backCollDist) << gap;
    EXPECT_NE(o[1], iFar);
    EXPECT_NE(o[2], iFar);
}

// The picks that take a car not ahead: one alongside is the side to keep clear of, and one a lap up
// behind is let by under a blue flag (and only then).
TEST_F(AIDrivingTest, OpponentChecksTakeTheCarAlongsideAndTheOneALapUpBehind) {
    LoadTrack();
    aifixture::Racer me = AddRacer("Me", 0);
    aifixture::Racer beside = AddRacer("Beside", 0, 3.5f);
    // Six points short of the end of the loop, which puts this car just behind the one at point 0.
    aifixture::Racer behind = AddRacer("Behind", track::Count(W::waypoints) - 6);
    ASSERT_NE(behind.ai, nullptr);
    Start();
    Steps(5);
    ZUVOCarControllerAI& ai = *me.ai;
    ai.frontCollDist = 40.0f;  // m
    ai.backCollDist = 30.0f;
    const int iBeside = OpponentIndex(ai, beside), iBehind = OpponentIndex(ai, behind);
    ASSERT_GE(iBeside, 0);
    ASSERT_GE(iBehind, 0);
    behind.ai->Lap = ai.Lap + 1;
    // The same situation is judged twice with only the flag changed. The car behind keeps its
    // overTakeOP mark either way; only the third pick depends on the flag.
    for (const bool blue : {false, true}) {
        SCOPED_TRACE(blue ? "blue flag" : "no flag");
        ai.blueFlag = blue;
        const std::vector<int> o = ai.GetOpponentsAvoidance();
        ASSERT_EQ(o.size(), 3u);
        EXPECT_EQ(o[1], iBeside) << "the car alongside";
        EXPECT_TRUE(at(ai.opponentInRight, iBeside));
        EXPECT_TRUE(ai.GetIsAvoidingOpponentSideways());
        EXPECT_FALSE(at(ai.opponentInFront, iBehind));
        EXPECT_TRUE(at(ai.overTakeOP, iBehind));
        EXPECT_LT(at(ai.frontDistance, iBehind), 0.0f);
        if (blue) {
            EXPECT_EQ(o[2], iBehind) << "the car a lap up is let by";
        } else {
            EXPECT_NE(o[2], iBehind);
        }
    }
}

// The same start gives the same run, step for step.
TEST_F(AIDrivingTest, RunIsRepeatable) {
    // Each run rebuilds everything that could carry over: engine, race statics, physics world and
    // random seed. The resets come before the track is loaded, so loading and the cars start from
    // the same state both times.
    const auto run = [] {
        engine::Engine::Get().Reset();
        navfixture::ResetRaceStatics();
        engine::Physics::ResetWorld();
        engine::Random::Seed(3);
        LoadTrack();
        aifixture::Racer a = AddRacer("A", 0);
        aifixture::Racer b = AddRacer("B", 8, 3.0f);
        Start();
        uint64_t hash = 1469598103934665603ull;
        for (int step = 0; step < 50 * 20; ++step) {
            Steps(1);
            for (const aifixture::Racer* r : {&a, &b}) {
                const Vec3 p = r->object->transform().GetPosition();
                for (const float f : {p.x, p.y, p.z, r->ai->steering, r->ai->throttle, r->ai->brake}) {
                    uint32_t bits = 0;
                    // The raw bits are hashed, so there is no tolerance: a difference in the last
                    // bit of one float at one step changes what goes into the hash.
                    std::memcpy(&bits, &f, sizeof bits);
                    hash = (hash ^ bits) * 1099511628211ull;
                }
            }
        }
        return hash;
    };
    EXPECT_EQ(run(), run());
}

TEST(AIDriverTimeFormat, MinutesSecondsHundredthsAndHours) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Hundredths are cut off, not rounded: 83.456 s is 1 min 23 s and 45.6 hundredths, shown as
    // 45. From the hour case, 3725.5 s is 1 h 2 min 5 s and 50 hundredths, and the text gains two
    // fields in front.
    for (const Case& c :
         {Case{0.0f, "00:00:00"}, Case{83.456f, "01:23:45"}, Case{3725.5f, "00:01:02:05:50"}}) {
        EXPECT_EQ(ZUVOCarControllerAI::timeFormat(c.seconds), c.text) << c.seconds;
    }
}

}  // namespace
