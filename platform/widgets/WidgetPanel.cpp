/*
 * Works out a panel's clip region and fits a root's virtual pixels to the screen. The region is
 * stored as centre and size; ClipRect turns it into a cornered rectangle, which ScreenClipRect
 * then maps to screen pixels. Roots enter a shared list when enabled and leave it when disabled,
 * and All reads that list. PixelScale, ScreenArea and ApplyScale all derive from ActiveHeight, and
 * the scale is checked again in LateUpdate so that it follows a changed screen size.
 */
#include "platform/widgets/WidgetPanel.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetSystem.h"

namespace widgets {

using namespace engine;

KESTREL_REGISTER(WidgetPanel) {
    KESTREL_FIELDS(WidgetPanel, alpha, depth, clipping, baseClipRegion, clipOffset);
}

Rect WidgetPanel::ClipRect() const {
    // From centre to corner: centre 0, width 300 and offset 50 give a left edge of 50 - 150 =
    // -100.
    return Rect(baseClipRegion.x + clipOffset.x - baseClipRegion.z * 0.5f,
                baseClipRegion.y + clipOffset.y - baseClipRegion.w * 0.5f, baseClipRegion.z,
                baseClipRegion.w);
}

Rect WidgetPanel::LocalRect() const {
    if (clipping != WidgetClipping::None) return ClipRect();
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

Rect WidgetPanel::ScreenClipRect() const {
    const Vec2 screen = WidgetSystem::ScreenSize();
    WidgetRoot* root = Root();
    if (clipping == WidgetClipping::None || !root) return Rect(0, 0, screen.x, screen.y);
    const Affine2D a = WidgetSystem::LocalToScreen(*transform(), *root);
    const Rect r = ClipRect();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    // All four corners are mapped because a rotated panel can have any of them outermost; the
    // result is the upright box around them.
    for (Vec2 c : {r.Min(), Vec2{r.XMax(), r.y}, r.Max(), Vec2{r.x, r.YMax()}}) {
        Vec2 p = a.Apply({c.x, -c.y});
        p.y = screen.y - p.y;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

void WidgetPanel::ApplyAnchoredRect(const Rect& r) {
    Transform* t = transform();
    Vec3 pos = t->GetLocalPosition();
    if (clipping != WidgetClipping::None) {
        // The panel stays where it is; its region takes the anchored rectangle.
        const Vec3 s = t->GetLocalScale();
        // A zero scale counts as 1 to avoid dividing by zero, and a mirrored panel still gets a
        // positive size.
        const float sx = s.x != 0.0f ? std::abs(s.x) : 1.0f, sy = s.y != 0.0f ? std::abs(s.y) : 1.0f;
        // ClipRect adds clipOffset again, so it is taken off here. Centre 100, position 20, scale
        // 2 and offset 10 store 80 / 2 - 10 = 30.
        baseClipRegion = {(r.Center().x - pos.x) / sx - clipOffset.x,
                          (r.Center().y - pos.y) / sy - clipOffset.y, r.width / sx, r.height / sy};
        return;
    }
    pos.x = r.Center().x;
    pos.y = r.Center().y;
    t->SetLocalPosition(pos);
}

namespace {
// Weak, so that roots destroyed without being disabled (a whole scene going) drop out by themselves.
std::vector<Ref<WidgetRoot>>& Roots() {
    static std::vector<Ref<WidgetRoot>> roots;
    return roots;
}
}  // namespace

KESTREL_REGISTER(WidgetRoot) {
    KESTREL_FIELDS(WidgetRoot, manualHeight, designAspect);
}

std::vector<WidgetRoot*> WidgetRoot::All() {
    auto& roots = Roots();
    roots.erase(std::remove_if(roots.begin(), roots.end(), [](const Ref<WidgetRoot>& r) { return !r; }),
                roots.end());
    std::vector<WidgetRoot*> out;
    for (const Ref<WidgetRoot>& r : roots) out.push_back(r.Get());
    return out;
}

float WidgetRoot::ActiveHeight() const {
    // At least 1, since PixelScale and ApplyScale divide by the result.
    const float height = static_cast<float>(std::max(manualHeight, 1));
    const Vec2 screen = WidgetSystem::ScreenSize();
    if (designAspect <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return height;
    // With 720 and 16:9, a 1024 x 768 screen gives 720 * 16/9 * 0.75 = 960, which keeps the width
    // at 1280.
    return std::max(height, height * designAspect * screen.y / screen.x);
}

float WidgetRoot::PixelScale() const {
    return WidgetSystem::ScreenSize().y / ActiveHeight();
}

Rect WidgetRoot::ScreenArea() const {
    const Vec2 screen = WidgetSystem::ScreenSize();
    const float k = PixelScale();
    return Rect(-screen.x * 0.5f / k, -screen.y * 0.5f / k, screen.x / k, screen.y / k);
}

void WidgetRoot::ApplyScale() {
    const float s = 2.0f / ActiveHeight();
    // Written only when it differs, so an unchanged screen leaves the transform alone.
    if (transform()->GetLocalScale() != Vec3(s)) transform()->SetLocalScale(Vec3(s));
}

void WidgetRoot::Awake() {
    ApplyScale();
}

void WidgetRoot::OnEnable() {
    auto& roots = Roots();
    // A root that is enabled again while still listed keeps its place and is not added twice.
    if (std::find_if(roots.begin(), roots.end(), [&](const Ref<WidgetRoot>& r) { return r.Get() == this; }) ==
        roots.end()) {
        roots.push_back(Ref<WidgetRoot>(this));
    }
    WidgetPanel::OnEnable();
}

void WidgetRoot::OnDisable() {
    auto& roots = Roots();
    roots.erase(std::remove_if(roots.begin(), roots.end(),
                               [&](const Ref<WidgetRoot>& r) { return !r || r.Get() == this; }),
                roots.end());
}

void WidgetRoot::LateUpdate() {
    ApplyScale();
}

}  // namespace widgets
