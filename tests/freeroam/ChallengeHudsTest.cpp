// The running HUD of each kind of challenge but the time trial (whose screens ChallengeScreens checks),
// and the screens of its ends where they are its own, offscreen at every screen shape through the layout
// check: SMASH-X with a box just smashed, its extra time and its failure, the parkour between checkpoints
// and paused, the timed DRIFT-X counting a drift and with its points doubled, the checkpoint DRIFT-X's
// free-mode start, wrong-way warning and too few points at its last checkpoint, and the speed camera's
// photo and its too-slow panel. Each challenge is played with the arrow keys held for real frames and
// finger taps on its controls.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/input/Input.h"
#include "platform/widgets/WidgetLabel.h"
#include "tests/freeroam/ChallengeFixture.h"
#include "tests/support/ScreenCheck.h"

using engine::KeyCode;
using engine::SceneObject;
using engine::Vec3;
using screen_check::Shape;

namespace {

class ChallengeHuds;

// A kind of challenge: the career that plays it, the challenge, the dashboard it shows, how the keys
// drive it to a live dashboard (with the figures moved), and its other screens (a boost, the pause, its
// own ends).
struct Kind {
    const char* name;
    int cups;
    const char* type;  // none: no challenge is started (the speed camera's photo needs no bet)
    const char* number;
    MenuController::ObjectRef MenuController::*dashboard;
    void (ChallengeHuds::*drive)();
    void (ChallengeHuds::*more)();
};

void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}

class ChallengeHuds : public ChallengeTest, public ::testing::WithParamInterface<std::tuple<Kind, Shape>> {
public:
    void TearDown() override {
        engine::Input::Reset();
        ChallengeTest::TearDown();
    }
    const Kind& TheKind() const { return std::get<0>(GetParam()); }
    void Check(const std::string& state) {
        engine::Image shot;
        const Shape& shape = std::get<1>(GetParam());
        if (!screen_check::Capture(shape, "challenge_" + state, shot))
            GTEST_SKIP() << "no GL ES 3 context here";
        screen_check::ExpectLayoutClear(&shot, {}, state + " at " + screen_check::ShapeName(shape));
        Frames(1);  // laid out at the run's own size again, for the taps that follow
    }
    // Frames that take the keys held, as the running game's do.
    static void Steps(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            engine::Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
    template <typename Done>
    static bool StepsUntil(float seconds, Done done) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) {
            engine::Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
        return done();
    }
    static void Hold(std::initializer_list<KeyCode> keys, bool down = true) {
        for (KeyCode key : keys) engine::Input::KeyEvent(key, down);
    }
    // The car at rest, turned towards a point.
    static void Face(Vec3 target) {
        const Vec3 to = target - CarPosition();
        const float yaw = std::atan2(to.x, to.z) * 180.0f / static_cast<float>(M_PI);
        TheManager::carObject->transform().SetEulerAngles(Vec3(0.0f, yaw, 0.0f));
        Teleport(CarPosition());
    }

    // Every control shown on a dashboard holds its own texts, and none covers the HUD's NOS gauge beside
    // the boosts.
    static void ExpectControlsTidy(const SceneObject* dashboard) {
        std::vector<engine::Rect> gauge;
        for (const char* bar : {"NosBar1", "NosBar2", "NosBar3"}) {
            const SceneObject* o = Find(std::string("UI Root/HUD/NosParent/NosPivot/") + bar);
            ASSERT_NE(o, nullptr) << bar;
            gauge.push_back(o->GetComponent<widgets::Widget>()->ScreenRect());
        }
        for (const widgets::Widget* control : dashboard->GetComponentsInChildren<widgets::Widget>()) {
            if (!control->touchable) continue;
            const std::string& name = control->gameObject()->GetName();
            const engine::Rect box = control->ScreenRect();
            for (const engine::Rect& bar : gauge)
                EXPECT_FALSE(screen_check::Overlap(box, bar)) << name << " covers the NOS gauge";
            for (const widgets::WidgetLabel* label :
                 control->gameObject()->GetComponentsInChildren<widgets::WidgetLabel>()) {
                const engine::Rect r = label->ScreenRect();
                EXPECT_TRUE(r.x >= box.x - 0.5f && r.y >= box.y - 0.5f &&
                            r.x + r.width <= box.x + box.width + 0.5f &&
                            r.y + r.height <= box.y + box.height + 0.5f)
                    << "\"" << label->GetText() << "\" runs out of " << name;
            }
        }
    }

