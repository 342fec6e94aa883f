#pragma once

#include "platform/engine/Component.h"

// What a car's input hub and AI driver ask of the controls that pilot it: whether the car takes part
// in the AI race system, and the player's smoothed pedals (the AI's throttle aid reads them). The
// race's player controls derive from it.
class ZUVOCarPilot : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarPilot, engine::Component)
public:
    bool isAISystemActive = false;  // the car carries an enabled AI driver

    virtual float PilotBrake() const { return 0.0f; }     // 0..1
    virtual float PilotThrottle() const { return 0.0f; }  // 0..1
};
