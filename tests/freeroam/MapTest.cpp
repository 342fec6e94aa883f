/*
 * Puts the car, the challenges and the menu of a loaded freeroam scene into known states and
 * checks what the minimap and the full map then show. The tests act through MenuController, the
 * statics of TheManager and the car's transform, and let frames run where the scene has to catch
 * up before a result is read. Both maps mirror the ground: a world point (x, z) has the local
 * position (-x, -z, 0), and many expected values are built from that. Load has to come before
 * Menu(), and a test that loads twice fetches its menu again. Opening the full map stops game
 * time, so the waits there are counted in real time.
 */
#include <algorithm>

#include "freeroam/EventProperties.h"
#include "freeroam/MapCursors.h"
#include "platform/engine/Format.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/render/Camera.h"
#include "platform/widgets/WidgetPanel.h"
#include "platform/widgets/WidgetScrollView.h"
#include "platform/widgets/WidgetSystem.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

namespace {

class MapTest : public FreeroamTest {
protected:
    // The career value goes in before the tests call Load themselves, so the scene starts with it
    // in place.
    void SetUp() override {
        FreeroamTest::SetUp();
        SetCareerInt(Keys::kCup, 60);  // NOVICE: its league's set of speed cameras
    }

    // A challenge of a kind at a place in a set, with the win amount of its bet.
    static EventProperties* Challenge(SceneObject* set, const char* type, const char* number, Vec3 at,
                                      int winCash) {
        // The challenge is only created here. The caller still has to put it in one of an
        // EventKeeper's lists before the cursors are rebuilt.
        SceneObject* o = SceneObject::Create(std::string(type) + number);
        o->transform().SetParent(&set->transform());
        o->transform().SetPosition(at);
        auto* event = o->AddComponent<EventProperties>();
        event->eventType = type;
        event->eventNo = number;
        event->winCash = winCash;
        return event;
    }
    // Reads a cursor as a row of flags, one for each heat bar in order and the full-heat glow
    // last. A null cursor or one without CursorProperties gives an empty row, which can't equal
    // the seven flags of Heat, so a missing cursor fails the comparison instead of crashing.
    static std::vector<bool> Bars(SceneObject* cursor) {
        std::vector<bool> shown;
        auto* props = cursor ? cursor->GetComponent<CursorProperties>() : nullptr;
        if (!props) return shown;
        for (const auto& bar : props->heatBars) shown.push_back(bar->ActiveSelf());
        // A glow that isn't set counts as unlit, so the row keeps its length.
        shown.push_back(props->fullHeatGlow && props->fullHeatGlow->ActiveSelf());
        return shown;
    }
    // Builds the row that Bars should return: slots 0 to 5 are the bars, slot 6 is the glow, which
    // is lit only when all six bars are. Heat(3) is three true and four false, Heat(6) is seven
    // true. The argument has to stay within 0 to 6, since 8 or more would write past the end of
    // the vector.
    static std::vector<bool> Heat(int bars) {
        std::vector<bool> v(7, false);
        for (int k = 0; k < bars; ++k) v[static_cast<size_t>(k)] = true;
        v[6] = bars == 6;
        return v;
    }
    static engine::Camera* MainCamera() { return TheManager::mainGamePlayCam.Get(); }
};

}  // namespace

