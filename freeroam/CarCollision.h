#pragma once

#include "platform/engine/Component.h"

// On every player-car asset; the car build keeps it in TheManager::carCollision. Only its state is
// here so far: free roam's contact and trigger handling builds on it.
class CarCollision : public engine::Component {
    KESTREL_COMPONENT(CarCollision, engine::Component)

public:
    bool grounded = false;           // all four wheels have touched down since the last take-off
    bool firstTimeGrounded = false;  // grounded at least once since the car was built
    bool touched = false;            // touched something solid while airborne
};
