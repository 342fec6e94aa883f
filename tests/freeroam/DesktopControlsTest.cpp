// The keyboard holds the on-screen controls as a finger would: a held key presses its control as soon
// as the control shows, and a key let go while the control is hidden leaves nothing pressed.
#include <string>

#include "platform/engine/input/Input.h"
#include "tests/freeroam/ChallengeFixture.h"

using engine::Input;
using engine::KeyCode;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One frame with the window's key events of this frame.
void Step() {
    Input::BeginFrame(kFrame);
    engine::Engine::Get().Frame(kFrame);
}
void Steps(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) Step();
}

}  // namespace

class DesktopControlsTest : public ChallengeTest {};

// When the gas key goes down on the way into a challenge.
enum class PressedAt { BeforeTheBetScreen, AtTheBetScreen, InTheCountDown, AfterTheGo };

class GasKeyAtTheGo : public ChallengeTest, public ::testing::WithParamInterface<PressedAt> {};

TEST_P(GasKeyAtTheGo, DrivesTheCarOffAtTheGo) {
    const PressedAt at = GetParam();
    LoadCareer(TheManager::requiredCups[10], 1000000);
    EventProperties* e = Challenge("TimeTrial", "010");
    ASSERT_NE(e, nullptr);
    Teleport(engine::Vec3(0.0f, 0.3f, -20.0f));
    Steps(0.5f);
    if (at == PressedAt::BeforeTheBetScreen) Input::KeyEvent(KeyCode::UpArrow, true);
    Step();
    e->winCash = 1000;
    e->loseCash = 100;
    OpenBetScreen(e);
    ASSERT_FALSE(Menu()->gasButton->IsActiveAndEnabled()) << "the bet screen hides the pedals";
    if (at == PressedAt::AtTheBetScreen) Input::KeyEvent(KeyCode::UpArrow, true);
    Menu()->StartEvent();
    Steps(1.05f + 1.0f);  // the bet screen's real second, then into the count-down
    ASSERT_FALSE(Car()->canControl);
    if (at == PressedAt::InTheCountDown) Input::KeyEvent(KeyCode::UpArrow, true);
    for (int frame = 0; frame < 300 && !Car()->canControl; ++frame) Step();
    ASSERT_TRUE(Car()->canControl) << "no go";
    if (at == PressedAt::AfterTheGo) Input::KeyEvent(KeyCode::UpArrow, true);
    const engine::Vec3 start = CarPosition();
    Steps(2.0f);
    EXPECT_TRUE(GasButton::pressed);
    EXPECT_EQ(Car()->throttleInput, 1.0f);
    EXPECT_GT(glm::length(CarPosition() - start), 5.0f);
}

std::string CaseName(const ::testing::TestParamInfo<PressedAt>& info) {
    const char* const names[] = {"HeldFromFreeRoam", "PressedAtTheBetScreen", "PressedInTheCountDown",
                                 "PressedAfterTheGo"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(DesktopControls, GasKeyAtTheGo,
                         ::testing::Values(PressedAt::BeforeTheBetScreen, PressedAt::AtTheBetScreen,
                                           PressedAt::InTheCountDown, PressedAt::AfterTheGo),
                         CaseName);

TEST_F(DesktopControlsTest, AGasKeyHeldThroughThePauseMenuDrivesOnAfterIt) {
    Load();
    ASSERT_TRUE(SettleOnGround());
    Input::KeyEvent(KeyCode::UpArrow, true);
    Steps(0.5f);
    ASSERT_EQ(Car()->throttleInput, 1.0f);
    Input::KeyEvent(KeyCode::P, true);
    Step();
    Input::KeyEvent(KeyCode::P, false);
    Steps(0.5f);
    ASSERT_TRUE(Menu()->paused);
    Input::KeyEvent(KeyCode::P, true);
    Step();
    Input::KeyEvent(KeyCode::P, false);
    ASSERT_FALSE(Menu()->paused);
    Steps(0.5f);
    EXPECT_TRUE(GasButton::pressed);
    EXPECT_EQ(Car()->throttleInput, 1.0f);
}

TEST_F(DesktopControlsTest, KeysLetGoWhileTheControlsAreHiddenLeaveNothingPressed) {
    Load();
    ASSERT_TRUE(SettleOnGround());
    MenuController* m = Menu();
    const KeyCode keys[] = {KeyCode::UpArrow,   KeyCode::DownArrow, KeyCode::Space,
                            KeyCode::LeftShift, KeyCode::LeftArrow, KeyCode::RightArrow};
    for (KeyCode key : keys) Input::KeyEvent(key, true);
    Steps(0.2f);
    ASSERT_TRUE(GasButton::pressed);
    ASSERT_TRUE(NOSButton::pressed);
    ASSERT_TRUE(m->leftButton->lpressing && m->rightButton->rpressing);
    ASSERT_EQ(Car()->handbrakeInput, 1.0f);
    // The screen's driving controls go away (as behind a panel), the keys come up, the controls return.
    m->gamePlayParent->SetActive(false);
    Step();
    for (KeyCode key : keys) Input::KeyEvent(key, false);
    Steps(0.2f);
    m->gamePlayParent->SetActive(true);
    Steps(0.5f);
    EXPECT_FALSE(GasButton::pressed);
    EXPECT_EQ(Car()->throttleInput, 0.0f);
    EXPECT_EQ(Car()->brakeInput, 0.0f);
    EXPECT_EQ(Car()->handbrakeInput, 0.0f);
    EXPECT_FALSE(TheManager::driftMode);
    EXPECT_FALSE(NOSButton::pressed);
    EXPECT_EQ(Car()->boostInput, 1.0f);
    EXPECT_FALSE(m->leftButton->lpressing || m->rightButton->rpressing);
    EXPECT_EQ(Car()->steerInput, 0.0f);
}
