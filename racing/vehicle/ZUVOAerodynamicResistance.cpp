/*
 * Pushes the body against its motion in each physics step, with a force that grows with the square
 * of the speed.
 */
#include "racing/vehicle/ZUVOAerodynamicResistance.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ZUVOClock.h"

using namespace engine;

KESTREL_REGISTER(ZUVOAerodynamicResistance) {
    KESTREL_FIELDS(ZUVOAerodynamicResistance, coefficients, carDepth, carWidth, carHeight);
    KESTREL_METHODS(ZUVOAerodynamicResistance, GetCoefficients, SetCoefficients);
}

void ZUVOAerodynamicResistance::Start() {
    myTransform = Ref<Transform>(transform());
    body = Ref<Rigidbody>(GetComponent<Rigidbody>());
}

void ZUVOAerodynamicResistance::FixedUpdate() {
    Rigidbody* b = body.Get();
    if (zuvo::Paused() || !b) return;
    const Vec3 v = b->GetVelocity();
    // At 20 m/s with z at 0.5 the force is 0.5 * 0.5 * 1.29 * 400 = 129 N.
    b->AddForce(-VecOps::Normalized(v) * coefficients.z * 0.5f * kAirDensity * glm::dot(v, v));
}
