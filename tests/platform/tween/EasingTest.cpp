/*
 * Checks the easing curves as pure functions of a type and a time, and the lookup between types
 * and their names. Ends, known values and overshoot are covered separately.
 */
#include <gtest/gtest.h>

#include "platform/tween/Easing.h"

using tween::Easing;
using tween::EaseType;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The loop relies on the values running without gaps from 0 to Spring; a type added after
    // Spring would not be tested.
    for (int i = 0; i <= static_cast<int>(EaseType::Spring); ++i) {
        const auto type = static_cast<EaseType>(i);
        SCOPED_TRACE(Easing::Name(type));
        EXPECT_NEAR(Easing::Evaluate(type, 0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(Easing::Evaluate(type, 1.0f), 1.0f, 1e-3f);
        EaseType parsed = EaseType::Linear;
        ASSERT_TRUE(Easing::FromName(Easing::Name(type), parsed));
        EXPECT_EQ(parsed, type);
    }
}

TEST(Easing, KnownMidpointsAndShapes) {
    struct Case {
        EaseType type;
        float t, expected;
    };
    // In-out curves square or cube within each half: quad at 0.25 is 2 * 0.0625 = 0.125 and cubic
    // is 4 / 64 = 0.0625. Sine in is 1 - cos(45 degrees). The last two rows show the time clamped
    // to 0..1.
    const Case cases[] = {
        {EaseType::Linear, 0.25f, 0.25f},        {EaseType::EaseInQuad, 0.5f, 0.25f},
        {EaseType::EaseOutQuad, 0.5f, 0.75f},    {EaseType::EaseInOutQuad, 0.25f, 0.125f},
        {EaseType::EaseInOutCubic, 0.5f, 0.5f},  {EaseType::EaseInOutCubic, 0.25f, 0.0625f},
        {EaseType::EaseInCubic, 0.5f, 0.125f},   {EaseType::EaseOutCubic, 0.5f, 0.875f},
        {EaseType::EaseInSine, 0.5f, 0.29289f},  {EaseType::EaseOutBounce, 0.5f, 0.765625f},
        {EaseType::Linear, 2.0f, 1.0f},          {EaseType::EaseInQuad, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Easing::Name(c.type));
        EXPECT_NEAR(Easing::Evaluate(c.type, c.t), c.expected, 1e-4f);
    }
    EXPECT_LT(Easing::Evaluate(EaseType::EaseInBack, 0.2f), 0.0f);  // backs up first
    EXPECT_GT(Easing::Evaluate(EaseType::EaseOutBack, 0.8f), 1.0f);  // overshoots
}

TEST(Easing, NamesIgnoreCaseAndRejectUnknown) {
    EaseType t = EaseType::Linear;
    EXPECT_TRUE(Easing::FromName("EASEINQUAD", t));
    EXPECT_EQ(t, EaseType::EaseInQuad);
    EXPECT_FALSE(Easing::FromName("easeSideways", t));
    // A failed lookup leaves the output as the previous call set it.
    EXPECT_EQ(t, EaseType::EaseInQuad);
}
