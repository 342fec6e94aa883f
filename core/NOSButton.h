#pragma once

#include "platform/engine/Component.h"

// The on-screen nitrous button: boosts while held, and with enough nitrous and throttle turns on the
// nitrous look (motion blur, light effect) until the release or until the throttle drops
// (MenuController's frame loop).
class NOSButton : public engine::Component {
    KESTREL_COMPONENT(NOSButton, engine::Component)

public:
    static inline float extraNos = 0.0f;  // extra nitrous boost of the player car's NOS level
    static inline bool pressed = false;   // the button is held

    static constexpr float kBaseBoost = 1.51f;       // boost input of a held button, before extraNos
    static constexpr float kMinimumNitrous = 10.0f;  // the look needs more than this in the tank

    void OnPress(bool isPressed);
};
