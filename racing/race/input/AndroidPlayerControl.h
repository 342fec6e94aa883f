#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/canvas/Rect.h"

namespace engine {
class Texture;
}
class ZUVOCarControllInput;
class ZUVODrivetrain;

// A touch control of its own: pedal and paddle pictures in the corners and tilt steering, written
// straight into the car's input hub. With an automatic gearbox the pedals swap in reverse, and a pedal
// held at a standstill chooses reverse or first gear.
class AndroidPlayerControl : public engine::Component {
    KESTREL_COMPONENT(AndroidPlayerControl, engine::Component)
public:
    using Picture = std::shared_ptr<engine::Texture>;
    // Value fields carried with the ramp settings; the touch steps read none of them.
    float Brake = 0.0f, Throttle = 0.0f, ThrottleInput = 0.0f, ThrottleInput1 = 0.0f, BrakeInput = 0.0f;
    float Steering = 0.0f, Handbrake = 0.0f;
    float throttleTime = 1.0f, throttleTimeTraction = 10.0f, throttleReleaseTime = 0.5f;
    float throttleReleaseTimeTraction = 0.1f;
    bool tractionControl = true;
    float steerTime = 1.2f, veloSteerTime = 0.1f, steerReleaseTime = 0.6f, veloSteerReleaseTime = 0.0f;
    float steerCorrectionFactor = 4.0f;
    engine::Ref<ZUVOCarControllInput> carInputs;
    engine::Ref<ZUVODrivetrain> drivetrain;
    Picture accelIcon, brakeIcon, pedalUpIcon, pedalDwnIcon;
    float nextActionTime = 0.0f;  // s, the last paddle shift
    int cornerSize = 0;
    engine::Rect r, rforward, up, down;  // throttle, brake, shift up, shift down (GUI pixels, y down)

    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    void Layout();
};
