#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/garage/GarageFixture.h"
#include "tests/support/ScreenCheck.h"
#include "tuning/TuningManager.h"

using screen_check::Shape;

namespace {

// The hub's buttons and the carousel's tiles as a career with its first car sees them.
const std::vector<std::string> kHubControls = {
    "UI Root/UpBar/OpenMarketButton",
    "UI Root/UpBar/LeagueInfoButton",
    "UI Root/UpBar/SettingsButton",
    "UI Root/RightTopParent/LookCarButton",
    "UI Root/RightTopParent/RewardedVideoButtonObject/RewardedVideoButton",
    "UI Root/MainButtons/MainButtonsPivot/LeftArrow",
    "UI Root/MainButtons/MainButtonsPivot/RightArrow",
    "UI Root/MainButtons/MainButtonsPivot/ButtonSprites/DriveEntry",
    "UI Root/MainButtons/MainButtonsPivot/ButtonSprites/GarageEntry",
};
// The words that must not be drawn over one another, checked by their boxes only.
const std::vector<std::string> kHubWords = {
    "UI Root/MainButtons/MainButtonsPivot/ButtonSprites/CareersEntry/Title",
    "UI Root/MainButtons/MainButtonsPivot/ButtonSprites/CareersEntry/Lock/Text",
    "UI Root/MainButtons/MainButtonsPivot/ButtonNameLabel",
};
const std::vector<std::string> kGaragePageWords = {
    "UI Root/CareerStatusParent/Backdrop",       "UI Root/GarageParent/Stats/CarTypeLabel",
    "UI Root/GarageParent/Stats/DrivelineLabel", "UI Root/GarageParent/Stats/FuelTypeLabel",
    "UI Root/GarageParent/Stats/WeightLabel",
};
const std::vector<std::string> kGaragePageControls = {
    "UI Root/GarageParent/LeftArrowGarage",
    "UI Root/GarageParent/RightArrowGarage",
    "UI Root/GarageParent/DriveCarButton",
    "UI Root/GarageParent/BackButton",
};
const std::vector<std::string> kShopControls = {
    "UI Root/MainButtonsParent/LeftArrow",      "UI Root/MainButtonsParent/RightArrow",
    "UI Root/MainButtonsParent/PurchaseButton", "UI Root/MainButtonsParent/LookButton",
    "UI Root/MainButtonsParent/BankButton",     "UI Root/MainButtonsParent/ExitButton",
    "UI Root/MainButtonsParent/GarageButton",
};
// Each of the three numbers under its caption.
const std::vector<std::string> kShopWords = {
    "UI Root/MainButtonsParent/CashCaption",          "UI Root/MainButtonsParent/CashLabel",
    "UI Root/MainButtonsParent/DiamondCaption",       "UI Root/MainButtonsParent/DiamondLabel",
    "UI Root/MainButtonsParent/CupCaption",           "UI Root/MainButtonsParent/CupLabel",
    "UI Root/MainButtonsParent/PlayerNameLabel",      "UI Root/MainButtonsParent/Stats/CarTypeLabel",
    "UI Root/MainButtonsParent/Stats/DrivelineLabel", "UI Root/MainButtonsParent/Stats/FuelTypeLabel",
    "UI Root/MainButtonsParent/Stats/WeightLabel",
};
const std::vector<std::string> kTuningControls = {
    "UI Root/MainParent/MainButtonsParent/MainButtonsPivot/LeftArrow",
    "UI Root/MainParent/MainButtonsParent/MainButtonsPivot/RightArrow",
    "UI Root/MainParent/OpenMarketFromMain",
    "UI Root/MainParent/ExitButton",
    "UI Root/MainParent/RewardedVideo",
    "UI Root/MainParent/CarStats",
};

// The hub's carousel shows its far tiles sliding in from the screen's edges, as a hint to swipe on.
const layout::LayoutException kCarouselEdges{"offscreen:UI Root/MainButtons/MainButtonsPivot/ButtonSprites",
                                             "the carousel's far tiles slide in from the screen's edges"};

class ScreenShapes : public GarageTest, public ::testing::WithParamInterface<Shape> {
protected:
    // A career that has bought its first car ("010" number 1) and won a few cups.
    static void StoreCareerWithCar() {
        StoreCareer("Ann", 2, 3, 12000);
        stored_cars::StoreCar("Ann", "010", "1");
        PrefsCodec::SetStringArray(CareerKey("Ann", Keys::kMyCarsID), {"010"});
        PrefsCodec::SetStringArray(CareerKey("Ann", Keys::kMyCarsNo), {"1"});
        engine::Prefs::SetInt(CarModelKey("Ann", "010", Keys::kPurchased), 1);
        engine::Prefs::SetInt("AnnCup", 8);
        engine::Prefs::SetInt("AnnDiamond", 4);
        engine::Prefs::SetInt("AnnMainGarageOpenedNew", 1);
    }
    // What a tap on the control does: every component of it hears the click.
    static void Tap(const std::string& path) {
        ASSERT_NE(Object(path), nullptr) << path;
        Object(path)->SendMessage("OnClick");
    }
};

void ExpectApart(const std::vector<std::string>& paths) {
    std::vector<engine::Rect> rects;
    for (const std::string& path : paths) {
        engine::SceneObject* o = engine::SceneObject::FindIncludingInactive(path);
        ASSERT_NE(o, nullptr) << path;
        auto* widget = o->GetComponent<widgets::Widget>();
        ASSERT_NE(widget, nullptr) << path;
        const engine::Rect r = widget->ScreenRect();
        for (size_t k = 0; k < rects.size(); ++k) {
            EXPECT_FALSE(screen_check::Overlap(r, rects[k])) << path << " is drawn over " << paths[k];
        }
        rects.push_back(r);
    }
}

}  // namespace

