/*
 * Checks an angle filter that blends a measured angle with a rate over time: its starting values,
 * how it closes in on a steady measurement, and what a reset clears or keeps.
 */
#include <gtest/gtest.h>

#include "racing/vehicle/Kalman.h"

namespace {

TEST(KalmanTest, AMatchingMeasurementKeepsTheAngleAndTheBias) {
    KalmanTest::Kalman k;
    k.setAngle(10.0f);
    EXPECT_FLOAT_EQ(k.GetAngle(10.0f, 0.0f, 0.02f), 10.0f);
    EXPECT_FLOAT_EQ(k.GetBias(), 0.0f);
    EXPECT_FLOAT_EQ(k.GetQangle(), 0.8f);
    EXPECT_FLOAT_EQ(k.GetQbias(), 5.0f);
    EXPECT_FLOAT_EQ(k.GetRmeasure(), 1e-05f);
}

TEST(KalmanTest, FollowsAMeasurementAndResetKeepsTheAngle) {
    KalmanTest::Kalman k;
    float angle = 0.0f;
    for (int i = 0; i < 50; ++i) angle = k.GetAngle(30.0f, 0.0f, 0.02f);
    EXPECT_NEAR(angle, 30.0f, 0.01f);
    EXPECT_GT(k.GetP(0, 0), 0.0f);
    k.Reset();
    EXPECT_FLOAT_EQ(k.GetP(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(k.GetP(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(k.GetBias(), 0.0f);
    // With no time passed and the covariance cleared, the gain is zero, so the call returns the
    // stored angle unchanged.
    EXPECT_NEAR(k.GetAngle(30.0f, 0.0f, 0.0f), angle, 1e-5f) << "the estimate survives the reset";
}

TEST(KalmanTest, WithoutTimeTheFreshFilterDoesNotMove) {
    KalmanTest::Kalman k;
    k.setAngle(5.0f);
    // The measurement of 50 is ignored because the fresh covariance is zero.
    EXPECT_FLOAT_EQ(k.GetAngle(50.0f, 3.0f, 0.0f), 5.0f);
    EXPECT_FLOAT_EQ(k.GetK(0), 0.0f);
    EXPECT_FLOAT_EQ(k.GetP(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(k.GetRate(), 3.0f);
}

}  // namespace
