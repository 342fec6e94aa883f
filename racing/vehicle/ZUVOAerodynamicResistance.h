/*
 * Declares a component that looks up its body once in Start and then applies drag to it in
 * FixedUpdate.
 */
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

// Air drag of a racing car's body.
class ZUVOAerodynamicResistance : public engine::Component {
    KESTREL_COMPONENT(ZUVOAerodynamicResistance, engine::Component)
public:
    static constexpr float kAirDensity = 1.29f;  // kg/m³

    engine::Vec3 coefficients{3.0f, 4.0f, 0.5f};  // z is the drag coefficient
    float carDepth = 0.0f, carWidth = 0.0f, carHeight = 0.0f;
    engine::Ref<engine::Transform> myTransform;
    // Filled in Start; while it is empty, FixedUpdate applies no force.
    engine::Ref<engine::Rigidbody> body;

    engine::Vec3 GetCoefficients() const { return coefficients; }
    // Takes effect in the next physics step, because FixedUpdate reads the coefficients each time.
    void SetCoefficients(engine::Vec3 value) { coefficients = value; }

    void Start() override;
    void FixedUpdate() override;
};
