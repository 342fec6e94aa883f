/*
 * Turns arrow presses, device tilt or a finger on a wheel into one number, the steerInput of the
 * car controller held by TheManager, and drops it when there is none. Press and drag events store
 * state; the Update methods do the steering. The two arrows meet in shared static sides, so each
 * ramps its own side and writes the difference of both. The wheel adds finger movement to an angle
 * while held and returns it to zero after release.
 */
#include "freeroam/SteeringControls.h"

#include <cmath>

#include "core/TheManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/WidgetSystem.h"

using engine::Mathf;
using engine::Vec2;

KESTREL_REGISTER(ArrowsControlButton) {
    KESTREL_FIELDS(ArrowsControlButton, right, left, gravity, rpressing, lpressing);
    KESTREL_METHODS(ArrowsControlButton, OnPress);
}
KESTREL_REGISTER(AccelerometerInputSetter) {}
KESTREL_REGISTER(SteeringWheel) {
    KESTREL_FIELDS(SteeringWheel, maxAngle, wheelFreeSpeed, centerDeadZoneRadius, Interactable, wheelAngle,
                   isHold, wheelCenter);
    KESTREL_METHODS(SteeringWheel, OnPress, OnDrag, OnDragEnd, GetInput, GetAngle);
}

namespace {
void SetSteering(float input) {
    if (vehicle::CarController* car = TheManager::vpk_controller.Get()) car->steerInput = input;
}
}  // namespace

// ---- Arrows -----------------------------------------------------------------------------------------

void ArrowsControlButton::OnPress(bool isPressed) {
    if (right) rpressing = isPressed;
    if (left) lpressing = isPressed;
}

void ArrowsControlButton::Update() {
    const float dt = engine::Time::DeltaTime();
    if (right) Ramp(rightInput, rpressing, dt, gravity);
    if (left) Ramp(leftInput, lpressing, dt, gravity);
    ApplySides();
}

void ArrowsControlButton::Ramp(float& side, bool held, float dt, float gravity) {
    // With sensitivity 2, a 0.02 s frame lifts a held side by 0.04, full after 25 frames; with
    // gravity 5 a released one falls by 0.1. The clamp keeps it in 0..1.
    side = Mathf::Clamp01(side + (held ? dt * sensitivity : -dt * gravity));
}

void ArrowsControlButton::ApplySides() {
    SetSteering(rightInput - leftInput);
}

// ---- Tilt -------------------------------------------------------------------------------------------

void AccelerometerInputSetter::Update() {
    SetSteering(sensitivity * engine::Input::Acceleration().x);
}

// ---- Steering wheel ---------------------------------------------------------------------------------

void SteeringWheel::Awake() {
    wheelRect = transform();
}

// The centre is taken once, in the start step: at creation the interface root may not have laid the
// screen out yet (the wheel is created when the in-game controller shows it).
void SteeringWheel::Start() {
    wheelCenter = widgets::WidgetSystem::WorldToScreenPoint(transform()->GetPosition());
}

float SteeringWheel::TouchAngle() const {
    return engine::VecOps::Angle(Vec2(0.0f, 1.0f), touchPos - wheelCenter);
}

void SteeringWheel::OnPress(bool isPressed) {
    if (!isPressed) return;  // the hold ends with the drag end every touch sends
    isHold = true;
    touchPos = widgets::WidgetSystem::LastTouchPosition();
    // The baseline for the next update, so the wheel turns by finger movement and does not jump to
    // where it was touched.
    wheelTempAngle = TouchAngle();
}

void SteeringWheel::OnDrag(Vec2 /*delta*/) {
    touchPos = widgets::WidgetSystem::LastTouchPosition();
}

void SteeringWheel::OnDragEnd() {
    isHold = false;
}

float SteeringWheel::GetInput() const {
    // Update clamps wheelAngle to maxAngle either way, so the result stays in -1..1: 123 of 500
    // degrees gives 24.6, then 25, then 0.25. maxAngle must not be zero.
    return static_cast<float>(Mathf::RoundToInt(wheelAngle / maxAngle * 100.0f)) / 100.0f;
}

int SteeringWheel::GetAngle() const {
    return Mathf::FloorToInt(wheelAngle);
}

void SteeringWheel::Update() {
    // Sent before the angle moves, so the car gets the angle left by the previous frame.
    SetSteering(GetInput());
    if (isHold) {
        if (Interactable) {
            wheelNewAngle = TouchAngle();
            if (glm::length(touchPos - wheelCenter) > centerDeadZoneRadius) {
                const float delta = wheelNewAngle - wheelTempAngle;
                // Clockwise finger motion turns right on both halves of the wheel.
                if (touchPos.x <= wheelCenter.x) {
                    // The touch angle is unsigned and shrinks on this half as the finger goes
                    // clockwise: 90 to 80 gives delta -10 and turns the wheel by +10. On the other
                    // half, 90 to 100 does the same.
                    wheelAngle -= delta;
                } else {
                    wheelAngle += delta;
                }
            }
            wheelAngle = Mathf::Clamp(wheelAngle, -maxAngle, maxAngle);
            // Updated inside the dead zone too, so movement made there is dropped and does not
            // arrive as one jump when the finger leaves it.
            wheelTempAngle = wheelNewAngle;
        }
    } else if (!Mathf::Approximately(wheelAngle, 0.0f)) {
        // Less than one step from the centre it snaps to zero, or it would swing past and back:
        // 25, 15, 5, 0.
        if (std::fabs(wheelAngle) < wheelFreeSpeed) {
            wheelAngle = 0.0f;
            return;  // the drawn wheel catches up on the next frame
        }
        wheelAngle -= Mathf::Sign(wheelAngle) * wheelFreeSpeed;
    }
    if (engine::Transform* rect = wheelRect.Get())
        rect->SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, -wheelAngle));
}
