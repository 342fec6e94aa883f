#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Math.h"

namespace engine {

class Collider;
class Rigidbody;
namespace detail {
struct WheelState;
}

// Tyre grip against slip: rises from 0 to the extremum, falls to the asymptote and stays there. Values
// are friction coefficients (force over load); stiffness scales the whole curve.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // The grip coefficient at this slip (sign ignored), without stiffness.
    float Evaluate(float slip) const;
    bool operator==(const WheelFrictionCurve&) const = default;
};

// Suspension spring: force per metre away from the target (N/m), damping (N·s/m), and the rest point along
// the travel (1 fully extended, 0 fully compressed). The body's weight is carried at the rest point.
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

// The wheel's contact: where, which way the tyre rolls and slides there, and how hard it pushes.
struct WheelHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 forwardDir{0.0f};
    Vec3 sidewaysDir{0.0f};
    float force = 0.0f;         // N, suspension force along the normal
    float forwardSlip = 0.0f;   // slip ratio: > 0 spinning faster than the ground, < 0 locking
    float sidewaysSlip = 0.0f;  // slip angle in radians: > 0 sliding towards the wheel's right
    Collider* collider = nullptr;
};

template <>
struct JsonTraits<WheelFrictionCurve> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, WheelFrictionCurve& v, LoadContext& c);
    static Json Write(const WheelFrictionCurve& v);
};
template <>
struct JsonTraits<JointSpring> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, JointSpring& v, LoadContext& c);
    static Json Write(const JointSpring& v);
};

// A wheel on ray casts: a ray from the object's position (plus centre) down its up axis finds the
// ground; a spring and damper hold the body up, and the tyre pushes along the ground from the slip of
// the spinning wheel. It drives the nearest Rigidbody above it. The object's own rotation (not the steer
// angle) gives the wheel's axes: forward is rolling, right is the axle.
class WheelCollider : public Component {
    KESTREL_COMPONENT(WheelCollider, Component)
public:
    WheelCollider();
    ~WheelCollider() override;

    Vec3 center{0.0f};                   // m, top of the suspension travel in the object's space
    float radius = 0.5f;                 // m
    float mass = 20.0f;                  // kg, for the wheel's spin inertia
    float suspensionDistance = 0.3f;     // m of travel
    float forceAppPointDistance = 0.0f;  // m above the contact where the tyre forces act
    float wheelDampingRate = 0.25f;      // N·m per rad/s of spin
    float drivelineInertia = 0.0f;       // kg·m² turning with the wheel besides itself (engine and gears)
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;  // N·m, positive drives forward
    float brakeTorque = 0.0f;  // N·m, never negative
    float steerAngle = 0.0f;   // degrees about the up axis, positive turns right

    Rigidbody* attachedRigidbody() const;
    bool isGrounded() const;
    // False, leaving hit alone, when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel's centre is and how it is turned (steer and spin) after the last step.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    float rpm() const;          // revolutions per minute, positive rolling forward
    float sprungMass() const;   // kg of the body this wheel carries
    float compression() const;  // m the suspension is pushed in

    void OnEnable() override;
    void OnDisable() override;

    // Engine side.
    detail::WheelState& State() const { return *state_; }

private:
    std::unique_ptr<detail::WheelState> state_;
};

}  // namespace engine
