#include <gtest/gtest.h>

#include <string>
#include <vector>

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

class FreeroamScreenShapes : public FreeroamTest, public ::testing::WithParamInterface<Shape> {};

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

INSTANTIATE_TEST_SUITE_P(Shapes, FreeroamScreenShapes, ::testing::ValuesIn(screen_check::Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return screen_check::ShapeName(info.param);
                         });
