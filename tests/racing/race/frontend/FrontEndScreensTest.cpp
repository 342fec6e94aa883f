// The race front end's screens, offscreen at every screen shape, through the layout check: the splash,
// the set-up menu's race type, car, course, team and championship screens, and the widget main menu
// and garage with a championship and a team chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Selectable.h"
#include "racing/race/frontend/ChooseCar.h"
#include "tests/support/ScreenTestFixture.h"

using engine::SceneObject;

namespace {

// Nothing of the front end's screens is let through: the list stays empty.
const std::vector<layout::LayoutException> kFrontEndExceptions = {};

class FrontEndScreens : public ScreenTest {
protected:
    void Check(const std::string& state) {
        CheckScreen("frontend_" + state, state, kFrontEndExceptions);
        Frames(1);  // a pass at the run's own size, for the taps that follow
    }
    // A finger on the immediate-mode control of that window reading that text (or "#N": its N-th button).
    static void TapGui(const std::string& window, const std::string& text) {
        const engine::GuiRecord* found = nullptr;
        int index = text.size() > 1 && text[0] == '#' ? std::stoi(text.substr(1)) : -1;
        for (const engine::GuiRecord& r : engine::GuiSystem::Recorded()) {
            if ((window != "*" && r.window != window) || r.kind != engine::GuiControl::Button) continue;
            if (index >= 0 ? index-- == 0 : r.text == text) {
                found = &r;
                break;
            }
        }
        ASSERT_NE(found, nullptr) << window << ": " << text;
        const engine::Vec2 at{found->rect.Center().x, engine::Canvas2D::ScreenSize().y - found->rect.Center().y};
        engine::Input::TouchDown(0, at);
        engine::Input::TouchUp(0, at);
        Steps(3);
    }
    // A tap on a canvas button: what a finger's click does.
    static void TapUi(const std::string& path) {
        SceneObject* o = SceneObject::Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* button = o->GetComponent<ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->onClick.Invoke();
        Steps(3);
    }
};

TEST_P(FrontEndScreens, TheSplashAndTheSetUpMenusScreensAreClear) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("RacingSplash"));
    Frames(3);
    Check("splash");
    // The set-up menu with the championships the splash keeps.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("CarChooseScene"));
    Frames(3);
    Check("setup_race_mode");
    TapGui("Race Mode", "Single Race");
    Check("setup_car");
    TapGui("*", "Continue");
    TapGui("Select Course", "#1");
    Check("setup_course");
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("CarChooseScene"));
    Frames(3);
    TapGui("Race Mode", "Championships");
    TapGui("Select Team", "#2");
    Check("setup_team");
    TapGui("Select Team", "Continue");
    TapGui("*", "Continue");
    TapGui("Select Championship", "#1");
    Check("setup_championship");
}

TEST_P(FrontEndScreens, TheWidgetMenusAreClearAndMarkWhatWasChosen) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("RacingSplash"));
    Frames(2);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("RacingMainMenu"));
    Frames(3);
    Check("main_menu");
    TapUi("Menu/Championships/Grid/Slot1");
    Check("main_menu_championship");
    TapUi("Menu/ChooseCar");
    TapUi("Menu/Teams/Grid/Slot4");
    Check("garage_team");
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrontEndScreens, ::testing::ValuesIn(screen_check::Shapes()),
                         [](const ::testing::TestParamInfo<screen_check::Shape>& info) {
                             return screen_check::ShapeName(info.param);
                         });

}  // namespace
