/*
 * Keeps a view anchor with a non-zero distance straight above the car's root in world axes, so
 * pitch and roll do not swing it.
 */
#include "racing/race/camera/ZUVOCameraPosition.h"

#include "platform/engine/SceneObject.h"

using C = ZUVOCameraPosition;

KESTREL_REGISTER(ZUVOCameraPosition) {
    KESTREL_FIELDS(C, height, heightDamping, rotationDamping, distance, fieldOfView, originalPos,
                   minFieldOfView, maxFieldOfView);
    KESTREL_FIELDS(C, fieldOfViewChangeSpeedMultiplier, distanceSides, sidesDamping,
                   getRotationFromWaypoints);
}

void ZUVOCameraPosition::Awake() {
    // Must be read before Update first moves the anchor: with the root at y = 3 and a stored
    // height of 1.5, Update places it at 4.5.
    originalPos = transform()->GetLocalPosition();
    rootTransform = engine::Ref<engine::Transform>(transform()->Root());
    myTransform = engine::Ref<engine::Transform>(transform());
}

void ZUVOCameraPosition::Update() {
    if (distance == 0.0f || !rootTransform) return;
    const engine::Vec3 root = rootTransform->GetPosition();
    transform()->SetPosition(engine::Vec3(root.x, root.y + originalPos.y, root.z));
}
