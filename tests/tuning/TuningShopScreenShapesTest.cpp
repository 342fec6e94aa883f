#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/RewardedAdTimer.h"
#include "core/TheManager.h"
#include "platform/ads/Advertisement.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/input/Input.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetLabel.h"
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
    void ExpectAtSides(const std::vector<screen_check::AtSide>& controls) {
        screen_check::ExpectAtSides(GetParam(), controls);
    }
    // A player's tap at the centre of the control at the path, through the touch input (which the
    // presenter of a run hands to each frame; here the test does).
    void Tap(const std::string& path) {
        ResetHeadlessScreen();  // after a picture: the taps land on the screen the widgets are laid out for
        Frames(1);
        engine::SceneObject* o = engine::SceneObject::Find(path);
        ASSERT_NE(o, nullptr) << path << " is not showing";
        const engine::Rect r = o->GetComponent<widgets::Widget>()->ScreenRect();
        const engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        engine::Input::TouchDown(0, centre);
        engine::Input::TouchUp(0, centre);
        for (int i = 0; i < 3; ++i) {
            engine::Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
    static bool Showing(const std::string& path) {
        engine::SceneObject* o = engine::SceneObject::FindIncludingInactive(path);
        return o && o->ActiveInHierarchy();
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
    tm->UnlockPerformancePackageYes();
    Clear("unlocked", 1.0f);
}

// Short of cash, by taps: the bank from the main menu's header; a hood it cannot pay for brings the
// not-enough-cash question; NO there offers the free video, which pays 500 when watched to its end; BANK
// on the question opens the bank over the install view, whose exchange then pays for the hood.
TEST_P(TuningShopScreenShapes, NotEnoughCashTheFreeVideoAndTheBank) {
    const std::string bank = "MarketParent(Clone)/Bank/";
    const std::string ask = "UI Root/NotEnoughCashParent/";
    Tap("UI Root/MainParent/OpenMarketFromMain");
    ASSERT_TRUE(Showing("MarketParent(Clone)"));
    if (!Clear("bank_from_main", 0.6f)) GTEST_SKIP() << "no GL ES 3 context here";
    Tap(bank + "CloseMarketButton");
    Seconds(0.5f);
    ASSERT_TRUE(Showing("UI Root/MainParent"));

    Tap("UI Root/MainParent/MainButtonsParent/MainButtonsPivot/CenterTileButton");
    Seconds(0.5f);
    Tap("UI Root/TuningParent/BodyPartsRightArrow");
    Tap("UI Root/TuningParent/BodyPartsRightArrow");
    Tap("UI Root/TuningParent/SelectButton");  // HOODS: the test car's hood is the last one
    Seconds(0.3f);
    Tap("UI Root/TuningParent/SelectorDotsParent/SelectorUpArrow");
    engine::Prefs::SetInt("BobCash", 100);
    Tap("UI Root/TuningParent/InstallButton");
    ASSERT_TRUE(Showing(ask + "BankAskPivot"));
    EXPECT_FALSE(Showing("UI Root/ConfirmParent"));
    Clear("not_enough_cash", 0.6f);

    Tap(ask + "BankAskPivot/No");
    ASSERT_TRUE(Showing(ask + "RewardedAdAskPivot"));
    EXPECT_FALSE(Showing(ask + "BankAskPivot"));
    Clear("free_video", 0.6f);
    ads::Advertisement::SetNextOutcome(ads::ShowResult::Finished);
    Tap(ask + "RewardedAdAskPivot/Watch");
    ads::Advertisement::Close();
    Frames(3);
    EXPECT_EQ(engine::Prefs::GetInt("BobCash"), 600);
    EXPECT_FALSE(Showing("UI Root/NotEnoughCashParent"));
    ASSERT_TRUE(Showing("UI Root/RewardedSuccessParent"));
    Clear("video_paid", 0.3f);
    Tap("UI Root/RewardedSuccessParent/Body/Ok");

    Tap("UI Root/TuningParent/InstallButton");  // still short
    Seconds(0.4f);
    Tap(ask + "BankAskPivot/ToBank");
    ASSERT_TRUE(Showing("MarketParent(Clone)"));
    EXPECT_FALSE(Showing("UI Root/TuningParent"));
    Clear("bank_from_question", 0.6f);
    Tap(bank + "Offer/ExchangeButton");  // 10 of Bob's 30 diamonds for 5,000 cash
    ASSERT_TRUE(Showing(bank + "ConfirmationParent"));
    Clear("bank_exchange", 0.6f);
    Tap(bank + "ConfirmationParent/Window/Yes");
    EXPECT_EQ(engine::Prefs::GetInt("BobCash"), 5600);
    Tap(bank + "CloseMarketButton");
    Seconds(0.5f);
    EXPECT_TRUE(Showing("UI Root/TuningParent/InstallButton"));
    EXPECT_EQ(tm->cashLabel->GetText(), "5,600");
    Tap("UI Root/TuningParent/InstallButton");  // now it can pay
    EXPECT_TRUE(Showing("UI Root/ConfirmParent"));
    EXPECT_FALSE(Showing("UI Root/NotEnoughCashParent"));
    Clear("after_bank", 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TuningShopScreenShapes, ::testing::ValuesIn(screen_check::Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return screen_check::ShapeName(info.param);
                         });
