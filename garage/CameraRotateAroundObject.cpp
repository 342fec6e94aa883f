/*
 * Turns the menu camera pivot as the player drags. CameraRotateButton forwards presses to Press,
 * which records the touch point and the pivot's angles at that moment; Update then derives a
 * target from the distance dragged since and moves the rotation a share of the way there each
 * frame. Because the target is kept after a release, the turn eases out instead of stopping dead.
 * A menu that sets reset halts this until the next press.
 */
#include "garage/CameraRotateAroundObject.h"

#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetSystem.h"

using engine::QuatOps;
using engine::Vec3;

KESTREL_REGISTER(CameraRotateAroundObject) {
    KESTREL_FIELDS(CameraRotateAroundObject, xStarted, yStarted, xCurrent, yCurrent, xDifference, yDifference,
                   xStartedPivot, yStartedPivot, touched, xStop, rotateTo, b, bi, reset);
    KESTREL_METHODS(CameraRotateAroundObject, Press, PitchLimit);
}

void CameraRotateAroundObject::Press(bool pressed) {
    if (pressed) {
        const Vec3 touch = widgets::WidgetSystem::LastTouchWorldPosition();
        xStarted = touch.x;
        yStarted = touch.y;
        const Vec3 e = transform()->GetLocalEulerAngles();
        xStartedPivot = e.x;
        yStartedPivot = e.y;
        reset = false;
    }
    touched = pressed;
}

void CameraRotateAroundObject::Start() {
    const Vec3 e = transform()->GetLocalEulerAngles();
    xStartedPivot = e.x;
    yStartedPivot = e.y;
}

void CameraRotateAroundObject::Update() {
    if (reset) return;
    const bool gateOpen = (b && b->ActiveInHierarchy()) || (bi && bi->ActiveInHierarchy());
    if (!gateOpen) return;
    if (touched) {
        const Vec3 touch = widgets::WidgetSystem::LastTouchWorldPosition();
        xCurrent = touch.x;
        yCurrent = touch.y;
    }
    PitchLimit();
    xDifference = xCurrent - xStarted;
    yDifference = yCurrent - yStarted;
    rotateTo.y = yStartedPivot + xDifference * kYawPerUnit;
    rotateTo.x = xStartedPivot + yDifference * kPitchPerUnit;
    rotateTo.z = 0.0f;
    engine::Transform& t = *transform();
    t.SetLocalRotation(QuatOps::Lerp(t.GetLocalRotation(), QuatOps::Euler(rotateTo), kFollow));
    PitchLimit();
}

void CameraRotateAroundObject::PitchLimit() {
    engine::Transform& t = *transform();
    const Vec3 e = t.GetLocalEulerAngles();
    const float p = e.x;
    if (p <= 50.0f || p >= 357.0f) return;
    if (p > 150.0f) xStop = 357.1f;
    if (p < 150.0f) xStop = 49.9f;
    t.SetLocalEulerAngles(Vec3(xStop, e.y, e.z));
    // Restarting the vertical drag here makes yDifference zero at the limit, so dragging back
    // responds at once. A pitch of 52 is set to 49.9, which becomes the new base; otherwise the
    // overshoot would have to be dragged back first.
    yStarted = yCurrent;
    xStartedPivot = t.GetLocalEulerAngles().x;
}

KESTREL_REGISTER(CameraRotateButton) {
    KESTREL_FIELDS(CameraRotateButton, pivot);
    KESTREL_METHODS(CameraRotateButton, OnPress);
}

void CameraRotateButton::OnPress(bool pressed) {
    if (pivot) pivot->Press(pressed);
}
