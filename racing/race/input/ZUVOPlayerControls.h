#pragma once

#include "racing/vehicle/ZUVOCarPilot.h"

// The player-controls component of a racing car. The car's automatic gearbox reads whether the car
// takes part in the AI race system.
class ZUVOPlayerControls : public ZUVOCarPilot {
    KESTREL_COMPONENT(ZUVOPlayerControls, ZUVOCarPilot)
public:
    void Start() override;
};
