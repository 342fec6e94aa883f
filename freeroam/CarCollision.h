#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Collider;
class Prefab;
class Rigidbody;
class SceneObject;
}  // namespace engine
namespace vehicle {
class CarController;
}
class MenuController;

// On every player-car asset; the car build keeps it in TheManager::carCollision. Each physics step it
// tracks whether the car is on the ground or in the air (MenuController scores jumps from it); it hands
// the triggers the car drives through to the in-game controller by their tags, or acts itself (boxes,
// explosives, boosters, detail areas); a solid hit while airborne marks the car as touched.
class CarCollision : public engine::Component {
    KESTREL_COMPONENT(CarCollision, engine::Component)

public:
    bool grounded = false;           // all four wheels have touched down since the last take-off
    bool firstTimeGrounded = false;  // grounded at least once since the car was built
    bool touched = false;            // touched something solid while airborne

    engine::Ref<MenuController> menuController;         // set by the in-game controller's set-up
    engine::Ref<vehicle::CarController> vpkController;  // the car's controller, taken when it starts
    engine::Ref<engine::SceneObject> boosterObject;     // the booster of the last boost trigger
    engine::Ref<engine::SceneObject> g;                 // the last broken box or prop
    std::shared_ptr<engine::Prefab> pointBoxRigidbody, antiBoxRigidbody;  // loaded on first use

    static constexpr float kBoostFovStep = 7.0f;         // degrees the chase camera widens per booster
    static constexpr float kBoxBrakeForce = -100000.0f;  // N along the car's forward axis

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void BoxHit(engine::SceneObject* box, std::shared_ptr<engine::Prefab>& cache, const char* path);
    void Explode(engine::SceneObject* tnt, float force);
    void WidenChaseCamera(float degrees);
};

// Pushes the player car forward for as long as it exists: from entering a boost trigger until leaving.
class SpeedBooster : public engine::Component {
    KESTREL_COMPONENT(SpeedBooster, engine::Component)

public:
    engine::Ref<engine::Rigidbody> carRigidbody;

    static constexpr float kForce = 50000.0f;  // N along the car's forward axis

    void FixedUpdate() override;
};
