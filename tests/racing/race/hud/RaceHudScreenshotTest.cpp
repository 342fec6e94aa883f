// The race HUD and an on-screen layout rendered offscreen on the circuit, checked at pixels: the
// count-down, the place and lap figures, the standings rows, the minimap, the gauges, and the buttons
// layout's pedals, which brighten while a finger holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/AssetStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/RenderSystem.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/input/ChangeMobileInput.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Pixels.h"

using namespace engine;

namespace {

using pixels::At;
using pixels::Rgb;
// Pixels in a box that pass a test.
template <class Test>
int Count(const Image& img, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) n += test(At(img, x, y)) ? 1 : 0;
    return n;
}
bool Bright(Rgb p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}
bool Yellow(Rgb p) {
    return p.r > 200 && p.g > 160 && p.b < 90;
}

class RaceHudPictures : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AssetStore::SetRoot(KESTREL_ASSETS);
        Input::Reset();
    }
    void TearDown() override {
        RenderSystem::Stop();
        Input::Reset();
        ZUVOCarCamera::SetInitialView(true);
        EngineTest::TearDown();
    }
    static void KeyFrames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame(Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
    static Image Shot(RenderSystem& render, const std::string& name) {
        Image shot;
        EXPECT_TRUE(render.CaptureScreen(shot));
        render.Screenshot(std::string(KESTREL_TEST_PICTURES) + "/" +
                          name);  // in the build folder, for a look
        return shot;
    }
};

TEST_F(RaceHudPictures, TheHudAndTheButtonsLayoutReachThePicture) {
    RenderOptions options;
    options.mode = RenderMode::Offscreen;
    options.width = 640;
    options.height = 360;
    RenderSystem& render = RenderSystem::Start(options);
    if (!render.DrawsPixels()) GTEST_SKIP() << "no GL ES 3 context here";
    ASSERT_TRUE(SceneManager::LoadSceneNow("RaceCircuit"));
    KeyFrames(3);
    Input::KeyEvent(KeyCode::Space, true);  // ends the fly-over
    KeyFrames(2);
    Input::KeyEvent(KeyCode::Space, false);
    KeyFrames(80);  // the count-down's "3"
    Image hud = Shot(render, "race_hud.png");
    EXPECT_GT(Count(hud, 560, 260, 720, 360, Yellow), 20) << "the count-down figure in the middle";
    EXPECT_GT(Count(hud, 1060, 20, 1260, 90, Bright), 20) << "the place, top right";
    EXPECT_GT(Count(hud, 1060, 90, 1260, 160, Bright), 20) << "the lap";
    EXPECT_GT(Count(hud, 30, 20, 250, 90, Bright), 20) << "the lap time, top left";
    EXPECT_GT(Count(hud, 20, 250, 360, 460, Bright), 40) << "the standings rows";
    EXPECT_GT(Count(hud, 1040, 200, 1260, 420, [](Rgb p) { return p.r > 140 && p.g > 140 && p.b > 140; }), 20)
        << "the minimap's track";
    EXPECT_GT(Count(hud, 560, 560, 720, 700, Bright), 10) << "speed and gear, bottom centre";
    // The car HUD's dial: small on this small picture, its light ring drawn a little below white.
    EXPECT_GT(Count(hud, 440, 122, 568, 250, [](Rgb p) { return p.r > 170 && p.g > 170 && p.b > 170; }), 20)
        << "the car HUD's dial, top centre under the in-race menu";
    // After the go, the buttons layout, switched to with N: the pedals on the right, brighter while pressed.
    for (int i = 0; i < 20; ++i) Engine::Get().Frame(0.25f);  // on to the go, in long frames
    Input::KeyEvent(KeyCode::N, true);
    KeyFrames(1);
    Input::KeyEvent(KeyCode::N, false);
    KeyFrames(2);
    ASSERT_TRUE(SceneObject::Find("MobileControls/Buttons")) << "the layout shows";
    Image released = Shot(render, "race_buttons_layout.png");
    // The gas pedal: 130 x 170 with its centre 90 px from the right edge and 110 from the bottom; its
    // released opacity lets the road show, its pressed one covers it in white.
    EXPECT_FALSE(Bright(At(released, 1190, 680))) << "released";
    Input::TouchDown(1, Vec2(595.0f, 55.0f));  // screen pixels of the 640 x 360 picture
    KeyFrames(3);
    Image pressed = Shot(render, "race_buttons_pressed.png");
    EXPECT_TRUE(Bright(At(pressed, 1190, 680))) << "pressed";
    Input::TouchUp(1, Vec2(595.0f, 55.0f));
    KeyFrames(1);
}

}  // namespace
