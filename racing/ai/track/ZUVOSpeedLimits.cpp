/*
 * Registers the crest-radius component and draws its cube in the editing view.
 */
#include "racing/ai/track/ZUVOSpeedLimits.h"

#include "platform/engine/SceneObject.h"
#include "racing/ai/track/EditorView.h"

KESTREL_REGISTER(ZUVOSpeedLimits) {
    KESTREL_FIELDS(ZUVOSpeedLimits, hillRadius, myWP, totalWP);
    KESTREL_METHODS(ZUVOSpeedLimits, getHillRadius, OnDrawGizmosSelected);
}

void ZUVOSpeedLimits::OnDrawGizmosSelected() const {
    const engine::Transform* parent = transform()->Parent();
    // The parent is tested first because a point at the scene root has none; such a point still
    // gets its cube.
    if (parent && parent->gameObject()->GetName() == "TrackCenter") return;
    EditorView::DrawCube(transform()->GetPosition(), 1.0f, engine::Color(1.0f, 0.0f, 1.0f, 1.0f));
}
