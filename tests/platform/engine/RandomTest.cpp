/*
 * Pins the exact output of a seeded generator and checks the limits of its int, float and sphere
 * draws. The generator's state is static and shared, so each test seeds it first and does not
 * depend on the order in which tests run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "platform/engine/Random.h"

using engine::Random;

TEST(Random, SameSeedSameSequenceOnEveryPlatform) {
    // Pinned values: a change here changes every seeded run and replay.
    Random::Seed(42);
    EXPECT_EQ(Random::NextUInt(), 1776835114u);
    EXPECT_EQ(Random::NextUInt(), 4165204688u);
    Random::Seed(42);
    const int expected[] = {9, 23, 0, 12, 15, 14, 16, 12};
    for (const int e : expected) EXPECT_EQ(Random::RangeInclusive(0, 23), e);
    Random::Seed(42);
    EXPECT_FLOAT_EQ(Random::Range(-5.0f, 5.0f), -0.862982869f);

    // Mixes int, float and sphere draws, 150 values in all, so the kinds must also stay in step
    // when they take turns on one sequence.
    const auto draw = [](uint32_t seed) {
        Random::Seed(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::RangeInclusive(-100, 100)));
            out.push_back(Random::Range(0.0f, 1.0f));
            out.push_back(Random::InsideUnitSphere().y);
        }
        return out;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

TEST(Random, IntRangesReachBothEnds) {
    Random::Seed(1);
    std::vector<int> counts(24, 0);
    for (int i = 0; i < 24000; ++i) {
        const int v = Random::RangeInclusive(0, 23);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 23);
        ++counts[static_cast<size_t>(v)];
    }
    for (const int c : counts) {
        // 24000 draws over 24 values give 1000 each with a standard deviation near 31, so these
        // limits lie more than six deviations out.
        EXPECT_GT(c, 800);  // about 1000 each
        EXPECT_LT(c, 1200);
    }
    bool seen[4] = {};
    for (int i = 0; i < 200; ++i) {
        const int v = Random::RangeInclusive(5, 2);  // either order
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        seen[v - 2] = true;
        const int w = Random::RangeExclusive(0, 3);
        ASSERT_GE(w, 0);
        ASSERT_LT(w, 3);
    }
    for (const bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(Random::RangeInclusive(7, 7), 7);
    EXPECT_EQ(Random::RangeExclusive(7, 7), 7);
    // An empty or reversed exclusive range gives its first argument; unlike RangeInclusive, the
    // ends are not swapped.
    EXPECT_EQ(Random::RangeExclusive(7, 3), 7);
    // This span holds 2^32 values, one more than an unsigned 32-bit count can express.
    Random::RangeInclusive(INT_MIN, INT_MAX);  // the full span must not overflow
    const int wide = Random::RangeExclusive(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

TEST(Random, FloatRangesIncludeBothEnds) {
    // Seeds found whose first draw is the top and the bottom of the 24-bit range.
    Random::Seed(19333426);
    EXPECT_EQ(Random::Value(), 1.0f);
    Random::Seed(19333426);
    // Compared exactly, since scaling and adding in floats can land just beside the upper end.
    EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.7f);
    Random::Seed(3054910);
    EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.1f);
    Random::Seed(19333426);
    EXPECT_EQ(Random::Range(3.0f, -2.0f), -2.0f);

    Random::Seed(5);
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Range(-2.5f, 7.25f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 7.25f);
    }
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, SphereAndCirclePoints) {
    Random::Seed(9);
    engine::Vec3 sum(0.0f);
    for (int i = 0; i < 5000; ++i) {
        const engine::Vec3 inside = Random::InsideUnitSphere();
        ASSERT_LE(glm::length(inside), 1.0f + 1e-6f);
        const engine::Vec3 on = Random::OnUnitSphere();
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.0f + 1e-6f);
        sum += on;
    }
    // The mean of 5000 even directions has a length of about 1/sqrt(5000), or 0.014, well below
    // the limit.
    EXPECT_LT(glm::length(sum / 5000.0f), 0.05f);  // no lean to any side
}
