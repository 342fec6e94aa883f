#pragma once

#include "platform/engine/Component.h"

namespace vehicle {

// A car's own framing for the chase camera: how far behind and how high above the car it sits. The
// game reads and scales these and writes the result into the CarCamera.
class CarCameraConfig : public engine::Component {
    KESTREL_COMPONENT(CarCameraConfig, engine::Component)
public:
    float distance = 6.0f;  // m
    float height = 2.0f;    // m
};

}  // namespace vehicle
