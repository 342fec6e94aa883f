#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Pixels.h"
#include "tests/support/StoredCars.h"
#include "tuning/TuningManager.h"

using namespace engine;

namespace {

using pixels::At;
using pixels::Rgb;

// How many pixels along a row segment pass a test: glyphs of a caption show as a run of such pixels.
template <class Test>
int Count(const Image& img, int x0, int x1, int yDown, Test test) {
    int n = 0;
    const int step = std::max(1, static_cast<int>(1280 / img.width));
    for (int x = x0; x < x1; x += step) n += test(At(img, x, yDown)) ? 1 : 0;
    return n;
}
bool Bright(Rgb p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}
bool Dark(Rgb p) {
    return p.r < 90 && p.g < 90 && p.b < 90;
}

// The shop rendered offscreen, screen by screen, as a player sees it after taps.
class TuningShopPictures : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        stored_cars::StoreTestCar("Bob");
        Prefs::SetInt("BobCash", 100000);
    }
    void TearDown() override {
        RenderSystem::Stop();
        TheManager::marketParent = nullptr;
        EngineTest::TearDown();
    }
    // Renders a settled frame, keeps it beside the tests for a look, and returns it.
    Image Shot(RenderSystem& render, const std::string& name, int frames = 24) {
        Frames(frames);
        Image shot;
        EXPECT_TRUE(render.CaptureScreen(shot));
        render.Screenshot(std::string(KESTREL_TEST_PICTURES) + "/" +
                          name);  // in the build folder, for a look
        return shot;
    }
};

}  // namespace

TEST_F(TuningShopPictures, CaptionsListsPickerAndQuestionReachThePicture) {
    RenderOptions options;
    options.mode = RenderMode::Offscreen;
    options.width = 640;
    options.height = 360;
    RenderSystem& render = RenderSystem::Start(options);
    if (!render.DrawsPixels()) GTEST_SKIP() << "no GL ES 3 context here";
    ASSERT_TRUE(SceneManager::LoadSceneNow("TuningShop"));
    TuningManager& tm = *SceneObject::Find("TuningManager")->GetComponent<TuningManager>();

    // Main menu: the centred tile at (0, -150) carries its white caption on a dark face, not a blank square.
    Image main = Shot(render, "tuning_main.png", 45);  // after the opening fade
    ASSERT_EQ(main.width, 640);
    EXPECT_GT(Count(main, 545, 735, 480, Bright), 8) << "BODY PARTS caption";
    EXPECT_LT(At(main, 545, 585).r, 80) << "tile face";
    EXPECT_GT(Count(main, 20, 280, 678, Bright), 8) << "BACK TO MAP caption";

    // An item list: light entries with dark captions, the centred one in the middle at (0, -215).
    tm.ClickedCenterButton();
    Image list = Shot(render, "tuning_list.png");
    EXPECT_GT(At(list, 548, 545).r, 190) << "entry face";
    EXPECT_GT(Count(list, 548, 732, 571, Dark), 6) << "REAR BUMPERS caption";
    EXPECT_GT(Count(list, 540, 740, 678, Dark), 6) << "SELECT caption";
    EXPECT_GT(Count(list, 350, 930, 482, Bright), 8) << "item name";

    // The colour picker of a paint: a hue strip of many colours and a field from white to black.
    tm.GoBack();
    tm.currentButtonName = "VISUAL";
    tm.ClickedCenterButton();
    tm.SelectButton("BASE PAINT");
    tm.SelectButton("FULL-BODY PAINT");
    Image picker = Shot(render, "tuning_picker.png");
    const Rgb top = At(picker, 340, 195), middle = At(picker, 340, 290), bottom = At(picker, 340, 385);
    for (const Rgb& p : {top, middle, bottom}) {
        EXPECT_GT(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}), 150) << "a saturated hue";
    }
    EXPECT_NE(middle.r > 128, top.r > 128) << "the strip runs through the hues";
    EXPECT_TRUE(Bright(At(picker, 83, 183))) << "white corner of the field";
    EXPECT_TRUE(Dark(At(picker, 190, 385))) << "black edge of the field";

    // The purchase question: its title in the accent colour and the price in white.
    tm.AskConfirmation();
    Image question = Shot(render, "tuning_confirm.png");
    EXPECT_GT(
        Count(question, 440, 840, 235, [](Rgb p) { return p.r > 200 && p.g > 110 && p.g < 200 && p.b < 90; }),
        8)
        << "APPLY PAINT title";
    int price = 0;
    for (int y = 322; y < 348; y += 2) price += Count(question, 440, 580, y, Bright);
    EXPECT_GT(price, 12) << "price";
    // The caption's pixels blend into the dark green ground at this size: light, not quite white.
    int yes = 0;
    const auto light = [](Rgb p) { return p.r > 170 && p.g > 170 && p.b > 170; };
    for (int y = 450; y < 470; y += 2) yes += Count(question, 470, 570, y, light);
    EXPECT_GT(yes, 10) << "YES caption";
}
