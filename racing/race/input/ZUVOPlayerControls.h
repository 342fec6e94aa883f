#pragma once

#include "platform/engine/Component.h"

// The player-controls component of a racing car. The car's automatic gearbox reads whether the car
// takes part in the AI race system.
class ZUVOPlayerControls : public engine::Component {
    KESTREL_COMPONENT(ZUVOPlayerControls, engine::Component)
public:
    // Set once when the controls start: the car carries an enabled AI driver.
    bool isAISystemActive = false;

    void Start() override;
};
