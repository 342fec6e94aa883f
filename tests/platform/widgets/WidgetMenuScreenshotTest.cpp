#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "platform/engine/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

// Pixel (x, y) counted from the top-left, as one looks at the picture.
Rgb At(const Image& img, int x, int yDown) {
    const int y = img.height - 1 - yDown;
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

}  // namespace

// The fixture menu rendered offscreen on GL: its backdrop, label, sprite, button and the
// immediate-mode window all reach the picture.
TEST_F(EngineTest, OffscreenScreenshotOfTheFixtureMenuShowsItsWidgets) {
    RenderOptions options;
    options.mode = RenderMode::Offscreen;
    RenderSystem& render = RenderSystem::Start(options);
    if (!render.DrawsPixels()) {
        RenderSystem::Stop();
        GTEST_SKIP() << "no GL ES 3 context here";
    }
    ASSERT_TRUE(SceneManager::LoadSceneNow("WidgetMenu"));
    Frames(30);
    Image shot;
    ASSERT_TRUE(render.CaptureScreen(shot));
    render.Screenshot(KESTREL_TEST_PICTURES "/widget_menu.png");  // in the build folder, for a look
    RenderSystem::Stop();
    ASSERT_EQ(shot.width, 1280);

    const Rgb backdrop = At(shot, 1200, 680);
    EXPECT_LT(backdrop.r, 60);
    EXPECT_GT(backdrop.b, backdrop.r);
    const Rgb logo = At(shot, 340, 360);  // the red square at (-300, 0) from the centre
    EXPECT_GT(logo.r, 180);
    EXPECT_LT(logo.g, 90);
    const Rgb button = At(shot, 830, 430);  // the green button's corner, beside its caption
    EXPECT_GT(button.g, 150);
    EXPECT_LT(button.r, 90);
    // The title's white glyphs: some bright pixels along its line.
    int bright = 0;
    for (int x = 450; x < 830; ++x) {
        const Rgb p = At(shot, x, 110);
        bright += p.r > 200 && p.g > 200 && p.b > 200;
    }
    EXPECT_GT(bright, 20);
    // The GUI window's grey background at its top-left.
    const Rgb window = At(shot, 25, 300);
    EXPECT_GT(window.r, 25);
    EXPECT_NEAR(window.r, window.g, 4);
}
