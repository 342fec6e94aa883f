/*
 * Scrolls by moving the panel's transform one way and its clip offset the other, so that content
 * travels under a region that stays put. Press starts a gesture, Drag moves the content and blends
 * its speed into currentMomentum, and the release scales or drops that speed. Update then runs a
 * spring or the momentum, not both in one frame, and waits while a press is held. ConstrainOffset
 * tells how far the content must move to sit properly in the region; the restriction, the drag
 * resistance and the braking past the edge all depend on it.
 */
#include "platform/widgets/WidgetScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/widgets/WidgetPanel.h"
#include "platform/widgets/WidgetSystem.h"

namespace widgets {

using namespace engine;

namespace {
// Speed decays as exp(-6t), so about 5% is left after half a second, and a release at 600 coasts
// roughly 600 / 6 = 100 pixels.
constexpr float kMomentumDamping = 6.0f;  // per second
constexpr float kStopSpeed = 5.0f;        // virtual pixels per second
constexpr float kBackSpring = 13.0f;
}  // namespace

KESTREL_REGISTER(WidgetScrollView) {
    KESTREL_FIELDS(WidgetScrollView, movement, dragEffect, momentumAmount, restrictWithinPanel,
                   currentMomentum);
    KESTREL_METHODS(WidgetScrollView, ResetPosition, RestrictWithinBounds);
}

WidgetPanel* WidgetScrollView::Panel() const {
    return gameObject() ? gameObject()->GetComponent<WidgetPanel>() : nullptr;
}

void WidgetScrollView::Start() {
    // ResetPosition returns to this position and to the clip offset saved with it.
    startPosition_ = transform()->GetLocalPosition();
    if (WidgetPanel* p = Panel())
        startClipOffset_ = p->clipOffset;
    else
        Log::Warning("WidgetScrollView on \"" + transform()->Path() + "\" has no WidgetPanel to scroll");
}

Rect WidgetScrollView::Bounds() const {
    const Transform* self = transform();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    bool any = false;
    for (Widget* w : gameObject()->GetComponentsInChildren<Widget>()) {
        if (!w->IsEnabled()) continue;
        // Corners pass through world space into the panel's own, so child scales and rotations
        // count, while scrolling the panel itself leaves the bounds unchanged.
        for (const Vec3& c : w->WorldCorners()) {
            const Vec3 p = self->InverseTransformPoint(c);
            lo = glm::min(lo, Vec2(p));
            hi = glm::max(hi, Vec2(p));
            any = true;
        }
    }
    if (!any) return Rect();
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

void WidgetScrollView::MoveRelative(Vec3 offset) {
    Transform* t = transform();
    t->SetLocalPosition(t->GetLocalPosition() + offset);
    if (WidgetPanel* p = Panel()) {
        // The offset is in the parent's space; the clip region lives in the panel's own.
        const Vec3 s = t->GetLocalScale();
        // Dividing by the scale makes the two movements cancel: an offset of 30 at scale 2 takes
        // 15 off clipOffset, and 15 * 2 = 30. A zero scale uses the plain offset.
        p->clipOffset -=
            Vec2(s.x != 0.0f ? offset.x / s.x : offset.x, s.y != 0.0f ? offset.y / s.y : offset.y);
    }
}

void WidgetScrollView::MoveTo(Vec3 localPosition) {
    MoveRelative(localPosition - transform()->GetLocalPosition());
}

void WidgetScrollView::SpringTo(Vec3 localPosition, float strength) {
    springTarget_ = localPosition;
    springStrength_ = strength;
    springing_ = true;
    // Cleared so that old momentum doesn't resume once the spring arrives.
    currentMomentum = Vec3(0.0f);
}

void WidgetScrollView::ResetPosition() {
    springing_ = false;
    currentMomentum = Vec3(0.0f);
    MoveTo(startPosition_);
    // Written back exactly, so rounding from many small moves can't build up in the region.
    if (WidgetPanel* p = Panel()) p->clipOffset = startClipOffset_;
}

Vec3 WidgetScrollView::ConstrainOffset() const {
    WidgetPanel* p = Panel();
    // Zero means that nothing needs correcting, which also holds when there is no region to stay
    // inside.
    if (!p || p->clipping == WidgetClipping::None) return Vec3(0.0f);
    const Rect clip = p->ClipRect();
    const Rect b = Bounds();
    // For a view of 0..300, content at 20..520 leaves a gap at the start and gives -20; content at
    // -250..250 leaves one at the end and gives 50. Content that covers the view gives 0.
    auto axis = [](float bMin, float bMax, float cMin, float cMax) {
        const float bSize = bMax - bMin, cSize = cMax - cMin;
        if (bSize <= cSize) return cMin - bMin;  // content smaller than the view: keep it at the start
        if (bMin > cMin) return cMin - bMin;
        if (bMax < cMax) return cMax - bMax;
        return 0.0f;
    };
    Vec3 off{axis(b.x, b.XMax(), clip.x, clip.XMax()), 0.0f, 0.0f};
    // Vertical lists start at the top.
    const float bSize = b.height, cSize = clip.height;
    // Here y grows upwards, so short content lines up its upper edge with the region's, unlike the
    // start edge that axis would pick.
    if (bSize <= cSize)
        off.y = clip.YMax() - b.YMax();
    else
        off.y = axis(b.y, b.YMax(), clip.y, clip.YMax());
    if (movement == ScrollMovement::Horizontal) off.y = 0.0f;
    if (movement == ScrollMovement::Vertical) off.x = 0.0f;
    // Offsets are in panel space; the panel moves in its parent's.
    const Vec3 s = transform()->GetLocalScale();
    return {off.x * s.x, off.y * s.y, 0.0f};
}

void WidgetScrollView::RestrictWithinBounds(bool instant) {
    const Vec3 off = ConstrainOffset();
    // Differences this small are ignored, so rounding doesn't start a new spring.
    if (glm::length(off) < 0.01f) return;
    if (instant) {
        MoveRelative(off);
        currentMomentum = Vec3(0.0f);
    } else {
        SpringTo(transform()->GetLocalPosition() + off, kBackSpring);
    }
}

void WidgetScrollView::Press(bool pressed) {
    if (!IsActiveAndEnabled()) return;
    if (pressed) {
        pressed_ = true;
        // A press catches content that is still gliding or springing.
        springing_ = false;
        currentMomentum = Vec3(0.0f);
        // The first drag measures its speed from the press.
        lastDragTime_ = Time::UnscaledTimePrecise();
        onDragStarted.Invoke();
        return;
    }
    // A release without an accepted press changes nothing and raises no event.
    if (!pressed_) return;
    pressed_ = false;
    if (dragEffect == DragEffect::None)
        currentMomentum = Vec3(0.0f);
    else
        currentMomentum *= std::max(0.0f, momentumAmount) / 35.0f;
    // Momentum older than a moment (the finger rested before lifting) is gone.
    if (Time::UnscaledTimePrecise() - lastDragTime_ > 0.1) currentMomentum = Vec3(0.0f);
    // A slow release is brought back at once; a faster one coasts first, and Update restricts it
    // when it drops below kStopSpeed.
    if (restrictWithinPanel && glm::length(currentMomentum) < kStopSpeed) RestrictWithinBounds(false);
    onDragFinished.Invoke();
}

void WidgetScrollView::Drag(Vec2 screenDelta) {
    if (!IsActiveAndEnabled() || !pressed_) return;
    const Transform* parent = transform()->Parent();
    WidgetRoot* root = WidgetSystem::RootOf(*transform());
    if (!root) return;
    // Screen pixels to the parent's units.
    float k = root->PixelScale();
    if (parent) {
        const Affine2D a = WidgetSystem::LocalToScreen(*parent, *root);
        // The length of the mapped x axis gives screen pixels per parent unit, used for both
        // directions: at 1.5, a drag of 30 pixels moves 20 units. The lower limit avoids dividing
        // by zero.
        k = std::max(glm::length(a.m[0]), 1e-6f);
    }
    Vec3 offset{screenDelta.x / k, screenDelta.y / k, 0.0f};
    if (movement == ScrollMovement::Horizontal) offset.y = 0.0f;
    if (movement == ScrollMovement::Vertical) offset.x = 0.0f;
    // Past the edge the content follows the finger at half speed.
    if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring) {
        const Vec3 outside = ConstrainOffset();
        // The correction points back inside, so a drag of the opposite sign leads further out:
        // with a correction of 40, a drag of -10 becomes -5.
        if (outside.x != 0.0f && (outside.x > 0.0f) != (offset.x > 0.0f)) offset.x *= 0.5f;
        if (outside.y != 0.0f && (outside.y > 0.0f) != (offset.y > 0.0f)) offset.y *= 0.5f;
    }
    MoveRelative(offset);
    const double now = Time::UnscaledTimePrecise();
    // The lower limit keeps two drags at nearly the same moment from producing a huge speed.
    const float dt = std::max(static_cast<float>(now - lastDragTime_), 1.0f / 120.0f);
    lastDragTime_ = now;
    // Averaging with the earlier speed evens out single jerky drags: 12 units in 0.02 s is 600,
    // which from rest gives 300.
    currentMomentum = glm::mix(currentMomentum, offset / dt, 0.5f);
}

void WidgetScrollView::Update() {
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0.0f || pressed_) return;
    if (springing_) {
        const Vec3 pos = transform()->GetLocalPosition();
        // The exponential makes the glide independent of the frame rate: two half steps cover as
        // much as one whole step.
        const Vec3 next = glm::mix(pos, springTarget_, 1.0f - std::exp(-springStrength_ * dt));
        // The approach never quite arrives by itself, so the last half unit is jumped.
        if (glm::length(springTarget_ - next) < 0.5f) {
            MoveTo(springTarget_);
            springing_ = false;
        } else {
            MoveTo(next);
        }
        return;
    }
    if (glm::length(currentMomentum) > 0.0f) {
        MoveRelative(currentMomentum * dt);
        currentMomentum *= std::exp(-kMomentumDamping * dt);
        if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring &&
            glm::length(ConstrainOffset()) > 0.5f) {
            // Together with the normal damping this brakes five times as hard, as exp(-30 * dt).
            currentMomentum *= std::exp(-4.0f * kMomentumDamping * dt);  // running past the edge
        }
        if (glm::length(currentMomentum) < kStopSpeed) {
            currentMomentum = Vec3(0.0f);
            // Only MomentumAndSpring glides back; the other effects jump inside at once.
            if (restrictWithinPanel) RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring);
        }
    }
}

}  // namespace widgets
