/*
 * Checks scalar, vector and rotation helpers against hand-worked values and against rules that
 * must hold over many inputs. Angles are in degrees, with y up and z forward, and a positive turn
 * about up goes from forward to right. The damping helpers keep their state in a velocity the
 * caller passes back on each step, so those tests run them in loops. Rotations are mostly compared
 * by their effect or by the angle between them, since different quaternions and Euler triples can
 * describe the same rotation.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/engine/Math.h"

using engine::kVecForward;
using engine::kVecRight;
using engine::kVecUp;
using engine::kVecZero;
using engine::Mathf;
using engine::Quat;
using engine::QuatOps;
using engine::Vec2;
using engine::Vec3;
using engine::VecOps;

namespace {

const Vec3 kLeft(-1, 0, 0);
const Vec3 kDown(0, -1, 0);
const Vec3 kBack(0, 0, -1);

void ExpectVecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The range is half open: a full turn has to come back as 0, not 360.
void ExpectInRange360(Vec3 e) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
    }
}

}  // namespace

// Stored values meet arithmetic: sums hold at the int range, floats are cut to ints without wrapping.
TEST(Mathf, SumsAndCastsOfStoredValuesSaturate) {
    // The second operand is wider than int, so it must not be cut down before adding. INT_MAX -
    // 200 plus 200 lands exactly on the limit; starting one higher would pass it and is held
    // there.
    const struct {
        int a;
        long long b;
        int sum;
    } sums[] = {{INT_MAX, 200, INT_MAX},          {INT_MAX - 199, 200, INT_MAX},    {INT_MAX - 200, 200, INT_MAX},
                {INT_MAX - 201, 200, INT_MAX - 1}, {INT_MIN, -1, INT_MIN},          {INT_MIN, INT_MAX, -1},
                {INT_MAX, INT_MIN, -1},            {0, 1LL << 40, INT_MAX},          {5, -(1LL << 40), INT_MIN},
                {-10, 3, -7},                      {INT_MAX, LLONG_MIN, INT_MIN}, {INT_MIN, LLONG_MAX, INT_MAX}};
    for (const auto& c : sums) EXPECT_EQ(Mathf::AddSaturated(c.a, c.b), c.sum) << c.a << " + " << c.b;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // INT_MAX has no exact float. 2147483520 is the largest float below 2 to the 31st and converts
    // exactly; the next one, 2147483648, is already out of range and saturates. NaN gives 0.
    const struct {
        float v;
        int expected;
    } casts[] = {{2.9f, 2},   {-2.9f, -2},  {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {inf, INT_MAX},
                 {-inf, INT_MIN}, {nan, 0}, {2147483520.0f, 2147483520}, {2147483648.0f, INT_MAX}};
    for (const auto& c : casts) EXPECT_EQ(Mathf::TruncToInt(c.v), c.expected) << c.v;
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, unlike the text formatting, which
// shows 2.5 as 3. The floats directly beside 2.5 are not ties and go to 2 and 3.
TEST(Mathf, RoundToIntHalvesToEvenAndSaturates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        int expected;
    } cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.5f, 0},
        {-0.5f, 0},
        {1.5f, 2},
        {2.4999998f, 2},
        {2.5000002f, 3},
        {-7.6f, -8},
        {1e10f, INT_MAX},
        {-1e10f, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {nan, 0},
        {2147483520.0f, 2147483520},
        {-2147483648.0f, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.v), c.expected) << c.v;
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
    EXPECT_EQ(Mathf::Round(-3.5f), -4.0f);
    // Floor goes down and not toward zero, which only shows on negative input. NaN and values out
    // of range follow the same rules as rounding.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(nan), 0);
    EXPECT_EQ(Mathf::CeilToInt(3e9f), INT_MAX);
}

// The result lies above -180 and up to 180 inclusive, so a half turn is +180 whichever way it is
// given. From 10 to 350 the plain difference of 340 becomes -20.
TEST(Mathf, DeltaAngleIsShortestInHalfOpenRange) {
    const struct {
        float current, target, expected;
    } cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180},  {0, -180, 180}, {0, 540, 180},
        {-720, 30, 30}, {90, 90, 0},   {0, 181, -179}, {1e-7f, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f)
            << c.current << " -> " << c.target;
    }
}

// Repeat restarts at the length, while PingPong runs back down from it: at t = 3 with length 3
// they give 0 and 3. PingPong has a period of twice the length, so -1 counts as 5 of 6 and comes
// back to 1.
TEST(Mathf, RepeatAndPingPongWrapNegatives) {
    const struct {
        float t, length, repeat, pingPong;
    } cases[] = {
        {-1, 3, 2, 1},          {7, 3, 1, 1}, {3, 3, 0, 3}, {0, 3, 0, 0},
        {-0.5f, 2, 1.5f, 0.5f}, {5, 2, 1, 1}, {4, 2, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-6f) << c.t << " % " << c.length;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-6f) << c.t << " ping-pong " << c.length;
    }
    // A tiny negative would round to exactly the length; the result must stay below it.
    const float r = Mathf::Repeat(-1e-8f, 360.0f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f);
    EXPECT_EQ(Mathf::Repeat(5.0f, 0.0f), 0.0f);  // no NaN from a zero length
}

TEST(Mathf, InterpolationHelpers) {
    EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    // Halfway along the short way from 350 to 10 is 360, so the result is wrapped before it is
    // compared with 0.
    EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350, 10, 0.5f), 360), 0.0f, 1e-4f);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 12.5f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // The last step is cut short to land on the target, not at 12.
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    EXPECT_EQ(Mathf::SmoothStep(0, 1, 0.5f), 0.5f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the size of the numbers: 0.5 is negligible next to a million, while
    // 0.00001 next to 1 is not.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // Zero counts as positive, so the sign is never 0.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    const struct {
        float start, target, smoothTime, deltaTime, maxSpeed;
    } cases[] = {
        {0, 10, 0.3f, 0.02f, Mathf::kInfinity},  // ordinary frames
        {0, 10, 0.1f, 1.0f, Mathf::kInfinity},   // a long frame must not jump past the target
        {50, -5, 0.5f, 0.016f, Mathf::kInfinity}, {0, 100, 0.2f, 0.02f, 20.0f},  // capped speed
        {3, 3, 0.3f, 0.02f, Mathf::kInfinity},
    };
    for (const auto& c : cases) {
        float value = c.start;
        float velocity = 0.0f;
        // Multiplying by the direction lets the same checks serve curves that rise and curves that
        // fall.
        const float direction = c.target >= c.start ? 1.0f : -1.0f;
        for (int i = 0; i < 2000; ++i) {
            // The velocity is both read and updated by the call; resetting it inside the loop
            // would restart the spring at every step.
            const float next =
                Mathf::SmoothDamp(value, c.target, velocity, c.smoothTime, c.deltaTime, c.maxSpeed);
            ASSERT_GE((next - value) * direction, -1e-6f) << "moved away at step " << i;
            // No tolerance here: a step may land on the target but not go past it, even with a
            // deltaTime ten times the smoothing time.
            ASSERT_LE((next - c.target) * direction, 0.0f) << "overshot at step " << i;
            // The spring starts from rest, so a capped step stays within the cap.
            ASSERT_LE(std::fabs(next - value), c.maxSpeed * c.deltaTime * 1.0001f)
                << "too fast at step " << i;
            value = next;
        }
        // The capped case is the slow one: at most 0.4 per step, it needs at least 250 of the 2000
        // steps to cover 100.
        EXPECT_NEAR(value, c.target, 1e-3f);
        EXPECT_TRUE(std::isfinite(velocity));
    }
}

// A zero deltaTime must move nothing and leave the velocity for the next frame. A NaN from
// dividing by it would stay in the caller's velocity and spoil later steps.
TEST(Mathf, SmoothDampOnAPausedFrameKeepsStateFinite) {
    float velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(4.0f, 4.0f, velocity, 0.3f, 0.0f), 4.0f);
    EXPECT_EQ(velocity, 0.0f);
    velocity = 2.0f;
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 4.0f, velocity, 0.3f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 2.0f);
    Vec3 v3 = kVecZero;
    ExpectVecNear(VecOps::SmoothDamp(engine::kVecOne, engine::kVecOne, v3, 0.3f, 0.0f), engine::kVecOne);
    EXPECT_TRUE(std::isfinite(v3.x));
}

TEST(Mathf, SmoothDampAngleTurnsThroughZero) {
    float angle = 350.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 500; ++i) angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, 0.02f);
    // The returned angle is not wrapped and ends near 370, so it is compared as an angle
    // difference.
    EXPECT_NEAR(Mathf::DeltaAngle(angle, 10.0f), 0.0f, 1e-3f);
    EXPECT_GT(angle, 360.0f);  // went up through 360, not down the long way
}

TEST(VecOps, SmoothDampReachesTargetWithoutOvershoot) {
    const Vec3 target(3, -4, 12);
    Vec3 position = kVecZero;
    Vec3 velocity = kVecZero;
    for (int i = 0; i < 1000; ++i) {
        position = VecOps::SmoothDamp(position, target, velocity, 0.25f, 0.05f);
        // The path starts at the origin, so the target vector is also the direction of travel, and
        // a positive dot product means the position has gone past it.
        ASSERT_LE(glm::dot(position - target, target), 1e-4f) << "overshot at step " << i;
    }
    ExpectVecNear(position, target, 1e-3f);
}

TEST(VecOps, AnglesAndSignConventions) {
    // The sign depends on the axis: the same turn from forward to right is 90 about up and -90
    // about down. A zero vector has no direction and gives 0.
    const struct {
        Vec3 from, to, axis;
        float expected;
    } cases[] = {
        {kVecForward, kVecRight, kVecUp, 90},   {kVecForward, kLeft, kVecUp, -90},
        {kVecForward, kVecRight, kDown, -90},   {kVecForward, kVecForward, kVecUp, 0},
        {kVecForward, kBack, kVecUp, 180},      {kVecZero, kVecRight, kVecUp, 0},
        {Vec3(1, 0, 1), kVecRight, kVecUp, 45},
    };
    for (const auto& c : cases) EXPECT_NEAR(VecOps::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f);
    // In two dimensions there is no axis to pass; a turn from x toward y is positive.
    EXPECT_NEAR(VecOps::SignedAngle(Vec2(1, 0), Vec2(0, 1)), 90.0f, 1e-3f);
    EXPECT_NEAR(VecOps::SignedAngle(Vec2(1, 0), Vec2(0, -1)), -90.0f, 1e-3f);
    ExpectVecNear(VecOps::Cross(kVecRight, kVecUp), kVecForward);
}

TEST(VecOps, VectorHelpers) {
    ExpectVecNear(VecOps::MoveTowards(kVecZero, Vec3(0, 0, 10), 4), Vec3(0, 0, 4));
    ExpectVecNear(VecOps::MoveTowards(kVecZero, Vec3(0, 0, 3), 4), Vec3(0, 0, 3));
    ExpectVecNear(VecOps::ClampMagnitude(Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2, 0));
    // A vector this short counts as having no direction and gives zero instead of being scaled up
    // from noise.
    ExpectVecNear(VecOps::Normalized(Vec3(1e-7f, 0, 0)), kVecZero);
    // The length of the axis must not matter: five times up gives the same projection as up.
    ExpectVecNear(VecOps::Project(Vec3(2, 3, 4), kVecUp * 5.0f), Vec3(0, 3, 0));
    ExpectVecNear(VecOps::Project(Vec3(2, 3, 4), kVecZero), kVecZero);
    ExpectVecNear(VecOps::ProjectOnPlane(Vec3(2, 3, 4), kVecUp), Vec3(2, 0, 4));
    // Slerp turns the direction and blends the length.
    const Vec3 half = VecOps::Slerp(kVecRight * 2.0f, kVecForward * 4.0f, 0.5f);
    // Lengths 2 and 4 blend to 3 at the halfway point.
    EXPECT_NEAR(glm::length(half), 3.0f, 1e-4f);
    EXPECT_NEAR(VecOps::Angle(half, kVecRight), 45.0f, 1e-3f);
    // Opposite directions leave the plane of the turn open, so only the length and the right angle
    // are checked, not which way it went.
    const Vec3 opposite = VecOps::Slerp(kVecForward, kBack, 0.5f);
    EXPECT_NEAR(glm::length(opposite), 1.0f, 1e-4f);
    EXPECT_NEAR(VecOps::Angle(opposite, kVecForward), 90.0f, 1e-3f);
}

TEST(QuatOps, AxisConventions) {
    ExpectVecNear(QuatOps::AngleAxis(90, kVecUp) * kVecForward, kVecRight);
    ExpectVecNear(QuatOps::AngleAxis(90, kVecRight) * kVecForward, kDown);  // positive pitch looks down
    ExpectVecNear(QuatOps::AngleAxis(90, kVecForward) * kVecRight, kVecUp);
    ExpectVecNear(QuatOps::Euler(0, 90, 0) * kVecForward, kVecRight);
    // z, then x, then y.
    ExpectVecNear(QuatOps::Euler(90, 90, 0) * kVecForward, kDown);
    // Roll comes first and takes right to up, then pitch takes up to forward. In the other order
    // pitch would leave right alone and the result would be up.
    ExpectVecNear(QuatOps::Euler(90, 0, 90) * kVecRight, kVecForward);
    ExpectVecNear(QuatOps::Forward(QuatOps::Euler(0, -90, 0)), kLeft);
}

TEST(QuatOps, EulerAnglesInvertEulerInZeroTo360) {
    // Pitch is reported only within 90 degrees of level, so a pitch of 180 comes back as the equal
    // rotation with yaw and roll of 180. Negative angles come back a full turn higher, -30 as 330.
    const struct {
        Vec3 in, expected;
    } cases[] = {
        {{30, 45, 60}, {30, 45, 60}},          {{-30, 0, 0}, {330, 0, 0}},
        {{10, 370, -20}, {10, 10, 340}},       {{0, 0, 0}, {0, 0, 0}},
        {{0, -0.0001f, 0}, {0, 359.9999f, 0}}, {{180, 0, 0}, {0, 180, 180}},
        {{-89, 200, 300}, {271, 200, 300}},    {{0, 360, 720}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 e = QuatOps::EulerAngles(QuatOps::Euler(c.in));
        ExpectInRange360(e);
        for (int i = 0; i < 3; ++i) {
            // Compared around the circle, so 359.9999 and 0 count as close; the range was checked
            // separately above.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.expected[i]), 0.0f, 2e-3f)
                << "axis " << i << " of " << c.in[i];
        }
    }
}

TEST(QuatOps, EulerAnglesRoundTripOverAGrid) {
    for (float x = -180; x <= 180; x += 15) {
        for (float y = -360; y <= 360; y += 40) {
            for (float z = -180; z <= 180; z += 35) {
                const Quat q = QuatOps::Euler(x, y, z);
                const Vec3 e = QuatOps::EulerAngles(q);
                ExpectInRange360(e);
                // The angles may differ from those put in, as several triples name one rotation,
                // so the rebuilt rotation is what gets compared.
                ASSERT_LT(QuatOps::Angle(QuatOps::Euler(e), q), 0.01f) << x << " " << y << " " << z;
                ASSERT_EQ(QuatOps::EulerAngleX(q), e.x) << "the x alone, bit for bit";
            }
        }
    }
}

TEST(QuatOps, GimbalLockFoldsRollIntoYaw) {
    // With pitch at 90, yaw and roll turn about the same line and only their difference counts: 30
    // and 20 become a yaw of 10. At -90 it is their sum, 50. Roll is then reported as exactly 0.
    const struct {
        Vec3 in;
        float x, y;
    } cases[] = {
        {{90, 30, 0}, 90, 30},
        {{90, 30, 20}, 90, 10},
        {{-90, 30, 20}, 270, 50},
        {{270, 0, 45}, 270, 45},
    };
    for (const auto& c : cases) {
        const Quat q = QuatOps::Euler(c.in);
        const Vec3 e = QuatOps::EulerAngles(q);
        ExpectInRange360(e);
        EXPECT_NEAR(Mathf::DeltaAngle(e.x, c.x), 0.0f, 1e-2f);
        EXPECT_NEAR(Mathf::DeltaAngle(e.y, c.y), 0.0f, 1e-2f);
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_LT(QuatOps::Angle(QuatOps::Euler(e), q), 0.02f);
    }
    EXPECT_EQ(QuatOps::EulerAngleX(Quat(0, 0, 0, 0)), 0.0f) << "no rotation at all";
    // Just off the lock, float noise in the tiny terms must not turn into a wrong rotation.
    for (const float x : {89.999f, 89.99999f, 90.0001f, -89.9999f, 269.999f}) {
        for (float y = -170; y < 180; y += 50) {
            for (float z = -160; z < 180; z += 45) {
                const Quat q = QuatOps::Euler(x, y, z);
                // Near the lock a tiny change can trade yaw for roll, so single angles say little
                // and only the rebuilt rotation is checked.
                ASSERT_LT(QuatOps::Angle(QuatOps::Euler(QuatOps::EulerAngles(q)), q), 0.01f)
                    << x << " " << y << " " << z;
                // The short way to the pitch must take the same branch near the lock as the full
                // conversion.
                ASSERT_EQ(QuatOps::EulerAngleX(q), QuatOps::EulerAngles(q).x) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(QuatOps, LookRotation) {
    // The last two are not unit length, as callers may pass any nonzero direction. None is
    // vertical, which the check for an upward up vector relies on.
    const Vec3 directions[] = {kVecForward, kVecRight, kBack, Vec3(1, 2, 3), Vec3(-4, -1, 0.5f)};
    for (const Vec3& d : directions) {
        const Quat q = QuatOps::LookRotation(d);
        ExpectVecNear(q * kVecForward, glm::normalize(d));
        const Vec3 up = q * kVecUp;
        EXPECT_NEAR(glm::dot(up, glm::normalize(d)), 0.0f, 1e-5f);
        EXPECT_GT(up.y, 0.0f);  // kept as close to world up as possible
        ExpectVecNear(VecOps::Cross(q * kVecRight, up), q * kVecForward);  // no mirroring
    }
    // The second argument replaces world up as the direction the up vector leans to.
    ExpectVecNear(QuatOps::LookRotation(kVecRight, kVecForward) * kVecUp, kVecForward);
    ExpectVecNear(QuatOps::LookRotation(kVecUp) * kVecForward, kVecUp);  // forward along up still looks there
    // A zero direction gives no way to look and returns identity.
    EXPECT_EQ(QuatOps::LookRotation(kVecZero), QuatOps::Identity());
}

TEST(QuatOps, FromToRotateTowardsAndAngles) {
    // Two pairs are exact opposites: their cross product is zero, so it cannot supply the axis for
    // the half turn.
    const Vec3 pairs[][2] = {
        {kVecForward, kVecRight}, {kVecForward, kBack}, {kVecUp, kDown}, {Vec3(1, 2, 3), Vec3(-3, 0, 1)}};
    for (const auto& p : pairs) {
        ExpectVecNear(QuatOps::FromToRotation(p[0], p[1]) * glm::normalize(p[0]), glm::normalize(p[1]));
    }
    EXPECT_EQ(QuatOps::FromToRotation(kVecZero, kVecUp), QuatOps::Identity());

    const Quat target = QuatOps::Euler(0, 90, 0);
    EXPECT_NEAR(QuatOps::Angle(QuatOps::Identity(), QuatOps::RotateTowards(QuatOps::Identity(), target, 30)),
                30.0f, 1e-3f);
    // A step larger than the 90 degrees left returns the target itself, so exact comparison works.
    EXPECT_EQ(QuatOps::RotateTowards(QuatOps::Identity(), target, 120), target);
    // The cosine of half this angle rounds to 1 in a float, so an angle taken from the dot product
    // alone would read 0.
    EXPECT_NEAR(QuatOps::Angle(QuatOps::Identity(), QuatOps::AngleAxis(0.01f, kVecUp)), 0.01f, 1e-4f);
    EXPECT_NEAR(QuatOps::Angle(target, -target), 0.0f, 1e-4f);  // q and -q are the same rotation
    ExpectVecNear(QuatOps::Slerp(QuatOps::Identity(), target, 0.5f) * kVecForward,
                  glm::normalize(Vec3(1, 0, 1)));
    // The negated target is the same rotation and must not send the blend the long way round.
    ExpectVecNear(QuatOps::Slerp(QuatOps::Identity(), -target, 2.0f) * kVecForward, kVecRight);  // clamped
    ExpectVecNear(QuatOps::Lerp(QuatOps::Identity(), target, 0.5f) * kVecForward,
                  glm::normalize(Vec3(1, 0, 1)));

    float degrees = 0;
    Vec3 axis;
    QuatOps::ToAngleAxis(QuatOps::AngleAxis(120, Vec3(1, 2, 3)), degrees, axis);
    // The axis was given with a length other than 1; that must not change the angle, and it comes
    // back normalized.
    EXPECT_NEAR(degrees, 120.0f, 1e-3f);
    ExpectVecNear(axis, glm::normalize(Vec3(1, 2, 3)));
    ExpectVecNear(QuatOps::Inverse(target) * (target * Vec3(1, 2, 3)), Vec3(1, 2, 3));
    // A zero quaternion cannot be scaled to unit length, so identity stands in for it.
    EXPECT_EQ(QuatOps::Normalize(Quat(0, 0, 0, 0)), QuatOps::Identity());
}

TEST(StateHash, DependsOnExactBitsAndOrder) {
    // Starts a new hash for each pair, so a result depends only on these two values and their
    // order.
    const auto hash = [](float a, float b) {
        engine::StateHash h;
        h.Add(a);
        h.Add(b);
        return h.Value();
    };
    EXPECT_EQ(hash(1.0f, 2.0f), hash(1.0f, 2.0f));
    EXPECT_NE(hash(1.0f, 2.0f), hash(2.0f, 1.0f));
    // The two zeros compare equal as floats but differ in their sign bit, and the hash must tell
    // them apart.
    EXPECT_NE(hash(0.0f, 1.0f), hash(-0.0f, 1.0f));
    // The smallest possible change to a float is enough to change the hash.
    EXPECT_NE(hash(1.0f, 2.0f), hash(1.0f, std::nextafter(2.0f, 3.0f)));
}
