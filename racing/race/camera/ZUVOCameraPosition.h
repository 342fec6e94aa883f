#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Transform;
}

// A view anchor of a car: one child object per camera view. A chase or side view (non-zero distance)
// pivots over the car without its pitch and roll; a mounted view (no distance, no side offset) stays
// fixed to the car.
class ZUVOCameraPosition : public engine::Component {
    KESTREL_COMPONENT(ZUVOCameraPosition, engine::Component)

public:
    float height = 0.0f;           // m above the target
    float heightDamping = 0.0f;    // 1/s
    float rotationDamping = 0.0f;  // 1/s
    float distance = 0.0f;         // m behind the target
    int fieldOfView = 50;          // degrees
    engine::Vec3 originalPos{0.0f};
    engine::Ref<engine::Transform> rootTransform, myTransform;
    int minFieldOfView = 55, maxFieldOfView = 72;  // degrees at rest and at speed
    float fieldOfViewChangeSpeedMultiplier = 1.0f;
    engine::Vec3 distanceSides{0.0f};  // m, offset of a side view in the target's frame
    float sidesDamping = 0.0f;         // 1/s
    bool getRotationFromWaypoints = false;

    float GetHeight() const { return height; }
    void SetHeight(float v) { height = v; }
    float GetHeightDamping() const { return heightDamping; }
    void SetHeightDamping(float v) { heightDamping = v; }
    float GetRotationDamping() const { return rotationDamping; }
    void SetRotationDamping(float v) { rotationDamping = v; }
    float GetDistance() const { return distance; }
    void SetDistance(float v) { distance = v; }

    void Awake() override;
    void Update() override;
};
