/*
 * Covers collectibles, the messages after the first wins, the boosts paid with diamonds, zones
 * without gravity and sums at the int limits. Each test prepares stored values or small scene
 * objects, calls the menu method that the trigger or button would call, and checks the wallet and
 * the visible effect together. A refused boost has to leave both unchanged. Where an effect runs
 * on a clock, the test lets scene time pass and looks on both sides of the limit.
 */
#include <climits>

#include "freeroam/TimerObject.h"
#include "freeroam/WorldScripts.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::Prefs;
using engine::SceneObject;

namespace {

class PickupsTest : public FreeroamTest {
protected:
    void SetUp() override {
        FreeroamTest::SetUp();
        Load();
    }
};

}  // namespace

TEST_F(PickupsTest, AMapPieceUnlocksItsAreaOnBothMaps) {
    MenuController* menu = Menu();
    // Builds a locked area of the small map. Its itemID names the piece that opens it, which is
    // how UnlockMapLocked knows which areas to hide.
    auto area = [](const char* name, const char* piece) {
        SceneObject* o = SceneObject::Create(name);
        auto* item = o->AddComponent<ItemProperties>();
        item->itemType = "LockedArea";  // names its piece; never taken itself
        item->itemID = piece;
        return o;
    };
    SceneObject* miniPort = area("MiniPort", "PORT");
    SceneObject* miniHills = area("MiniHills", "HILLS");
    SceneObject* fullPort = SceneObject::Create("FullPort");
    SceneObject* fullHills = SceneObject::Create("FullHills");
    menu->miniMapLockedParents = {miniPort, miniHills};
    // The areas of the full map carry no item of their own, so they are matched by their place in
    // the list, and both lists must keep the same order.
    menu->mapLockedParents = {fullPort, fullHills};
    // With no piece collected yet, the call must leave the areas locked.
    menu->UnlockMapLocked();
    EXPECT_TRUE(miniPort->ActiveSelf());
    EXPECT_TRUE(fullPort->ActiveSelf());

    menu->GeneralItem("CollectibleMap", "PORT");
    EXPECT_EQ(Prefs::GetInt(CollectibleKey(kPlayer, "CollectibleMap", "PORT")), 1);
    EXPECT_FALSE(miniPort->ActiveSelf());
    EXPECT_FALSE(fullPort->ActiveSelf());
    EXPECT_TRUE(miniHills->ActiveSelf());
    EXPECT_TRUE(fullHills->ActiveSelf());
    EXPECT_TRUE(menu->mapCollectedParent->ActiveSelf());

    // Another kind of collectible is only recorded.
    menu->mapCollectedParent->SetActive(false);
    // Cleared just before, the panel would show up again here if this kind of item opened it too.
    menu->GeneralItem("Trophy", "001");
    EXPECT_EQ(Prefs::GetInt(CollectibleKey(kPlayer, "Trophy", "001")), 1);
    EXPECT_FALSE(menu->mapCollectedParent->ActiveSelf());
}

