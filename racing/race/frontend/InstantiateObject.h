#pragma once

#include <memory>

#include "platform/engine/Math.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine {
class Prefab;
class SceneObject;
class Transform;
}  // namespace engine

// Puts a car template into the scene as a show car: its AI driver off, its body's constraints set and
// its inertia scaled, so that it stands where it is put.
class InstantiateObject {
public:
    // Under `parent` at the local `offset`; the first argument is not used. None when the template
    // yields no object.
    static engine::SceneObject* instantiateCar(engine::SceneObject* unused, engine::Transform* parent,
                                               const engine::Prefab& car, engine::Quat rotation,
                                               engine::Vec3 position, engine::Vec3 offset,
                                               engine::RigidbodyConstraints constraints,
                                               float inertiaMultiplier);
    static engine::SceneObject* instantiateCar(engine::SceneObject* unused, const engine::Prefab& car,
                                               engine::Quat rotation, engine::Vec3 position,
                                               engine::RigidbodyConstraints constraints,
                                               float inertiaMultiplier);
    // The constraints and the inertia scale on the car's body (when it has one).
    static void HoldBody(engine::SceneObject& car, engine::RigidbodyConstraints constraints,
                         float inertiaMultiplier);
};
