#pragma once

#include <vector>

#include "platform/engine/canvas/DrawList.h"

namespace engine {
class Transform;
}

namespace ui {

class Canvas;
class Graphic;

// One graphic of the canvases in draw order, with what drawing and hit testing need.
struct CanvasEntry {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    float alpha = 1.0f;      // with the canvas groups above
    bool raycastable = true;  // takes the pointer (its flag and the groups above)
    bool clipped = false;
    engine::Rect clip;  // screen pixels, y down
};

// The retained interface's frame work: fits canvases to the screen, runs their layout groups, lists
// their graphics in draw order and draws them into the 2D canvas.
class UiSystem {
public:
    static void UpdateLayout();
    static std::vector<CanvasEntry> Collect();
    static void DrawAll(engine::DrawList* list = nullptr);
    // The map from a transform's local plane (y down, as the draw list counts) to the screen
    // (pixels, y down).
    static engine::Affine2D LocalToScreen(const engine::Transform& t);
    // The graphic's rectangle in that plane.
    static engine::Rect DrawRect(const Graphic& g);
};

}  // namespace ui
