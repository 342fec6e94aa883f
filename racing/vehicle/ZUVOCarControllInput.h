#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/Mesh.h"

namespace engine {
class Rigidbody;
}  // namespace engine
class ZUVODrivetrain;

// The input hub of a racing car: drivers write their requests into it, and everyone else reads the
// car's state and reaches its parts through it.
class ZUVOCarControllInput : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarControllInput, engine::Component)
public:
    bool carPilot = false;                   // a human drives
    bool goPits = false;                     // wants the pit lane at the next pit entrance
    float topSpeed = 10.0f;                  // km/h
    float carSpeed = 0.0f;                   // m/s, the size of the forward component of the body's velocity
    engine::Ref<ZUVODrivetrain> drivetrain;  // none on external vehicle physics
    engine::Ref<engine::Rigidbody> body;
    engine::Bounds carSize;  // in the car's own frame

    float GetCarSpeed() const { return carSpeed; }
    void SetCarSpeed(float value) { carSpeed = value; }
    float GetTopSpeed() const { return topSpeed; }
    bool GetCarPilot() const { return carPilot; }
    void SetCarPilot(bool value) { carPilot = value; }
    bool GetGoPits() const { return goPits; }
    void SetGoPits(bool value) { goPits = value; }
    ZUVODrivetrain* GetDrivetrain() const { return drivetrain.Get(); }

    void Awake() override;
    void FixedUpdate() override;
};
