#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MenuController;

// The clock of a running timed challenge: counts its seconds down on game time, shows them on the
// controller's clock label and fails the challenge when they run out.
class TimerObject : public engine::Component {
    KESTREL_COMPONENT(TimerObject, engine::Component)

public:
    float time = 0.0f;  // s left
    engine::Ref<MenuController> mc;

    void Update() override;

    // "mm:ss:hh" of a time in seconds; every field is floored, so the hundredths never read "100".
    static std::string ClockText(float seconds);
};