TEST_F(MapTest, TheMinimapTurnsWithTheCarUnderUprightCursors) {
    Load();
    MenuController* menu = Menu();
    // A cursor for each challenge of the league's set, after the two shop cursors.
    const EventKeeper* keeper = TheManager::currentEventParent->GetComponent<EventKeeper>();
    // Each list of the set adds to the sum, so the count follows the scene's data instead of a
    // fixed number.
    const size_t challenges = keeper->parkours.size() + keeper->timeTrials.size() +
                              keeper->speedCameras.size() + keeper->streetShows.size() +
                              keeper->driftExtremes.size();
    // With no challenges the cursor loop below would pass without checking anything.
    ASSERT_GT(challenges, 0u);
    ASSERT_EQ(static_cast<size_t>(menu->miniMapEventCursorParent->transform().ChildCount()), challenges);
    // The two shop cursors stand first in this list but are not children of the event cursor
    // parent, hence the two extra here and not in the child count above.
    ASSERT_EQ(menu->miniMapCursors.size(), challenges + 2);
    EXPECT_EQ(menu->miniMapCursors[0].Get(), &menu->tuningShopMiniMapCursor->transform());
    EXPECT_EQ(menu->miniMapCursors[1].Get(), &menu->carShopMiniMapCursor->transform());
    Frames(1);
    for (engine::Transform* cursor : menu->miniMapEventCursorParent->transform().Children()) {
        EXPECT_EQ(cursor->Find("InfoButton"), nullptr) << "the minimap's cursors take no taps";
    }

    // The coordinates differ in size and sign, so swapped axes or a lost minus would show, and the
    // quarter turn makes an unturned map fail.
    TheManager::carObject->transform().SetPositionAndRotation(Vec3(40.0f, 0.3f, -70.0f),
                                                              engine::QuatOps::Euler(0.0f, 90.0f, 0.0f));
    Frames(1);
    // The position is read back after the frame, because the car may have moved a little from
    // where it was put.
    const Vec3 at = CarPosition();
    EXPECT_NEAR(glm::distance(menu->miniMapPositionPivot->GetLocalPosition(), Vec3(-at.x, -at.z, 0.0f)), 0.0f,
                1e-3f);
    const float yaw = TheManager::carObject->transform().GetEulerAngles().y;
    // The pivot turns by plus the car's yaw about z, here about 90 degrees. The whole map turns
    // under a fixed car mark, the opposite of the full map, where the player's cursor turns by
    // minus the yaw.
    EXPECT_LT(engine::QuatOps::Angle(menu->miniMapRotationPivot->GetLocalRotation(),
                                     engine::QuatOps::Euler(0.0f, 0.0f, yaw)),
              0.01f);
    // GetRotation is taken in world space, so a result near identity means each cursor has undone
    // whatever turn its parents have.
    for (const auto& cursor : menu->miniMapCursors) {
        EXPECT_LT(engine::QuatOps::Angle(cursor->GetRotation(), engine::QuatOps::Identity()), 0.01f);
    }
    // The car heads east: a point east of it shows straight above it on the minimap.
    const engine::Transform* layer = menu->miniMapEventCursorParent->transform().Parent();
    const engine::Transform* minimap = menu->miniMapRotationPivot->Parent();
    // The point goes from the cursor layer to world space and then into the frame of the pivot's
    // parent, which doesn't turn with the map. Position, turn and scale are thus checked together:
    // a wrong sign in one of them would move the point off the vertical.
    const Vec3 ahead =
        minimap->InverseTransformPoint(layer->TransformPoint(Vec3(-(at.x + 30.0f), -at.z, 0.0f)));
    EXPECT_NEAR(ahead.x, 0.0f, 0.5f);
    // The scale turns metres into minimap pixels. At a scale of 2, for example, 30 m ahead would
    // have to show 60 px up.
    const float scale = menu->miniMapRotationPivot->GetLocalScale().x;  // px a metre
    EXPECT_NEAR(ahead.y, 30.0f * scale, 0.5f) << "30 m straight ahead";
}

