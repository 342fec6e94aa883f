#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/RewardedAdTimer.h"
#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/Widget.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/StoredCars.h"
#include "tuning/TuningColorSetter.h"
#include "tuning/TuningManager.h"

using screen_check::Shape;

namespace {

// Every screen of the tuning shop, drawn offscreen at each screen shape and read by the layout check:
// the main menu, each item list, the install views (a body part, a rim and its size, the colour picker,
// the tint, the underglow, a plating, a package, a locked package) and the questions. Career Bob, unranked, in the test car.
class TuningShopScreenShapes : public EngineTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        stored_cars::StoreTestCar("Bob");
        engine::Prefs::SetInt("BobCash", 300000);
        engine::Prefs::SetInt("BobDiamond", 30);
        RewardedAdTimer::value = 1.0f;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TuningShop"));
        Seconds(1.5f);  // the opening fade
        tm = engine::SceneObject::Find("TuningManager")->GetComponent<TuningManager>();
    }
    void TearDown() override {
        TheManager::marketParent = nullptr;
        EngineTest::TearDown();
    }
    // Lets the menus' moves and fades end, draws the screen and checks it; false without a GL context.
    bool Clear(const std::string& state, float settle = 1.6f) {
        Seconds(settle);
        engine::Image shot;
        if (!screen_check::Capture(GetParam(), "tuning_" + state, shot)) return false;
        screen_check::ExpectLayoutClear(&shot, {}, state + " at " + screen_check::ShapeName(GetParam()));
        return true;
    }
    // An item of the list that is shown, by its place, opened with the select button.
    void Select(int entry) {
        while (tm->currentBodyButtonNumber < entry) {
            tm->StepList(1);
            Frames(2);
        }
        tm->SelectCenteredButton();
    }
    // Each control keeps its distance (virtual pixels of the 1280 x 720 layout) from the side of the
    // screen it stands towards, whatever the shape: on a wide screen the side controls go out to the edges.
    struct AtSide {
        const char* path;
        bool left;
        float gap;
    };
    void ExpectAtSides(const std::vector<AtSide>& controls) {
        const Shape s = GetParam();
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
    TuningManager* tm = nullptr;
};

}  // namespace

TEST_P(TuningShopScreenShapes, MainMenuAndItsCarousel) {
    if (!Clear("main")) GTEST_SKIP() << "no GL ES 3 context here";
    ExpectAtSides({{"UI Root/MainParent/ExitButton", true, 10},
                   {"UI Root/MainParent/RewardedVideo", false, 15},
                   {"UI Root/MainParent/OpenMarketFromMain", false, 0},
                   {"UI Root/MainParent/CarStats", false, 10},
                   {"UI Root/MainParent/MainButtonsParent/MainButtonsPivot/LeftArrow", true, 205},
                   {"UI Root/MainParent/MainButtonsParent/MainButtonsPivot/RightArrow", false, 205},
                   {"UI Root/HeaderParent/Bar", true, 0},
                   {"UI Root/HeaderParent/Bar", false, 0}});
    tm->StepCarousel(true);
    Clear("main_visual", 0.6f);
    tm->StepCarousel(true);
    Clear("main_performance", 0.6f);
    tm->StepCarousel(false);
    tm->StepCarousel(false);
    tm->ClickedCenterButton();
    Seconds(1.0f);
    tm->GoBack();
    Clear("main_back", 1.5f);
}

TEST_P(TuningShopScreenShapes, BodyPartsListsInstallViewAndQuestion) {
    tm->ClickedCenterButton();
    if (!Clear("bodyparts")) GTEST_SKIP() << "no GL ES 3 context here";
    ExpectAtSides({{"UI Root/TuningParent/RewardedVideoTuningParent/RewardedVideoTuning", true, 20}});
    Select(2);  // HOODS
    tm->currentDirection = -1;
    tm->SelectorArrow();
    Clear("hood");
    tm->AskConfirmation();
    Clear("confirm", 0.6f);
    tm->DisableConfirmation();
    tm->GoBack();
    Seconds(0.5f);
    Select(3);  // SIDE SKIRTS
    Clear("side_skirts");
    tm->GoBack();
    Seconds(0.5f);
    Select(7);  // RIMS
    Clear("rims");
    Select(1);  // RACING RIMS: the rim size panel
    Clear("rim_size");
}

TEST_P(TuningShopScreenShapes, VisualListsAndTheColourPicker) {
    tm->StepCarousel(true);
    Seconds(0.5f);
    tm->ClickedCenterButton();
    if (!Clear("visual")) GTEST_SKIP() << "no GL ES 3 context here";
    Select(0);  // BASE PAINT
    Clear("paints", 0.6f);
    Select(0);  // FULL-BODY PAINT
    tm->tuningColorSetter->SetHue(0.55f);
    Clear("picker");
    tm->GoBack();
    tm->GoBack();
    Seconds(0.5f);
    Select(1);  // VINYLS
    Clear("vinyls", 0.6f);
}

TEST_P(TuningShopScreenShapes, WindowTintAndMetalPlating) {
    tm->StepCarousel(true);
    Seconds(0.5f);
    tm->ClickedCenterButton();
    Seconds(0.5f);
    Select(2);  // WINDOW TINT
    if (!Clear("windows")) GTEST_SKIP() << "no GL ES 3 context here";
    Select(0);  // FULL WINDOW TINT
    Clear("tint");
    tm->GoBack();
    tm->GoBack();
    Seconds(0.5f);
    Select(3);  // LEDS: the picker of the underglow
    Clear("leds");
    tm->GoBack();
    Seconds(0.5f);
    Select(4);  // METAL PLATING
    Clear("metals", 0.6f);
    Select(0);  // FULL-BODY METAL
    engine::SceneObject::Find("UI Root/TuningParent/MetallicParent/Gold")->SendMessage("OnClick");
    Clear("plating");
}

TEST_P(TuningShopScreenShapes, PerformanceListPackagesAndUnlock) {
    tm->StepCarousel(true);
    tm->StepCarousel(true);
    Seconds(0.5f);
    tm->ClickedCenterButton();
    if (!Clear("performance")) GTEST_SKIP() << "no GL ES 3 context here";
    Select(0);  // ENGINE: its installed package
    Clear("package");
    ExpectAtSides({{"UI Root/TuningParent/BackButton", true, 10},
                   {"UI Root/TuningParent/OpenMarket", false, 0},
                   {"UI Root/TuningParent/BodyPartsLeftArrow", true, 10},
                   {"UI Root/TuningParent/BodyPartsRightArrow", false, 10},
                   {"UI Root/TuningParent/PerformanceInfoParent/Backdrop", true, 15},
                   {"UI Root/TuningParent/PerformanceSelectorParent/PackageUp", false, 345},
                   {"UI Root/TuningParent/UpperBackground", true, 0},
                   {"UI Root/TuningParent/UpperBackground", false, 0}});
    tm->currentDirection = 1;
    tm->SelectorArrow();
    Clear("package_locked", 1.0f);
    tm->UnlockPerformancePackage();
    Clear("unlock", 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TuningShopScreenShapes, ::testing::ValuesIn(screen_check::Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return screen_check::ShapeName(info.param);
                         });
