#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Math.h"
#include "platform/engine/canvas/Rect.h"

namespace ui {

// The rectangle of a canvas element, placed against its parent's rectangle: the anchors (fractions of
// the parent, min and max) fix a reference, the pivot (fractions of its own size) is the point that
// sits at `anchoredPosition` from that reference, and the size is the anchors' span plus `sizeDelta`.
// The position lives in the object's transform (local x and y); anchoredPosition reads and writes it,
// and a position written straight into the transform keeps working. Units are canvas pixels.
class RectTransform : public engine::Component {
    KESTREL_COMPONENT(RectTransform, engine::Component)
public:
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 sizeDelta{100.0f, 100.0f};

    engine::Vec2 GetAnchoredPosition() const;
    void SetAnchoredPosition(engine::Vec2 position);
    // The rectangle in its own local space (the pivot at the origin).
    engine::Rect GetRect() const;
    engine::Vec2 GetSize() const { return GetRect().Size(); }
    // Sets the size along one axis (0 x, 1 y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<engine::Vec3, 4> GetWorldCorners() const;
    // The parent's rectangle in the parent's local space (the screen for a canvas's root).
    engine::Rect ParentRect() const;
    RectTransform* ParentRectTransform() const;
    class Canvas* GetCanvas() const;

    // Scene data: "anchoredPosition" places the object against its anchors when it wakes.
    struct LoadedPosition {
        bool set = false;
        engine::Vec2 value{0.0f, 0.0f};
    };
    LoadedPosition anchoredPositionOnLoad;
    void Awake() override;
    // Keeps the anchored position when the parent's rectangle changed, and takes a position written
    // straight into the transform as the new anchored one. The canvas calls it each frame, parents
    // first.
    void Refresh();

private:
    engine::Vec2 AnchorReference() const;
    engine::Vec2 anchored_{0.0f};
    engine::Vec2 lastLocal_{0.0f};
    bool tracked_ = false;
};

// Screen points and canvas rectangles.
class RectTransformUtility {
public:
    // A screen point (pixels from the bottom-left) in the rectangle's local plane; false when the
    // rectangle is under no canvas. The camera is kept for callers; overlay canvases need none.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, engine::Vec2 screenPoint,
                                                   const void* camera, engine::Vec2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, engine::Vec2 screenPoint);
    static engine::Vec2 WorldToScreenPoint(engine::Vec3 world);
};

}  // namespace ui

namespace engine {
template <>
struct JsonTraits<ui::RectTransform::LoadedPosition> {
    static constexpr int kWords = 2;
    static constexpr ValueKind kKind = ValueKind::Array;
    static bool Read(const Json& j, ui::RectTransform::LoadedPosition& v, LoadContext& c) {
        if (j.is_null()) {
            v.set = false;
            return true;
        }
        if (!JsonTraits<Vec2>::Read(j, v.value, c)) return false;
        v.set = true;
        return true;
    }
    static Json Write(const ui::RectTransform::LoadedPosition& v) {
        return v.set ? JsonTraits<Vec2>::Write(v.value) : Json(nullptr);
    }
};
}  // namespace engine