TEST_F(MapTest, CursorsShowTheHeatOfTheirBetsAndCompletedChallengesHaveNone) {
    Load();
    MenuController* menu = Menu();
    // Prices are written as multiples of the current bet, so the expected bars hold whatever the
    // bet is.
    const int bet = TheManager::desiredCashBet();
    // A set built by hand replaces the scene's own, so kinds, prices and positions are all known.
    SceneObject* set = SceneObject::Create("PricedSet");
    auto* keeper = set->AddComponent<EventKeeper>();
    keeper->eventLevel = 1;
    // The bars are the win amount divided by the bet, rounded down and held at six. With a bet of
    // 100, a win of 300 gives 3 bars, 599 gives 5, 600 gives 6 and 4000 still gives 6.
    struct Case {
        const char* type;
        const char* number;
        int winCash;
        int bars;
    } cases[] = {{"Parkour", "010", 0, 0},
                 {"Parkour", "020", bet * 3, 3},
                 {"TimeTrial", "010", bet * 6, 6},
                 {"StreetShow", "010", bet * 6 - 1, 5},
                 {"DriftExtreme", "010", bet * 40, 6}};
    std::vector<EventProperties*> events;
    for (const Case& c : cases) {
        EventProperties* e = Challenge(set, c.type, c.number, Vec3(10.0f, 0.0f, 20.0f), c.winCash);
        events.push_back(e);
        const std::string type = c.type;
        // It has to be a reference: a copy would take the new entry and leave the keeper's list as
        // it was.
        auto& list = type == "Parkour"      ? keeper->parkours
                     : type == "TimeTrial"  ? keeper->timeTrials
                     : type == "StreetShow" ? keeper->streetShows
                                            : keeper->driftExtremes;
        list.emplace_back(e->gameObject());
    }
    // The win amount is far above any bar limit, so the absence of bars can only come from the
    // kind of challenge.
    EventProperties* camera = Challenge(set, "SpeedCamera", "010", Vec3(0.0f), 5000000);
    keeper->speedCameras.emplace_back(camera->gameObject());
    EventProperties* done = Challenge(set, "TimeTrial", "020", Vec3(0.0f), bet * 6);
    keeper->timeTrials.emplace_back(done->gameObject());
    // Completion is a stored pref under the challenge's own key. It is set before the rebuild
    // below, which leaves out completed challenges.
    Prefs::SetInt(done->CompletionKey(), 1);
    // The rebuild works on the current event parent, so the switch has to come before it.
    TheManager::currentEventParent = set;

    menu->RecreateMiniMapObjects();
    // Five cases and the speed camera make six. The finished time trial gets none.
    EXPECT_EQ(menu->miniMapEventCursorParent->transform().ChildCount(), 6) << "all but the completed one";
    EXPECT_EQ(done->cursorForMiniMap.Get(), nullptr);
    for (size_t n = 0; n < events.size(); ++n) {
        ASSERT_NE(events[n]->cursorForMiniMap.Get(), nullptr);
        // Events were added in the order of the cases, so one index serves both.
        EXPECT_EQ(Bars(events[n]->cursorForMiniMap.Get()), Heat(cases[n].bars))
            << cases[n].type << cases[n].number;
        // World (10, 0, 20) becomes (-10, -20, 0): x and z change sign, z becomes the map's y and
        // height is dropped.
        EXPECT_EQ(events[n]->cursorForMiniMap->transform().GetLocalPosition(), Vec3(-10.0f, -20.0f, 0.0f));
    }
    ASSERT_NE(camera->cursorForMiniMap.Get(), nullptr);
    EXPECT_TRUE(camera->cursorForMiniMap->GetComponent<CursorProperties>()->heatBars.empty())
        << "speed cameras take no bets";

    // Re-pricing: the bars follow the new bets.
    events[1]->winCash = bet;
    // Nothing is rebuilt by the test here, so this call alone has to bring the price change to the
    // cursor, from three bars down to one.
    menu->UpdateMiniMapCursors();
    EXPECT_EQ(Bars(events[1]->cursorForMiniMap.Get()), Heat(1));

    // The full map builds its cursors on its first opening, with their info buttons, and shows heat.
    menu->OpenMap();
    // The flag is down once the opening has built the cursors.
    EXPECT_FALSE(menu->recreateMapObjects);
    EXPECT_EQ(menu->mapEventCursorParent->transform().ChildCount(), 6);
    ASSERT_NE(events[2]->cursorForMap.Get(), nullptr);
    EXPECT_EQ(Bars(events[2]->cursorForMap.Get()), Heat(6));
    engine::Transform* info = events[2]->cursorForMap->transform().Find("InfoButton");
    ASSERT_NE(info, nullptr);
    // The click handler is called directly, without a pointer event. The info panel then takes the
    // same local position as the cursor it belongs to.
    info->gameObject()->GetComponent<ChallengeMapInfoButton>()->OnClick();
    EXPECT_TRUE(TheManager::mapChallengeInfoParent->ActiveSelf());
    EXPECT_EQ(TheManager::mapChallengeInfoParent->transform().GetLocalPosition(), Vec3(-10.0f, -20.0f, 0.0f));
    // The label gives the win amount itself, which for this time trial is six bets, and not the
    // number of bars.
    EXPECT_EQ(TheManager::mapChallengeBetLabel->GetText(), engine::Format::N0(bet * 6));
    EXPECT_EQ(TheManager::mapChallengeNameLabel->GetText(), "TIME TRIAL");

    // A challenge finished meanwhile loses its full-map cursor and hides its minimap one.
    menu->RemoveEventCursors(events[2]);
    Frames(1);
    // The two cursors end differently: the full map's handle becomes null, while the minimap's
    // object has to live on, since its active state is read next.
    EXPECT_EQ(events[2]->cursorForMap.Get(), nullptr);
    EXPECT_FALSE(events[2]->cursorForMiniMap->ActiveSelf());
}

