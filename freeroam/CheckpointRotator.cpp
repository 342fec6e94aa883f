/*
 * Keeps a checkpoint marker upright and turned with the gameplay camera, and lets callers colour
 * and pulse it. Awake takes the camera's transform once and Update follows it; colour goes through
 * the mesh renderer's material, the pulse through the tweens on panelObject. A reference that is
 * not set turns the step needing it into a no-op.
 */
#include "freeroam/CheckpointRotator.h"

#include "core/TheManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/widgets/Tweener.h"

KESTREL_REGISTER(CheckpointRotator) {
    KESTREL_FIELDS(CheckpointRotator, ct, mainSprite, panelObject);
    KESTREL_METHODS(CheckpointRotator, SetColor, GetColor, Pulse);
}
KESTREL_REGISTER(CheckPointKeeper) {
    KESTREL_FIELDS(CheckPointKeeper, checkpoints);
}

void CheckpointRotator::Awake() {
    // Update does not look for the camera again: with none at this point, ct stays as it was.
    if (engine::Camera* cam = TheManager::mainGamePlayCam.Get()) ct = cam->transform();
}

void CheckpointRotator::Update() {
    const engine::Transform* camera = ct.Get();
    if (!camera) return;
    // Pitch and roll stay 0, so camera angles of (20, 135, 0) give the marker (0, 135, 0).
    transform()->SetRotation(engine::QuatOps::Euler(0.0f, camera->GetEulerAngles().y, 0.0f));
}

void CheckpointRotator::SetColor(engine::Color color) {
    engine::MeshRenderer* renderer = mainSprite.Get();
    if (!renderer) return;
    if (const auto material = renderer->GetMaterial()) material->color = color;
}

engine::Color CheckpointRotator::GetColor() const {
    const engine::MeshRenderer* renderer = mainSprite.Get();
    const auto material = renderer ? renderer->GetSharedMaterial() : nullptr;
    return material ? material->color : engine::Color(0.0f);
}

void CheckpointRotator::Pulse() {
    engine::SceneObject* panel = panelObject.Get();
    if (!panel) return;
    // The marker's pulse is whichever of the two tweens it carries.
    if (panel->GetComponent<widgets::TweenAlpha>()) TheManager::AlphaTweener(panel);
    if (panel->GetComponent<widgets::TweenScale>()) TheManager::ScaleTweener(panel);
}
