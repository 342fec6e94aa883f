#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Particles.h"

namespace demo {

// Plays the demo scene from input: taps count and flash the lamp, the arrow keys (or the "Horizontal"
// axis) spin the red box, tilting leans the blue box, space bursts the sparks, "b" and "m" switch the
// camera's blur and motion blur, "n" switches between night and day, "p" plays the beep.
class DemoController : public engine::Component {
    KESTREL_COMPONENT(DemoController, engine::Component)
public:
    engine::Ref<engine::SceneObject> spinner;
    engine::Ref<engine::SceneObject> leaner;
    engine::Ref<engine::ParticleSystem> sparks;
    engine::Ref<engine::AudioSource> beeper;
    engine::Ref<engine::SceneObject> cameraObject;
    engine::Ref<engine::SceneObject> skyObject;
    float spinSpeed = 90.0f;  // degrees per second at full axis

    int taps = 0;
    int bursts = 0;
    float spinAngle = 0.0f;  // degrees
    float leanAngle = 0.0f;  // degrees
    bool blurOn = false;
    bool motionBlurOn = false;

    void Update() override;
};

}  // namespace demo
