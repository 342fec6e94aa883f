#pragma once

#include "platform/engine/Component.h"

// What a car's input hub asks of the controls that pilot it: whether the car takes part in the AI race
// system. The race's player controls derive from it.
class ZUVOCarPilot : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarPilot, engine::Component)
public:
    bool isAISystemActive = false;  // the car carries an enabled AI driver
};