TEST_F(PickupsTest, TestCarCareersAreToldAfterTheirFirstAndSecondWin) {
    // A career status and win count with what the player should see. A null message means that the
    // message panel stays closed, as for status 2, which gets neither text nor arrow with the same
    // three wins.
    struct Case {
        int status, wins;
        const char* message;
        bool arrow;
    } cases[] = {{1, 2, "   Good job! There is one more challenge on the map to complete.", false},
                 {1, 3, "   Great! Now, it's time to buy a car. Drive to the Car Shop!", true},
                 {2, 3, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.wins);
        SetCareerInt(Keys::kCareerStatus, c.status);
        SetCareerInt(Keys::kTotalWin, c.wins);
        // Loading afresh for each case also removes the message and arrow of the case before.
        Load();
        Menu()->CheckFirstChallangesCompleted();
        Seconds(1.1f);
        EXPECT_EQ(Menu()->messageParent->ActiveSelf(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(Menu()->messageLabel->GetText(), c.message);
        }
        EXPECT_EQ(Menu()->navArrow.Get() != nullptr, c.arrow);
        EXPECT_EQ(SceneObject::Find("CarShopFirstArrows(Clone)") != nullptr, c.arrow);
    }
    // The arrow floats above the car and points at the car shop.
    Load();
    // The last case left three wins in storage, so putting the status back to 1 is enough to bring
    // the arrow.
    SetCareerInt(Keys::kCareerStatus, 1);
    Menu()->CheckFirstChallangesCompleted();
    Frames(1);
    NavArrow* arrow = Menu()->navArrow->GetComponent<NavArrow>();
    EXPECT_NEAR(glm::distance(arrow->transform()->GetPosition(), CarPosition() + arrow->above), 0.0f, 1e-3f);
    const engine::Vec3 toShop =
        Menu()->carShopTriggerParent->transform().GetPosition() - arrow->transform()->GetPosition();
    // Both vectors have length 1, so the product is the cosine of the angle between them; above
    // 0.999 they are less than 3 degrees apart.
    EXPECT_GT(glm::dot(arrow->transform()->Forward(), glm::normalize(toShop)), 0.999f);
}

TEST_F(PickupsTest, BoostsCostDiamondsByLeagueAndTooFewOpenTheMarketInstead) {
    MenuController* menu = Menu();
    // Indexed by level: 1 diamond for 0 to 2, 2 for 3 to 6, 3 for 7 to 9 and 4 for 10. A level
    // past the table falls back to 1.
    const int price[] = {1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4};
    for (int level = 0; level <= 10; ++level) {
        menu->eventLevel = level;
        EXPECT_EQ(menu->eventBoostDiamond(), price[level]) << level;
    }
    menu->eventLevel = 11;
    EXPECT_EQ(menu->eventBoostDiamond(), 1);

    // Extra time is bought only while a challenge clock runs: without one (the countdown, a parkour),
    // once it has run out, or after the win, a press charges nothing.
    SceneObject* clockObject = SceneObject::Create("Clock");
    auto* clock = clockObject->AddComponent<TimerObject>();
    clock->time = 1000.0f;  // never runs out here
    // The states in which the boost can be pressed. None leaves both clock references null, RanOut
    // switches the clock's object off, and Won sets eventFinished while the clock is still there.
    enum class Clock { Running, None, RanOut, Won };
    // One press, with the diamonds before and after it. At level 10 the price is 4, so 5 become 1
    // and the clock gains 50 s; at level 7 the price is 3, so 2 diamonds are too few and nothing
    // changes.
    struct Case {
        Clock clock;
        int level, diamonds;
        int left;
        float added;  // s
        const char* message;
    } cases[] = {{Clock::Running, 0, 5, 4, 5.0f, "EXTRA TIME:  +5 SECONDS!"},
                 {Clock::Running, 10, 5, 1, 50.0f, "EXTRA TIME:  +50 SECONDS!"},
                 {Clock::Running, 7, 2, 2, 0.0f, nullptr},
                 {Clock::None, 0, 5, 5, 0.0f, nullptr},
                 {Clock::RanOut, 0, 5, 5, 0.0f, nullptr},
                 {Clock::Won, 0, 5, 5, 0.0f, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.clock) << " " << c.level);
        menu->eventLevel = c.level;
        // The time added is 5 s for each level, counted from 1 so that level 0 still gives 5 s.
        // The price goes by the level without this clamp.
        menu->eventLevelNoZero = engine::Mathf::Clamp(c.level, 1, 10);
        menu->extraTimeParent->SetActive(false);
        menu->timerObject = c.clock == Clock::None ? nullptr : clockObject;
        menu->timerClass = c.clock == Clock::None ? nullptr : clock;
        clockObject->SetActive(c.clock != Clock::RanOut);
        menu->eventFinished = c.clock == Clock::Won;
        const float before = clock->time;
        SetCareerInt(Keys::kDiamond, c.diamonds);
        menu->ExtraTime();
        EXPECT_EQ(CareerInt(Keys::kDiamond), c.left);
        // No frame runs between the two readings, so the difference is purely what the boost
        // added.
        EXPECT_FLOAT_EQ(clock->time - before, c.added);
        EXPECT_EQ(menu->extraTimeParent->ActiveSelf(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(menu->extraTimeLabel->GetText(), c.message);
        }
    }
    menu->eventFinished = false;
}

TEST_F(PickupsTest, TheNextCheckpointBoostWaitsBetweenPresses) {
    MenuController* menu = Menu();
    menu->eventLevel = 0;
    SetCareerInt(Keys::kDiamond, 5);
    menu->resetCheckpointTime = 2.0f;
    menu->NextParkourCheckpoint();
    EXPECT_EQ(CareerInt(Keys::kDiamond), 4);
    EXPECT_EQ(menu->extraTimeLabel->GetText(), "MOVED TO THE NEXT CHECKPOINT!");
    menu->resetCheckpointTime = 0.0f;  // as the parkour's return to its checkpoint leaves the clock
    Seconds(0.5f);
    menu->NextParkourCheckpoint();  // within 1.1 s: nothing
    EXPECT_EQ(CareerInt(Keys::kDiamond), 4);
    // 0.5 + 0.7 = 1.2 s since the paid press, just past the wait of 1.1 s.
    Seconds(0.7f);
    menu->NextParkourCheckpoint();
    EXPECT_EQ(CareerInt(Keys::kDiamond), 3);
    // A refused press (too few diamonds) restarts the wait too.
    SetCareerInt(Keys::kDiamond, 0);
    // Lets the previous wait run out, so that the next press is refused for its price and not for
    // coming too soon.
    Seconds(1.2f);
    menu->NextParkourCheckpoint();
    EXPECT_EQ(menu->resetCheckpointTime, 0.0f);
    SetCareerInt(Keys::kDiamond, 5);
    Seconds(0.5f);
    menu->NextParkourCheckpoint();
    // There are diamonds enough now, but only 0.5 s have passed since the refused press, so
    // nothing is charged.
    EXPECT_EQ(CareerInt(Keys::kDiamond), 5);
}

TEST_F(PickupsTest, DoubleDriftDoublesTheDriftXPointsForTenSecondsADiamond) {
    MenuController* menu = Menu();
    menu->eventLevel = 4;  // 2 diamonds: 20 s
    SetCareerInt(Keys::kDiamond, 2);
    SceneObject* bar = SceneObject::Create("Bar");
    bar->AddComponent<widgets::WidgetSlider>();
    // The bar and its drain are built here by hand and handed to the menu, which sets the drain's
    // time from the diamonds spent.
    auto* drain = bar->AddComponent<SliderDecreaseValueOverTime>();
    drain->slider = bar->GetComponent<widgets::WidgetSlider>();
    menu->doubleDriftSlider = drain->slider;
    menu->doubleDriftSliderDecrease = bar;
    menu->DoubleDrift();
    EXPECT_EQ(CareerInt(Keys::kDiamond), 0);
    EXPECT_EQ(menu->driftMultiplier, 2.0f);
    EXPECT_EQ(drain->time, 20.0f);
    Seconds(10.0f);
    EXPECT_NEAR(drain->slider->GetValue(), 0.5f, 0.02f);
    EXPECT_EQ(menu->driftMultiplier, 2.0f);
    // 20.1 s in total, just past the paid time, so the multiplier must be back at 1.
    Seconds(10.1f);
    EXPECT_EQ(menu->driftMultiplier, 1.0f);
}

TEST_F(PickupsTest, LeavingANoGravityZoneRestoresGravityAndAnEarlyExitNeverStartsTheLoop) {
    MenuController* menu = Menu();
    menu->ExitNoGravityZone();  // never entered: nothing
    EXPECT_TRUE(Body()->useGravity);
    EXPECT_FALSE(menu->gravityEffect->ActiveSelf());
    EXPECT_EQ(menu->gravityDownClip, nullptr) << "no sound";

    menu->EnterNoGravityZone();
    EXPECT_FALSE(Body()->useGravity);
    EXPECT_TRUE(menu->gravityEffect->ActiveSelf());
    // Leaves before the delayed start of the sound loop. The second waited after the exit goes
    // past the moment when it would have begun.
    Seconds(0.5f);
    menu->ExitNoGravityZone();
    EXPECT_TRUE(Body()->useGravity);
    EXPECT_NE(menu->gravityDownClip, nullptr);
    Seconds(1.0f);
    EXPECT_EQ(menu->gravitySoundObject.Get(), nullptr) << "the loop never starts";

    menu->EnterNoGravityZone();
    Seconds(1.0f);
    ASSERT_NE(menu->gravitySoundObject.Get(), nullptr);
    EXPECT_TRUE(menu->gravitySoundObject->ActiveSelf());
    menu->ExitNoGravityZone();
    // The loop object is switched off on leaving and not destroyed, so the reference is still
    // valid here.
    EXPECT_FALSE(menu->gravitySoundObject->ActiveSelf());
}

// Stored counts and amounts at the limits of the int range: every sum holds there instead of wrapping,
// and a stored float beyond the int range is held to it when the visit starts from it.
TEST_F(FreeroamTest, StoredSumsHoldAtTheIntLimits) {
    SetCareerInt(Keys::kFreeroamOpenedCount, INT_MAX);
    // 50 below the limit, so the 200 picked up later would go 150 past it.
    SetCareerInt(Keys::kCash, INT_MAX - 50);
    SetCareerInt(Keys::kDiamond, INT_MAX);
    SetCareerInt(Keys::kSP, INT_MAX);
    Load();
    // Stored after Load because the key needs the current car, which is why Awake is called again
    // to read it.
    engine::Prefs::SetFloat(CarStatisticsKey(kPlayer, TheManager::currentCar, Keys::kCarSP), 1e30f);
    MenuController* menu = Menu();
    menu->Awake();  // the visit's start, read again from the values above
    EXPECT_EQ(menu->startedCarSP, INT_MAX);
    EXPECT_EQ(CareerInt(Keys::kFreeroamOpenedCount), INT_MAX);
    menu->GeneralCash();  // +200
    EXPECT_EQ(CareerInt(Keys::kCash), INT_MAX);
    menu->DiamondCollect("limit");
    EXPECT_EQ(CareerInt(Keys::kDiamond), INT_MAX);
    menu->currentScore = 1000;
    // The starting score is already INT_MAX, so adding the 1000 of this visit must stop there.
    menu->SaveCurrentValues();
    EXPECT_EQ(CareerInt(Keys::kSP), INT_MAX);
}
