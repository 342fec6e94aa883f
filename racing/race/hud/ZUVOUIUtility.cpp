#include "racing/race/hud/ZUVOUIUtility.h"

#include <algorithm>

#include "platform/engine/Transform.h"

void ZUVOUIUtility::UpdateRotation(engine::Transform* transform, float current, float total, float stopAngle,
                                   float topAngle) {
    UpdateRotation(transform, current, total, stopAngle, topAngle, Axis::zAxis);
}

void ZUVOUIUtility::UpdateRotation(engine::Transform* transform, float current, float total, float stopAngle,
                                   float topAngle, Axis axis) {
    // A full scale of 0 or less has no share to show; the needle stays where it is.
    if (!transform || !(total > 0.0f)) return;
    const float share = std::clamp(current / total, 0.0f, 1.0f);
    const float angle = stopAngle + (topAngle - stopAngle) * share;
    engine::Vec3 e = transform->GetLocalEulerAngles();
    (axis == Axis::yAxis ? e.y : axis == Axis::xAxis ? e.x : e.z) = angle;
    transform->SetLocalEulerAngles(e);
}