    // SMASH-X: the car driven at the first point box; its "+200" over the bar.
    void SmashABox() {
        MenuController* menu = Menu();
        engine::Transform* box =
            menu->streetShowParent ? menu->streetShowParent->transform().Find("PointBox0") : nullptr;
        ASSERT_NE(box, nullptr) << "no point box in the layout";
        Face(box->GetPosition());
        Hold({KeyCode::UpArrow});
        ASSERT_TRUE(StepsUntil(6.0f, [&] { return menu->smashPoints > 0; })) << "no box smashed";
        Steps(0.3f);
        ASSERT_TRUE(Shown(menu->smashPointParent));
        EXPECT_EQ(Text(menu->smashPointLabel), "Smash:  +200");
        EXPECT_EQ(Text(menu->streetShowCurrentPointsLabel), "200");
    }

    // The parkour: on from its first checkpoint with the gas held, 1 of its checkpoints behind.
    void PassTheFirstCheckpoint() {
        MenuController* menu = Menu();
        Teleport(Vec3(-125.0f, 3.4f, -120.0f));
        TheManager::carObject->transform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
        Hold({KeyCode::UpArrow});
        ASSERT_TRUE(StepsUntil(2.0f, [&] { return Text(menu->parkourCompleted) == "1"; }));
        ASSERT_TRUE(StepsUntil(2.0f, [&] { return !Shown(menu->starterWaitParent); }));  // "GO!" has gone
        ASSERT_TRUE(Shown(menu->returnParkourButton));
    }

    // The timed DRIFT-X: full gas and full right lock slide the car round; the drift's score counts up.
    void DriftInCircles() {
        MenuController* menu = Menu();
        Hold({KeyCode::UpArrow, KeyCode::RightArrow});
        ASSERT_TRUE(StepsUntil(8.0f, [&] { return Shown(menu->scorePopupParent); })) << "no drift under way";
        Steps(1.0f);  // the drift's points counting up on its popup
        EXPECT_GT(menu->scoreToShow, 5.0f);
    }

    // The checkpoint DRIFT-X at its go: the free-mode banner over the dashboard, the gas held.
    void FreeModeStart() {
        MenuController* menu = Menu();
        Hold({KeyCode::UpArrow});
        ASSERT_TRUE(StepsUntil(2.0f, [&] { return Shown(menu->freeModeStart); }));
        Steps(0.3f);
        ASSERT_TRUE(Shown(menu->driftExtremeCheckpointParent));
        EXPECT_TRUE(Shows("UI Root/HUD/DriftExtremeDashboard/Checkpoints/Title", "CHECKPOINTS"))
            << "the checkpoints' count stands without its caption";
    }

    // The pause panel over a running challenge: its own page, with the way out of the challenge, and the
    // settings tab.
    void Paused() {
        TapWidget("UI Root/HUD/Pause");
        ASSERT_TRUE(Shown(Menu()->pauseChallangeParent));
        Check("parkour_paused");
        TapWidget("UI Root/Pause/SettingsTab");
        ASSERT_TRUE(Shown(Menu()->pauseSettingsParent));
        Check("parkour_paused_settings");
    }

    // DOUBLE DRIFT bought with a tap while the car slides: its bar runs down in the boost's place.
    void DoubleTheDrift() {
        MenuController* menu = Menu();
        TapWidget("UI Root/HUD/DriftExtremeDashboard/DoubleDrift");
        ASSERT_TRUE(Shown(menu->doubleDriftParent));
        Steps(1.0f);
        EXPECT_EQ(menu->driftMultiplier, 2.0f);
        Check("driftx_double_drift");
    }

    // Away from the next checkpoint the warning comes up; through every checkpoint with too few points the
    // panel says so.
    void WrongWayAndTooFewPoints() {
        MenuController* menu = Menu();
        Hold({KeyCode::UpArrow}, false);
        Steps(0.5f);
        const Vec3 marker = menu->checkpointCollider->transform().GetPosition();
        Face(CarPosition() * 2.0f - marker);
        Hold({KeyCode::UpArrow});
        ASSERT_TRUE(StepsUntil(8.0f, [&] { return Shown(menu->wrongWayParent); }));
        Check("driftx_wrong_way");
        Hold({KeyCode::UpArrow}, false);

        for (size_t n = 0; n < menu->checkpoints.size() && !Shown(menu->driftFinishedParent); ++n) {
            Teleport(menu->checkpoints[n]->transform().GetPosition() + Vec3(0.0f, 0.3f, 0.0f));
            Steps(0.3f);
        }
        ASSERT_TRUE(Shown(menu->driftNotCompletedParent));
        Steps(0.5f);
        Check("driftx_not_enough_points");
    }

