#pragma once

#include "platform/engine/Component.h"

// Engine, clutch and gearbox of a racing car on its own physics.
class ZUVODrivetrain : public engine::Component {
    KESTREL_COMPONENT(ZUVODrivetrain, engine::Component)
public:
    float maxRPM = 7000.0f;
};
