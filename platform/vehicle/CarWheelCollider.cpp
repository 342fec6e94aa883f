/*
 * Keeps one wheel's friction and visible parts in step with the physics wheel. Refresh rebuilds
 * the live friction from the configured curves, the drift flag and the grip factors, and the
 * setters change one of these before calling it. LateUpdate separately copies the simulated pose
 * onto the wheel model and caliper.
 */
#include "platform/vehicle/CarWheelCollider.h"

#include "platform/engine/Transform.h"

namespace vehicle {

using namespace engine;

KESTREL_REGISTER(CarWheelCollider) {
    KESTREL_FIELDS(CarWheelCollider, wheelModel, caliper, isLeft, alignCaliper, driftForwardFriction,
                   driftSidewaysFriction);
    KESTREL_METHODS(CarWheelCollider, ApplyFriction);
}

// Captures only once: Refresh overwrites the live curves, so a second capture would take drift or
// scaled values for the configured ones.
void CarWheelCollider::Awake() {
    if (!captured_) {
        baseForward_ = forwardFriction;
        baseSideways_ = sidewaysFriction;
        captured_ = true;
    }
}

void CarWheelCollider::ApplyFriction(bool drift) {
    Awake();
    drift_ = drift;
    Refresh();
}

void CarWheelCollider::SetFrictionCurves(const WheelFrictionCurve& forward,
                                         const WheelFrictionCurve& sideways) {
    // Set before Refresh, whose first capture would otherwise replace the new curves with the live
    // ones.
    captured_ = true;
    baseForward_ = forward;
    baseSideways_ = sideways;
    Refresh();
}

void CarWheelCollider::SetGrip(float forwardGrip, float sidewaysGrip) {
    if (forwardGrip == forwardGrip_ && sidewaysGrip == sidewaysGrip_) return;
    forwardGrip_ = forwardGrip;
    sidewaysGrip_ = sidewaysGrip;
    Refresh();
}

void CarWheelCollider::Refresh() {
    Awake();
    // Starting from unscaled curves keeps grip from compounding: stiffness 1 at grip 0.5 gives 0.5
    // however often this runs.
    forwardFriction = drift_ ? driftForwardFriction : baseForward_;
    sidewaysFriction = drift_ ? driftSidewaysFriction : baseSideways_;
    forwardFriction.stiffness *= forwardGrip_;
    sidewaysFriction.stiffness *= sidewaysGrip_;
}

void CarWheelCollider::LateUpdate() {
    Vec3 position;
    Quat rotation;
    GetWorldPose(position, rotation);
    if (SceneObject* model = wheelModel.Get()) model->transform().SetPositionAndRotation(position, rotation);
    if (SceneObject* c = caliper.Get(); c && alignCaliper) {
        // Steered with the wheel but not spun; the right side's caliper model faces the other way.
        Quat steer = transform()->GetRotation() * QuatOps::AngleAxis(steerAngle, kVecUp);
        if (!isLeft) steer = steer * QuatOps::AngleAxis(180.0f, kVecUp);
        c->transform().SetPositionAndRotation(position, steer);
    }
}

}  // namespace vehicle
