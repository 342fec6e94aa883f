#pragma once

#include "platform/engine/Component.h"

// The on-screen nitrous button. Only the class-wide boost share the car build hands it lives here so
// far; free roam's controls build on it.
class NOSButton : public engine::Component {
    KESTREL_COMPONENT(NOSButton, engine::Component)

public:
    static inline float extraNos = 0.0f;  // extra nitrous boost of the player car's NOS level
};
