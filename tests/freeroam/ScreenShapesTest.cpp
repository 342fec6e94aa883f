#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/render/RenderSystem.h"
#include "platform/widgets/Widget.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::Image;
using engine::Rect;

namespace {

struct Shape {
    int width, height;
};

// The driving controls in the screen's corners, and what each is drawn in.
const std::vector<std::string> kCornerControls = {
    "UI Root/HUD/GasPedal",      "UI Root/HUD/BrakePedal", "UI Root/HUD/HandBrake",
    "UI Root/HUD/Arrows/Left",   "UI Root/HUD/Arrows/Right", "UI Root/HUD/Pause",
    "UI Root/HUD/Camera",        "UI Root/HUD/Reset",      "UI Root/HUD/Repair",
    "UI Root/HUD/RewardedVideo",
};

bool Inside(const Rect& r, int w, int h) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f;
}
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
           b.y < a.y + a.height - 0.5f;
}
// The pixel at (x, y) from the bottom-left, as the screen rects count.
engine::Color PixelAt(const Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return engine::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
}

class FreeroamScreenShapes : public FreeroamTest, public ::testing::WithParamInterface<Shape> {};

}  // namespace

// At 4:3, 16:9 and a tall phone's 19.5:9 every corner control of the driving screen is whole on the
// screen, none covers another, and each shows its own colour near its corner in the picture.
TEST_P(FreeroamScreenShapes, CornerControlsAreOnScreenApartAndDrawn) {
    const Shape shape = GetParam();
    Load();
    Seconds(4.0f);  // past the first-visit hint and the start fader, without drawing
    engine::RenderOptions options;
    options.mode = engine::RenderMode::Offscreen;
    options.width = shape.width;
    options.height = shape.height;
    engine::RenderSystem& render = engine::RenderSystem::Start(options);
    if (!render.DrawsPixels()) {
        engine::RenderSystem::Stop();
        GTEST_SKIP() << "no GL ES 3 context here";
    }
    Frames(2);
    Image shot;
    ASSERT_TRUE(render.CaptureScreen(shot));
    render.Screenshot(std::string(KESTREL_TEST_PICTURES) + "/freeroam_" + std::to_string(shape.width) + "x" +
                      std::to_string(shape.height) + ".png");
    engine::RenderSystem::Stop();
    ASSERT_EQ(shot.width, shape.width);

    std::vector<Rect> rects;
    for (const std::string& path : kCornerControls) {
        engine::SceneObject* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* widget = o->GetComponent<widgets::Widget>();
        ASSERT_NE(widget, nullptr) << path;
        const Rect r = widget->ScreenRect();
        EXPECT_TRUE(Inside(r, shape.width, shape.height))
            << path << " at (" << r.x << ", " << r.y << ") size " << r.width << " x " << r.height;
        for (size_t k = 0; k < rects.size(); ++k) {
            EXPECT_FALSE(Overlap(r, rects[k])) << path << " covers " << kCornerControls[k];
        }
        rects.push_back(r);
        // A little in from the bottom-left corner, clear of the caption.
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

INSTANTIATE_TEST_SUITE_P(Shapes, FreeroamScreenShapes,
                         ::testing::Values(Shape{1024, 768}, Shape{1280, 720}, Shape{2340, 1080}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
