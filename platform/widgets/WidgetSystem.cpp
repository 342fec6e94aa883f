/*
 * Turns touches into messages on scene objects and draws widgets, with both jobs reading one
 * sorted list. Collect walks the enabled roots and sorts what it finds; DrawAll takes the list
 * from the front and HitTest from the back, so what is drawn last is hit first. Fingers are kept
 * in one static TouchState between PointerDown, PointerMove and PointerUp. Incoming screen points
 * count y upwards, while clips and the draw list count it downwards, so y is flipped wherever the
 * two meet.
 */
#include "platform/widgets/WidgetSystem.h"

#include <algorithm>
#include <functional>

#include "platform/engine/SceneObject.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetPanel.h"
#include "platform/widgets/WidgetScrollView.h"

namespace widgets {

using namespace engine;

// A touch that has moved exactly this far already drags, because PointerMove holds back only
// shorter moves.
float WidgetSystem::dragThreshold = 10.0f;

namespace {

// The objects are kept as Refs and resolved with Get at each use, since message handlers run
// between press and release.
struct Finger {
    int id = 0;
    Ref<SceneObject> pressed;
    Ref<WidgetScrollView> scroll;
    Vec2 start{0.0f}, last{0.0f};
    bool dragging = false;
};

struct TouchState {
    std::vector<Finger> fingers;
    Vec2 lastTouch{0.0f};
    bool blocked = false;
};

TouchState& Touches() {
    static TouchState state;
    return state;
}

// One widget in draw order, with what it needs to be drawn and hit.
struct Entry {
    Widget* widget;
    WidgetRoot* root;
    // These are the sort keys, most significant first; order is the walk's running number and
    // settles what is left equal.
    int rootDepth, panelDepth, panelOrder, widgetDepth, order;
    bool clipped;
    Rect clip;  // screen pixels, y down
};

// Flips the panel's rectangle to y down: on a screen 1000 high, y 100 with height 200 ends at 300,
// so it starts at 700 from the top.
Rect ClipDown(const WidgetPanel& p) {
    Rect r = p.ScreenClipRect();  // y up
    const float h = WidgetSystem::ScreenSize().y;
    return Rect(r.x, h - r.YMax(), r.width, r.height);
}

// Every enabled widget under the enabled roots, in draw order (first drawn first).
std::vector<Entry> Collect() {
    std::vector<Entry> out;
    int order = 0, panelOrder = 0;
    std::vector<WidgetRoot*> roots = WidgetRoot::All();
    for (size_t ri = 0; ri < roots.size(); ++ri) {
        WidgetRoot* root = roots[ri];
        SceneObject* ro = root->gameObject();
        if (!ro || !ro->ActiveInHierarchy() || !root->IsEnabled()) continue;
        // Depth, order and clip go down by value, so what a panel changes holds for its own
        // subtree and not for its siblings.
        std::function<void(SceneObject*, int, int, bool, Rect)> walk = [&](SceneObject* o, int pDepth, int pOrder,
                                                                           bool clipped, Rect clip) {
            // An inactive object cuts off its whole subtree, whereas a disabled panel is passed
            // over and its children stay with the panel outside it.
            if (!o->ActiveSelf()) return;
            if (auto* panel = o->GetComponent<WidgetPanel>(); panel && panel->IsEnabled()) {
                pDepth = panel->depth;
                // Each enabled panel takes a new number, which keeps the widgets of two panels of
                // equal depth from mixing.
                pOrder = panelOrder++;
                if (panel->clipping != WidgetClipping::None) {
                    const Rect c = ClipDown(*panel);
                    // Nested clips narrow each other. The outermost one is taken as it is, because
                    // clip holds nothing meaningful until clipped is set.
                    clip = clipped ? clip.Intersect(c) : c;
                    clipped = true;
                }
            }
            for (Widget* w : o->GetComponents<Widget>()) {
                if (w->IsEnabled()) out.push_back({w, root, root->depth, pDepth, pOrder, w->depth, order++, clipped, clip});
            }
            for (Transform* c : o->transform().Children()) walk(c->gameObject(), pDepth, pOrder, clipped, clip);
        };
        // The root counts as a panel of its own depth, so widgets outside a panel form a group
        // too.
        walk(ro, root->depth, panelOrder++, false, Rect());
    }
    // Widget depth counts only within one panel: depth 50 in a panel of depth 1 is still drawn
    // before depth 0 in a panel of depth 2.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        if (a.rootDepth != b.rootDepth) return a.rootDepth < b.rootDepth;
        if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
        if (a.panelOrder != b.panelOrder) return a.panelOrder < b.panelOrder;
        if (a.widgetDepth != b.widgetDepth) return a.widgetDepth < b.widgetDepth;
        return a.order < b.order;
    });
    return out;
}