    // SMASH-X: extra time bought with a tap on its boost, then out of time: the failure screen over the
    // street with its boxes.
    void ExtraTimeThenTheClockRunsOut() {
        MenuController* menu = Menu();
        const float left = menu->timerClass->time;
        TapWidget("UI Root/HUD/StreetShowDashboard/ExtraTime");
        ASSERT_GT(menu->timerClass->time, left);
        ASSERT_TRUE(Shown(menu->extraTimeParent));
        Check("smash_extra_time");
        Hold({KeyCode::UpArrow}, false);
        ASSERT_TRUE(StepsUntil(70.0f, [&] { return menu->eventFailed; }));
        Seconds(2.5f);  // the failure panel, then its buttons, in real time
        ASSERT_TRUE(Shown(menu->eventFailedButtonsParent));
        Check("smash_failed");
    }

    // A speed camera passed fast enough (the photo and its reward), and one passed too slowly.
    void SpeedCameras() {
        MenuController* menu = Menu();
        SetCareerInt(Keys::kTotalWin, 1);
        ASSERT_TRUE(SettleOnGround());
        SceneObject* fast = Find("EventsParent2(Clone)/SpeedCamera010");
        ASSERT_NE(fast, nullptr);
        DriveThrough(fast, fast->GetComponent<SpeedCameraKeeper>()->requiredSpeed + 8.0f);
        ASSERT_TRUE(Shown(menu->speedCapturedParent));
        Seconds(0.5f);
        Check("speed_camera_captured");
        EXPECT_TRUE(Shows("UI Root/SpeedCaptured/SpeedCaption", "YOUR SPEED") &&
                    Shows("UI Root/SpeedCaptured/CashCaption", "REWARD"))
            << "the photo's speed and cash stand without captions";
        menu->DisableCapturedSpeed();
        Seconds(0.5f);

        SceneObject* slow = Find("EventsParent2(Clone)/SpeedCamera020");
        ASSERT_NE(slow, nullptr);
        DriveThrough(slow, 45.0f);
        ASSERT_TRUE(Shown(menu->tooSlowParent));
        Seconds(0.6f);
        Check("speed_camera_too_slow");
        EXPECT_TRUE(Shows("UI Root/TooSlow/Captured/Caption", "YOUR SPEED") &&
                    Shows("UI Root/TooSlow/Required/Caption", "REQUIRED"))
            << "the speeds stand without captions";
        EXPECT_FALSE(Shows("UI Root/TooSlow/LowerSpeed", "2")) << "a stray diamond price under the speeds";
    }
};

const Kind kKinds[] = {
    {"smash", 20, "StreetShow", "010", &MenuController::streetShowDashboardParent, &ChallengeHuds::SmashABox,
     &ChallengeHuds::ExtraTimeThenTheClockRunsOut},
    {"parkour", 20, "Parkour", "010", &MenuController::parkourDashboardParent,
     &ChallengeHuds::PassTheFirstCheckpoint, &ChallengeHuds::Paused},
    {"driftx_timed", 20, "DriftExtreme", "010", &MenuController::driftExtremeDashboardParent,
     &ChallengeHuds::DriftInCircles, &ChallengeHuds::DoubleTheDrift},
    {"driftx_checkpoints", 20, "DriftExtreme", "020", &MenuController::driftExtremeDashboardParent,
     &ChallengeHuds::FreeModeStart, &ChallengeHuds::WrongWayAndTooFewPoints},
    {"speed_camera", 60, nullptr, nullptr, nullptr, nullptr, &ChallengeHuds::SpeedCameras},
};

}  // namespace

TEST_P(ChallengeHuds, RunningHudAndItsOwnEndsAreClear) {
    const Kind& kind = TheKind();
    SetCareerInt(Keys::kDiamond, 20);  // for the boosts
    LoadCareer(kind.cups, 5000);
    Seconds(1.0f);
    if (kind.type) {
        EventProperties* event = Challenge(kind.type, kind.number);
        ASSERT_NE(event, nullptr);
        StartChallenge(event, 1000, 300);
        MenuController* menu = Menu();
        (this->*kind.drive)();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(Shown(menu->*kind.dashboard));
        EXPECT_FALSE(Shown(menu->eventLoadingParent)) << "\"GET READY...\" stays up once the challenge runs";
        ExpectControlsTidy((menu->*kind.dashboard).Get());
        Check(std::string(kind.name) + "_running");
        if (IsSkipped()) return;
    }
    (this->*kind.more)();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChallengeHuds,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::ValuesIn(screen_check::Shapes())),
                         [](const ::testing::TestParamInfo<std::tuple<Kind, Shape>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    screen_check::ShapeName(std::get<1>(info.param));
                         });