// The hub: the top bar, the look and free-cash buttons, the carousel's arrows beside (not over) its tiles;
// a locked entry's name above its lock band.
TEST_P(ScreenShapes, TheHubsControlsAreOnScreenApartAndDrawn) {
    StoreCareerWithCar();
    LoadHub();
    Seconds(1.5f);
    engine::SceneObject::FindIncludingInactive(
        "UI Root/MainButtons/MainButtonsPivot/ButtonSprites/CareersEntry/Lock")
        ->SetActive(true);
    engine::Image shot;
    if (!screen_check::Capture(GetParam(), "hub", shot)) GTEST_SKIP() << "no GL ES 3 context here";
    screen_check::ExpectControlsOnScreenApartAndDrawn(shot, kHubControls);
    ExpectApart(kHubWords);
    screen_check::ExpectLayoutClear(&shot, {kCarouselEdges}, "hub");
}

// A career still driving its test car: the line that sends it to the car shop between the career panel
// and the right-hand buttons, the league named once (the badge beside the name carries no second copy).
TEST_P(ScreenShapes, TheTestCarHubKeepsItsCarShopLineClearOfTheCareerPanel) {
    StoreCareer("Ann", 1, 2);
    engine::Prefs::SetInt("AnnMainGarageOpenedNew", 1);
    LoadHub();
    Seconds(1.0f);
    Tap("UI Root/MessageParent/MessagePivot/OkButton");
    Seconds(1.0f);
    ASSERT_TRUE(Showing("UI Root/PurchaseFirstCarParent"));
    EXPECT_FALSE(Showing("UI Root/CareerStatusParent/LeagueIconTransform/LeagueIcon0(Clone)/Name"));
    EXPECT_EQ(Text("UI Root/CareerStatusParent/LeagueLabel"), "UNRANKED");
    engine::Image shot;
    if (!screen_check::Capture(GetParam(), "hub_testcar", shot)) GTEST_SKIP() << "no GL ES 3 context here";
    ExpectApart({"UI Root/CareerStatusParent/Backdrop", "UI Root/PurchaseFirstCarParent",
                 "UI Root/RightTopParent/LookCarButton",
                 "UI Root/RightTopParent/RewardedVideoButtonObject/RewardedVideoButton"});
    screen_check::ExpectLayoutClear(&shot, {kCarouselEdges}, "test-car hub");
}

