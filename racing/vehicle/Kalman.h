#pragma once

namespace KalmanTest {

// A one-dimensional Kalman filter that estimates an angle and the bias of a rate sensor from a noisy
// angle measurement and a rate measurement.
class Kalman {
public:
    Kalman();

    // Zero bias and covariance; the angle estimate stays.
    void Reset();
    void SetDefaults();
    // One predict-and-correct step; returns the new angle estimate.
    float GetAngle(float newAngle, float newRate, float dt);
    void setAngle(float newAngle) { angle = newAngle; }
    float GetRate() const { return rate; }
    void setQangle(float v) { Q_angle = v; }
    float GetQangle() const { return Q_angle; }
    void setQbias(float v) { Q_bias = v; }
    float GetQbias() const { return Q_bias; }
    void setRmeasure(float v) { R_measure = v; }
    float GetRmeasure() const { return R_measure; }
    float GetBias() const { return bias; }
    float GetP(int row, int column) const { return P[row][column]; }
    float GetK(int index) const { return K[index]; }

private:
    float Q_angle = 0.8f;
    float Q_bias = 5.0f;
    float R_measure = 1e-05f;
    float angle = 0.0f;
    float bias = 0.0f;
    float rate = 0.0f;
    float P[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    float K[2] = {0.0f, 0.0f};
    float y = 0.0f;
    float S = 0.0f;
};

}  // namespace KalmanTest
