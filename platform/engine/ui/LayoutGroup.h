#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Math.h"
#include "platform/engine/TextAnchor.h"

namespace ui {

class RectTransform;

struct Padding {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children of its object. The canvas runs every enabled group each frame, parents
// before children: first the two input passes (sizes), then the two layout passes (placement). A
// group of one's own derives from this and overrides the passes and the preferred size.
class LayoutGroup : public engine::Component {
    KESTREL_COMPONENT(LayoutGroup, engine::Component)
public:
    Padding padding;
    engine::TextAnchor childAlignment = engine::TextAnchor::UpperLeft;

    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}
    virtual float PreferredWidth() const { return 0.0f; }
    virtual float PreferredHeight() const { return 0.0f; }

    RectTransform* rectTransform() const;
    // Active children that have a rectangle, in sibling order.
    std::vector<RectTransform*> RectChildren() const;

protected:
    // Puts a child at a position from the group's top-left (x right, y down) with a size, anchored at
    // the top-left corner.
    void PlaceChild(RectTransform* child, engine::Vec2 position, engine::Vec2 size) const;
    // Offset of a block of this size inside the padded area, by childAlignment.
    engine::Vec2 AlignmentOffset(engine::Vec2 blockSize) const;
};

// A row or column of children, `spacing` apart, sized by their own rectangles (or stretched across
// the group with childControlWidth / childControlHeight).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    KESTREL_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    float PreferredWidth() const override;
    float PreferredHeight() const override;

protected:
    virtual bool IsVertical() const = 0;
    void Layout() const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    KESTREL_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
protected:
    bool IsVertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    KESTREL_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
protected:
    bool IsVertical() const override { return true; }
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class GridAxis { Horizontal, Vertical };

// Cells of one size, filled along a row (or a column) first, wrapping when the room or the count
// constraint ends the line.
class GridLayoutGroup : public LayoutGroup {
    KESTREL_COMPONENT(GridLayoutGroup, LayoutGroup)
public:
    engine::Vec2 cellSize{100.0f, 100.0f};
    engine::Vec2 spacing{0.0f, 0.0f};
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    // Columns and rows for a number of cells.
    engine::Vec2 Lines(int count) const;
};

}  // namespace ui

namespace engine {
template <>
struct JsonTraits<ui::Padding> {
    static constexpr int kWords = 4;
    static constexpr ValueKind kKind = ValueKind::Array;
    // [left, right, top, bottom]
    static bool Read(const Json& j, ui::Padding& v, LoadContext& c) {
        Vec4 p;
        if (!JsonTraits<Vec4>::Read(j, p, c)) return false;
        v = {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z), static_cast<int>(p.w)};
        return true;
    }
    static Json Write(const ui::Padding& v) { return Json::array({v.left, v.right, v.top, v.bottom}); }
};
template <>
struct EnumNames<ui::GridConstraint> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ui::GridConstraint, const char*>> Values() {
        return {{ui::GridConstraint::Flexible, "Flexible"}, {ui::GridConstraint::FixedColumnCount, "FixedColumnCount"},
                {ui::GridConstraint::FixedRowCount, "FixedRowCount"}};
    }
};
template <>
struct EnumNames<ui::GridAxis> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ui::GridAxis, const char*>> Values() {
        return {{ui::GridAxis::Horizontal, "Horizontal"}, {ui::GridAxis::Vertical, "Vertical"}};
    }
};
}  // namespace engine
