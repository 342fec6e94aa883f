#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

// The menu orbit camera, on the camera pivot at the shown car: horizontal drags turn the pivot about
// the vertical axis without limit, vertical drags tilt it within 3 degrees above to 50 degrees below
// the horizon, and the rotation closes 10 % of the remaining turn each frame. Touch positions are in
// the interface camera's world units; angles in degrees.
class CameraRotateAroundObject : public engine::Component {
    KESTREL_COMPONENT(CameraRotateAroundObject, engine::Component)
public:
    float xStarted = 0.0f, yStarted = 0.0f;
    float xCurrent = 0.0f, yCurrent = 0.0f;
    float xDifference = 0.0f, yDifference = 0.0f;
    float xStartedPivot = 0.0f, yStartedPivot = 0.0f;  // pitch and yaw when the drag started
    bool touched = false;
    float xStop = 0.0f;
    engine::Vec3 rotateTo{0.0f};
    // The orbit runs only while one of these is active (the menus in which the car may be turned).
    engine::Ref<engine::SceneObject> b, bi;
    // Set by menus that tween the pivot to a fixed pose; the orbit waits for the next press.
    bool reset = false;

    static constexpr float kYawPerUnit = 50.0f;     // degrees per world unit of horizontal drag
    static constexpr float kPitchPerUnit = -30.0f;  // degrees per world unit of vertical drag
    static constexpr float kFollow = 0.1f;          // share of the remaining turn closed per frame

    // A press on the touch area (pressed true) starts a drag; a release ends it.
    void Press(bool pressed);
    void Start() override;
    void Update() override;
    // Keeps the pitch in its band, snapping just inside the limit it passed.
    void PitchLimit();
};

// On the orbit's touch area: tells the pivot when a drag starts and ends.
class CameraRotateButton : public engine::Component {
    KESTREL_COMPONENT(CameraRotateButton, engine::Component)
public:
    engine::Ref<CameraRotateAroundObject> pivot;
    void OnPress(bool pressed);
};
