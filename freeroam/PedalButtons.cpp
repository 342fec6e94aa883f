/*
 * Turns presses on the pedals into car inputs, light changes and short sprite rotations. The gas
 * pedal stores a ramp direction on a press and writes the throttle from its per-frame update,
 * while the brake and handbrake write their inputs at once. The handlers look the car up again
 * through TheManager each time, so a missing car skips the input but not the sprite. The handbrake
 * shares the drift mode flag with the drift scoring, which clears it when a drift outlasts the
 * lever.
 */
#include "freeroam/PedalButtons.h"

#include "core/TheManager.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/vehicle/CarController.h"

using engine::Mathf;

KESTREL_REGISTER(GasButton) {
    KESTREL_FIELDS(GasButton, gasSpritePivot, input, direction);
    KESTREL_METHODS(GasButton, OnPress, Pressed);
}
KESTREL_REGISTER(BrakeButton) {
    KESTREL_FIELDS(BrakeButton, brakeSpritePivot);
    KESTREL_METHODS(BrakeButton, OnPress);
}
KESTREL_REGISTER(BrakeButtonForLight) {
    KESTREL_METHODS(BrakeButtonForLight, OnPress);
}
KESTREL_REGISTER(HandBrakeButton) {
    KESTREL_FIELDS(HandBrakeButton, handBrakeSpritePivot);
    KESTREL_METHODS(HandBrakeButton, OnPress);
}
KESTREL_REGISTER(RepairButton) {
    KESTREL_METHODS(RepairButton, OnClick);
}

void TurnControlSprite(engine::Transform* sprite, int axis, float degrees, bool local) {
    if (!sprite) return;
    // Starting from the current angles and replacing one keeps the other two axes as they are.
    engine::Vec3 euler = local ? sprite->GetLocalEulerAngles() : sprite->GetEulerAngles();
    euler[axis] = degrees;
    tween::TweenArgs args;
    args.time = 0.1f;
    args.ease = tween::EaseType::EaseInQuad;
    args.isLocal = local;
    tween::Tween::RotateTo(sprite->gameObject(), euler, args);
}

// ---- Gas ------------------------------------------------------------------------------------------

void GasButton::Awake() {
    pressed = false;
}

void GasButton::OnPress(bool isPressed) {
    direction = isPressed ? kPressRate : kReleaseRate;
    TurnControlSprite(gasSpritePivot.Get(), 0, isPressed ? 40.0f : 0.0f, true);
    pressed = isPressed;
}

void GasButton::Update() {
    // The direction stays non-zero after the ramp has reached its end, so the clamp is what holds
    // the throttle within 0 to 1. With a 0.02 s frame, a held pedal gains 0.16 and a released one
    // loses 0.2.
    input = Mathf::Clamp01(input + engine::Time::DeltaTime() * direction);
    Pressed();
}

void GasButton::Pressed() {
    if (vehicle::CarController* car = TheManager::vpk_controller.Get()) car->throttleInput = input;
    // This repeats each frame while the pedal is held, so flares lit by a brake press go out again
    // at the next update.
    if (pressed && TheManager::vpk_controller) TheManager::SetActiveLensFlares(false);
}

// ---- Brake and brake lights -------------------------------------------------------------------------

void BrakeButton::OnPress(bool isPressed) {
    if (vehicle::CarController* car = TheManager::vpk_controller.Get())
        car->brakeInput = isPressed ? 1.0f : 0.0f;
    // A release returns to the shared default emission, not to zero.
    TheManager::SetBrakeMaterial(isPressed ? 1.0f : TheManager::brakeLightsOnDefaultEmmision);
    if (TheManager::vpk_controller) TheManager::SetActiveLensFlares(isPressed);
    TurnControlSprite(brakeSpritePivot.Get(), 0, isPressed ? 40.0f : 0.0f, true);
}

void BrakeButtonForLight::OnPress(bool isPressed) {
    TheManager::SetBrakeMaterial(isPressed ? 0.7f : 0.0f);
    if (TheManager::vpk_controller) TheManager::SetActiveLensFlares(isPressed);
}

// ---- Handbrake --------------------------------------------------------------------------------------

void HandBrakeButton::OnPress(bool isPressed) {
    vehicle::CarController* car = TheManager::vpk_controller.Get();
    if (isPressed) {
        // During a challenge the lever leaves drift mode and wheel friction alone and changes just
        // the handbrake input below.
        if (!TheManager::driftExtremeMode) {
            TheManager::driftMode = true;
            if (car) car->ApplyWheelFriction(true);
        }
    } else if (!TheManager::driftExtremeMode && !(car && car->driftingNow)) {
        // A release in mid-drift keeps drift mode; the drift's end clears it (MenuController).
        TheManager::driftMode = false;
        if (car) car->ApplyWheelFriction(false);
    }
    if (car) car->handbrakeInput = isPressed ? 1.0f : 0.0f;
    TurnControlSprite(handBrakeSpritePivot.Get(), 2, isPressed ? -30.0f : 0.0f, false);
}

// ---- Repair -----------------------------------------------------------------------------------------

void RepairButton::OnClick() {
    TheManager::RepairCarBody();
}