// The hub's garage page: the car's facts beside the career panel, not over it.
TEST_P(ScreenShapes, TheGaragePageKeepsTheCarFactsOffTheCareerPanel) {
    StoreCareerWithCar();
    LoadHub();
    Seconds(1.0f);
    Tap("UI Root/MainButtons/MainButtonsPivot/RightArrow");
    Seconds(0.5f);
    Tap("UI Root/MainButtons/MainButtonsPivot/CenterButton");
    Seconds(3.0f);
    ASSERT_TRUE(Showing("UI Root/GarageParent"));
    engine::Image shot;
    if (!screen_check::Capture(GetParam(), "hub_garage", shot)) GTEST_SKIP() << "no GL ES 3 context here";
    screen_check::ExpectControlsOnScreenApartAndDrawn(shot, kGaragePageControls);
    ExpectApart(kGaragePageWords);
    screen_check::ExpectLayoutClear(&shot, {}, "garage page");
}

// The car shop: arrows, buy, look, bank and both ways out, and the three numbers under their captions.
TEST_P(ScreenShapes, TheCarShopsControlsAreOnScreenApartAndDrawn) {
    StoreCareerWithCar();
    LoadShop();
    Seconds(1.5f);
    engine::Image shot;
    if (!screen_check::Capture(GetParam(), "carshop", shot)) GTEST_SKIP() << "no GL ES 3 context here";
    screen_check::ExpectControlsOnScreenApartAndDrawn(shot, kShopControls);
    ExpectApart(kShopWords);
    screen_check::ExpectLayoutClear(&shot, {}, "car shop");
}

// A model of a league above the player's: the lock panel with the league's number badge, its name and
// the diamond price beside UNLOCK NOW, over the car. With no cups at all the CUPS count reads "0" over
// the noon sky, and NOVICE's name is drawn in its own colour; the ROOKIE one by night.
TEST_P(ScreenShapes, TheCarShopsLockPanelIsClearOverALockedModel) {
    struct Case {
        int cups, steps;
        float hour;
        const char* league;
        const char* badge;
    };
    StoreCareerWithCar();
    for (const Case& c : {Case{0, 1, 12.0f, "NOVICE", "LeagueIcon1"}, Case{8, 2, 0.0f, "ROOKIE", "LeagueIcon2"}}) {
        SCOPED_TRACE(c.league);
        engine::Prefs::SetInt("AnnCup", c.cups);
        LoadHub();  // it hands the shop the leagues' colours
        Frames(2);
        TheManager::theGameHour = c.hour;
        LoadShop();
        Seconds(1.5f);
        for (int step = 0; step < c.steps; ++step) {
            Tap("UI Root/MainButtonsParent/RightArrow");
            Seconds(1.2f);
        }
        ASSERT_TRUE(Showing("UI Root/MainButtonsParent/LockedParent"));
        EXPECT_EQ(Text("UI Root/MainButtonsParent/LockedParent/RequiredLevelLabel"), c.league);
        EXPECT_EQ(Text("UI Root/MainButtonsParent/CupLabel"), std::to_string(c.cups));
        engine::Image shot;
        if (!screen_check::Capture(GetParam(), std::string("carshop_locked_") + c.league, shot))
            GTEST_SKIP() << "no GL ES 3 context here";
        ExpectApart({std::string("UI Root/MainButtonsParent/LockedParent/") + c.badge,
                     "UI Root/MainButtonsParent/LockedParent/Caption",
                     "UI Root/MainButtonsParent/LockedParent/RequiredLevelLabel",
                     "UI Root/MainButtonsParent/LockedParent/UnlockNowButton"});
        screen_check::ExpectLayoutClear(&shot, {}, std::string("car shop, locked ") + c.league + " model");
    }
}

