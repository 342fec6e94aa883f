#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// The AI driver of a racing car. What is here is what a car on the vehicle-physics controller hands
// it: the physical constants its corner-speed model cannot read from such a car, and the front-wheel
// reference point.
class ZUVOCarControllerAI : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarControllerAI, engine::Component)
public:
    // Set by the race set-up for cars that start the race already moving.
    bool rollingStart = false;

    // Tyre friction pair (lateral, longitudinal), ground-effect factor h, lift coefficient, wing lift
    // times area (m²) and steering lock (degrees) of a car whose physics the AI cannot read.
    std::vector<float> frictionExternalPhysics;
    float hFactorExternalPhysics = 0.0f;
    float clFactorExternalPhysics = 0.0f;
    float wingaFactorExternalPhysics = 0.0f;
    float maxSteerLockExternalPhysics = 0.0f;

    // The centre of the front wheels, a child of the car named "FrontZUVOWheelsCenter".
    engine::Ref<engine::SceneObject> frontWheelsCenter;

    void SetFrictionExtaernalPhysics(const std::vector<float>& value) { frictionExternalPhysics = value; }
    void SetHFactorExternalPhysics(float value) { hFactorExternalPhysics = value; }
    void SetClFactorExternalPhysics(float value) { clFactorExternalPhysics = value; }
    void SetWingaFactorExternalPhysics(float value) { wingaFactorExternalPhysics = value; }
    void SetMaxSteerLockExternalPhysics(float value) { maxSteerLockExternalPhysics = value; }

    // Places the front-wheel reference point at the centre of the render bounds of the front wheels,
    // measured with the car at the origin without rotation. Does nothing for no wheels.
    void ZUVOWheelsCenter(const std::vector<engine::Transform*>& frontWheels);
};
