/*
 * Lays out the canvases and draws them into a draw list. DrawAll runs UpdateLayout, has Collect
 * flatten the object trees into entries, then fills each entry's graphic through LocalToScreen and
 * DrawRect. Collect reads rectangles as they stand, so layout has to run before it. World y points
 * up while the draw list's y points down, hence the sign changes and the subtractions from the
 * screen height.
 */
#include "platform/engine/ui/UiSystem.h"

#include <functional>

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"

namespace ui {

using namespace engine;

Affine2D UiSystem::LocalToScreen(const Transform& t) {
    const Mat4& m = t.LocalToWorldMatrix();
    const float h = Canvas2D::ScreenSize().y;
    Affine2D a;
    // Flipping y on both sides negates the mixed terms once and the y-to-y term twice, so an
    // unrotated scale of 2 gives columns (2, 0) and (0, 2).
    a.m = glm::mat2(Vec2(m[0].x, -m[0].y), Vec2(-m[1].x, m[1].y));
    a.t = Vec2(m[3].x, h - m[3].y);
    return a;
}

Rect UiSystem::DrawRect(const Graphic& g) {
    const RectTransform* rt = g.rectTransform();
    if (!rt) return Rect();
    const Rect r = rt->GetRect();
    // The top edge becomes the smallest y: a rectangle from y 10 to 40 starts at -40 with height
    // 30.
    return Rect(r.x, -r.YMax(), r.width, r.height);
}

void UiSystem::UpdateLayout() {
    for (Canvas* c : Canvas::All()) {
        c->UpdateRoot();
        // Parents before children, so a group lays out children sized by their own groups' input.
        std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
            if (!o->ActiveSelf()) return;
            if (auto* rt = o->GetComponent<RectTransform>(); rt && !o->GetComponent<Canvas>()) rt->Refresh();
            for (LayoutGroup* g : o->GetComponents<LayoutGroup>()) {
                if (!g->IsEnabled()) continue;
                // Groups run before the walk descends, so each child is refreshed after its
                // parent's groups have placed it.
                g->CalculateLayoutInputHorizontal();
                g->CalculateLayoutInputVertical();
                g->SetLayoutHorizontal();
                g->SetLayoutVertical();
            }
            for (Transform* child : o->transform().Children()) walk(child->gameObject());
        };
        walk(c->gameObject());
    }
}

std::vector<CanvasEntry> UiSystem::Collect() {
    std::vector<CanvasEntry> out;
    const float h = Canvas2D::ScreenSize().y;
    for (Canvas* c : Canvas::All()) {
        // The inherited values are passed by value, so a group or mask affects its own subtree and
        // not its siblings.
        std::function<void(SceneObject*, float, bool, bool, Rect)> walk = [&](SceneObject* o, float alpha, bool blocks,
                                                                             bool clipped, Rect clip) {
            if (!o->ActiveSelf()) return;
            if (auto* g = o->GetComponent<CanvasGroup>(); g && g->IsEnabled()) {
                // Nested groups multiply: 0.5 inside 0.5 leaves a graphic of alpha 0.8 at 0.2.
                alpha *= g->alpha;
                blocks = blocks && g->blocksRaycasts;
            }
            if (auto* m = o->GetComponent<RectMask2D>(); m && m->IsEnabled()) {
                if (auto* rt = o->GetComponent<RectTransform>()) {
                    // Inverted extremes let the first corner replace both; a rotated mask clips to
                    // its upright bounding box.
                    Vec2 lo{1e30f}, hi{-1e30f};
                    for (const Vec3& p : rt->GetWorldCorners()) {
                        lo = glm::min(lo, Vec2(p.x, h - p.y));
                        hi = glm::max(hi, Vec2(p.x, h - p.y));
                    }
                    const Rect r = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
                    // The outermost mask is taken as is, because intersecting with the initial
                    // empty rectangle would leave nothing.
                    clip = clipped ? clip.Intersect(r) : r;
                    clipped = true;
                }
            }
            for (Graphic* g : o->GetComponents<Graphic>()) {
                if (!g->IsEnabled()) continue;
                // Added before the children are walked, so children draw over their parent.
                out.push_back({g, c, g->DrawColor().a * alpha, blocks && g->raycastTarget, clipped, clip});
            }
            for (Transform* child : o->transform().Children()) walk(child->gameObject(), alpha, blocks, clipped, clip);
        };
        walk(c->gameObject(), 1.0f, true, false, Rect());
    }
    return out;
}

void UiSystem::DrawAll(DrawList* list) {
    DrawList& out = list ? *list : Canvas2D::Current();
    // A list that keeps nothing (a headless run that no script reads) needs no layout either: hit
    // tests lay the canvases out themselves before they look.
    if (out.KeepsNothing()) return;
    UpdateLayout();
    for (const CanvasEntry& e : Collect()) {
        Graphic* g = e.graphic;
        if (!g->rectTransform()) continue;
        Color tint = g->DrawColor();
        // The entry's alpha already includes the graphic's own, so it replaces the tint's alpha
        // instead of multiplying it.
        tint.a = e.alpha;
        const Affine2D a = LocalToScreen(*g->transform());
        // The clip is in screen pixels, so it goes on before the transform, and the two come off
        // in reverse order.
        if (e.clipped) out.PushClip(e.clip);
        out.PushTransform(a);
        g->Fill(out, DrawRect(*g), tint, glm::length(a.m[0]));
        out.PopTransform();
        if (e.clipped) out.PopClip();
    }
}

}  // namespace ui
