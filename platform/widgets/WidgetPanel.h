#pragma once

#include <vector>

#include "platform/widgets/Widget.h"

namespace widgets {

enum class WidgetClipping { None, Clip };

// A group of widgets drawn together: its depth orders it against other panels (widgets of a deeper
// panel draw above), its alpha fades everything in it, and with clipping it cuts its widgets to a
// region. A scroll view moves the panel and shifts `clipOffset` back so the region stays put.
class WidgetPanel : public WidgetRect {
    KESTREL_COMPONENT(WidgetPanel, WidgetRect)
public:
    float alpha = 1.0f;
    int depth = 0;
    WidgetClipping clipping = WidgetClipping::None;
    engine::Vec4 baseClipRegion{0.0f, 0.0f, 300.0f, 200.0f};  // centre x, y and size, panel space
    engine::Vec2 clipOffset{0.0f, 0.0f};

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    // The clip region in the panel's space (the whole screen when not clipping).
    engine::Rect LocalRect() const override;
    engine::Rect ClipRect() const;  // panel space, offset applied
    // The clip region on the screen (pixels, origin bottom-left); the screen when not clipping.
    engine::Rect ScreenClipRect() const;

protected:
    void ApplyAnchoredRect(const engine::Rect& parentRect) override;
};

// The top of a widget tree. It maps virtual pixels to the screen: `manualHeight` virtual pixels fill
// the screen's height at any resolution (the width follows the aspect ratio), with (0, 0) at the centre
// of the screen. Its transform is scaled so that the screen is 2 world units high, the view of the
// interface camera.
class WidgetRoot : public WidgetPanel {
    KESTREL_COMPONENT(WidgetRoot, WidgetPanel)
public:
    int manualHeight = 720;
    // Width over height of the layout: on a narrower screen (a 4:3 tablet, a portrait phone) the root
    // shows more height instead, so that a layout made for manualHeight x designAspect is never cut at
    // the sides. 0: the height alone decides, whatever the width.
    float designAspect = 16.0f / 9.0f;

    // Virtual pixels from the bottom of the screen to the top: manualHeight, or more on a narrow screen.
    float ActiveHeight() const;
    // Screen pixels per virtual pixel.
    float PixelScale() const;
    // The visible area in root space.
    engine::Rect ScreenArea() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Enabled roots, in the order they were enabled.
    static std::vector<WidgetRoot*> All();
    void ApplyScale();
};

}  // namespace widgets

namespace engine {
template <>
struct EnumNames<widgets::WidgetClipping> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<widgets::WidgetClipping, const char*>> Values() {
        return {{widgets::WidgetClipping::None, "None"}, {widgets::WidgetClipping::Clip, "Clip"}};
    }
};
}  // namespace engine