TEST_F(MapTest, TheFullMapStopsTheGameSwitchesTheCameraOffAndClosesBackToDriving) {
    Load();
    // The car has to rest on the ground first, otherwise it could still be falling or tilting when
    // its position and yaw are compared.
    ASSERT_TRUE(SettleOnGround());
    MenuController* menu = Menu();
    TheManager::carObject->transform().SetRotation(engine::QuatOps::Euler(0.0f, 30.0f, 0.0f));
    menu->OpenMap();
    EXPECT_TRUE(menu->map);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(menu->mapParent->ActiveSelf());
    EXPECT_TRUE(menu->topBarParent->ActiveSelf());
    EXPECT_FALSE(menu->gamePlayParent->ActiveSelf());
    EXPECT_FALSE(Car()->IsEnabled());
    // Time is stopped and the car is disabled, so this position is still the one the cursor was
    // placed from.
    const Vec3 at = CarPosition();
    EXPECT_EQ(menu->playerMapCursor->transform().GetLocalPosition(), Vec3(-at.x, -at.z, 0.0f));
    // The full map doesn't turn, so the cursor carries the heading itself: a yaw of 30 degrees
    // becomes -30 about z.
    EXPECT_LT(engine::QuatOps::Angle(menu->playerMapCursor->transform().GetLocalRotation(),
                                     engine::QuatOps::Euler(0.0f, 0.0f, -30.0f)),
              0.05f);
    // HasKey asks for the stored entry itself, so a distance of zero still proves that a save took
    // place.
    EXPECT_TRUE(CareerFloat(Keys::kDriveKM) >= 0.0f &&
                engine::Prefs::HasKey(CareerKey(kPlayer, Keys::kDriveKM)))
        << "opening the map saves the visit";

    // The camera stays on while the map fades in, and goes off 0.36 s of real time later.
    Frames(20);  // 0.33 s
    EXPECT_TRUE(MainCamera()->IsEnabled());
    // These make 24 frames, 0.4 s, just past the 0.36 s. The time scale is zero meanwhile, so a
    // delay counted in game time would never run out.
    Frames(4);
    EXPECT_FALSE(MainCamera()->IsEnabled());
    // The map is centred on the player.
    Frames(30);
    const Vec3 player = menu->playerMapCursor->transform().GetPosition();
    // The expected middle lies 35 units below the origin of the panel's parent. Both points go to
    // world space and lose their z, so only the distance across the screen counts.
    const Vec3 middle = menu->mapPanel->transform().Parent()->TransformPoint(Vec3(0.0f, -35.0f, 0.0f));
    EXPECT_LT(glm::distance(Vec3(player.x, player.y, 0.0f), Vec3(middle.x, middle.y, 0.0f)), 25.0f);
    // Scroll momentum is 20 only while the map is open, and closing sets it back to 0.
    EXPECT_EQ(menu->mapPanel->GetComponent<widgets::WidgetScrollView>()->momentumAmount, 20.0f);

    // No frame runs between closing and the checks, so CloseMap itself has to restore time,
    // camera, HUD and car at once.
    menu->CloseMap();
    EXPECT_FALSE(menu->map);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(MainCamera()->IsEnabled());
    EXPECT_TRUE(menu->gamePlayParent->ActiveSelf());
    EXPECT_FALSE(menu->topBarParent->ActiveSelf());
    EXPECT_FALSE(menu->mapParent->ActiveSelf());
    EXPECT_TRUE(Car()->IsEnabled());
    EXPECT_EQ(menu->mapPanel->GetComponent<widgets::WidgetScrollView>()->momentumAmount, 0.0f);

    // Closed again within 0.36 s: the camera switch still pending never happens.
    menu->OpenMap();
    // Ten frames are about 0.17 s, so the switch is still waiting when the map closes. The 30
    // frames after that go well past its due time, and a switch not cancelled would leave the
    // player driving with the camera off.
    Frames(10);
    menu->CloseMap();
    Frames(30);
    EXPECT_TRUE(MainCamera()->IsEnabled());
}

