/*
 * Drives the tuning shop through its manager's methods and checks both what the player would see
 * (active objects, label texts, bars, camera) and what is kept (cash, diamonds, car keys). The
 * fixture stores career Bob and his car first, and the scene is loaded on top of that store, so a
 * test that needs another starting state usually writes it before Open or OpenPackage. A typical
 * path selects an item, steps to a preview, then either backs out, which must leave the store as
 * it was, or asks and applies, which charges and writes. Much of the state is static (Prefs,
 * TheManager, RewardedAdTimer) and outlives a scene, so tests reset or restore what they change
 * there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "core/Keys.h"
#include "core/PartKeeperSimple.h"
#include "core/PartProperties.h"
#include "core/PrefsCodec.h"
#include "core/RewardedAdTimer.h"
#include "core/TheManager.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/Format.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/sky/DayNightSky.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetColorPicker.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StoredCars.h"
#include "tuning/ColorControls.h"
#include "tuning/StatBarChange.h"
#include "tuning/TuningColorSetter.h"
#include "tuning/TuningManager.h"

using engine::Color;
using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The shop of the game's own assets, opened by career Bob with the test car 080 number 0 (hood 010,
// wide body 020 of width 2, Street rim 220 on tyre size 030, engine level 2).
class TuningShop : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        stored_cars::StoreTestCar("Bob");
        Prefs::SetInt("BobCash", 100000);
        // Zero points to start with, so a test can compare the total after a purchase with the
        // points of that one purchase.
        Prefs::SetInt("BobLevelPoint", 0);
        // At 1 the free video is ready to be offered; a watched video puts the value to 0, and the
        // offer is then left out.
        RewardedAdTimer::value = 1.0f;
    }
    void TearDown() override {
        // The overlay root is held in a static and used again when the market reopens, so it is
        // dropped here, before the next test loads a scene of its own.
        TheManager::marketParent = nullptr;
        EngineTest::TearDown();
    }
    // Loads the scene afresh at each call and runs two frames so that the manager has started
    // before a test reads it. After a second call go on with the reference that call returns. The
    // checks are EXPECT because gtest's ASSERT forms need a function that returns void.
    TuningManager& Open() {
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("TuningShop"));
        Frames(2);
        SceneObject* o = SceneObject::Find("TuningManager");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<TuningManager>();
    }
    // The shop opened, the performance list opened from its tile and the part NAME's packages shown.
    TuningManager& OpenPackage(const char* name) {
        TuningManager& tm = Open();
        // Naming the tile by hand spares the carousel moves: ClickedCenterButton opens the menu of
        // whichever name stands here.
        tm.currentButtonName = "PERFORMANCE";
        tm.ClickedCenterButton();
        tm.SelectButton(name);
        return tm;
    }
    // Reads the object's own switch, not those of its parents, so a child of a hidden menu can
    // still count as active. An unset reference counts as inactive, so a false result does not
    // show by itself that the object exists.
    static bool Active(const engine::Ref<SceneObject>& o) { return o && o->ActiveSelf(); }
    // A missing label gives a text of its own, so a comparison fails with a readable message and a
    // missing label is not mistaken for a blank one.
    static std::string Text(const engine::Ref<widgets::WidgetLabel>& l) {
        return l ? l->GetText() : "<none>";
    }
    // Needs a set reference to an object that has PartProperties; neither is checked here. The
    // string returned belongs to that component, so copy it if it must outlast the part.
    static const std::string& PartNo(const engine::Ref<SceneObject>& o) {
        return o->GetComponent<PartProperties>()->partNo;
    }
    // The prefix is player Bob, car 080 and number 0 run together, so these are the same keys
    // StoreTestCar writes through the longer form of CarKey.
    static std::string Car(const char* key) { return CarKey("Bob0800", key); }
    // What the picker sends while the player drags its two fields.
    static void Pick(TuningColorSetter& setter, float hue, float saturation, float brightness) {
        // All three values run from 0 to 1. At full saturation and brightness a hue of 0 is red,
        // 1/3 is green and 0.5 is cyan.
        setter.SetSaturationBrightness(engine::Vec2(saturation, brightness));
        setter.SetHue(hue);
    }
};

}  // namespace

TEST_F(TuningShop, SetUpBuildsTheDisplayCarWithEveryVariantAndCountsVisits) {
    // Replaces the fixture's cash before the scene loads; seven digits make the label show two
    // thousands separators.
    Prefs::SetInt("BobCash", 1234567);
    TuningManager& tm = Open();
    EXPECT_EQ(TheManager::currentScene, "TuningShop");
    // StoreTestCar writes no visit count, so the first opening stores 1 and shows the hints. The
    // second opening at the end of the test must count on from there, to 2, without the arrow.
    EXPECT_EQ(Prefs::GetInt("BobTuningShopOpenedCount"), 1);
    EXPECT_TRUE(Active(tm.mainAdvisorArrow));
    EXPECT_TRUE(Active(tm.swipeAdvisorParent));
    EXPECT_EQ(Text(tm.cashLabel), "1,234,567");
    EXPECT_EQ(Text(tm.playerNameLabel), "Bob");
    // The shop's own sounds are there: install clips, music, clicks and the paint sound.
    EXPECT_EQ(tm.installPartClips.size(), 3u);
    for (const auto& clip :
         {tm.intro, tm.loop, tm.generalClickClip, tm.visualPaintClip, tm.bodyPartsSelectorClip})
        EXPECT_NE(clip, nullptr);
    ASSERT_TRUE(tm.leagueIcon);

    // Every variant of every kind is on the car; only the installed one shows.
    struct Kind {
        const TuningManager::ObjectList* list;
        const char* installed;
    };
    // The expected numbers are those StoreTestCar writes over the "000" that StoreCar gave these
    // kinds. They all differ, so the trace of a failure also tells which list it came from.
    for (const Kind& k : {Kind{&tm.hoods, "010"}, Kind{&tm.backBumpers, "040"}, Kind{&tm.wideBodies, "020"},
                          Kind{&tm.spoilers, "180"}, Kind{&tm.roofScoops, "320"}}) {
        SCOPED_TRACE(k.installed);
        // With a single entry, "only the installed one shows" would hold without proving anything.
        ASSERT_GT(k.list->size(), 1u);
        int visible = 0;
        for (const auto& v : *k.list) {
            if (Active(v)) {
                ++visible;
                EXPECT_EQ(PartNo(v), k.installed);
            }
            EXPECT_EQ(v->layer, 9);
        }
        EXPECT_EQ(visible, 1);
    }
    EXPECT_FLOAT_EQ(tm.mcurrentWideBodyWidth, 2.0f);
    // The wide body of width 2 pushes the wheels 0.1 outwards.
    const auto prefab = engine::AssetStore::LoadPrefab("CarPartsSimple/080_PartsSimple");
    // The car in the shop has its wheels moved already, so the unmoved positions are read from the
    // prefab.
    const engine::Transform* wheels = prefab->Root()->transform().Find("WheelPositions");
    for (int w = 0; w < 4; ++w) {
        const float before = wheels->GetChild(w)->GetLocalPosition().x;
        const float now =
            TuningManager::currentPartKeeper->wheelPositions[w]->transform().GetLocalPosition().x;
        // Outwards has a different sign on each side of the car: wheels 0 and 2 go 0.1 towards
        // negative x, wheels 1 and 3 go 0.1 towards positive x.
        EXPECT_NEAR(now - before, w % 2 == 0 ? -0.1f : 0.1f, 1e-5f);
    }
    // Street rim 220 shows on every wheel, the tyre of size 030 only.
    EXPECT_EQ(tm.selectedTireSizeID, "030");
    for (const auto* rims : {&tm.showingRimsFL, &tm.showingRimsRR}) {
        int shown = 0;
        for (const auto& r : *rims) {
            if (Active(r)) {
                ++shown;
                EXPECT_EQ(PartNo(r), "220");
                // Height and depth are scaled alike, which keeps the rim round; x, the direction
                // in which a wide body pushes the wheels, stays at 1.
                EXPECT_EQ(r->transform().GetLocalScale(), Vec3(1.0f, 1.09f, 1.09f));
            }
        }
        EXPECT_EQ(shown, 1);
    }
    // Underglow off: the shadow shows instead.
    EXPECT_TRUE(Active(tm.carShadowParent));
    EXPECT_FALSE(Active(tm.carLedParent));

    // A second visit shows no hints.
    TuningManager& again = Open();
    EXPECT_EQ(Prefs::GetInt("BobTuningShopOpenedCount"), 2);
    EXPECT_FALSE(Active(again.mainAdvisorArrow));
}

TEST_F(TuningShop, UnderglowOnHidesTheShadow) {
    // Set before the shop opens, because it chooses between underglow and shadow while it sets up.
    // The test car has no such key, which counts as off.
    Prefs::SetInt(Car(Keys::kCarLedEnabled), 1);
    TuningManager& tm = Open();
    EXPECT_TRUE(Active(tm.carLedParent));
    EXPECT_FALSE(Active(tm.carShadowParent));
}

TEST_F(TuningShop, PreviewingABodyPartAndBackingOutUndoesIt) {
    TuningManager& tm = Open();
    tm.ClickedCenterButton();
    EXPECT_EQ(tm.currentTuningType, "BodyParts");
    EXPECT_EQ(tm.currentOperationType, "selectingMain");
    tm.SelectButton("WIDE BODIES");
    EXPECT_EQ(tm.currentOperationType, "installing");
    ASSERT_EQ(PartNo(tm.currentShowingArray[tm.currentArrayNumber]), "020");
    EXPECT_TRUE(Active(tm.installedSprite));
    EXPECT_EQ(TuningManager::selectorDots.size(), tm.wideBodies.size());
    // Taken with the installed body of width 2 on the car. A preview may move the wheels, so
    // backing out has to restore their positions as well as the visible part.
    const float flBefore =
        TuningManager::currentPartKeeper->wheelPositions[0]->transform().GetLocalPosition().x;

    const int installed = tm.currentArrayNumber;
    // SelectorUp goes one place down in the index and SelectorDown one place up, so this test
    // needs an installed part that is not the first of its list.
    tm.SelectorUp();
    EXPECT_FALSE(Active(tm.wideBodies[installed]));
    EXPECT_TRUE(Active(tm.wideBodies[installed - 1]));
    EXPECT_TRUE(Active(tm.installButton));
    EXPECT_FALSE(Active(tm.installedSprite));
    const auto* props = tm.wideBodies[installed - 1]->GetComponent<PartProperties>();
    EXPECT_EQ(Text(tm.costLabel), engine::Format::N0(TheManager::partPrice(props->price)));

    tm.GoBack();
    EXPECT_EQ(tm.currentOperationType, "selectingMain");
    EXPECT_TRUE(Active(tm.wideBodies[installed]));
    EXPECT_FALSE(Active(tm.wideBodies[installed - 1]));
    EXPECT_NEAR(TuningManager::currentPartKeeper->wheelPositions[0]->transform().GetLocalPosition().x,
                flBefore, 1e-5f);
    // The preview lives on the car alone: neither the stored part nor the cash may change before a
    // purchase.
    EXPECT_EQ(Prefs::GetString(Car(Keys::kCurrentWideBodyID)), "020");
    EXPECT_EQ(Prefs::GetInt("BobCash"), 100000);

    tm.GoBack();  // to the main menu
    EXPECT_TRUE(Active(tm.mainParent));
    EXPECT_FALSE(Active(tm.tuningParent));
}

TEST_F(TuningShop, BuyingABodyPartChargesGrantsPointsAndWritesTheCarKey) {
    TuningManager& tm = Open();
    tm.ClickedCenterButton();
    tm.SelectButton("HOODS");
    tm.SelectorUp();
    const auto* props = tm.currentShowingArray[tm.currentArrayNumber]->GetComponent<PartProperties>();
    // The price a player pays is the part's own price passed through partPrice, so expected values
    // go through it too. It must be above zero, or the charge checked below would show nothing.
    const int price = TheManager::partPrice(props->price);
    ASSERT_GT(price, 0);
    tm.AskConfirmation();
    EXPECT_TRUE(Active(tm.confirmParent));
    EXPECT_FALSE(Active(tm.notEnoughCashParent));
    EXPECT_EQ(Text(tm.confirmationPriceLabel), engine::Format::N0(price));
    EXPECT_FALSE(tm.backButton->isEnabled);
    tm.ApplyChanges();
    // ApplyChanges has closed the question already; closing it a second time must leave the
    // purchase as it is.
    tm.DisableConfirmation();
    EXPECT_EQ(Prefs::GetInt("BobCash"), 100000 - price);
    EXPECT_EQ(Text(tm.cashLabel), engine::Format::N0(100000 - price));
    // Points: price / 10 x the car's factor 1 x (20 + 100) / 100, rounded once.
    EXPECT_EQ(Prefs::GetInt("BobLevelPoint"), static_cast<int>(std::lround(price / 10.0f * 1.2f)));
    EXPECT_EQ(Prefs::GetString(Car(Keys::kCurrentHoodID)), props->partNo);
    EXPECT_TRUE(Active(tm.installedSprite));
    // Backing out now keeps the bought hood on the car.
    const int bought = tm.currentArrayNumber;
    tm.GoBack();
    EXPECT_TRUE(Active(tm.hoods[bought]));
}

TEST_F(TuningShop, TooLittleCashOpensTheShortfallPanelAndTheVideoOffer) {
    TuningManager& tm = Open();
    tm.ClickedCenterButton();
    tm.SelectButton("HOODS");
    tm.SelectorUp();
    const int price = TheManager::partPrice(
        tm.currentShowingArray[tm.currentArrayNumber]->GetComponent<PartProperties>()->price);
    // 400 short is less than the 500 a video pays, so one video is enough to buy the part. With a
    // price of 5,000 the cash goes from 4,600 to 5,100, which is the price plus 100.
    Prefs::SetInt("BobCash", price - 400);
    tm.AskConfirmation();
    EXPECT_TRUE(Active(tm.notEnoughCashParent));
    EXPECT_FALSE(Active(tm.confirmParent));
    EXPECT_EQ(Text(tm.youNeedLabel), "400");
    // Declining the bank offer with the video ready offers the video; a watched one pays 500.
    tm.NotEnoughCashNo();
    EXPECT_TRUE(Active(tm.rewardedAdAskPivot));
    EXPECT_FALSE(Active(tm.bankAskPivot));
    // False stands for a video that was not watched to its end: it pays nothing, and the offer can
    // still be taken up by the next call.
    tm.RewardVideoNotEnoughCash(false);
    EXPECT_EQ(Prefs::GetInt("BobCash"), price - 400);
    tm.RewardVideoNotEnoughCash(true);
    EXPECT_EQ(Prefs::GetInt("BobCash"), price + 100);
    EXPECT_FALSE(Active(tm.notEnoughCashParent));
    // Payment starts the cool-down, which is what makes the decline further down close the panel
    // with no video offered.
    EXPECT_FLOAT_EQ(RewardedAdTimer::value, 0.0f);
    EXPECT_EQ(Prefs::GetString(Car(Keys::kCurrentHoodID)), "010");
    // During the cool-down the decline closes the panel.
    tm.AskConfirmation();
    EXPECT_TRUE(Active(tm.confirmParent));
    tm.DisableConfirmation();
    Prefs::SetInt("BobCash", 0);
    tm.AskConfirmation();
    tm.NotEnoughCashNo();
    EXPECT_FALSE(Active(tm.notEnoughCashParent));
    EXPECT_TRUE(tm.backButton->isEnabled);
}

TEST_F(TuningShop, PaintPreviewsOnTheSharedMaterialAndIsStoredOnlyWhenBought) {
    TuningManager& tm = Open();
    tm.currentButtonNumber = 1;
    tm.currentButtonName = "VISUAL";
    tm.ClickedCenterButton();
    tm.SelectButton("BASE PAINT");
    EXPECT_EQ(tm.currentOperationType, "selectingAlt");
    tm.SelectButton("HOOD PAINT");
    EXPECT_EQ(tm.currentOperationType, "installing");
    EXPECT_EQ(tm.currentPrice, TheManager::paintPrice(100));
    // A copy taken before the first pick, since the preview paints straight onto the shared
    // material and GoBack must bring exactly this colour back.
    const Color stored = TheManager::hoodMat->color;
    TuningColorSetter& setter = *tm.tuningColorSetter;
    Pick(setter, 0.0f, 1.0f, 1.0f);  // pure red
    EXPECT_EQ(TheManager::hoodMat->color, Color(1, 0, 0, 1));
    tm.GoBack();
    EXPECT_EQ(TheManager::hoodMat->color, stored);
    EXPECT_EQ(tm.currentOperationType, "selectingAlt");

    tm.SelectButton("HOOD PAINT");
    Pick(setter, 1.0f / 3.0f, 1.0f, 1.0f);
    setter.softness = 0.5f;
    tm.AskConfirmation();
    tm.ApplyChanges();
    // The expected colour comes from the picker's own conversion because the comparison is exact
    // and 1/3 has no exact float value.
    const Color green = widgets::ColorHsv::ToRgb(engine::Vec4(1.0f / 3.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(PrefsCodec::GetColor(Car("CurrentHoodColor")), green);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(Car("CurrentHoodSoftness")), 0.5f);
    EXPECT_EQ(Prefs::GetInt("BobCash"), 100000 - TheManager::paintPrice(100));
    // Paint for one part must leave the others' keys alone.
    EXPECT_NE(PrefsCodec::GetColor(Car("CurrentRoofColor")), green);
}

TEST_F(TuningShop, FullBodyPaintAndWindowTintWriteEveryKeyOfTheirItem) {
    TuningManager& tm = Open();
    // Setting the type by hand lets SelectButton open the item directly, without going through the
    // visual menu and its sub-list.
    tm.currentTuningType = "Visual";
    tm.SelectButton("FULL-BODY PAINT");
    Pick(*tm.tuningColorSetter, 0.6f, 0.5f, 0.8f);
    tm.tuningColorSetter->metallic = 0.25f;
    tm.AskConfirmation();
    tm.ApplyChanges();
    // Kept before the next item is opened, because later picks change what PickedColor returns.
    const Color c = tm.tuningColorSetter->PickedColor();
    for (const char* part : {"RearBumper", "FrontBumper", "SideSkirts", "WideBody", "Doors", "Hood", "Roof",
                             "TrunkLid", "Spoiler", "HoodInlet", "RoofScoop"}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(PrefsCodec::GetColor(Car(PaintKeyName(part, Keys::kColor).c_str())), c);
        EXPECT_FLOAT_EQ(Prefs::GetFloat(Car(PaintKeyName(part, Keys::kMetallic).c_str())), 0.25f);
    }
    EXPECT_NE(PrefsCodec::GetColor(Car("CurrentRimColor")), c);  // rims and calipers are their own items

    tm.GoBack();
    tm.SelectButton("SIDE WINDOW TINT");
    // A plain field write, so it comes before Pick: the colour calls are what carry the choice to
    // the glass material, and no frame runs before the check.
    tm.tuningColorSetter->transparency = 0.7f;
    Pick(*tm.tuningColorSetter, 0.0f, 0.0f, 0.1f);
    EXPECT_EQ(TheManager::sideBackWindowMat->color, tm.tuningColorSetter->PickedColor());
    tm.AskConfirmation();
    tm.ApplyChanges();
    EXPECT_EQ(PrefsCodec::GetColor(Car(Keys::kCurrentSideWindowColor)), tm.tuningColorSetter->PickedColor());
    // The side tint writes the side key alone; the test car starts with no front window key, so
    // its absence shows that nothing spilled over.
    EXPECT_FALSE(Prefs::HasKey(Car(Keys::kCurrentFrontWindowColor)));
}

TEST_F(TuningShop, PerformancePackagesLockByLeagueAndUnlockWithDiamonds) {
    // The hub's league colours, one a league.
    const std::vector<Color> hubColors = TheManager::leagueLabelColors;
    // Gives each league a colour with its own red value, 0.1 x its index, so the checks below can
    // tell which league was looked up: index 5 has red 0.5 and index 7 has 0.7.
    TheManager::leagueLabelColors.clear();
    for (int level = 0; level < TheManager::kLeagueCount; ++level)
        TheManager::leagueLabelColors.emplace_back(0.1f * static_cast<float>(level), 0.5f, 1.0f, 1.0f);
    TuningManager& tm = OpenPackage("ENGINE");  // Bob has no cups: UNRANKED, event level 0
    EXPECT_EQ(tm.selectedPerformanceLevel, 2);
    ASSERT_EQ(tm.packageObjects.size(), 4u);  // levels 2..5
    auto* row0 = tm.packageObjects[0]->GetComponent<PerformancePackageProperties>();
    EXPECT_EQ(row0->packageNameLabel->GetText(), "RACING");
    EXPECT_TRUE(Active(row0->installedParent));
    EXPECT_TRUE(Active(tm.packageObjects[1]->GetComponent<PerformancePackageProperties>()->lockedParent));

    tm.SelectorDown();  // level 3, PRO: needs RACER
    // This number counts levels, not rows. The rows begin at level 2, so the second row,
    // packageObjects[1], is level 3.
    EXPECT_EQ(tm.adjustedPerformanceArrayNumber, 3);
    EXPECT_TRUE(Active(tm.performanceLockedInfoParent));
    EXPECT_EQ(Text(tm.performanceRequiredLevelLabel), "RACER");
    EXPECT_EQ(tm.performanceRequiredLevelLabel->color, TheManager::leagueLabelColors[5]);
    EXPECT_EQ(Text(tm.unlockPerformanceDiamondLabel), "16");
    EXPECT_FALSE(tm.installButton->GetComponent<widgets::WidgetButton>()->isEnabled);

    // Too few diamonds: the market opens and nothing is spent.
    Prefs::SetInt("BobDiamond", 15);
    // 15 diamonds are one short of the 16 asked, so the market must open in place of the unlock
    // question.
    tm.UnlockPerformancePackage();
    EXPECT_TRUE(TheManager::marketParent && TheManager::marketParent->ActiveSelf());
    EXPECT_FALSE(Active(tm.unlockPerformanceConfirmation));
    tm.CloseMarket();
    EXPECT_FALSE(TheManager::marketParent->ActiveSelf());
    EXPECT_TRUE(Active(tm.tuningParent));

    Prefs::SetInt("BobDiamond", 16);
    tm.UnlockPerformancePackage();
    EXPECT_TRUE(Active(tm.unlockPerformanceConfirmation));
    tm.UnlockPerformancePackageYes();
    EXPECT_EQ(Prefs::GetInt("BobDiamond"), 0);
    // The key is the career, the car prefix, the part and the level joined together. It therefore
    // opens one level of one part on one car, as the missing TRANSMISSION key confirms.
    EXPECT_EQ(Prefs::GetInt("BobBob0800ENGINE3Unlocked"), 1);
    EXPECT_FALSE(Prefs::HasKey("BobBob0800TRANSMISSION3Unlocked"));
    EXPECT_TRUE(tm.installButton->GetComponent<widgets::WidgetButton>()->isEnabled);
    EXPECT_EQ(tm.currentPrice, 12000);
    // The game-wide level already follows the preview, while the stored level changes only when
    // ApplyChanges runs below.
    EXPECT_EQ(TheManager::currentEngineLevel, 3);  // the preview's level

    tm.AskConfirmation();
    tm.ApplyChanges();
    EXPECT_EQ(Prefs::GetInt(Car("CurrentEngineLevel")), 3);
    EXPECT_EQ(Prefs::GetInt("BobCash"), 100000 - 12000);

    // A second unlock with no diamonds left opens the market again.
    tm.SelectorDown();
    EXPECT_TRUE(Active(tm.performanceLockedInfoParent));
    // Level 4 is showing and no diamonds are left, so the accept has to check the balance itself
    // and not rely on the question having been asked.
    tm.UnlockPerformancePackageYes();  // a stray accept spends nothing
    EXPECT_EQ(Prefs::GetInt("BobDiamond"), 0);
    EXPECT_FALSE(Prefs::HasKey("BobBob0800ENGINE4Unlocked"));
    EXPECT_EQ(tm.performanceRequiredLevelLabel->color, TheManager::leagueLabelColors[7]);  // SUPERIOR
    // The colour table is static and would otherwise reach the tests that run after this one.
    TheManager::leagueLabelColors = hubColors;
}

TEST_F(TuningShop, PackagesOfTheCareersLeagueAreOpen) {
    Prefs::SetInt("BobCup", 6000);  // CHAMPION, event level 9
    TuningManager& tm = OpenPackage("BRAKES");
    for (const auto& row : tm.packageObjects) {
        EXPECT_FALSE(Active(row->GetComponent<PerformancePackageProperties>()->lockedParent));
    }
    // Level 6 lies past the levels the rows stand for (2 to 5), so it gets the general name.
    EXPECT_EQ(TuningManager::PackageSelectorName(6), "PACKAGE");
}

TEST_F(TuningShop, RimsPreviewByCategoryAndStoreTypeIdAndSize) {
    TuningManager& tm = Open();
    tm.ClickedCenterButton();
    tm.SelectButton("RIMS");
    EXPECT_EQ(tm.currentOperationType, "selectingAlt");
    tm.SelectButton("RACING RIMS");
    EXPECT_TRUE(tm.rimEditing);
    EXPECT_EQ(tm.currentOperationType, "installing");
    ASSERT_FALSE(tm.racingRimsFL.empty());
    // The car wears a Street rim, so nothing in this list is installed and the preview starts at
    // its first entry.
    EXPECT_TRUE(Active(tm.racingRimsFL[0]));
    EXPECT_TRUE(Active(tm.installButton));  // another category than the installed one
    for (const auto& r : tm.standardRimsFL) EXPECT_FALSE(Active(r));
    // A larger rim goes with a smaller tyre number: the number drops by 10 for each size level,
    // from "070" at level 0 to "010" at level 6. Here level 4 becomes level 5.
    tm.LargerRimButton();  // 030 -> 020
    EXPECT_EQ(tm.selectedTireSizeID, "020");
    const int price = tm.racingRimsFL[0]->GetComponent<PartProperties>()->price;
    tm.AskConfirmation();
    EXPECT_EQ(tm.currentPrice, price);  // rims cost their own price
    tm.ApplyChanges();
    EXPECT_EQ(Prefs::GetString(Car(Keys::kCurrentRimType)), "Racing");
    EXPECT_EQ(Prefs::GetString(Car(Keys::kCurrentRimID)), PartNo(tm.racingRimsFL[0]));
    EXPECT_EQ(Prefs::GetString(Car(Keys::kCurrentTireSizeID)), "020");

    // Backing out of a category not bought puts the installed rim back.
    tm.GoBack();
    tm.SelectButton("CLASSIC RIMS");
    tm.GoBack();
    EXPECT_TRUE(Active(tm.racingRimsFL[0]));
    // The rim bought above is the installed one now, so backing out must bring back the racing rim
    // and not the Street rim the car came with.
    for (const auto& r : tm.classicRimsFL) EXPECT_FALSE(Active(r));
}

TEST_F(TuningShop, WheelSizeTables) {
    struct Case {
        const char* id;
        int level;
    };
    // Covers both ends and the middle of the range, then IDs that are not in the table, which fall
    // back to the middle level 3. The other direction does the same: level 7 is past the last one,
    // 6, and gives "040", the size of level 3.
    for (const Case& c : {Case{"070", 0}, Case{"040", 3}, Case{"010", 6}, Case{"999", 3}, Case{"", 3}}) {
        EXPECT_EQ(TuningManager::getRimSizeLevel(c.id), c.level) << c.id;
    }
    EXPECT_EQ(TuningManager::getTireSizeID(5), "020");
    EXPECT_EQ(TuningManager::getTireSizeID(7), "040");
}

TEST_F(TuningShop, MarketOverlayFreezesTheViewAndClosesBackToItsMenu) {
    TuningManager& tm = Open();
    ASSERT_TRUE(tm.mainCamera);
    tm.OpenMarketFromMain();
    ASSERT_TRUE(TheManager::marketParent);
    EXPECT_TRUE(TheManager::marketParent->ActiveSelf());
    EXPECT_FALSE(Active(tm.mainParent));
    // The view does not freeze at once. Half a second is enough for the blur to reach 6 and for
    // the still image to take the camera's place.
    Seconds(0.5f);
    EXPECT_FALSE(tm.mainCamera->IsEnabled());
    EXPECT_TRUE(Active(tm.renderedTextureObject));
    EXPECT_NEAR(tm.blurEffect->blurSize, 6.0f, 1e-4f);
    tm.CloseMarket();
    // No frame runs after CloseMarket, so the camera, the image and the menus must all be restored
    // within the call.
    EXPECT_TRUE(tm.mainCamera->IsEnabled());
    EXPECT_FALSE(Active(tm.renderedTextureObject));
    EXPECT_TRUE(Active(tm.mainParent));
    EXPECT_TRUE(Active(tm.mainButtonsParent));
    EXPECT_FALSE(TheManager::marketParent->ActiveSelf());

    // Opened from the tuning menu and closed at once: no still image, the tuning menu returns, and the
    // overlay root is reused.
    const SceneObject* root = TheManager::marketParent.Get();
    tm.ClickedCenterButton();
    tm.OpenMarket();
    EXPECT_EQ(TheManager::marketParent.Get(), root);
    // Two frames are too few for the freeze to have happened. The half second after closing shows
    // that a freeze still pending does not switch the camera off once the market is gone.
    Frames(2);
    tm.CloseMarket();
    Seconds(0.5f);
    EXPECT_TRUE(tm.mainCamera->IsEnabled());
    EXPECT_FALSE(Active(tm.renderedTextureObject));
    EXPECT_TRUE(Active(tm.tuningParent));
    EXPECT_FALSE(Active(tm.mainParent));
}

TEST_F(TuningShop, SecondaryLightFollowsTheSkyHour) {
    TuningManager& tm = Open();
    // The hours lie close to both switching points: the light goes off between 5.6 and 5.7 and
    // comes on again between 15.0 and 15.1. Writing out the first pair gives the list its element
    // type, which the bare braces after it need.
    for (const auto& [hour, on] :
         {std::pair{5.6f, true}, {5.7f, false}, {12.0f, false}, {15.0f, false}, {15.1f, true}}) {
        tm.todSky->SetHour(hour);
        // The light is switched during a frame, so a new hour shows only after one has run.
        Frames(1);
        EXPECT_EQ(Active(tm.secondaryLight), on) << hour;
    }
}

TEST_F(TuningShop, VinylsAndUnderglowAreStoredWithTheirColour) {
    TuningManager& tm = Open();
    tm.OpenVisual();
    tm.SelectButton("VINYLS");
    tm.SelectButton("PLAIN VINYLS");
    // SelectorDown below needs a second texture to go to.
    ASSERT_GT(tm.currentShowingTextures.size(), 1u);
    EXPECT_EQ(tm.currentPrice, TheManager::paintPrice(800));
    // The car's plain vinyl is where the list opens.
    ASSERT_EQ(tm.currentShowingTextures[tm.currentArrayNumber]->name, TheManager::currentVinylID);
    tm.SelectorDown();
    EXPECT_TRUE(Active(tm.colorSetterParent));  // texture 0 carries no colour choice, the others do
    EXPECT_EQ(TheManager::hoodMat->GetColor("_OverlayColor"), Color(1, 1, 1, 1));
    tm.AskConfirmation();
    tm.ApplyChanges();
    const std::string name = tm.currentShowingTextures[tm.currentArrayNumber]->name;
    EXPECT_EQ(Prefs::GetString(Car(Keys::kCurrentVinylType)), "Plain");
    EXPECT_EQ(Prefs::GetString(Car(Keys::kCurrentVinylName)), name);
    EXPECT_EQ(TheManager::currentVinylType, "Plain");
    EXPECT_EQ(TheManager::currentVinylID, name);
    while (tm.currentArrayNumber > 0) tm.SelectorUp();
    EXPECT_FALSE(Active(tm.colorSetterParent));

    // Two steps back, from the install view to the vinyl list and from there to the visual list.
    // LEDS opens from that list directly, so later a single GoBack returns to "selectingMain".
    tm.GoBack();
    tm.GoBack();
    tm.SelectButton("LEDS");
    EXPECT_TRUE(Active(tm.carLedParent));
    Pick(*tm.tuningColorSetter, 0.5f, 1.0f, 1.0f);
    tm.GoBack();  // not bought: the underglow goes off again
    EXPECT_FALSE(Active(tm.carLedParent));
    EXPECT_TRUE(Active(tm.carShadowParent));
    EXPECT_EQ(tm.currentOperationType, "selectingMain");
    tm.SelectButton("LEDS");
    Pick(*tm.tuningColorSetter, 0.5f, 1.0f, 1.0f);
    tm.AskConfirmation();
    tm.ApplyChanges();
    // Buying the underglow stores the switch along with the colour; with the colour alone the next
    // visit would show the shadow.
    EXPECT_EQ(Prefs::GetInt(Car(Keys::kCarLedEnabled)), 1);
    EXPECT_EQ(PrefsCodec::GetColor(Car(Keys::kCurrentCarLedColor)), Color(0, 1, 1, 1));
}

TEST_F(TuningShop, AMissingDisplayCarIsReportedAndTheMenusStillWork) {
    // Names a model that has no display car. It has to follow the fixture's own store and come
    // before Open, which is when the car is built.
    Prefs::SetString("BobCurrentCarID", "999");
    // Created before Open so that it catches the message logged while the scene sets up.
    engine::LogCapture log;
    TuningManager& tm = Open();
    bool reported = false;
    for (const auto& e : log.Entries())
        reported |= e.text.find("display car of model '999'") != std::string::npos;
    EXPECT_TRUE(reported);
    tm.ClickedCenterButton();
    tm.SelectButton("HOODS");
    EXPECT_TRUE(tm.currentShowingArray.empty());
    tm.AskConfirmation();  // nothing to buy
    EXPECT_FALSE(Active(tm.confirmParent));
    EXPECT_EQ(Prefs::GetInt("BobCash"), 100000);
    tm.GoBack();
    EXPECT_EQ(tm.currentOperationType, "selectingMain");
}

TEST_F(TuningShop, YesBuysOnceWithTheCashThereWhenItIsTapped) {
    TuningManager& tm = Open();
    tm.ClickedCenterButton();
    tm.SelectButton("HOODS");
    tm.SelectorUp();
    tm.AskConfirmation();
    const int price = tm.currentPrice;
    // The charge must come off the balance at the moment of the yes. Using the 100,000 read when
    // the question opened would lose the 500 that came in since.
    Prefs::SetInt("BobCash", 100000 + 500);  // a reward came in while the question was open
    tm.ApplyChanges();
    EXPECT_FALSE(Active(tm.confirmParent));
    EXPECT_TRUE(tm.backButton->isEnabled);
    EXPECT_EQ(Prefs::GetInt("BobCash"), 100500 - price);
    const int points = Prefs::GetInt("BobLevelPoint");
    // The first yes closed the question, so this one must neither charge nor grant points again.
    tm.ApplyChanges();  // a second tap on yes
    EXPECT_EQ(Prefs::GetInt("BobCash"), 100500 - price);
    EXPECT_EQ(Prefs::GetInt("BobLevelPoint"), points);

    // Cash spent elsewhere meanwhile: nothing is bought, the shortfall is shown.
    tm.SelectorUp();
    tm.AskConfirmation();
    const std::string before = Prefs::GetString(Car(Keys::kCurrentHoodID));
    Prefs::SetInt("BobCash", 10);
    tm.ApplyChanges();
    EXPECT_EQ(Prefs::GetInt("BobCash"), 10);
    EXPECT_EQ(Prefs::GetString(Car(Keys::kCurrentHoodID)), before);
    EXPECT_TRUE(Active(tm.notEnoughCashParent));
    // The shortfall is worked out anew at the yes: a price of 5,000 with 10 in cash would read
    // "4,990".
    EXPECT_EQ(Text(tm.youNeedLabel), engine::Format::N0(tm.currentPrice - 10));
}

TEST_F(TuningShop, ABoughtPackageOrRimIsInstalledAndNotOfferedAgain) {
    // Unlocked beforehand, so level 3 can be bought for cash without spending diamonds on the way.
    Prefs::SetInt("BobBob0800ENGINE3Unlocked", 1);
    TuningManager& tm = OpenPackage("ENGINE");
    tm.SelectorDown();
    tm.AskConfirmation();
    tm.ApplyChanges();
    EXPECT_TRUE(Active(tm.installedSprite));
    EXPECT_FALSE(Active(tm.installButton));
    EXPECT_FALSE(Active(tm.costParent));
    // Row 1 is level 3, just bought, and row 0 is level 2, installed until now: the mark has to
    // move without the list being opened again.
    EXPECT_TRUE(Active(tm.packageObjects[1]->GetComponent<PerformancePackageProperties>()->installedParent));
    EXPECT_FALSE(Active(tm.packageObjects[0]->GetComponent<PerformancePackageProperties>()->installedParent));
    tm.SelectorUp();  // the level that was installed before is for sale again, the bought one is not
    EXPECT_TRUE(Active(tm.installButton));
    tm.SelectorDown();
    EXPECT_TRUE(Active(tm.installedSprite));
    EXPECT_FALSE(Active(tm.installButton));
    tm.GoBack();

    tm.currentTuningType = "BodyParts";
    tm.currentOperationType = "selectingAlt";  // in the rim-category list
    tm.SelectButton("RACING RIMS");
    EXPECT_TRUE(Active(tm.installButton));  // another category than the installed one
    tm.AskConfirmation();
    tm.ApplyChanges();
    EXPECT_EQ(Prefs::GetString(Car(Keys::kCurrentRimType)), "Racing");
    EXPECT_TRUE(Active(tm.installedSprite));
    EXPECT_FALSE(Active(tm.installButton));
    tm.SelectorDown();
    EXPECT_TRUE(Active(tm.installButton));
    tm.SelectorUp();
    EXPECT_TRUE(Active(tm.installedSprite));
    EXPECT_FALSE(Active(tm.installButton));
}

TEST_F(TuningShop, BackAndThePackageArrowsComeBackAfterAnUnlockOrAReward) {
    Prefs::SetInt("BobDiamond", 50);
    TuningManager& tm = OpenPackage("ENGINE");
    tm.SelectorDown();
    tm.UnlockPerformancePackage();
    // While the unlock question is open, Back and the package arrows are off, so the previewed
    // level cannot change under it. Answering must switch them on again.
    EXPECT_FALSE(tm.backButton->isEnabled);
    EXPECT_FALSE(tm.performanceSelectorUpButton->isEnabled);
    tm.UnlockPerformancePackageYes();
    EXPECT_TRUE(tm.backButton->isEnabled);
    EXPECT_TRUE(tm.performanceSelectorUpButton->isEnabled);
    EXPECT_TRUE(tm.performanceSelectorDownButton->isEnabled);

    // Without cash the unlocked package leads to the shortfall panel, which also locks Back. The
    // 500 from the video is then the whole balance.
    Prefs::SetInt("BobCash", 0);
    tm.AskConfirmation();
    EXPECT_FALSE(tm.backButton->isEnabled);
    tm.NotEnoughCashNo();
    tm.RewardVideoNotEnoughCash(true);
    EXPECT_FALSE(Active(tm.notEnoughCashParent));
    EXPECT_TRUE(tm.backButton->isEnabled);
    EXPECT_EQ(Text(tm.cashLabel), "500");
}

TEST_F(TuningShop, APreviewedPackageThatWasNotBoughtLeavesTheGameState) {
    // Enough cups to open every package, so that the next level is previewed without an unlock.
    Prefs::SetInt("BobCup", 6000);
    TuningManager& tm = OpenPackage("TURBOCHARGER");
    const int stored = Prefs::GetInt(Car("CurrentTurboLevel"));
    tm.SelectorDown();
    // The preview changes the game-wide level that other code reads, so GoBack has to set it back
    // to the stored one.
    EXPECT_EQ(TheManager::currentTurboLevel, stored + 1);
    tm.GoBack();
    EXPECT_EQ(TheManager::currentTurboLevel, stored);
}

TEST_F(TuningShop, EachItemIsFramedByItsOwnCameraMove) {
    TuningManager& tm = Open();
    const struct {
        const char* item;
        float rotY, rotX, x, y, z;
    } cases[] = {{"REAR BUMPERS", 20, 5, 0, 0, -4.5f},
                 {"REAR WINDOW TINT", -20, 14, -0.15f, 0.5f, -4.5f},
                 {"FUTURISTIC RIMS", -50, 5, 0, -0.13f, -3.5f},
                 {"ECU", -140, 5, 1, 0.2f, -5.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(tm.TweenCameraFor(c.item));
        Seconds(1.2f);
        const Vec3 angles = tm.cameraCenter->transform().GetEulerAngles();
        // Adding 360 before the remainder brings both angles into 0 to 360, so -20 and 340 compare
        // as equal, and so do -140 and 220.
        EXPECT_NEAR(std::fmod(angles.y + 360.0f, 360.0f), std::fmod(c.rotY + 360.0f, 360.0f), 0.05f);
        EXPECT_NEAR(angles.x, c.rotX, 0.05f);
        const Vec3 p = tm.cameraObject->transform().GetLocalPosition();
        EXPECT_NEAR(p.x, c.x, 1e-3f);
        EXPECT_NEAR(p.y, c.y, 1e-3f);
        EXPECT_NEAR(p.z, c.z, 1e-3f);
    }
    EXPECT_FALSE(tm.TweenCameraFor("VINYLS"));  // a category keeps the camera
}

TEST_F(TuningShop, TheInstallViewKeepsTheListInViewButInert) {
    TuningManager& tm = Open();
    tm.ClickedCenterButton();
    Frames(2);
    // Two steps from the first entry lead to HOODS at index 2, the entry the n == 2 checks below
    // treat as the chosen one.
    tm.StepList(1);
    tm.StepList(1);
    EXPECT_EQ(Text(tm.partNameLabel), "HOODS");
    const auto caption = [&](size_t n) {
        return tm.currentShowingButtons[n]->GetComponentInChildren<widgets::WidgetLabel>();
    };
    // Copied before the install view recolours the names, so that the return to the scene's own
    // colour can be checked after GoBack.
    const Color sceneCaption = caption(0)->color;
    tm.SelectCenteredButton();
    ASSERT_EQ(tm.currentOperationType, "installing");
    for (size_t n = 0; n < tm.currentShowingButtons.size(); ++n) {
        SCOPED_TRACE(n);
        SceneObject* b = tm.currentShowingButtons[n].Get();
        const auto* button = b->GetComponent<widgets::WidgetButton>();
        EXPECT_TRUE(b->ActiveInHierarchy());
        EXPECT_FALSE(button->isEnabled);
        EXPECT_FLOAT_EQ(b->transform().GetLocalScale().x, n == 2 ? 1.1f : 1.0f);
        // All the buttons are disabled here, the chosen one too, so it is the disabled colour that
        // sets them apart: full alpha for the chosen entry and 0.2 for the rest.
        EXPECT_FLOAT_EQ(button->disabledColor.a, n == 2 ? 1.0f : 0.2f);
        // The faded entries' names stay readable: light, outlined, opaque.
        const widgets::WidgetLabel* name = caption(n);
        EXPECT_EQ(name->effect == widgets::LabelEffect::Outline, n != 2);
        EXPECT_FLOAT_EQ(name->color.a, 1.0f);
        if (n != 2) {
            EXPECT_GT(name->color.r, 0.7f);
        }
    }
    tm.GoBack();
    for (size_t n = 0; n < tm.currentShowingButtons.size(); ++n) {
        const auto& b = tm.currentShowingButtons[n];
        EXPECT_TRUE(b->GetComponent<widgets::WidgetButton>()->isEnabled);
        EXPECT_FLOAT_EQ(b->transform().GetLocalScale().x, 1.0f);
        EXPECT_EQ(caption(n)->color, sceneCaption);
        EXPECT_EQ(caption(n)->effect, widgets::LabelEffect::None);
    }
    EXPECT_EQ(Text(tm.partNameLabel), "HOODS");
}

TEST_F(TuningShop, BasePaintIsNeverMetallicAndPlatingIsPricedByItsButton) {
    // A metallic value left by an earlier plating: opening the paint must start from 0, and buying
    // it must overwrite the stored 0.7.
    Prefs::SetFloat(Car("CurrentHoodMetallic"), 0.7f);
    Prefs::SetFloat(Car("CurrentHoodSoftness"), 0.875f);
    TuningManager& tm = Open();
    tm.OpenVisual();
    tm.currentOperationType = "selectingAlt";
    tm.SelectButton("HOOD PAINT");
    TuningColorSetter& setter = *tm.tuningColorSetter;
    EXPECT_EQ(setter.paintingType, "singlePart");
    EXPECT_FLOAT_EQ(setter.metallic, 0.0f);
    EXPECT_FLOAT_EQ(setter.softness, 0.875f);
    // The slider covers softness from 0.75 to 1, so 0.875 stands at (0.875 - 0.75) / 0.25 = 0.5.
    EXPECT_NEAR(tm.softnessSlider->GetComponent<widgets::WidgetProgressBar>()->GetValue(), 0.5f, 1e-5f);
    // Nothing is offered for sale until the player has picked a colour, or, for plating, a metal.
    EXPECT_FALSE(Active(tm.installButton));
    Pick(setter, 0.0f, 1.0f, 1.0f);
    tm.AskConfirmation();
    tm.ApplyChanges();
    EXPECT_FLOAT_EQ(Prefs::GetFloat(Car("CurrentHoodMetallic")), 0.0f);
    tm.GoBack();

    tm.SelectButton("HOOD METAL");
    EXPECT_TRUE(Active(tm.metallicParent));
    EXPECT_FALSE(Active(tm.softnessSlider));
    SceneObject* gold = SceneObject::Find("UI Root/TuningParent/MetallicParent/Gold");
    ASSERT_NE(gold, nullptr);
    auto* plating = gold->GetComponent<MetallicButton>();
    plating->OnClick();
    EXPECT_TRUE(Active(tm.softnessSlider));
    EXPECT_TRUE(Active(tm.installButton));
    EXPECT_EQ(tm.currentPrice, TheManager::paintPrice(plating->priceMultiplier * 10));
    EXPECT_EQ(Text(tm.costLabel), engine::Format::N0(tm.currentPrice));
    EXPECT_EQ(TheManager::hoodMat->color, plating->metallicColor);
}

TEST_F(TuningShop, SlidersAndPickerFieldsOfferTheInstallButton) {
    TuningManager& tm = Open();
    auto* softness = tm.softnessSlider->GetComponent<ColorSoftnessSetter>();
    auto* tint = tm.windowTintSlider->GetComponent<WindowTransparencySetter>();
    auto* bar = tm.softnessSlider->GetComponent<widgets::WidgetProgressBar>();
    auto* tintBar = tm.windowTintSlider->GetComponent<widgets::WidgetProgressBar>();
    // Softness is 0.75 + value / 4 and transparency is value / 1.1, so the tint stops at about
    // 0.91. For 0.125 that gives 0.78125 and about 0.114, and the 12.5 per cent is shown as 12.
    const struct {
        float value, softness, transparency;
        const char* percent;
    } cases[] = {{0.0f, 0.75f, 0.0f, "% 0"},
                 {1.0f, 1.0f, 1.0f / 1.1f, "% 100"},
                 {0.125f, 0.78125f, 0.125f / 1.1f, "% 12"},
                 {0.5f, 0.875f, 0.5f / 1.1f, "% 50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        bar->SetValue(c.value);
        softness->UpdateValue();
        tm.softnessPercentage->UpdateLabel();
        EXPECT_FLOAT_EQ(tm.tuningColorSetter->softness, c.softness);
        EXPECT_EQ(Text(tm.softnessPercentage->label), c.percent);
        tintBar->SetValue(c.value);
        tint->UpdateTransparencyValue();
        EXPECT_FLOAT_EQ(tm.tuningColorSetter->transparency, c.transparency);
    }

    // A press on a picker field offers the item; its release leaves the offer and stops the drag.
    tm.OpenVisual();
    tm.currentOperationType = "selectingAlt";
    tm.SelectButton("ROOF PAINT");
    EXPECT_FALSE(Active(tm.installButton));
    SceneObject* hue = SceneObject::Find("UI Root/TuningParent/ColorSetterParent/Picker/HueField");
    ASSERT_NE(hue, nullptr);
    auto* press = hue->GetComponent<ColorPickerButton>();
    press->OnPress(true);
    EXPECT_TRUE(Active(tm.installButton));
    EXPECT_TRUE(Active(tm.costParent));
    EXPECT_TRUE(press->draggable->pressed);
    press->OnPress(false);
    EXPECT_TRUE(Active(tm.installButton));
    EXPECT_FALSE(press->draggable->pressed);
}

TEST_F(TuningShop, TheVinylListsFindTheInstalledVinyl) {
    Prefs::SetString(Car(Keys::kCurrentVinylType), "Legendary");
    Prefs::SetString(Car(Keys::kCurrentVinylName), "020");
    TuningManager& tm = Open();
    tm.currentTuningType = "Visual";
    tm.currentOperationType = "selectingAlt";
    tm.SelectButton("LEGENDARY VINYLS");
    EXPECT_EQ(tm.currentArrayNumber, 1);
    // The place to remember is the installed entry's. Where the list has none it is -1000, which
    // matches no index, so no entry is marked as installed.
    EXPECT_EQ(tm.currentArrayNumberToRemember, 1);
    EXPECT_TRUE(Active(tm.installedSprite));
    tm.GoBack();
    // Another kind of vinyl: its first texture is previewed, without a colour choice.
    tm.SelectButton("CAMOUFLAGE VINYLS");
    EXPECT_EQ(tm.currentArrayNumber, 0);
    EXPECT_EQ(tm.currentArrayNumberToRemember, -1000);
    EXPECT_FALSE(Active(tm.colorSetterParent));
    EXPECT_EQ(TheManager::hoodMat->GetTexture("_OverlayMainTex"), tm.camouflageVinyls[0]);
    tm.GoBack();

    Prefs::SetString(Car(Keys::kCurrentVinylType), "Plain");
    Prefs::SetString(Car(Keys::kCurrentVinylName), "000");
    tm.SelectButton("PLAIN VINYLS");
    EXPECT_EQ(tm.currentArrayNumber, 0);
    EXPECT_EQ(tm.currentArrayNumberToRemember, -1000);  // a plain vinyl can always be bought again
}

TEST_F(TuningShop, TheCarouselMovesItsTilesSidewaysOnly) {
    TuningManager& tm = Open();
    const Vec3 start = tm.buttonSpriteParent->transform().GetLocalPosition();
    tm.StepCarousel(true);
    Seconds(0.5f);
    EXPECT_EQ(tm.currentButtonName, "VISUAL");
    Vec3 p = tm.buttonSpriteParent->transform().GetLocalPosition();
    // One step moves the row of tiles 250 to the left, and the step back must end at 0 again.
    EXPECT_NEAR(p.x, -250.0f, 1e-3f);
    EXPECT_NEAR(p.y, start.y, 1e-3f);  // the tiles stay in their window, under the name and the hint
    tm.StepCarousel(false);
    Seconds(0.5f);
    p = tm.buttonSpriteParent->transform().GetLocalPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, start.y, 1e-3f);
}

TEST_F(TuningShop, TheViewKeepsItsWidthOnNarrowScreensAndRisesOverTheItemStrip) {
    TuningManager& tm = Open();
    engine::Camera& camera = *tm.mainCamera;
    EXPECT_FLOAT_EQ(camera.fieldOfView, 45.0f);
    EXPECT_FLOAT_EQ(camera.lensShift.y, 0.0f);
    tm.ClickedCenterButton();
    // The rise is animated, so the shift is read only after the move has had time to end.
    Seconds(2.0f);
    EXPECT_NEAR(camera.lensShift.y, 0.106f, 1e-4f) << "the car shows above the item strip";
    tm.GoBack();
    Seconds(2.5f);
    EXPECT_FLOAT_EQ(camera.lensShift.y, 0.0f);

    // 4:3: the interface keeps the 16:9 width in a band, and so does the view (a taller field).
    engine::Screen::SetHeadlessSize(1024, 768);
    Frames(1);
    // Keeping the 16:9 width on 4:3 needs a taller view: tan(22.5°) x (16/9) / (4/3) is about
    // 0.552, the tangent of 28.9°, which makes a full angle of 57.8°.
    EXPECT_NEAR(camera.fieldOfView, 57.8f, 0.1f);
    tm.ClickedCenterButton();
    Seconds(2.0f);
    // At 4:3 the layout is 960 units high instead of 720, so the same rise is 720 / 960 = 0.75 of
    // the shift, about 0.0795.
    EXPECT_NEAR(camera.lensShift.y, 0.106f * 0.75f, 1e-4f);
    engine::Screen::SetHeadlessSize(1280, 720);
    Frames(1);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 45.0f);
}

TEST_F(TuningShop, APackagesChangeStandsOutOnItsBars) {
    Prefs::SetInt("BobBob0800ENGINE3Unlocked", 1);
    TuningManager& tm = OpenPackage("ENGINE");
    const auto change = [](const char* row) {
        SceneObject* o = SceneObject::Find(std::string("UI Root/TuningParent/PerformanceInfoParent/") + row);
        return o ? o->GetComponent<StatBarChange>() : nullptr;
    };
    const char* rows[] = {"AccelerationRow", "TopSpeedRow", "HandlingRow", "NitroRow", "OffroadRow"};
    Frames(1);
    for (const char* row : rows) {
        ASSERT_NE(change(row), nullptr) << row;
        EXPECT_EQ(change(row)->figure->GetText(), "") << row << ": the installed package changes nothing";
    }
    tm.SelectorDown();  // the next engine package, unlocked
    Frames(1);
    int changed = 0;
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        const StatBarChange& c = *change(row);
        // A bar's length is its x scale, shown in hundredths: from 0.50 to 0.53 reads "+3".
        // Rounding rather than cutting keeps a float result such as 2.9999 from reading as 2.
        const long n = std::lrint((c.next->transform().GetLocalScale().x - c.now->transform().GetLocalScale().x) * 100.0f);
        EXPECT_GE(n, 0);
        EXPECT_EQ(c.figure->GetText(), n > 0 ? "+" + std::to_string(n) : "");
        EXPECT_FALSE(c.loss->ActiveSelf());
        changed += n > 0 ? 1 : 0;
    }
    EXPECT_GT(changed, 0) << "a better engine shows on a bar";

    // A bar that would shrink: the lost part shows over the end of the bar of now.
    StatBarChange& c = *change("AccelerationRow");
    const float now = c.now->transform().GetLocalScale().x;
    c.next->transform().SetLocalScale(Vec3(now - 0.25f, 1.0f, 1.0f));
    // The figure and the lost part are worked out from the two bars during a frame, so the length
    // set by hand shows only after one has run.
    Frames(1);
    EXPECT_EQ(c.figure->GetText(), "-25");
    EXPECT_EQ(c.figure->color, c.lossColor);
    ASSERT_TRUE(c.loss->ActiveSelf());
    EXPECT_NEAR(c.loss->transform().GetLocalScale().x, 0.25f, 1e-4f);
    // The lost part begins where the shorter bar ends and reaches to the end of the old one. With
    // a bar of 0.6 it starts at 0.35 x width and is 0.25 long.
    EXPECT_NEAR(c.loss->transform().GetLocalPosition().x, (now - 0.25f) * c.width, 1e-3f);
}
