/*
 * Turns anchors, pivot and sizeDelta into a rectangle and keeps the object's transform in step
 * with them. Sizes are worked out on each call by walking up through the parents' rectangles. The
 * private fields remember the last anchored position and the local position it produced, which
 * lets Refresh tell a moved transform from a changed parent.
 */
#include "platform/engine/ui/RectTransform.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/ui/Canvas.h"

namespace ui {

using namespace engine;

KESTREL_REGISTER(RectTransform) {
    KESTREL_FIELDS(RectTransform, anchorMin, anchorMax, pivot, sizeDelta);
    // Scene data fills a holding field under this name, and Awake applies it, because the position
    // depends on the parent's rectangle.
    t.Field("anchoredPosition", &RectTransform::anchoredPositionOnLoad);
    KESTREL_METHODS(RectTransform, GetAnchoredPosition, SetAnchoredPosition);
}

RectTransform* RectTransform::ParentRectTransform() const {
    const Transform* p = transform()->Parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    return Canvas::Of(*transform());
}

// Without a parent rectangle this is empty at the origin, which ends the walk up and leaves
// sizeDelta as the whole size.
Rect RectTransform::ParentRect() const {
    if (const RectTransform* p = ParentRectTransform()) return p->GetRect();
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

// In a parent 400 wide, anchors 0 to 1 with a sizeDelta of -20 give a width of 380, and a pivot of
// 0.5 puts the left edge at -190.
Rect RectTransform::GetRect() const {
    const Rect pr = ParentRect();
    const Vec2 size = pr.Size() * (anchorMax - anchorMin) + sizeDelta;
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Vec2 RectTransform::AnchorReference() const {
    const Rect pr = ParentRect();
    const Vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return pr.Min() + pr.Size() * anchor;
}

Vec2 RectTransform::GetAnchoredPosition() const {
    return Vec2(transform()->GetLocalPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    const Vec2 p = AnchorReference() + position;
    const Vec3 old = transform()->GetLocalPosition();
    transform()->SetLocalPosition({p.x, p.y, old.z});
    anchored_ = position;
    lastLocal_ = p;
    tracked_ = true;
}

// A transform that moved since the last call wins: its position becomes the new anchored one.
// Otherwise the anchored position is applied to the current reference. If a centred parent grows
// from 400 to 600, a child anchored at its right edge with -50 moves from 150 to 250.
void RectTransform::Refresh() {
    const Vec3 local = transform()->GetLocalPosition();
    if (!tracked_ || Vec2(local) != lastLocal_) {
        anchored_ = Vec2(local) - AnchorReference();
        lastLocal_ = Vec2(local);
        tracked_ = true;
        return;
    }
    const Vec2 p = AnchorReference() + anchored_;
    if (p != lastLocal_) {
        transform()->SetLocalPosition({p.x, p.y, local.z});
        lastLocal_ = p;
    }
}

// Solves GetRect's size formula for sizeDelta: 150 wide in a parent of 400 with anchors 0.25 to
// 0.75 needs 150 - 200 = -50.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect pr = ParentRect();
    const int a = axis == 0 ? 0 : 1;
    sizeDelta[a] = size - pr.Size()[a] * (anchorMax[a] - anchorMin[a]);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetRect();
    const Transform* t = transform();
    return {t->TransformPoint({r.x, r.y, 0.0f}), t->TransformPoint({r.x, r.YMax(), 0.0f}),
            t->TransformPoint({r.XMax(), r.YMax(), 0.0f}), t->TransformPoint({r.XMax(), r.y, 0.0f})};
}

void RectTransform::Awake() {
    if (anchoredPositionOnLoad.set)
        SetAnchoredPosition(anchoredPositionOnLoad.value);
    else
        Refresh();
}

// The point comes out relative to the pivot, as GetRect is, so the two compare directly. On false,
// localPoint is left untouched.
bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                              const void*, Vec2& localPoint) {
    if (!rect.GetCanvas()) return false;
    // A canvas's world space is the screen's pixels.
    const Mat4 inv = rect.transform()->WorldToLocalMatrix();
    const Vec4 p = inv * Vec4(screenPoint, 0.0f, 1.0f);
    localPoint = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint) {
    Vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, nullptr, local) &&
           rect.GetRect().Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(Vec3 world) {
    return {world.x, world.y};
}

}  // namespace ui
