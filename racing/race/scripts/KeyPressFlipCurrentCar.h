#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/input/KeyCode.h"

// While the key is held the current car is put back on its wheels; a refused flip is retried every
// frame until one succeeds.
class KeyPressFlipCurrentCar : public engine::Component {
    KESTREL_COMPONENT(KeyPressFlipCurrentCar, engine::Component)
public:
    engine::KeyCode key = engine::KeyCode::R;
    bool fliped = true;

    void Update() override;
};