// The leagues page: its ten columns stand in one even row at every shape, and the row scrolls as one
// (no column is held to a side of the screen).
TEST_P(ScreenShapes, TheLeaguesPageKeepsItsColumnsInOneEvenRowThatScrolls) {
    const std::string pivot = "UI Root/LeagueInfoParent/LeagueInfoScroll/LeagueInfoPivot";
    const auto centres = [&pivot] {
        std::vector<float> xs;
        for (int e = 1; e <= 10; ++e) {
            engine::SceneObject* name = Object(pivot + "/League" + std::to_string(e) + "/Labels/Name");
            auto* widget = name ? name->GetComponent<widgets::Widget>() : nullptr;
            if (!widget) return std::vector<float>{};
            const engine::Rect r = widget->ScreenRect();
            xs.push_back(r.x + r.width / 2);
        }
        return xs;
    };
    StoreCareerWithCar();
    LoadHub();
    Seconds(1.0f);
    Tap("UI Root/UpBar/LeagueInfoButton");
    Seconds(1.0f);
    ASSERT_TRUE(Showing("UI Root/LeagueInfoParent"));
    std::vector<float> shown, scrolled;
    engine::Image shot;
    const bool drawn = screen_check::Capture(GetParam(), "hub_leagues", shot, 2, [&] {
        Frames(1);
        shown = centres();
        engine::Transform& content = Object(pivot)->transform();
        const engine::Vec3 at = content.GetLocalPosition();
        content.SetLocalPosition(at + engine::Vec3(-300.0f, 0.0f, 0.0f));  // as a drag to the left moves it
        Frames(1);
        scrolled = centres();
        content.SetLocalPosition(at);
        Frames(1);
    });
    if (!drawn) GTEST_SKIP() << "no GL ES 3 context here";
    ASSERT_EQ(shown.size(), 10u);
    ASSERT_EQ(scrolled.size(), 10u);
    const float step = shown[1] - shown[0];
    EXPECT_GT(step, 100.0f);
    for (size_t k = 1; k < shown.size(); ++k) {
        EXPECT_NEAR(shown[k] - shown[k - 1], step, 1.5f) << "between columns " << k << " and " << k + 1;
        EXPECT_NEAR(scrolled[k] - shown[k], scrolled[0] - shown[0], 1.5f) << "column " << k + 1 << " scrolled";
    }
    EXPECT_LT(scrolled[0] - shown[0], -100.0f);
    screen_check::ExpectLayoutClear(&shot, {{"clipped:UI Root/LeagueInfoParent/LeagueInfoScroll",
                                             "the list scrolls sideways: the columns at its edge are cut by it"}},
                                    "leagues page");
}

// Short of cash in the car shop: the question's veil dims and takes the touches of the whole screen at
// every shape (a 4:3 screen is taller, a 21:9 one wider than the layout), and the question reads clear.
TEST_P(ScreenShapes, TheCarShopsShortfallQuestionVeilsTheWholeScreen) {
    StoreCareer("Ann", 1, 2, 250);
    engine::Prefs::SetInt("AnnCup", 5);
    LoadShop();
    Seconds(1.5f);
    Tap("UI Root/MainButtonsParent/PurchaseButton");
    Seconds(0.5f);
    ASSERT_TRUE(Showing("UI Root/NotEnoughCashParent/NotEnoughCashPivot"));
    engine::Rect veil;
    engine::Image shot;
    const bool drawn = screen_check::Capture(GetParam(), "carshop_short_of_cash", shot, 2, [&veil] {
        Frames(1);
        veil = Object("UI Root/NotEnoughCashParent/Blocker")->GetComponent<widgets::Widget>()->ScreenRect();
    });
    if (!drawn) GTEST_SKIP() << "no GL ES 3 context here";
    screen_check::ExpectCoversScreen(veil, shot, "the question's veil");
    screen_check::ExpectLayoutClear(&shot, {}, "car shop, not enough cash");
}

// The tuning shop's main screen.
TEST_P(ScreenShapes, TheTuningShopsControlsAreOnScreenApartAndDrawn) {
    StoreCareerWithCar();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TuningShop"));
    Seconds(1.5f);
    engine::Image shot;
    if (!screen_check::Capture(GetParam(), "tuningshop", shot)) GTEST_SKIP() << "no GL ES 3 context here";
    screen_check::ExpectControlsOnScreenApartAndDrawn(shot, kTuningControls);
    screen_check::ExpectLayoutClear(&shot, {}, "tuning shop");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::ValuesIn(screen_check::Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return screen_check::ShapeName(info.param);
                         });
