/*
 * Adds yaw torque to a car that is on the ground and moving forward fast enough. Steering pushes
 * the yaw rate towards the steered side until a limit is reached; without steering, a torque
 * against the rotation damps it.
 */
#include "racing/vehicle/ZUVODriftAssistant.h"

#include <cmath>

#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

using namespace engine;

KESTREL_REGISTER(ZUVODriftAssistant) {
    KESTREL_FIELDS(ZUVODriftAssistant, driftAssistanFactor, maxAllowedAngularRotaionSteer, driftingMinAngle,
                   maxAllowedAngularRotaion, minSpeed);
}

void ZUVODriftAssistant::Start() {
    carInput = Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
}

void ZUVODriftAssistant::FixedUpdate() {
    const ZUVOCarControllInput* hub = carInput.Get();
    Rigidbody* b = hub ? hub->body.Get() : nullptr;
    if (!b || hub->allTiresOffGround || hub->bodyVelocity.z < minSpeed) return;
    const float w = b->GetAngularVelocity().y;
    const float s = hub->inputSteer;
    // With the default limit of 1 rad/s, damping starts above 0.25 rad/s, so small yaw is left
    // alone.
    if (s == 0.0f) {
        if (std::fabs(w) > maxAllowedAngularRotaion * 0.25f)
            b->AddTorque(kVecUp * (-w * driftAssistanFactor), ForceMode::Acceleration);
    } else if (s > 0.0f) {
        if (w < maxAllowedAngularRotaionSteer)
            b->AddTorque(kVecUp * (s * driftAssistanFactor), ForceMode::Acceleration);
    } else if (w > -maxAllowedAngularRotaionSteer) {
        b->AddTorque(kVecUp * (s * driftAssistanFactor), ForceMode::Acceleration);
    }
}
