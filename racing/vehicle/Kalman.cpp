/*
 * Blends an angle reading with a rate reading: GetAngle predicts from the rate less its estimated
 * bias, then corrects angle and bias with gains taken from the covariance P.
 */
#include "racing/vehicle/Kalman.h"

namespace KalmanTest {

Kalman::Kalman() {
    Reset();
    SetDefaults();
}

void Kalman::Reset() {
    bias = 0.0f;
    P[0][0] = P[0][1] = P[1][0] = P[1][1] = 0.0f;
}

void Kalman::SetDefaults() {
    Q_angle = 0.8f;
    Q_bias = 5.0f;
    R_measure = 1e-05f;
}

float Kalman::GetAngle(float newAngle, float newRate, float dt) {
    rate = newRate - bias;
    angle += dt * rate;

    P[0][0] += dt * (dt * P[1][1] - P[0][1] - P[1][0] + Q_angle);
    P[0][1] -= dt * P[1][1];
    P[1][0] -= dt * P[1][1];
    P[1][1] += Q_bias * dt;

    S = P[0][0] + R_measure;
    K[0] = P[0][0] / S;
    K[1] = P[1][0] / S;

    y = newAngle - angle;
    angle += K[0] * y;
    bias += K[1] * y;

    // Saved because the first two updates overwrite these values while the last two still need the
    // old ones.
    const float p00 = P[0][0];
    const float p01 = P[0][1];
    P[0][0] -= K[0] * p00;
    P[0][1] -= K[0] * p01;
    P[1][0] -= K[1] * p00;
    P[1][1] -= K[1] * p01;
    return angle;
}

}  // namespace KalmanTest
