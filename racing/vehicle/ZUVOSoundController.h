#pragma once

#include "platform/engine/Component.h"

// The sound of a racing car.
class ZUVOSoundController : public engine::Component {
    KESTREL_COMPONENT(ZUVOSoundController, engine::Component)
public:
    bool isSkid = false;  // the tyres slide (written each physics step by the driving aids)
    bool backfire = false;

    void BackFire() { backfire = true; }
};
