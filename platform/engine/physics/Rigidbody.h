#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Physics.h"

namespace engine {

namespace detail {
struct BodyState;
}

// Axes a body may not move along or turn about (world axes), as bit flags.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// A simulated body. Its shape is every enabled collider on its object and below it (down to another
// Rigidbody). The physics step moves the object; moving the object from code teleports the body.
// Fields are taken at the next physics step.
class Rigidbody : public Component {
    KESTREL_COMPONENT(Rigidbody, Component)
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;          // kg
    float drag = 0.0f;          // 1/s: share of the velocity lost per second
    float angularDrag = 0.05f;  // 1/s
    bool useGravity = true;
    bool isKinematic = false;  // moved only by code (MovePosition, the transform); pushes others
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7.0f;  // rad/s

    Vec3 GetVelocity() const;  // m/s
    void SetVelocity(Vec3 velocity);
    Vec3 GetAngularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(Vec3 angularVelocity);
    // Velocity of the body at a world point, m/s.
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    Vec3 GetRelativePointVelocity(Vec3 localPoint) const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);  // in the body's axes
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);        // N·m in Force mode
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);
    // A push away from the position, falling off linearly to 0 at the radius (radius 0: no fall-off),
    // acting at the centre of mass; upwardsModifier moves the explosion's centre down by that many metres.
    void AddExplosionForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Kinematic bodies travel there during the next step (pushing what is in the way); others are placed.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    Vec3 GetPosition() const;
    Quat GetRotation() const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Centre of mass in the object's space; computed from the colliders until set.
    Vec3 GetCenterOfMass() const;
    void SetCenterOfMass(Vec3 localCenter);
    void ResetCenterOfMass();
    Vec3 GetWorldCenterOfMass() const;
    // Diagonal inertia tensor in the object's axes (kg·m²); computed from the colliders until set.
    Vec3 GetInertiaTensor() const;
    void SetInertiaTensor(Vec3 inertia);
    void ResetInertiaTensor();

    void OnEnable() override;
    void OnDisable() override;

    // Engine side.
    detail::BodyState& State() const { return *state_; }

private:
    std::unique_ptr<detail::BodyState> state_;
};

}  // namespace engine
