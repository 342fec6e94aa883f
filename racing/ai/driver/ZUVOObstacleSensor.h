#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {
class Collider;
}
class ZUVOCarControllerAI;
class ZUVOObstacle;

// A trigger volume of a car that collects the obstacles near it into the car's obstacle list. Once a
// second it checks one listed obstacle again and drops it when it has left the volume.
//
// The volume reaches far ahead of the car. Were it a live trigger of the car's body, the car would meet
// pit, checkpoint and sub-track triggers with it long before the car itself got there; so on the car
// the collider only describes the volume, and each step the sensor looks which obstacles' colliders
// overlap its box, treating what comes into it and what leaves it as entering and leaving the trigger.
class ZUVOObstacleSensor : public engine::Component {
    KESTREL_COMPONENT(ZUVOObstacleSensor, engine::Component)

public:
    engine::Ref<ZUVOCarControllerAI> carAI;
    engine::Ref<engine::Collider> obstacleSensor;  // the trigger volume; the first collider here when unset
    int currentCheck = 0;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    engine::Routine CheckForOpponents();
    // The obstacle component of a collider's object, or else of its root object.
    static ZUVOObstacle* ObstacleOf(const engine::Collider& other);

private:
    bool queried = false;  // the volume is queried (the collider sits on the car's body)
    std::vector<engine::Ref<engine::Collider>> inside;
};
