#pragma once

#include "platform/engine/Component.h"

// The collision damage of a racing car.
class ZUVOCarDamage : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarDamage, engine::Component)
public:
    float carWidth = 0.0f, carDepth = 0.0f, carHeight = 0.0f;  // m, written by the input hub
    bool disableDamage = false;
    float totalDamage = 0.0f;
};
