#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOCarControllInput;

// Helps the car's yaw into the steering and damps it without steering, at speed.
class ZUVODriftAssistant : public engine::Component {
    KESTREL_COMPONENT(ZUVODriftAssistant, engine::Component)
public:
    float driftAssistanFactor = 1.0f;
    float maxAllowedAngularRotaionSteer = 3.0f;  // rad/s
    float driftingMinAngle = 1.0f;
    float maxAllowedAngularRotaion = 1.0f;  // rad/s
    float minSpeed = 15.0f;                 // m/s
    engine::Ref<ZUVOCarControllInput> carInput;

    void Start() override;
    void FixedUpdate() override;
};
