/*
 * Calls the driver's corner-speed and throttle calculations directly on a car standing on a short
 * straight, after writing their inputs by hand. One step has to run first: it measures the car and
 * settles the navigator's current waypoint. The values are overwritten after that step, so the
 * results follow from the numbers in each case.
 */
#include <limits>

#include "tests/racing/ai/track/NavigatorFixture.h"
#include "tests/racing/ai/track/TrackFixture.h"

using engine::Vec3;
namespace tf = trackfixture;

namespace {
using DriverTest = navfixture::RaceStateTest;
// Stands for "no limit", both as a crest radius and as a resulting speed.
constexpr float kMax = std::numeric_limits<float>::max();
}  // namespace

// The corner-speed model the navigator fills the table with.
TEST_F(DriverTest, CornerSpeedFromRadiusBankAndCrest) {
    tf::Build(tf::Straight(10, 5.0f));
    navfixture::Car car = navfixture::AddCar("Car", Vec3(0), engine::kVecForward);
    EXPECT_EQ(car.ai->GetCenter(), nullptr);  // not measured before its first frame
    navfixture::Step();
    ASSERT_NE(car.ai->GetCenter(), nullptr);
    car.ai->mu = 1.2f;
    car.ai->gravity = 9.81f;
    const TransformList& line = car.nav->waypoints;
    auto banks = track::NewArray<float>(10, 0.0f);
    (*banks)[3] = 10.0f;
    // Every point but 5 is left without a crest, so only that case can be limited by one.
    car.nav->radiusHill = track::NewArray<float>(10, kMax);
    (*car.nav->radiusHill)[5] = 50.0f;
    struct Case {
        const char* name;
        int point;
        float radius, expected;
    };
    // Flat: sqrt(1.2 * 9.81 * 100) = 34.31. Over the crest grip drops out: sqrt(9.81 * 50) =
    // 22.15, far below the 108.5 that a radius of 1000 would allow. The line has points 0 to 9, so
    // 10 is past its end.
    for (const Case& c : {Case{"flat", 2, 100.0f, 34.31f}, Case{"banked 10 degrees", 3, 100.0f, 41.43f},
                          Case{"crest 50 m whatever the radius", 5, 1000.0f, 22.15f},
                          Case{"past the line's end", 10, 100.0f, kMax}, Case{"no radius", 2, NAN, kMax}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(car.ai->GetMaxSpeed(c.point, c.radius, line, banks), c.expected,
                    c.expected == kMax ? 0.0f : 0.05f);
    }
    // The flat form ignores the bank; heading for the pits ignores the crest.
    EXPECT_NEAR(car.ai->GetMaxSpeed(3, 100.0f, line), 34.31f, 0.05f);
    car.hub->goPits = true;
    EXPECT_NEAR(car.ai->GetMaxSpeed(5, 100.0f, line, banks), 34.31f, 0.05f);
}

// The throttle target against the allowed speed, with the margin and a speed cap.
TEST_F(DriverTest, ThrottleTargetIsFullBelowTheMarginAndNothingWithinIt) {
    tf::Build(tf::Straight(10, 5.0f));
    navfixture::Car car = navfixture::AddCar("Car", Vec3(0), engine::kVecForward);
    navfixture::Step();
    car.ai->humanError = 0.0f;
    EXPECT_FLOAT_EQ(car.ai->GetMaxRpms(), 1.0f) << "no drivetrain of its own";
    const int s = car.nav->currentWaypointS;
    struct Case {
        const char* name;
        float speed, cap, expected;
    };
    // The limit is 20, so 19 lies within the margin and 17 below it. A cap of 10 makes 17 too
    // fast.
    for (const Case& c : {Case{"1 m/s below", 19.0f, 0.0f, 0.0f}, Case{"3 m/s below", 17.0f, 0.0f, 1.0f},
                          Case{"above", 25.0f, 0.0f, 0.0f}, Case{"capped at 10", 17.0f, 10.0f, 0.0f},
                          Case{"negative cap is none", 17.0f, -5.0f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        // Limit, cap and speed are rewritten for each case, so none carries over to the next.
        car.ai->maxSpeed[static_cast<size_t>(s)] = 20.0f;
        car.ai->speedOverride = c.cap;
        car.hub->SetCarSpeed(c.speed);
        EXPECT_NEAR(car.ai->GetAccel(), c.expected, 1e-5f);
    }
}
