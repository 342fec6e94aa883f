/*
 * Makes show cars from templates. The overload with a parent builds on the plain one, and both
 * leave the car's body to HoldBody.
 */
#include "racing/race/frontend/InstantiateObject.h"

#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"

engine::SceneObject* InstantiateObject::instantiateCar(engine::SceneObject* unused, engine::Transform* parent,
                                                       const engine::Prefab& car, engine::Quat rotation,
                                                       engine::Vec3 position, engine::Vec3 offset,
                                                       engine::RigidbodyConstraints constraints,
                                                       float inertiaMultiplier) {
    // The multiplier is 1 here because the car's inertia is scaled below, after parenting. Passing
    // inertiaMultiplier in both places would square it: 2 would become 4.
    engine::SceneObject* made = instantiateCar(unused, car, rotation, position, constraints, 1.0f);
    if (!made) return nullptr;
    made->transform().SetParent(parent, true);
    // The local offset replaces the position the car was created at, so `position` does not decide
    // where a parented car ends up.
    made->transform().SetLocalPosition(offset);
    HoldBody(*made, constraints, inertiaMultiplier);
    return made;
}

engine::SceneObject* InstantiateObject::instantiateCar(engine::SceneObject*, const engine::Prefab& car,
                                                       engine::Quat rotation, engine::Vec3 position,
                                                       engine::RigidbodyConstraints constraints,
                                                       float inertiaMultiplier) {
    engine::SceneObject* made = engine::Instantiate(car, position, rotation);
    if (!made) {
        engine::Log::Error("The car template yields no scene object");
        return nullptr;
    }
    // With its driver switched off, the car is not driven by the AI while on show.
    if (auto* driver = made->GetComponent<ZUVOCarControllerAI>()) driver->SetEnabled(false);
    HoldBody(*made, constraints, inertiaMultiplier);
    return made;
}

void InstantiateObject::HoldBody(engine::SceneObject& car, engine::RigidbodyConstraints constraints,
                                 float inertiaMultiplier) {
    auto* body = car.GetComponent<engine::Rigidbody>();
    if (!body) return;
    body->constraints = constraints;
    // This scales the current tensor, so calls add up: two calls with 2 give four times the
    // inertia.
    body->SetInertiaTensor(body->GetInertiaTensor() * inertiaMultiplier);
}
