#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Transform;
}

// The three on-screen steering methods; MenuController shows one of them by the career's controller
// type and writes their sensitivities. Each writes the steering input of the player car's controller
// every frame while it is shown.

// A left or right arrow. Both arrows share the two ramped sides; the steering is right minus left, so
// holding both steers straight.
class ArrowsControlButton : public engine::Component {
    KESTREL_COMPONENT(ArrowsControlButton, engine::Component)

public:
    bool right = false, left = false;  // which side this arrow serves
    float gravity = 5.0f;              // fall of its side per second while released
    bool rpressing = false, lpressing = false;

    static inline float sensitivity = 0.0f;                   // rise per second while held: (s x 1.5 + 1) x 2
    static inline float rightInput = 0.0f, leftInput = 0.0f;  // 0..1

    void OnPress(bool isPressed);
    void Update() override;

    // One frame of a side's ramp: up at the class-wide sensitivity while held, down at gravity when not.
    static void Ramp(float& side, bool held, float dt, float gravity);
    // The car's steering from the two sides.
    static void ApplySides();
};

// Tilt steering from the accelerometer's x.
class AccelerometerInputSetter : public engine::Component {
    KESTREL_COMPONENT(AccelerometerInputSetter, engine::Component)

public:
    static inline float sensitivity = 0.0f;  // s x 1.5 + 0.8

    void Update() override;
};

// An on-screen steering wheel turned by a finger around its centre; released, it returns to the
// centre by wheelFreeSpeed degrees a frame.
class SteeringWheel : public engine::Component {
    KESTREL_COMPONENT(SteeringWheel, engine::Component)

public:
    float maxAngle = 500.0f;            // degrees of full lock
    float wheelFreeSpeed = 10.0f;       // degrees a frame back towards the centre
    float centerDeadZoneRadius = 5.0f;  // screen pixels around the centre that do not turn it
    bool Interactable = true;
    float wheelAngle = 0.0f, wheelTempAngle = 0.0f, wheelNewAngle = 0.0f;  // degrees
    bool isHold = false;
    engine::Vec2 wheelCenter{0.0f}, touchPos{0.0f};  // screen pixels
    engine::Ref<engine::Transform> wheelRect;

    // round(wheelAngle / maxAngle x 100) / 100, halves to even: steps of 0.01.
    float GetInput() const;
    int GetAngle() const;
    bool isPressed() const { return isHold; }

    void OnPress(bool isPressed);
    void OnDrag(engine::Vec2 delta);
    void OnDragEnd();
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    float TouchAngle() const;  // unsigned angle between screen up and the touch, 0..180
};