// A rectangle from y -20 to 30 comes out starting at -30 with the same height of 50.
Rect DrawRectOf(const Widget& w) {
    const Rect r = w.LocalRect();
    return Rect(r.x, -r.YMax(), r.width, r.height);  // the draw list's plane has y down
}

void Send(SceneObject* o, const std::string& message, const std::vector<Json>& args = {}) {
    if (o) o->SendMessage(message, args, MessageOptions::DontRequireReceiver);
}

// The search starts at the object itself and the nearest active view wins; a disabled one is
// skipped, so a view further out can take over.
WidgetScrollView* ScrollViewAbove(SceneObject* o) {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->Parent()) {
        if (auto* s = t->gameObject()->GetComponent<WidgetScrollView>(); s && s->IsActiveAndEnabled()) return s;
    }
    return nullptr;
}

// The pointer leads into the fingers vector, so it must not be used after a finger is added or
// removed.
Finger* FindFinger(int id) {
    for (Finger& f : Touches().fingers) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

}  // namespace

Vec2 WidgetSystem::ScreenSize() { return Canvas2D::ScreenSize(); }

WidgetRoot* WidgetSystem::RootOf(const Transform& t) {
    for (const Transform* p = &t; p; p = p->Parent()) {
        if (auto* r = p->gameObject()->GetComponent<WidgetRoot>()) return r;
    }
    return nullptr;
}

// The y axis is flipped on the way in and again on the way out, so the y-to-y term keeps its sign
// and the cross terms change theirs. On an 800 by 600 screen with k = 2, an object at (10, 20)
// under the root lands at (420, 260).
Affine2D WidgetSystem::LocalToScreen(const Transform& t, const WidgetRoot& root) {
    const Mat4 m = root.transform()->WorldToLocalMatrix() * t.LocalToWorldMatrix();
    const Vec2 screen = ScreenSize();
    const float k = root.PixelScale();
    Affine2D a;
    // Local (x, y down) -> root (x, y up) -> screen (x, y down).
    a.m = glm::mat2(Vec2(k * m[0].x, -k * m[0].y), Vec2(-k * m[1].x, k * m[1].y));
    a.t = Vec2(screen.x * 0.5f + k * m[3].x, screen.y * 0.5f - k * m[3].y);
    return a;
}

bool WidgetSystem::ScreenToLocal(const Transform& t, Vec2 screen, Vec2& local) {
    WidgetRoot* root = RootOf(t);
    if (!root) return false;
    const Affine2D a = LocalToScreen(t, *root);
    const float det = glm::determinant(a.m);
    // A transform scaled to nothing has no inverse; local is then left as the caller had it.
    if (std::abs(det) < 1e-12f) return false;
    const Vec2 down{screen.x, ScreenSize().y - screen.y};
    const Vec2 p = glm::inverse(a.m) * (down - a.t);
    local = {p.x, -p.y};
    return true;
}

Vec2 WidgetSystem::LastTouchPosition() { return Touches().lastTouch; }

Vec3 WidgetSystem::LastTouchWorldPosition() { return ScreenToWorldPoint(Touches().lastTouch); }

