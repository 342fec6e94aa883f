#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/canvas/Rect.h"

namespace widgets {

class WidgetPanel;

enum class ScrollMovement { Horizontal, Vertical, Unrestricted };
enum class DragEffect { None, Momentum, MomentumAndSpring };

// Scrolls a clipping panel by touch: a drag that starts on any widget inside the panel (or on the
// panel's free area) moves the panel's content, keeps going with momentum after the release, and
// springs back inside the clip region. Runs on real time, so it works while the game is paused.
class WidgetScrollView : public engine::Component {
    KESTREL_COMPONENT(WidgetScrollView, engine::Component)
public:
    ScrollMovement movement = ScrollMovement::Horizontal;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    float momentumAmount = 35.0f;  // 0: no momentum; 35 keeps the release speed as it is
    bool restrictWithinPanel = true;
    engine::Vec3 currentMomentum{0.0f, 0.0f, 0.0f};  // virtual pixels per second, panel parent space

    engine::Event<> onDragStarted;
    engine::Event<> onDragFinished;  // after a release (the centring component listens)

    WidgetPanel* Panel() const;
    bool IsDragging() const { return pressed_; }
    // Content bounds (all active widgets below the panel) in the panel's space.
    engine::Rect Bounds() const;
    // Moves the content by an offset in the panel's parent space (the clip region stays on screen).
    void MoveRelative(engine::Vec3 offset);
    // Moves the panel to a local position, keeping the clip region in place.
    void MoveTo(engine::Vec3 localPosition);
    // Glides the panel to a local position (exponential approach of the given strength, real time).
    void SpringTo(engine::Vec3 localPosition, float strength = 8.0f);
    bool IsSpringing() const { return springing_; }
    // Brings the content back inside the clip region, now or by spring.
    void RestrictWithinBounds(bool instant);
    void ResetPosition();

    // From the touch layer: press and release on anything inside, and drags in screen pixels.
    void Press(bool pressed);
    void Drag(engine::Vec2 screenDelta);

    void Start() override;
    void Update() override;

private:
    engine::Vec3 ConstrainOffset() const;
    bool pressed_ = false;
    bool springing_ = false;
    engine::Vec3 springTarget_{0.0f};
    float springStrength_ = 8.0f;
    engine::Vec3 startPosition_{0.0f};
    engine::Vec2 startClipOffset_{0.0f};
    double lastDragTime_ = 0.0;
};

}  // namespace widgets

namespace engine {
template <>
struct EnumNames<widgets::ScrollMovement> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<widgets::ScrollMovement, const char*>> Values() {
        using M = widgets::ScrollMovement;
        return {{M::Horizontal, "Horizontal"}, {M::Vertical, "Vertical"}, {M::Unrestricted, "Unrestricted"}};
    }
};
template <>
struct EnumNames<widgets::DragEffect> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<widgets::DragEffect, const char*>> Values() {
        using D = widgets::DragEffect;
        return {{D::None, "None"}, {D::Momentum, "Momentum"}, {D::MomentumAndSpring, "MomentumAndSpring"}};
    }
};
}  // namespace engine
