#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};        // from the other collider towards this one
    float separation = 0.0f;  // m; negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A contact as one side sees it: the other collider, its body and object, and the contact points.
// Pointers are valid for the duration of the callback.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
    SceneObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vec3 relativeVelocity{
        0.0f};           // m/s: the other side's velocity at the contact minus this side's, before the step
    Vec3 impulse{0.0f};  // N·s the step applied to this side
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace engine