// One world unit is half the screen's height: on 800 by 600, world (1, 0) is pixel (700, 300). z
// has no effect.
Vec2 WidgetSystem::WorldToScreenPoint(Vec3 world) {
    const Vec2 s = ScreenSize();
    return {s.x * 0.5f + world.x * s.y * 0.5f, s.y * 0.5f + world.y * s.y * 0.5f};
}

Vec3 WidgetSystem::ScreenToWorldPoint(Vec2 screen) {
    const Vec2 s = ScreenSize();
    // The floor keeps a screen of no height from causing a division by zero.
    const float half = std::max(s.y * 0.5f, 1e-6f);
    return {(screen.x - s.x * 0.5f) / half, (screen.y - s.y * 0.5f) / half, 0.0f};
}

SceneObject* WidgetSystem::PressedObject() {
    for (const Finger& f : Touches().fingers) {
        if (SceneObject* o = f.pressed.Get()) return o;
    }
    return nullptr;
}

void WidgetSystem::SetBlocked(bool blocked) { Touches().blocked = blocked; }
bool WidgetSystem::IsBlocked() { return Touches().blocked; }

SceneObject* WidgetSystem::HitTest(Vec2 screen) {
    if (Touches().blocked) return nullptr;
    const std::vector<Entry> entries = Collect();
    const Vec2 down{screen.x, ScreenSize().y - screen.y};
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Widget* w = it->widget;
        if (!w->touchable) continue;
        // Entry clips have y down and need the flipped point; the scroll view test further down
        // uses ScreenClipRect, which has y up, and so takes the point as it came.
        if (it->clipped && !it->clip.Contains(down)) continue;
        const Affine2D a = LocalToScreen(*w->transform(), *it->root);
        if (std::abs(glm::determinant(a.m)) < 1e-12f) continue;
        const Vec2 p = glm::inverse(a.m) * (down - a.t);
        if (DrawRectOf(*w).Contains(p)) return w->gameObject();
    }
    // Nothing touchable: the free area of a scroll view still scrolls it (the deepest one wins).
    SceneObject* best = nullptr;
    int bestDepth = -1000000;
    for (WidgetRoot* root : WidgetRoot::All()) {
        if (!root->IsActiveAndEnabled()) continue;
        for (WidgetScrollView* s : root->gameObject()->GetComponentsInChildren<WidgetScrollView>()) {
            WidgetPanel* p = s->Panel();
            if (!s->IsEnabled() || !p || p->clipping == WidgetClipping::None) continue;
            // With >= the view found later wins among equal depths.
            if (p->ScreenClipRect().Contains(screen) && p->depth >= bestDepth) {
                best = s->gameObject();
                bestDepth = p->depth;
            }
        }
    }
    return best;
}

std::vector<WidgetTouchArea> WidgetSystem::TouchAreas() {
    std::vector<WidgetTouchArea> out;
    for (const Entry& e : Collect()) {
        if (!e.widget->touchable) continue;
        const Affine2D a = LocalToScreen(*e.widget->transform(), *e.root);
        const Rect r = DrawRectOf(*e.widget);
        // The box starts inside out, so the first corner sets both ends. All four corners are
        // needed because under rotation a different one can be the outermost.
        Vec2 lo{1e30f}, hi{-1e30f};
        for (const Vec2 p : {r.Min(), r.Max(), Vec2(r.x, r.YMax()), Vec2(r.XMax(), r.y)}) {
            lo = glm::min(lo, a.Apply(p));
            hi = glm::max(hi, a.Apply(p));
        }
        const Rect screen = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
        out.push_back({e.widget, screen, e.clipped ? screen.Intersect(e.clip) : screen});
    }
    return out;
}

