/*
 * Pushes the car's body with lift and drag that grow with the square of its speed. Start has to
 * run first: it finds the body and overwrites any configured dragCoefficient.
 */
#include "racing/vehicle/ZUVOWing.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ZUVOClock.h"

using namespace engine;

KESTREL_REGISTER(ZUVOWing) {
    KESTREL_FIELDS(ZUVOWing, liftCoefficient, area, angle, airDensity, dragCoefficient);
    KESTREL_METHODS(ZUVOWing, GetLiftCoefficient, SetLiftCoefficient);
}

void ZUVOWing::Start() {
    body = Ref<Rigidbody>(GetComponentInParent<Rigidbody>());
    // A lift coefficient of -1.5 at angle 1 gives 2.25 / pi, about 0.72.
    dragCoefficient = std::fabs(liftCoefficient * liftCoefficient * angle * angle) / Mathf::kPi;
}

void ZUVOWing::FixedUpdate() {
    Rigidbody* b = body.Get();
    if (zuvo::Paused() || !b || b->isKinematic) return;
    const Vec3 v = b->GetVelocity();
    const float v2 = glm::dot(v, v);
    // Applied at the wing, so it can also pitch the body; the drag below acts at the centre of
    // mass and adds no turning.
    b->AddForceAtPosition(transform()->Up() * (0.5f * angle * area * airDensity * liftCoefficient * v2),
                          transform()->GetPosition());
    b->AddForceAtPosition(-VecOps::Normalized(v) * 0.5f * area * airDensity * dragCoefficient * v2,
                          b->GetWorldCenterOfMass());
}
