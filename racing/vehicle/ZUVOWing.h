#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Rigidbody;
}

// Lift (downforce when the coefficient is negative) and induced drag of one wing of a racing car.
class ZUVOWing : public engine::Component {
    KESTREL_COMPONENT(ZUVOWing, engine::Component)
public:
    engine::Ref<engine::Rigidbody> body;  // the first body at or above the wing
    float liftCoefficient = 0.0f;
    float area = 1.0f;         // m²
    float angle = 1.0f;        // factor on lift and induced drag
    float airDensity = 1.23f;  // kg/m³
    float dragCoefficient = 0.0f;

    float GetLiftCoefficient() const { return liftCoefficient; }
    // The drag coefficient is not recomputed.
    void SetLiftCoefficient(float value) { liftCoefficient = value; }

    void Start() override;
    void FixedUpdate() override;
};
