#pragma once

#include <string>
#include <vector>

#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/render/Image.h"

namespace layout {

// A place the player can touch: a touchable widget, a canvas control or an immediate-mode control.
// Rectangles in screen pixels, y down; `reachable` is the part its clipping leaves.
struct LayoutControl {
    std::string path;
    engine::Rect rect;
    engine::Rect reachable;
};

// What one frame showed: its texts and pictures in draw order (the 2D canvas's records) and its controls
// in draw order (the last one on top).
struct LayoutFrame {
    engine::Vec2 screen{0.0f, 0.0f};
    std::vector<engine::DrawnItem> items;
    std::vector<LayoutControl> controls;
};

enum class FindingKind { OffScreen, Clipped, Overlap, LowContrast };

struct LayoutFinding {
    FindingKind kind = FindingKind::Overlap;
    std::string path, text;            // the text or control found at fault
    engine::Rect rect;
    std::string otherPath, otherText;  // what it lies over (overlaps)
    engine::Rect otherRect;
    float contrast = 0.0f;  // low contrast: the ratio measured
    std::string Describe() const;
};

// A finding let through on purpose, with why. `path` names an object: it matches that object and all
// under it, on either side of an overlap. A leading "overlap:", "offscreen:", "clipped:" or "contrast:"
// narrows it to that kind of finding.
struct LayoutException {
    std::string path;
    std::string reason;
};

// The layout check of a screen as drawn: every visible text and control lies whole on the screen and
// inside its clipping; no visible text lies over another or over a control that is not its own; no
// control covers another's touch area; and, with a picture, every text reaches a contrast of 4.5:1
// against the pixels behind it (an outlined or shadowed text by its outline). Without a picture only the
// geometry is checked.
//
// Texts are read as laid out, which a headless run skips: `GatherNow` lays the screen out itself, and a
// frame drawn while Canvas2D is measuring has them too.
class LayoutCheck {
public:
    static constexpr float kMinContrast = 4.5f;

    // The frame last presented, and the controls of the scene as it stands.
    static LayoutFrame Gather();
    // The screen as it stands, laid out now into a list of its own (the canvas interface and the widgets,
    // measured, headless too; the immediate-mode GUI as its last pass drew it), with its controls. It
    // advances nothing, so a drive script's timing stays as it was.
    static LayoutFrame GatherNow();
    static std::vector<LayoutFinding> Check(const LayoutFrame& frame, const engine::Image* picture,
                                            const std::vector<LayoutException>& exceptions = {});
    // The findings of the screen as it stands (GatherNow), with the picture on the screen when there is one.
    static std::vector<LayoutFinding> CheckPresented(const std::vector<LayoutException>& exceptions = {});
    // One line a finding.
    static std::string Report(const std::vector<LayoutFinding>& findings);

    // WCAG's relative luminance and contrast ratio of two opaque colours.
    static float Luminance(const engine::Color& c);
    static float Contrast(const engine::Color& a, const engine::Color& b);
};

}  // namespace layout
