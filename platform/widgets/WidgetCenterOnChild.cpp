/*
 * Scrolls a view so that a chosen child lands in its middle and, separately, places children in a
 * grid. Recenter picks the nearest active child and hands it to Centre, which CenterOn and
 * CenterOnNow also use. Centre turns the child's offset into a new panel position, sends the view
 * there and then reports a changed child. The drag hook is set in OnEnable and dropped in
 * OnDisable or OnDestroy.
 */
#include "platform/widgets/WidgetCenterOnChild.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetPanel.h"
#include "platform/widgets/WidgetScrollView.h"

namespace widgets {

using namespace engine;

KESTREL_REGISTER(WidgetCenterOnChild) {
    KESTREL_FIELDS(WidgetCenterOnChild, springStrength, onCenter);
    KESTREL_METHODS(WidgetCenterOnChild, Recenter);
}

WidgetScrollView* WidgetCenterOnChild::ScrollView() const {
    for (Transform* t = transform(); t; t = t->Parent()) {
        if (auto* s = t->gameObject()->GetComponent<WidgetScrollView>()) return s;
    }
    return nullptr;
}

void WidgetCenterOnChild::OnEnable() {
    // Drops an earlier hook first, so a repeated enable can't leave two handlers on the view.
    Unhook();
    if (WidgetScrollView* s = ScrollView()) {
        hooked_ = Ref<WidgetScrollView>(s);
        Ref<WidgetCenterOnChild> self(this);
        // The handler looks the component up through a reference and checks it, because the view
        // may outlive the component or finish a drag while it is inactive.
        hookId_ = s->onDragFinished.Add([self] {
            if (WidgetCenterOnChild* c = self.Get(); c && c->IsActiveAndEnabled()) c->Recenter();
        });
    }
    Recenter();
}

void WidgetCenterOnChild::OnDisable() {
    Unhook();
}
void WidgetCenterOnChild::OnDestroy() {
    Unhook();
}

void WidgetCenterOnChild::Unhook() {
    if (WidgetScrollView* s = hooked_.Get()) s->onDragFinished.Remove(hookId_);
    hooked_.Reset();
    hookId_ = 0;
}

void WidgetCenterOnChild::Recenter() {
    WidgetScrollView* view = ScrollView();
    WidgetPanel* panel = view ? view->Panel() : nullptr;
    if (!panel) return;
    const Rect clip = panel->ClipRect();
    const Vec3 centre = panel->transform()->TransformPoint(Vec3(clip.Center(), 0.0f));
    Transform* best = nullptr;
    float bestDistance = 1e30f;
    for (Transform* child : transform()->Children()) {
        if (!child->gameObject()->ActiveInHierarchy()) continue;
        const float d = glm::length(Vec2(child->GetPosition() - centre));
        // Strictly less, so of two equally near children the earlier one wins. Distances are in
        // world space and ignore depth.
        if (d < bestDistance) {
            bestDistance = d;
            best = child;
        }
    }
    if (best) Centre(best, false);
}

void WidgetCenterOnChild::CenterOn(Transform* target) {
    Centre(target, false);
}
void WidgetCenterOnChild::CenterOnNow(Transform* target) {
    Centre(target, true);
}

void WidgetCenterOnChild::Centre(Transform* target, bool instant) {
    WidgetScrollView* view = ScrollView();
    WidgetPanel* panel = view ? view->Panel() : nullptr;
    if (!target || !panel) return;
    Transform* pt = panel->transform();
    const Rect clip = panel->ClipRect();
    // Where the target sits against the view's centre, in the panel's space, then in its parent's.
    const Vec3 offset = pt->InverseTransformPoint(target->GetPosition()) - Vec3(clip.Center(), 0.0f);
    const Vec3 s = pt->GetLocalScale();
    // The panel moves opposite to the offset, scaled because its position is measured in its
    // parent's units: an item 150 right of the centre in a panel scaled by 2 gives a move of -300.
    Vec3 move{-offset.x * s.x, -offset.y * s.y, 0.0f};
    if (view->movement == ScrollMovement::Horizontal) move.y = 0.0f;
    if (view->movement == ScrollMovement::Vertical) move.x = 0.0f;
    const Vec3 destination = pt->GetLocalPosition() + move;
    if (instant) {
        view->MoveTo(destination);
        view->currentMomentum = Vec3(0.0f);
    } else {
        view->SpringTo(destination, springStrength);
    }
    SceneObject* previous = centered_.Get();
    // Stored before the callbacks, so a handler that asks for CenteredObject gets the new child.
    centered_ = Ref<SceneObject>(target->gameObject());
    if (previous != target->gameObject()) {
        EventDelegate::ExecuteAll(onCenter);
        onCentered.Invoke(target->gameObject());
    }
}

KESTREL_REGISTER(WidgetGrid) {
    KESTREL_FIELDS(WidgetGrid, arrangement, cellWidth, cellHeight, maxPerLine, hideInactive, sortByName,
                   repositionNow);
    KESTREL_METHODS(WidgetGrid, Reposition);
}

void WidgetGrid::Start() {
    Reposition();
}

void WidgetGrid::Update() {
    if (repositionNow) {
        repositionNow = false;
        Reposition();
    }
}

void WidgetGrid::Reposition() {
    std::vector<Transform*> items;
    for (Transform* c : transform()->Children()) {
        // Tests the child's own flag, not its ancestors', so a grid under an inactive parent can
        // still be laid out. Skipped children leave no gap.
        if (!hideInactive || c->gameObject()->ActiveSelf()) items.push_back(c);
    }
    if (sortByName) {
        // Stable, so children of the same name keep their order in the hierarchy.
        std::stable_sort(items.begin(), items.end(), [](const Transform* a, const Transform* b) {
            return a->gameObject()->GetName() < b->gameObject()->GetName();
        });
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const int index = static_cast<int>(i);
        // With maxPerLine 3, index 4 gives along 1 and across 1, so a horizontal grid of 200-unit
        // cells puts it at (200, -200). Depth is kept.
        const int along = maxPerLine > 0 ? index % maxPerLine : index;
        const int across = maxPerLine > 0 ? index / maxPerLine : 0;
        Vec3 p = items[i]->GetLocalPosition();
        if (arrangement == GridArrangement::Horizontal) {
            p.x = cellWidth * static_cast<float>(along);
            p.y = -cellHeight * static_cast<float>(across);
        } else {
            p.x = cellWidth * static_cast<float>(across);
            p.y = -cellHeight * static_cast<float>(along);
        }
        items[i]->SetLocalPosition(p);
    }
}

}  // namespace widgets
