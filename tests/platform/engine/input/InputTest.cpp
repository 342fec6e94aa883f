/*
 * Feeds key, touch, mouse and scripted axis events into the static Input class and checks what its
 * getters report. Events are queued as they arrive and take effect at the next BeginFrame, so the
 * tests alternate between sending events and advancing a frame. The accelerometer differs: setting
 * or clearing it shows at once. State is reset around each Input test, while the key name table is
 * checked separately without any frames.
 */
#include "platform/engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/engine/Log.h"

using namespace engine;

namespace {
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // The step matters for the smoothed axes, which move by rate times time; those tests pass
    // their own values.
    static void Frame(float dt = 1.0f / 60.0f) { Input::BeginFrame(dt); }
};
}  // namespace

TEST(KeyNames, OneTableOfCodesAndNames) {
    std::set<std::string> names;
    for (KeyCode k : KeyNames::All()) {
        const std::string& n = KeyNames::Name(k);
        EXPECT_FALSE(n.empty());
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(names.insert(n).second) << "a name used twice: " << n;
        EXPECT_EQ(KeyNames::FromName(n), k) << n;
        EXPECT_EQ(KeyNames::FromCode(static_cast<int>(k)), k);
    }
    // The codes the game's settings carry.
    struct Case {
        int code;
        const char* name;
    } cases[] = {{273, "up"},  {274, "down"}, {275, "right"}, {276, "left"}, {304, "left shift"}, {306, "left ctrl"},
                 {32, "space"}, {97, "a"},    {122, "z"},     {114, "r"},    {27, "escape"},      {290, "f9"}};
    for (const Case& c : cases) EXPECT_EQ(KeyNames::Name(KeyNames::FromCode(c.code)), c.name) << c.code;
    EXPECT_EQ(KeyNames::FromName(" Left Control "), KeyCode::LeftControl) << "case, spaces and aliases";
    // Unknown names and unknown codes both map to None instead of failing.
    EXPECT_EQ(KeyNames::FromName("hyperspace"), KeyCode::None);
    EXPECT_EQ(KeyNames::FromCode(5000), KeyCode::None);
}

TEST_F(InputTest, KeysArePressedForOneFrameAndHeldUntilReleased) {
    Input::KeyEvent(KeyCode::Space, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "events count from the next frame";
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey("space"));
    EXPECT_TRUE(Input::AnyKeyDown());
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Input::KeyEvent(KeyCode::Space, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));

    // Down and up between two frames: seen down one frame, up the next.
    Input::KeyEvent(KeyCode::F9, true);
    Input::KeyEvent(KeyCode::F9, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("f9"));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("f9"));
    EXPECT_FALSE(Input::GetKey("f9"));

    // Two different getters ask for the same unknown name and one error is logged between them, so
    // polling a bad name does not flood the log.
    LogCapture log;
    EXPECT_FALSE(Input::GetKey("warp"));
    EXPECT_FALSE(Input::GetKeyDown("warp"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "an unknown name is reported once";
}

TEST_F(InputTest, TouchesHavePhasesAndTheFirstFingerIsTheMouse) {
    Input::TouchDown(1, {100, 50});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vec3(100, 50, 0));
    // GetTouch takes a position in the list, not a finger id: finger 1 is at index 0 and finger 2
    // at index 1. The move from (100, 50) to (110, 60) gives the delta of (10, 10).
    Input::TouchDown(2, {300, 200});
    Input::TouchMove(1, {110, 60});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, 10));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // A lifted finger stays listed as Ended for one frame. The mouse button goes up when the last
    // finger leaves, here finger 2.
    Input::TouchUp(1, {110, 60});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the mouse stays down while a finger does";
    Input::TouchUp(2, {300, 200});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "outside the list: an empty touch";

    // A tap between two frames: began in one, ended in the next.
    Input::TouchDown(0, {5, 5});
    Input::TouchUp(0, {5, 5});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, AxesFollowTheirKeysSmoothlyAndScriptsCanHoldThem) {
    Input::KeyEvent(KeyCode::RightArrow, true);
    Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f) << "sensitivity 3 per second";
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // 0.3 plus 3 * 0.5 would be 1.8; the axis stops at 1.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Input::KeyEvent(KeyCode::RightArrow, false);
    Input::KeyEvent(KeyCode::A, true);
    // The axis stands at 1 when the opposite key takes over. It restarts from zero and reaches
    // -0.3; without the snap it would still be at 0.7.
    Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f) << "snaps through zero to the other side";
    Input::KeyEvent(KeyCode::A, false);
    Frame(1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    // Buttons are pressed, held and released like keys.
    Input::KeyEvent(KeyCode::Space, true);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    Frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    Input::KeyEvent(KeyCode::Space, false);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));

    Input::SetAxisValue("Vertical", 0.4f);
    // A scripted value of 1 also presses the button of the same name, so one call serves both
    // GetAxis and GetButtonDown.
    Input::SetAxisValue("Nitro", 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.4f);
    EXPECT_TRUE(Input::GetButtonDown("Nitro"));
    // NaN is the signal to let go of the axis. The long frame gives it time to fall from 0.4 back
    // to zero, since no vertical key is held.
    Input::SetAxisValue("Vertical", std::nanf(""));
    Frame(1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f) << "released back to its keys";

    // The first move gives a known starting point. The second is a change of (20, -10), reported
    // as 2 and -1, so a pixel counts 0.1.
    Input::MouseMove({10, 10});
    Frame();
    Input::MouseMove({30, 0});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);

    LogCapture log;
    EXPECT_FLOAT_EQ(Input::GetAxis("Warp Drive"), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Warp Drive"));
}

TEST_F(InputTest, TheAccelerometerIsMeasuredOrStoodInForByTheSteeringKeys) {
    EXPECT_EQ(Input::Acceleration(), Vec3(0, 0, -1)) << "lying flat";
    Input::KeyEvent(KeyCode::RightArrow, true);
    // A full second brings the steering axis to 1, which tilts x to 0.5. The vector keeps length
    // 1, so the tilt takes away from the other components.
    Frame(1.0f);
    EXPECT_NEAR(Input::Acceleration().x, 0.5f, 1e-5f);
    EXPECT_NEAR(glm::length(Input::Acceleration()), 1.0f, 1e-5f);
    Input::SetAcceleration({-0.2f, 0.1f, -0.9f});
    EXPECT_EQ(Input::Acceleration(), Vec3(-0.2f, 0.1f, -0.9f));
    Input::ClearAcceleration();
    EXPECT_NEAR(Input::Acceleration().x, 0.5f, 1e-5f);
}
