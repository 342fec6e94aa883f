/*
 * Computes how large a canvas is on the current screen and keeps its root object fitted to it.
 * ScaleFactor turns the scaling mode into one factor, and UpdateRoot applies that factor to the
 * root's rectangle, position and scale. Of finds the outermost canvas above a transform.
 * UpdateRoot and All both use it on the parent to tell top canvases from nested ones, which are
 * neither fitted nor listed.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/ServedList.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/ui/RectTransform.h"

namespace ui {

using namespace engine;

namespace {
// Allocated and never freed, so the list still exists while other statics are destroyed at exit.
ServedList<Canvas>& gCanvases = *new ServedList<Canvas>();
}  // namespace

KESTREL_REGISTER(Canvas) {
    KESTREL_FIELDS(Canvas, sortingOrder, scaleMode, scaleFactor, referenceResolution, matchWidthOrHeight,
                   screenMatchMode);
}

KESTREL_REGISTER(CanvasGroup) {
    KESTREL_FIELDS(CanvasGroup, alpha, interactable, blocksRaycasts);
}

KESTREL_REGISTER(RectMask2D) {}

float Canvas::ScaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(scaleFactor, 1e-4f);
    const Vec2 screen = Canvas2D::ScreenSize();
    // Mixing the logarithms treats doubling and halving evenly. A 1600x600 screen with an 800x600
    // reference gives lw = 1 and lh = 0: Expand returns 1, Shrink 2, and a match of 0.5 about
    // 1.41.
    const float lw = std::log2(screen.x / std::max(referenceResolution.x, 1.0f));
    const float lh = std::log2(screen.y / std::max(referenceResolution.y, 1.0f));
    if (screenMatchMode == CanvasScreenMatchMode::Expand) return std::pow(2.0f, std::min(lw, lh));
    if (screenMatchMode == CanvasScreenMatchMode::Shrink) return std::pow(2.0f, std::max(lw, lh));
    return std::pow(2.0f, lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    UpdateRoot();
}

void Canvas::UpdateRoot() {
    // Only the top canvas fits the screen; nested canvases are laid out as any child.
    if (transform()->Parent() && Of(*transform()->Parent())) return;
    const Vec2 screen = Canvas2D::ScreenSize();
    const float s = ScaleFactor();
    auto* rt = GetComponent<RectTransform>();
    if (rt) {
        // With equal anchors the size is sizeDelta alone. At 1600x1200 and a scale of 2 it becomes
        // 800x600, which the scale below brings back to the full screen.
        rt->anchorMin = rt->anchorMax = Vec2(0.0f);
        rt->pivot = Vec2(0.5f);
        rt->sizeDelta = screen / s;
    }
    Transform* t = transform();
    if (t->GetPosition() != Vec3(screen * 0.5f, 0.0f)) t->SetPosition(Vec3(screen * 0.5f, 0.0f));
    if (t->GetLocalScale() != Vec3(s)) t->SetLocalScale(Vec3(s));
    if (t->GetRotation() != Quat(1.0f, 0.0f, 0.0f, 0.0f)) t->SetRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

Canvas* Canvas::Of(const Transform& t) {
    Canvas* top = nullptr;
    // Climbs to the root without stopping at the first canvas, so the last one found wins. `t`
    // itself counts, and the result is null when there is none.
    for (const Transform* p = &t; p; p = p->Parent()) {
        if (auto* c = p->gameObject()->GetComponent<Canvas>()) top = c;
    }
    return top;
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> out;
    gCanvases.ForEach([&out](Canvas* c) {
        if (!(c->transform()->Parent() && Of(*c->transform()->Parent()))) out.push_back(c);
    });
    // The stable sort keeps list order between canvases of equal sortingOrder.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

}  // namespace ui
