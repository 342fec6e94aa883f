#pragma once

#include "platform/engine/Component.h"

// Cycles the current car through the scene's on-screen layouts, one step each time N is released.
class ChangeMobileInput : public engine::Component {
    KESTREL_COMPONENT(ChangeMobileInput, engine::Component)
public:
    int index = 0;  // the layout selected next

    // Switches the current car to on-screen layout i.
    void SetInputToTiltSteering(int i);
    void Update() override;
};
