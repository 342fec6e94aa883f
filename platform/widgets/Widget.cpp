/*
 * Places and measures rectangular widgets in the root's virtual pixels. UpdateAnchors brings
 * target rectangles into the parent's plane, works out the edges and passes them to
 * ApplyAnchoredRect, which turns them into size and position. LocalRect derives from size and
 * pivot, and the corner, screen and later anchor calculations build on it. Alpha and root are
 * found by walking up the transforms at each call.
 */
#include "platform/widgets/Widget.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetPanel.h"
#include "platform/widgets/WidgetSystem.h"

namespace widgets {

using namespace engine;

namespace {

// Bounds, in `space`'s local plane, of a rectangle given in `from`'s local plane.
Rect BoundsIn(const Transform& space, const Transform& from, const Rect& r) {
    // Starts inside out so the first corner sets both limits. All four corners are tested, since
    // under rotation any of them can be outermost.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 c : {r.Min(), Vec2{r.XMax(), r.y}, r.Max(), Vec2{r.x, r.YMax()}}) {
        const Vec3 p = space.InverseTransformPoint(from.TransformPoint(Vec3(c, 0.0f)));
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

// The rectangle in its parent's plane by the transform's position and scale alone: anchors place a
// widget as if unturned, so a turned one (a gauge's needle) keeps its size and turns about its pivot.
Rect UnturnedInParent(const Transform& t, const Rect& r) {
    const Vec3 p = t.GetLocalPosition();
    const Vec3 s = t.GetLocalScale();
    // A negative scale swaps the ends, hence the min and max below. Width 100 centred at x 20 with
    // scale 2 spans -80 to 120.
    const float x0 = p.x + r.x * s.x, x1 = p.x + r.XMax() * s.x;
    const float y0 = p.y + r.y * s.y, y1 = p.y + r.YMax() * s.y;
    return Rect::MinMax(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

}  // namespace

KESTREL_REGISTER(WidgetRect) {
    KESTREL_FIELDS(WidgetRect, leftAnchor, rightAnchor, bottomAnchor, topAnchor, updateAnchorsEveryFrame);
    KESTREL_METHODS(WidgetRect, UpdateAnchors, ResetAnchors);
}

float WidgetRect::FinalAlpha() const {
    float a = GetAlpha();
    const SceneObject* o = gameObject();
    if (!o) return a;
    // Only a widget adds the panel on its own object. Ancestors add both kinds: 0.5 under a panel
    // at 0.5 and a widget at 0.8 gives 0.2.
    if (dynamic_cast<const Widget*>(this)) {
        if (const auto* p = o->GetComponent<WidgetPanel>()) a *= p->alpha;
    }
    for (const Transform* t = o->transform().Parent(); t; t = t->Parent()) {
        const SceneObject* po = t->gameObject();
        if (const auto* p = po->GetComponent<WidgetPanel>()) a *= p->alpha;
        if (const auto* w = po->GetComponent<Widget>()) a *= w->color.a;
    }
    return a;
}

WidgetRoot* WidgetRect::Root() const {
    for (const Transform* t = transform(); t; t = t->Parent()) {
        if (auto* r = t->gameObject()->GetComponent<WidgetRoot>()) return r;
    }
    return nullptr;
}

bool WidgetRect::HasAnchors() const {
    return leftAnchor.active || rightAnchor.active || bottomAnchor.active || topAnchor.active;
}

void WidgetRect::ResetAnchors() {
    // Targets are weak handles read from scene data; nothing is cached beyond them.
}

// Does nothing without a root. Targets are read as they stand, so a target that is itself anchored
// has to be placed before the widgets that follow it.
void WidgetRect::UpdateAnchors() {
    if (!HasAnchors()) return;
    WidgetRoot* root = Root();
    Transform* self = transform();
    if (!root || !self) return;
    const Transform* parent = self->Parent();
    const Transform& space = parent ? *parent : *self;
    // Current rectangle in the parent's plane. Not the bounds of the turned rectangle: fed back as the
    // size, those would grow a turned widget frame after frame.
    const Rect current = parent ? UnturnedInParent(*self, LocalRect()) : LocalRect();
    auto targetRect = [&](const WidgetAnchor& a) {
        if (SceneObject* t = a.target.Get()) {
            if (auto* r = t->GetComponent<WidgetRect>())
                return BoundsIn(space, t->transform(), r->LocalRect());
            // An object without a rectangle counts as a point, so `relative` has no effect on it.
            return BoundsIn(space, t->transform(), Rect(0, 0, 0, 0));
        }
        return BoundsIn(space, root->transform() ? *root->transform() : space, root->ScreenArea());
    };
    auto edge = [&](const WidgetAnchor& a, bool horizontal) {
        // A target starting at -100 with width 200, relative 1 and absolute -10 gives 90.
        const Rect r = targetRect(a);
        return horizontal ? r.x + r.width * a.relative + a.absolute
                          : r.y + r.height * a.relative + a.absolute;
    };
    float x0 = current.x, x1 = current.XMax(), y0 = current.y, y1 = current.YMax();
    // Two anchored edges stretch the widget, one moves it with its size kept, and none leaves the
    // axis as it is.
    if (leftAnchor.active && rightAnchor.active) {
        x0 = edge(leftAnchor, true);
        x1 = edge(rightAnchor, true);
    } else if (leftAnchor.active) {
        x0 = edge(leftAnchor, true);
        x1 = x0 + current.width;
    } else if (rightAnchor.active) {
        x1 = edge(rightAnchor, true);
        x0 = x1 - current.width;
    }
    if (bottomAnchor.active && topAnchor.active) {
        y0 = edge(bottomAnchor, false);
        y1 = edge(topAnchor, false);
    } else if (bottomAnchor.active) {
        y0 = edge(bottomAnchor, false);
        y1 = y0 + current.height;
    } else if (topAnchor.active) {
        y1 = edge(topAnchor, false);
        y0 = y1 - current.height;
    }
    // Crossed edges collapse to zero size at the left or bottom: 50 and 30 become 50 and 50.
    ApplyAnchoredRect(Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1)));
}

void WidgetRect::OnEnable() {
    UpdateAnchors();
}

void WidgetRect::Update() {
    if (updateAnchorsEveryFrame) UpdateAnchors();
}

KESTREL_REGISTER(Widget) {
    KESTREL_FIELDS(Widget, width, height, pivot, color, depth, touchable);
}

Vec2 Widget::PivotOffset() const {
    // Relies on the enum running row by row from the top: TopRight is 2, giving (1, 1), and Bottom
    // is 7, giving (0.5, 0).
    const int i = static_cast<int>(pivot);
    const int col = i % 3, row = i / 3;
    return {static_cast<float>(col) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

// The pivot is the local origin, so a centred width of 100 runs from -50 to 50.
Rect Widget::LocalRect() const {
    const Vec2 p = PivotOffset();
    return Rect(-p.x * width, -p.y * height, width, height);
}

std::array<Vec3, 4> Widget::WorldCorners() const {
    const Rect r = LocalRect();
    const Transform* t = transform();
    return {t->TransformPoint({r.x, r.y, 0.0f}), t->TransformPoint({r.x, r.YMax(), 0.0f}),
            t->TransformPoint({r.XMax(), r.YMax(), 0.0f}), t->TransformPoint({r.XMax(), r.y, 0.0f})};
}

Rect Widget::ScreenRect() const {
    WidgetRoot* root = Root();
    if (!root) return {};
    const Affine2D a = WidgetSystem::LocalToScreen(*transform(), *root);
    const Rect r = LocalRect();
    const float h = WidgetSystem::ScreenSize().y;
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 c : {r.Min(), Vec2{r.XMax(), r.y}, r.Max(), Vec2{r.x, r.YMax()}}) {
        Vec2 p = a.Apply({c.x, -c.y});  // the draw list's plane has y down
        // Back to y up: on a screen 1080 high, 30 from the top becomes 1050.
        p.y = h - p.y;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

const std::string& Widget::Path() const {
    static const std::string kNone;
    return transform() ? transform()->Path() : kNone;
}

void Widget::Fill(DrawList&, const Rect&, const Color&, float) {}

// Divides out the scale because `r` is in the parent's plane: width 200 at scale 2 is stored as
// 100, and a centred pivot with r.x at 10 lands at 110. At zero scale the size is taken undivided.
void Widget::ApplyAnchoredRect(const Rect& r) {
    Transform* t = transform();
    const Vec3 s = t->GetLocalScale();
    width = s.x != 0.0f ? r.width / std::abs(s.x) : r.width;
    height = s.y != 0.0f ? r.height / std::abs(s.y) : r.height;
    const Vec2 p = PivotOffset();
    Vec3 pos = t->GetLocalPosition();
    pos.x = r.x + p.x * r.width;
    pos.y = r.y + p.y * r.height;
    t->SetLocalPosition(pos);
}

}  // namespace widgets

namespace engine {

// Any object activates the anchor, even an empty one; null means inactive, which is how Write
// stores it. A null target is accepted and ties the edge to the screen.
bool JsonTraits<widgets::WidgetAnchor>::Read(const Json& j, widgets::WidgetAnchor& v, LoadContext& c) {
    if (j.is_null()) {
        v = widgets::WidgetAnchor{};
        return true;
    }
    if (!j.is_object()) return detail::Fail(c, "an anchor {\"target\", \"relative\", \"absolute\"}", j);
    widgets::WidgetAnchor out;
    out.active = true;
    if (j.contains("target") && !j["target"].is_null() &&
        !JsonTraits<Ref<SceneObject>>::Read(j["target"], out.target, c)) {
        return false;
    }
    if (j.contains("relative") && !JsonTraits<float>::Read(j["relative"], out.relative, c)) return false;
    if (j.contains("absolute") && !JsonTraits<float>::Read(j["absolute"], out.absolute, c)) return false;
    v = out;
    return true;
}

Json JsonTraits<widgets::WidgetAnchor>::Write(const widgets::WidgetAnchor& v) {
    if (!v.active) return nullptr;
    return Json{{"target", JsonTraits<Ref<SceneObject>>::Write(v.target)},
                {"relative", detail::FloatToJson(v.relative)},
                {"absolute", detail::FloatToJson(v.absolute)}};
}

}  // namespace engine
