#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Transform;
}

// The on-screen pedals and buttons of the free-roam HUD. Each sits on a touchable widget and reacts to
// the widget library's press and click messages by writing the inputs of the player car's controller
// (TheManager::vpk_controller). Without a built car they change only their own state.

// Throttle that ramps: full 0.125 s after the press, back to zero 0.1 s after the release.
class GasButton : public engine::Component {
    KESTREL_COMPONENT(GasButton, engine::Component)

public:
    static constexpr float kPressRate = 8.0f;      // throttle per second while held
    static constexpr float kReleaseRate = -10.0f;  // while released

    engine::Ref<engine::Transform> gasSpritePivot;  // turned down while the pedal is held
    float input = 0.0f;                             // current throttle 0..1
    float direction = 0.0f;                         // ramp rate per second

    // A gas button is held; cleared when a gas button is created and by MenuController::ResetCarInputs.
    static inline bool pressed = false;

    void OnPress(bool isPressed);
    // Writes the throttle to the car; while held, keeps the brake and reverse flares off.
    void Pressed();

    void Awake() override;
    void Update() override;
};

class BrakeButton : public engine::Component {
    KESTREL_COMPONENT(BrakeButton, engine::Component)

public:
    engine::Ref<engine::Transform> brakeSpritePivot;

    void OnPress(bool isPressed);
};

// Lights the brake lights without braking.
class BrakeButtonForLight : public engine::Component {
    KESTREL_COMPONENT(BrakeButtonForLight, engine::Component)

public:
    void OnPress(bool isPressed);
};

// Handbrake; it also starts drift mode (drift friction on the wheels), which a release ends unless
// the car is still drifting or a DRIFT-X challenge keeps it.
class HandBrakeButton : public engine::Component {
    KESTREL_COMPONENT(HandBrakeButton, engine::Component)

public:
    engine::Ref<engine::Transform> handBrakeSpritePivot;

    void OnPress(bool isPressed);
};

class RepairButton : public engine::Component {
    KESTREL_COMPONENT(RepairButton, engine::Component)

public:
    void OnClick();
};

// Turns a pedal or lever sprite to the given angle about one axis in 0.1 s (ease in, quadratic).
// axis 0 is x, 2 is z; local or world rotation.
void TurnControlSprite(engine::Transform* sprite, int axis, float degrees, bool local);
