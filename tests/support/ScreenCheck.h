#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/layout/LayoutCheck.h"
#include "platform/widgets/Widget.h"

// Offscreen pictures of a scene at a screen shape, and the checks that its controls are whole on the
// screen, apart from each other and drawn in their own colour.
namespace screen_check {

struct Shape {
    int width, height;
};

inline std::string ShapeName(const Shape& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

inline bool Inside(const engine::Rect& r, int w, int h) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f;
}
inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
           b.y < a.y + a.height - 0.5f;
}
// The pixel at (x, y) from the bottom-left, as the screen rects count.
inline engine::Color PixelAt(const engine::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return engine::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
}

// Draws the running scene offscreen at the shape for a few frames and keeps the last picture, also saved
// as PICTURES/name_WxH.png. False when the machine has no GL ES 3 context (the caller skips). `drawn`,
// when given, runs first with the frames drawn: for a screen made of a picture of the screen before it
// (a frozen frame behind a menu).
inline bool Capture(const Shape& shape, const std::string& name, engine::Image& shot, int frames = 2,
                    const std::function<void()>& drawn = {}) {
    engine::RenderOptions options;
    options.mode = engine::RenderMode::Offscreen;
    options.width = shape.width;
    options.height = shape.height;
    engine::RenderSystem& render = engine::RenderSystem::Start(options);
    if (!render.DrawsPixels()) {
        engine::RenderSystem::Stop();
        return false;
    }
    if (drawn) drawn();
    for (int i = 0; i < frames; ++i) engine::Engine::Get().Frame(engine::Application::kHeadlessFrameSeconds);
    const bool captured = render.CaptureScreen(shot);
    render.Screenshot(std::string(KESTREL_TEST_PICTURES) + "/" + name + "_" + ShapeName(shape) + ".png");
    engine::RenderSystem::Stop();
    EXPECT_TRUE(captured);
    EXPECT_EQ(shot.width, shape.width);
    return captured;
}

// Each control at the paths is whole on the screen, none covers another, and each shows its own colour a
// little in from its bottom-left corner (clear of its caption).
inline void ExpectControlsOnScreenApartAndDrawn(const engine::Image& shot,
                                                const std::vector<std::string>& paths) {
    std::vector<engine::Rect> rects;
    for (const std::string& path : paths) {
        engine::SceneObject* o = engine::SceneObject::FindIncludingInactive(path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_TRUE(o->ActiveInHierarchy()) << path << " is not showing";
        auto* widget = o->GetComponent<widgets::Widget>();
        ASSERT_NE(widget, nullptr) << path;
        const engine::Rect r = widget->ScreenRect();
        EXPECT_TRUE(Inside(r, shot.width, shot.height))
            << path << " at (" << r.x << ", " << r.y << ") size " << r.width << " x " << r.height;
        for (size_t k = 0; k < rects.size(); ++k)
            EXPECT_FALSE(Overlap(r, rects[k])) << path << " covers " << paths[k];
        rects.push_back(r);
        const int x = static_cast<int>(r.x + std::min(6.0f, r.width * 0.2f));
        const int y = static_cast<int>(r.y + std::min(6.0f, r.height * 0.2f));
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
        const engine::Color seen = PixelAt(shot, x, y);
        const engine::Color drawn = widget->color;
        EXPECT_NEAR(seen.r, drawn.r, 0.2f) << path;
        EXPECT_NEAR(seen.g, drawn.g, 0.2f) << path;
        EXPECT_NEAR(seen.b, drawn.b, 0.2f) << path;
    }
}

// Each control keeps its distance (virtual pixels of the 1280 x 720 layout) from the side of the screen
// it stands towards, whatever the shape: on a wide screen the side controls go out to the edges. Read
// after a Capture at the shape, which leaves the widgets laid out for it.
struct AtSide {
    const char* path;
    bool left;
    float gap;
};
inline void ExpectAtSides(const Shape& s, const std::vector<AtSide>& controls) {
    const float layoutHeight = std::max(720.0f, 1280.0f * static_cast<float>(s.height) / static_cast<float>(s.width));
    const float k = static_cast<float>(s.height) / layoutHeight;  // screen pixels per virtual pixel
    for (const AtSide& c : controls) {
        engine::SceneObject* o = engine::SceneObject::Find(c.path);
        ASSERT_NE(o, nullptr) << c.path << " is not showing";
        const engine::Rect r = o->GetComponent<widgets::Widget>()->ScreenRect();
        const float gap = c.left ? r.x / k : (static_cast<float>(s.width) - r.XMax()) / k;
        EXPECT_NEAR(gap, c.gap, 1.0f) << c.path << (c.left ? " from the left edge" : " from the right edge");
    }
}

// The rectangle (a veil, a fader) covers the whole picture.
inline void ExpectCoversScreen(const engine::Rect& r, const engine::Image& shot, const std::string& what) {
    EXPECT_LE(r.XMin(), 0.0f) << what;
    EXPECT_LE(r.YMin(), 0.0f) << what;
    EXPECT_GE(r.XMax(), static_cast<float>(shot.width)) << what;
    EXPECT_GE(r.YMax(), static_cast<float>(shot.height)) << what;
}

// The layout check of the screen as it stands, against the picture (of Capture) when there is one;
// each finding is reported.
inline void ExpectLayoutClear(const engine::Image* shot, const std::vector<layout::LayoutException>& exceptions = {},
                              const std::string& where = {}) {
    const auto found = layout::LayoutCheck::Check(layout::LayoutCheck::GatherNow(), shot, exceptions);
    EXPECT_TRUE(found.empty()) << where << ": " << found.size() << " layout findings\n"
                               << layout::LayoutCheck::Report(found);
}

// The screen shapes every scene is laid out for: 4:3, 16:9, a tall phone's 19.5:9 and 21:9. The arm64
// build runs its pictures on the software renderer under emulation, ten times slower: 16:9 alone there.
inline const std::vector<Shape>& Shapes() {
#if defined(__aarch64__)
    static const std::vector<Shape> shapes = {{1280, 720}};
#else
    static const std::vector<Shape> shapes = {{1024, 768}, {1280, 720}, {2340, 1080}, {2560, 1080}};
#endif
    return shapes;
}

}  // namespace screen_check
