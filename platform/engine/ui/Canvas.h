#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How a canvas that scales with the screen meets a screen of another shape than its reference:
// between the width and the height by `matchWidthOrHeight`, or by the smaller of the two (Expand: the
// reference fits whole, the canvas grows along the other side) or the larger (Shrink).
enum class CanvasScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// The root of a retained interface drawn over the screen. Its world space is the screen's pixels
// (origin bottom-left); its own rectangle is the screen divided by the scale factor, so children laid
// out in canvas pixels scale with the screen. A disabled canvas draws nothing and takes no pointer.
class Canvas : public engine::Component {
    KESTREL_COMPONENT(Canvas, engine::Component)
public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;  // constant pixel size
    engine::Vec2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;  // 0: width, 1: height
    CanvasScreenMatchMode screenMatchMode = CanvasScreenMatchMode::MatchWidthOrHeight;

    float ScaleFactor() const;
    // Fits the root to the screen (done every frame before layout and drawing).
    void UpdateRoot();
    // The top canvas above a transform.
    static Canvas* Of(const engine::Transform& t);
    // Enabled canvases, lowest sorting order first, in creation order when equal.
    static std::vector<Canvas*> All();

    void Awake() override;
};

// Fades and silences a whole subtree: its alpha multiplies every graphic below, and without
// blocksRaycasts the subtree takes no pointer.
class CanvasGroup : public engine::Component {
    KESTREL_COMPONENT(CanvasGroup, engine::Component)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips everything below it to its rectangle.
class RectMask2D : public engine::Component {
    KESTREL_COMPONENT(RectMask2D, engine::Component)
};

}  // namespace ui

namespace engine {
template <>
struct EnumNames<ui::CanvasScaleMode> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ui::CanvasScaleMode, const char*>> Values() {
        return {{ui::CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                {ui::CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
    }
};
template <>
struct EnumNames<ui::CanvasScreenMatchMode> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ui::CanvasScreenMatchMode, const char*>> Values() {
        return {{ui::CanvasScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                {ui::CanvasScreenMatchMode::Expand, "Expand"},
                {ui::CanvasScreenMatchMode::Shrink, "Shrink"}};
    }
};
}  // namespace engine
