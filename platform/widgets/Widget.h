#pragma once

#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/canvas/DrawList.h"

namespace widgets {

class WidgetRoot;

// One edge of a widget tied to an edge of a target: the target's edge at `relative` (0 left/bottom,
// 0.5 centre, 1 right/top) plus `absolute` virtual pixels. Without a target the edge follows the
// screen. Scene data: {"target": "#id" or null, "relative": 0, "absolute": 10}.
struct WidgetAnchor {
    bool active = false;
    engine::Ref<engine::SceneObject> target;
    float relative = 0.0f;
    float absolute = 0.0f;
};

// What widgets and panels share: an alpha that multiplies everything below them, and anchors that
// place their edges against the screen or other widgets. Coordinates are virtual pixels of the root
// (y up); the root maps them to the screen.
class WidgetRect : public engine::Component {
    KESTREL_COMPONENT(WidgetRect, engine::Component)
public:
    WidgetAnchor leftAnchor, rightAnchor, bottomAnchor, topAnchor;
    bool updateAnchorsEveryFrame = false;  // else anchors apply on enable and on UpdateAnchors

    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
    // Alpha with every enclosing panel and widget applied.
    float FinalAlpha() const;

    // The rectangle in this object's local space (y up).
    virtual engine::Rect LocalRect() const = 0;
    bool HasAnchors() const;
    // Places the anchored edges now.
    void UpdateAnchors();
    // Forgets cached anchor targets; anchors are found again from scene data on the next update.
    void ResetAnchors();
    // The root this rectangle is drawn under; none when it is not under one.
    WidgetRoot* Root() const;

    void OnEnable() override;
    void Update() override;

protected:
    // Applies a new rectangle in the parent's space (the anchored result).
    virtual void ApplyAnchoredRect(const engine::Rect& parentRect) = 0;
};

enum class WidgetPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A rectangle that draws something (or nothing, when used as a touch area or a container): size,
// pivot, colour with alpha, depth within its panel. Touches go to the top-most touchable widget under
// them; its object gets the messages "OnPress" (bool), "OnClick", "OnDragStart", "OnDrag" (2D delta,
// screen pixels), "OnDragEnd" and "OnHover" (bool).
class Widget : public WidgetRect {
    KESTREL_COMPONENT(Widget, WidgetRect)
public:
    float width = 100.0f;   // virtual pixels
    float height = 100.0f;
    WidgetPivot pivot = WidgetPivot::Center;
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int depth = 0;
    bool touchable = false;

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }
    engine::Rect LocalRect() const override;
    engine::Vec2 PivotOffset() const;  // 0..1, y up
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<engine::Vec3, 4> WorldCorners() const;
    // Bounds on the screen in pixels (origin bottom-left, y up).
    engine::Rect ScreenRect() const;
    const std::string& Path() const;

    // Draws the widget's content into its local rectangle. The list's transform maps the rectangle
    // (y down, as the draw list counts) to the screen; pixelScale is screen pixels per virtual pixel.
    virtual void Fill(engine::DrawList& list, const engine::Rect& rect, const engine::Color& tint,
                      float pixelScale);

protected:
    void ApplyAnchoredRect(const engine::Rect& parentRect) override;
};

}  // namespace widgets

namespace engine {
template <>
struct EnumNames<widgets::WidgetPivot> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<widgets::WidgetPivot, const char*>> Values() {
        using P = widgets::WidgetPivot;
        return {{P::TopLeft, "TopLeft"},   {P::Top, "Top"},       {P::TopRight, "TopRight"},
                {P::Left, "Left"},         {P::Center, "Center"}, {P::Right, "Right"},
                {P::BottomLeft, "BottomLeft"}, {P::Bottom, "Bottom"}, {P::BottomRight, "BottomRight"}};
    }
};
template <>
struct JsonTraits<widgets::WidgetAnchor> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, widgets::WidgetAnchor& v, LoadContext& c);
    static Json Write(const widgets::WidgetAnchor& v);
};
}  // namespace engine
