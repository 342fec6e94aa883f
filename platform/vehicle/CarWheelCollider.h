#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/WheelCollider.h"

namespace vehicle {

// One wheel of a CarController: the physics wheel plus what the car needs of it. It poses the wheel
// model and the brake caliper every frame, and swaps between its configured friction and the drift
// friction. At run time the controller owns forwardFriction and sidewaysFriction (it scales their grip
// for the surface); configure the curves in scene data or with SetFrictionCurves.
class CarWheelCollider : public engine::WheelCollider {
    KESTREL_COMPONENT(CarWheelCollider, engine::WheelCollider)
public:
    engine::Ref<engine::SceneObject> wheelModel;  // turned and spun with the wheel
    engine::Ref<engine::SceneObject> caliper;     // follows the wheel's steering, not its spin
    bool isLeft = true;                           // right-side calipers are turned half round
    bool alignCaliper = false;                    // caliper following on
    engine::WheelFrictionCurve driftForwardFriction{0.25f, 1.0f, 0.8f, 0.5f, 1.0f};
    engine::WheelFrictionCurve driftSidewaysFriction{0.4f, 1.0f, 0.5f, 0.75f, 1.0f};

    // Re-applies friction: the drift curves while drift is set, the configured ones otherwise.
    void ApplyFriction(bool drift);
    bool UsingDriftFriction() const { return drift_; }
    // Replaces the configured (non-drift) curves.
    void SetFrictionCurves(const engine::WheelFrictionCurve& forward,
                           const engine::WheelFrictionCurve& sideways);
    // Grip factors on the chosen curves' stiffness (surface, driving aids); 1 is the curve as it is.
    void SetGrip(float forwardGrip, float sidewaysGrip);

    void Awake() override;
    void LateUpdate() override;

private:
    void Refresh();
    bool captured_ = false;
    bool drift_ = false;
    engine::WheelFrictionCurve baseForward_, baseSideways_;
    float forwardGrip_ = 1.0f, sidewaysGrip_ = 1.0f;
};

}  // namespace vehicle