TEST_F(MapTest, TheMapFromThePauseMenuClosesBackToItAndTheHintIsStoredOnlyWhenShown) {
    Load();
    MenuController* menu = Menu();
    menu->PauseGame();
    Frames(2);
    menu->OpenMap();
    EXPECT_FALSE(menu->pauseParent->ActiveSelf());
    // Closing has to go back to where the map was opened from, so the pause menu returns and time
    // stays at zero, unlike a close back to driving.
    menu->CloseMap();
    EXPECT_TRUE(menu->pauseParent->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "time stays stopped until the pause menu resumes";
    EXPECT_TRUE(menu->paused);
    EXPECT_NE(CareerInt(Keys::kClickedMap), 1) << "the hint was not showing";

    // The hint is switched on by hand, the only difference that matters between this opening and
    // the one before. Opening now both stores the click and hides the hint.
    menu->clickMapAdvisorParent->SetActive(true);
    menu->OpenMap();
    EXPECT_EQ(CareerInt(Keys::kClickedMap), 1);
    EXPECT_FALSE(menu->clickMapAdvisorParent->ActiveSelf());
}

TEST_F(MapTest, LockedAreasShowOnBothMapsUntilTheirPieceIsTakenAndExplainThemselves) {
    Load();
    MenuController* menu = Menu();
    // The two lists run in step: index 0 is the port and index 1 the countryside on either map.
    ASSERT_EQ(menu->miniMapLockedParents.size(), 2u);
    ASSERT_EQ(menu->mapLockedParents.size(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        EXPECT_TRUE(menu->miniMapLockedParents[n]->ActiveSelf());
        EXPECT_TRUE(menu->mapLockedParents[n]->ActiveSelf());
    }
    // Driving through the port's map piece opens the port on both maps at once.
    Teleport(Vec3(-120.0f, 0.3f, -150.0f));
    Frames(3);
    // The taken piece is stored for the player, and this entry is what keeps the port open after
    // the next Load.
    EXPECT_EQ(engine::Prefs::GetInt(CollectibleKey(kPlayer, Keys::kCollectibleMap, "PORT")), 1);
    EXPECT_FALSE(menu->miniMapLockedParents[0]->ActiveSelf());
    EXPECT_FALSE(menu->mapLockedParents[0]->ActiveSelf());
    EXPECT_TRUE(menu->miniMapLockedParents[1]->ActiveSelf()) << "the countryside has no piece yet";

    // The next visit: the marks are there (they never remove themselves) and the port's stay hidden.
    Load();
    menu = Menu();
    // The marks are hidden and not removed, so the indices keep their meaning on every visit.
    ASSERT_NE(menu->miniMapLockedParents[0].Get(), nullptr);
    ASSERT_NE(menu->mapLockedParents[0].Get(), nullptr);
    EXPECT_FALSE(menu->miniMapLockedParents[0]->ActiveSelf());
    EXPECT_FALSE(menu->mapLockedParents[0]->ActiveSelf());
    EXPECT_TRUE(menu->mapLockedParents[1]->ActiveSelf());

    // Lists of unequal length are walked as far as both go.
    menu->mapLockedParents.pop_back();
    menu->UnlockMapLocked();
    EXPECT_TRUE(menu->miniMapLockedParents[1]->ActiveSelf());

    // Driving up to the closed countryside says why it is closed, and leaving hides it.
    Teleport(Vec3(-170.0f, 0.3f, 160.0f));
    Frames(3);
    EXPECT_TRUE(menu->lockedMapParent->ActiveSelf());
    EXPECT_EQ(LabelText("UI Root/LockedMap/Title"), "COUNTRYSIDE");
    EXPECT_EQ(LabelText("UI Root/LockedMap/Info"), "  New maps are coming soon! Wait for the next update!");
    // The function is called directly from here on, to reach texts without driving to their areas.
    menu->LockedMapInfo("BUY A CAR");
    EXPECT_EQ(
        LabelText("UI Root/LockedMap/Info"),
        "  You need to buy a car to explore the rest of the world! Complete the available challenges and "
        "drive to the CAR SHOP. Remember, you are driving your TEST car right now!");
    // An unknown name changes the title only, so the info text is still the one from the call
    // before.
    menu->LockedMapInfo("ELSEWHERE");
    EXPECT_EQ(LabelText("UI Root/LockedMap/Title"), "ELSEWHERE");
    EXPECT_EQ(LabelText("UI Root/LockedMap/Info").substr(0, 12), "  You need t")
        << "an unknown name keeps the text";
    Teleport(Vec3(0.0f, 0.3f, 60.0f));
    Frames(3);
    EXPECT_FALSE(menu->lockedMapParent->ActiveSelf());

    // The note goes with the map: opened at the closed area, the map does not show it, nor does the
    // road after the map has closed.
    Teleport(Vec3(-170.0f, 0.3f, 160.0f));
    Frames(3);
    ASSERT_TRUE(menu->lockedMapParent->ActiveSelf());
    // The car stays inside the closed area from here to the end, so it is the map, and not driving
    // away, that hides the note and keeps it hidden.
    menu->OpenMap();
    Frames(3);
    EXPECT_FALSE(menu->lockedMapParent->ActiveSelf());
    menu->CloseMap();
    Frames(3);
    EXPECT_FALSE(menu->lockedMapParent->ActiveSelf());
}

namespace {

// The comparisons are strict, so rects that only share an edge don't overlap: spans of 0 to 10 and
// 10 to 20 are apart.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}
// Edges may touch here, so a rect lies within itself.
bool Within(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.XMax() <= outer.XMax() &&
           inner.YMax() <= outer.YMax();
}
// The screen rect of a map cursor's own icon.
engine::Rect IconRect(SceneObject* cursor) {
    // A missing cursor, icon or widget leads to a default rect instead of a null dereference.
    engine::Transform* icon = cursor ? cursor->transform().Find("Icon") : nullptr;
    auto* widget = icon ? icon->gameObject()->GetComponent<widgets::Widget>() : nullptr;
    return widget ? widget->ScreenRect() : engine::Rect();
}

}  // namespace

TEST_F(MapTest, TheMinimapDrawsTheCarOffAChallengeOnceItHasLeftItsTrigger) {
    Load();
    MenuController* menu = Menu();
    const EventKeeper* keeper = TheManager::currentEventParent->GetComponent<EventKeeper>();
    ASSERT_FALSE(keeper->timeTrials.empty());
    EventProperties* event = keeper->timeTrials[0]->GetComponent<EventProperties>();
    const Vec3 at = event->transform()->GetPosition();
    SceneObject* carMark = Find("UI Root/HUD/Minimap/Car");
    ASSERT_NE(carMark, nullptr);
    // The car's mark with its nose.
    const auto carRect = [&] {
        const engine::Rect body = carMark->GetComponent<widgets::Widget>()->ScreenRect();
        const engine::Rect nose =
            Find("UI Root/HUD/Minimap/Car/Nose")->GetComponent<widgets::Widget>()->ScreenRect();
        // The result is the smallest rect around both parts. With a body from y 10 to 30 and a
        // nose from 28 to 40, it runs from 10 to 40 and is 30 high. It is worked out anew on each
        // call, because the parts can move on the screen.
        const float x0 = std::min(body.x, nose.x), y0 = std::min(body.y, nose.y);
        return engine::Rect(x0, y0, std::max(body.XMax(), nose.XMax()) - x0,
                            std::max(body.YMax(), nose.YMax()) - y0);
    };
    const auto place = [&](Vec3 offset, float yaw) {
        // Only x and z come from the challenge; the height stays at 0.3 whatever the challenge's
        // own height is. The frame lets the minimap follow before the rects are read.
        TheManager::carObject->transform().SetPositionAndRotation(Vec3(at.x, 0.3f, at.z) + offset,
                                                                  engine::QuatOps::Euler(0.0f, yaw, 0.0f));
        Frames(1);
    };
    // In the trigger the car stands on the icon; 9 m away, outside it, the two are apart whichever way.
    place(Vec3(0.0f), 0.0f);
    EXPECT_TRUE(Overlap(carRect(), IconRect(event->cursorForMiniMap.Get())));
    // The map turns with the car, so each yaw puts the icon on other sides of the mark. At 225
    // degrees the 9 m split into about 6.4 m along each screen axis, the tightest case for upright
    // rects.
    for (const float yaw : {0.0f, 90.0f, 225.0f}) {
        for (const Vec3 offset : {Vec3(0, 0, 9), Vec3(0, 0, -9), Vec3(9, 0, 0), Vec3(-9, 0, 0)}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " offset " << offset.x << ", " << offset.z);
            place(offset, yaw);
            EXPECT_FALSE(Overlap(carRect(), IconRect(event->cursorForMiniMap.Get())));
        }
    }
    EXPECT_TRUE(menu->miniMapEventCursorParent->ActiveInHierarchy());
}

TEST_F(MapTest, FromTheStartTheFullMapPansToEveryChallengeOfTheSet) {
    // The screen size is static and outlives the scene, so it is kept here and put back at the
    // end.
    const engine::Vec2 screen = engine::Canvas2D::ScreenSize();
    for (const engine::Vec2 shape :
         {engine::Vec2(1280, 720), engine::Vec2(1024, 768), engine::Vec2(2340, 1080)}) {
        SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y);
        // The size is set before Load, so that the scene is built for this shape.
        engine::Canvas2D::SetScreenSize(shape);
        Load();
        MenuController* menu = Menu();
        menu->OpenMap();
        Frames(40);
        // What shows of the map: its clipped view on the screen, below the top bar.
        const auto* panel = menu->mapPanel->GetComponent<widgets::WidgetPanel>();
        const engine::Rect bar = Find("UI Root/TopBar/Back")->GetComponent<widgets::Widget>()->ScreenRect();
        const auto visible = [&] {
            // The clip rect is cut down to the screen and to the lower edge of the top bar. With y
            // running upwards, a view up to 720 under a bar starting at 650 ends at 650.
            engine::Rect view = panel->ScreenClipRect();
            const float top = std::min({view.YMax(), shape.y, bar.y});
            const float left = std::max(view.x, 0.0f), right = std::min(view.XMax(), shape.x);
            const float bottom = std::max(view.y, 0.0f);
            return engine::Rect(left, bottom, right - left, top - bottom);
        };
        std::vector<SceneObject*> cursors;
        for (engine::Transform* c : menu->mapEventCursorParent->transform().Children())
            cursors.push_back(c->gameObject());
        ASSERT_GT(cursors.size(), 4u);
        std::vector<bool> seen(cursors.size(), false);
        const auto look = [&] {
            // Once an icon has been wholly in view its flag stays true, so the flags add up over
            // all the stops of the map.
            for (size_t n = 0; n < cursors.size(); ++n)
                seen[n] = seen[n] || Within(IconRect(cursors[n]), visible());
        };
        // What shows on opening counts too, before anything is dragged.
        look();
        // Drags as far as a finger goes, each way and across, from the middle of the view.
        const engine::Rect view = visible();
        const engine::Vec2 middle(view.x + view.width * 0.5f, view.y + view.height * 0.5f);
        for (const engine::Vec2 way :
             {engine::Vec2(0, 1), engine::Vec2(0, -1), engine::Vec2(1, 0), engine::Vec2(-1, 0),
              engine::Vec2(1, 1), engine::Vec2(-1, -1), engine::Vec2(1, -1), engine::Vec2(-1, 1)}) {
            // The drags follow one another without a reset, each starting from wherever the last
            // one left the map.
            widgets::WidgetSystem::PointerDown(1, middle);
            for (int step = 1; step <= 12; ++step) {
                // A drag covers half the view's height in 12 equal steps: 300 px in steps of 25
                // for a view 600 high. Step 12 is the point where the finger lifts, so lifting
                // adds no movement.
                widgets::WidgetSystem::PointerMove(1, middle + way * (view.height * 0.5f * step / 12.0f));
                Frames(1);
            }
            Frames(10);  // the finger rests before it lifts: no fling
            widgets::WidgetSystem::PointerUp(1, middle + way * (view.height * 0.5f));
            Frames(90);  // any spring back settles
            // Looking only after the map has settled keeps icons seen briefly in an overshoot from
            // counting.
            look();
        }
        for (size_t n = 0; n < cursors.size(); ++n) {
            const auto* props = cursors[n]->GetComponent<CursorProperties>();
            const EventProperties* e = props ? props->eventProperties.Get() : nullptr;
            EXPECT_TRUE(seen[n]) << "never shown: "
                                 << (e ? e->eventType + e->eventNo : cursors[n]->GetName());
        }
        menu->CloseMap();
    }
    engine::Canvas2D::SetScreenSize(screen);
}
