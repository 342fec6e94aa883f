#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/input/Input.h"
#include "tests/freeroam/FreeroamFixture.h"
#include "tests/support/ScreenCheck.h"

using screen_check::Shape;

namespace {

// The driving controls in the screen's corners.
const std::vector<std::string> kCornerControls = {
    "UI Root/HUD/GasPedal",      "UI Root/HUD/BrakePedal",   "UI Root/HUD/HandBrake",
    "UI Root/HUD/Arrows/Left",   "UI Root/HUD/Arrows/Right", "UI Root/HUD/Pause",
    "UI Root/HUD/Camera",        "UI Root/HUD/Reset",        "UI Root/HUD/Repair",
    "UI Root/HUD/RewardedVideo",
};

// The full map's content pans under its buttons and past the screen's edges.
const layout::LayoutException kMapPans{"UI Root/Map/MapPanel/Content",
                                       "the full map pans under its buttons and past the screen's edges"};

class FreeroamScreenShapes : public FreeroamTest, public ::testing::WithParamInterface<Shape> {
protected:
    void TearDown() override {
        engine::Input::Reset();
        FreeroamTest::TearDown();
    }
    // The screen through the layout check at this test's shape; `drawn` (taps) runs with the frames drawn;
    // the controls of `sides` keep to the screen's sides there.
    void Check(const std::string& state, const std::vector<layout::LayoutException>& exceptions = {},
               const std::function<void()>& drawn = {}, const std::vector<screen_check::AtSide>& sides = {}) {
        engine::Image shot;
        const auto atShape = [&] {
            Frames(1);  // laid out at the shape before the taps
            drawn();
        };
        if (!screen_check::Capture(GetParam(), "freeroam_" + state, shot, 2, drawn ? std::function<void()>(atShape) : nullptr))
            GTEST_SKIP() << "no GL ES 3 context here";
        screen_check::ExpectLayoutClear(&shot, exceptions, state + " at " + screen_check::ShapeName(GetParam()));
        screen_check::ExpectAtSides(GetParam(), sides);
        Frames(1);  // laid out at the run's own size again, for the taps that follow
    }
};

}  // namespace

// At 4:3, 16:9 and a tall phone's 19.5:9 every corner control of the driving screen is whole on the
// screen, none covers another, and each shows its own colour near its corner in the picture.
TEST_P(FreeroamScreenShapes, CornerControlsAreOnScreenApartAndDrawn) {
    Load();
    Seconds(4.0f);  // past the first-visit hint and the start fader, without drawing
    engine::Image shot;
    if (!screen_check::Capture(GetParam(), "freeroam", shot)) GTEST_SKIP() << "no GL ES 3 context here";
    screen_check::ExpectControlsOnScreenApartAndDrawn(shot, kCornerControls);
    screen_check::ExpectLayoutClear(&shot, {}, "free roam");
}

// The start fader darkens the whole screen at every shape, not a 16:9 band of it.
TEST_P(FreeroamScreenShapes, TheStartFaderCoversTheWholeScreen) {
    Load();
    engine::Image shot;
    if (!screen_check::Capture(GetParam(), "freeroam_start", shot)) GTEST_SKIP() << "no GL ES 3 context here";
    engine::SceneObject* fader = engine::SceneObject::Find("UI Root/Fader/FaderStart");
    ASSERT_NE(fader, nullptr) << "the start fader is gone already";
    screen_check::ExpectCoversScreen(fader->GetComponent<widgets::Widget>()->ScreenRect(), shot, "the start fader");
}

// The menus over the driving screen, reached by taps: the pause panel's two tabs, the full map, the
// market over the map and over the HUD.
TEST_P(FreeroamScreenShapes, PauseMapAndMarketAreClear) {
    Load();
    Seconds(4.0f);
    TapWidget("UI Root/HUD/Pause");
    ASSERT_NE(engine::SceneObject::Find("UI Root/Pause/General"), nullptr);
    // The top bar spans the screen: the name at its left end, the badge and "+500" at its right end.
    Check("pause", {}, {},
          {{"UI Root/TopBar/Player", true, 20},
           {"UI Root/TopBar/LeagueIconPosition", false, 120},
           {"UI Root/TopBar/RewardedVideo", false, 25}});
    TapWidget("UI Root/Pause/SettingsTab");
    ASSERT_NE(engine::SceneObject::Find("UI Root/Pause/Settings"), nullptr);
    Check("pause_settings");
    TapWidget("UI Root/Pause/Resume");
    ASSERT_EQ(engine::SceneObject::Find("UI Root/Pause"), nullptr);

    TapWidget("UI Root/HUD/Minimap/Frame");
    ASSERT_NE(engine::SceneObject::Find("UI Root/Map"), nullptr);
    // Its backdrop across the whole width, its buttons at the right edge.
    Check("map", {kMapPans}, {},
          {{"UI Root/Map/Back", true, 0},
           {"UI Root/Map/Back", false, 0},
           {"UI Root/Map/Buttons/Close", false, 15},
           {"UI Root/Map/Buttons/Market", false, 105}});
    TapWidget("UI Root/Map/Buttons/Market");
    ASSERT_NE(engine::SceneObject::Find("MarketParent(Clone)/Bank"), nullptr);
    Check("map_market");
    TapWidget("MarketParent(Clone)/Bank/CloseMarketButton");
    TapWidget("UI Root/Map/Buttons/Close");
    ASSERT_NE(engine::SceneObject::Find("UI Root/HUD"), nullptr);

    // Over the driving screen the market stands on a still of the last frame: the tap is drawn.
    Check("market", {}, [] { TapWidget("UI Root/HUD/Market"); });
    ASSERT_NE(engine::SceneObject::Find("MarketParent(Clone)/Bank"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FreeroamScreenShapes, ::testing::ValuesIn(screen_check::Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return screen_check::ShapeName(info.param);
                         });
