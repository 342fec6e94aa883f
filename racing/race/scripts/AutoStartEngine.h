#pragma once

#include "platform/engine/Component.h"

// Starts the engine of the car it sits on when the race scene starts.
class AutoStartEngine : public engine::Component {
    KESTREL_COMPONENT(AutoStartEngine, engine::Component)
public:
    void Start() override;
};
