#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOCarControllerAI;

// On a car: when the player's race is over the car goes back to the player (the AI drives a finished
// car otherwise), with the gearbox as it was.
class GiveBackCarControl : public engine::Component {
    KESTREL_COMPONENT(GiveBackCarControl, engine::Component)
public:
    engine::Ref<ZUVOCarControllerAI> AI;
    bool isAutomatic = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnRaceEnd();

private:
    uint64_t hook_ = 0;
};