void WidgetSystem::PointerDown(int finger, Vec2 screen) {
    TouchState& ts = Touches();
    ts.lastTouch = screen;
    // A finger that is already down is released first where it last was, so its old object gets
    // its closing messages and ids stay unique.
    if (Finger* old = FindFinger(finger)) PointerUp(finger, old->last);
    Finger f;
    f.id = finger;
    f.start = f.last = screen;
    SceneObject* hit = HitTest(screen);
    f.pressed = Ref<SceneObject>(hit);
    f.scroll = Ref<WidgetScrollView>(ScrollViewAbove(hit));
    // The finger is stored before the message goes out, so a handler that asks for PressedObject
    // can find it.
    ts.fingers.push_back(f);
    Send(hit, "OnPress", {true});
    if (WidgetScrollView* s = ts.fingers.back().scroll.Get()) s->Press(true);
}

void WidgetSystem::PointerMove(int finger, Vec2 screen) {
    TouchState& ts = Touches();
    ts.lastTouch = screen;
    Finger* f = FindFinger(finger);
    if (!f) return;
    Vec2 delta = screen - f->last;
    f->last = screen;
    if (!f->dragging) {
        // With a threshold of 10, a move of 6 sends nothing; another 6 the same way sends
        // OnDragStart and then one OnDrag of 12.
        if (glm::length(screen - f->start) < dragThreshold) return;
        f->dragging = true;
        delta = screen - f->start;  // the first drag carries the way to the threshold
        Send(f->pressed.Get(), "OnDragStart");
    }
    if (delta == Vec2(0.0f)) return;
    Send(f->pressed.Get(), "OnDrag", {Json::array({delta.x, delta.y})});
    if (WidgetScrollView* s = f->scroll.Get()) s->Drag(delta);
}

void WidgetSystem::PointerUp(int finger, Vec2 screen) {
    TouchState& ts = Touches();
    if (!FindFinger(finger)) {
        ts.lastTouch = screen;
        return;
    }
    // The release position is played as a move first, so a finger lifted beyond the threshold ends
    // a drag and does not click.
    PointerMove(finger, screen);
    ts.lastTouch = screen;
    // The finger is copied and removed before any release message, so handlers no longer see it as
    // pressed and may change the list.
    Finger f = *FindFinger(finger);
    ts.fingers.erase(std::remove_if(ts.fingers.begin(), ts.fingers.end(), [&](const Finger& x) { return x.id == finger; }),
                     ts.fingers.end());
    SceneObject* pressed = f.pressed.Get();
    Send(pressed, "OnPress", {false});
    // A click needs the topmost object at the release point to be the pressed one. While input is
    // blocked HitTest finds nothing, so no click is sent.
    if (pressed && !f.dragging && HitTest(screen) == pressed) Send(pressed, "OnClick");
    // Every touch that pressed something ends with a drag end, moved or not.
    if (f.pressed.Get()) Send(f.pressed.Get(), "OnDragEnd");
    if (WidgetScrollView* s = f.scroll.Get()) s->Press(false);
}

void WidgetSystem::DrawAll(DrawList* list) {
    DrawList& out = list ? *list : Canvas2D::Current();
    // Labels that size themselves to their text do so as they are drawn, so the pass runs even for a
    // list that keeps nothing (a headless run); such a list lays out and keeps no text.
    for (const Entry& e : Collect()) {
        Widget* w = e.widget;
        Color tint = w->color;
        tint.a = w->FinalAlpha();
        const Affine2D a = LocalToScreen(*w->transform(), *e.root);
        // The length of the map's first column is the number of screen pixels per local unit along
        // x, whatever the rotation.
        const float pixelScale = glm::length(a.m[0]);
        // The clip is in screen pixels, so it goes on before the widget's transform and comes off
        // after it.
        if (e.clipped) out.PushClip(e.clip);
        out.PushTransform(a);
        w->Fill(out, DrawRectOf(*w), tint, pixelScale);
        out.PopTransform();
        if (e.clipped) out.PopClip();
    }
}

void WidgetSystem::Reset() {
    const bool blocked = Touches().blocked;
    // Fingers still down are dropped without release messages.
    Touches() = TouchState{};
    Touches().blocked = blocked;  // an overlay that is up stays up
}

}  // namespace widgets
