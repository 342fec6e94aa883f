#include "platform/effects/BlurEffect.h"
#include "platform/engine/input/Input.h"
#include "platform/vehicle/CarWheelCollider.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::Prefs;
using engine::Vec2;
using engine::Vec3;
using widgets::WidgetSystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

template <class T>
T* Control(const std::string& path) {
    engine::SceneObject* o = engine::SceneObject::FindIncludingInactive(path);
    return o ? o->GetComponent<T>() : nullptr;
}

// A key goes down or up as the window's events deliver it at the start of the next frame.
void Key(engine::KeyCode key, bool down) {
    engine::Input::KeyEvent(key, down);
    engine::Input::BeginFrame(kFrame);
}

}  // namespace

TEST_F(FreeroamTest, TheGasPedalRampsTheThrottleUpAndDown) {
    Load();
    auto* gas = Control<GasButton>("UI Root/HUD/GasPedal");
    ASSERT_NE(gas, nullptr);
    // A tap of 0.05 s gives 0.4 of throttle, which is gone again 0.04 s after the release.
    gas->OnPress(true);
    EXPECT_TRUE(GasButton::pressed);
    Frames(3);
    EXPECT_NEAR(gas->input, 0.4f, 1e-4f);
    EXPECT_NEAR(Car()->throttleInput, 0.4f, 1e-4f);
    gas->OnPress(false);
    Frames(2);
    EXPECT_NEAR(gas->input, 0.4f - 2 * kFrame * 10.0f, 1e-4f);
    Frames(1);
    EXPECT_EQ(gas->input, 0.0f);
    // Held, it is full after 0.125 s, and the car drives.
    gas->OnPress(true);
    Frames(8);
    EXPECT_EQ(Car()->throttleInput, 1.0f);
    Seconds(1.0f);
    EXPECT_GT(Car()->speed, 5.0f);
}

TEST_F(FreeroamTest, ArrowsRampTheirSidesAndBothHeldSteerStraight) {
    Prefs::SetFloat(CareerKey(kPlayer, Keys::kArrowSensitivity), 0.5f);
    Load();
    EXPECT_FLOAT_EQ(ArrowsControlButton::sensitivity, 3.5f);
    auto* right = Control<ArrowsControlButton>("UI Root/HUD/Arrows/Right");
    auto* left = Control<ArrowsControlButton>("UI Root/HUD/Arrows/Left");
    right->OnPress(true);
    Frames(12);  // 0.2 s
    EXPECT_NEAR(ArrowsControlButton::rightInput, 0.7f, 1e-4f);
    EXPECT_NEAR(Car()->steerInput, 0.7f, 1e-4f);
    Frames(6);  // full after about 0.29 s
    EXPECT_EQ(ArrowsControlButton::rightInput, 1.0f);
    left->OnPress(true);
    Frames(18);
    EXPECT_EQ(Car()->steerInput, 0.0f);
    right->OnPress(false);
    left->OnPress(false);
    Frames(6);  // falls at 5 a second
    EXPECT_NEAR(ArrowsControlButton::rightInput, 0.5f, 1e-4f);
    Frames(6);
    EXPECT_NEAR(ArrowsControlButton::rightInput, 0.0f, 1e-5f);
}

TEST_F(FreeroamTest, TiltSteersByTheAccelerometer) {
    SetCareerInt(Keys::kCurrentControllerType, 2);
    Load();
    engine::Input::SetAcceleration(Vec3(0.5f, -1.0f, 0.0f));
    Frames(1);
    EXPECT_NEAR(Car()->steerInput, 0.4f, 1e-5f);  // sensitivity 0.8 for a stored 0
    engine::Input::SetAcceleration(Vec3(0.0f, -1.0f, 0.0f));
}

TEST_F(FreeroamTest, TheSteeringWheelTurnsWithTheFingerAndReturnsToTheCentre) {
    SetCareerInt(Keys::kCurrentControllerType, 1);
    Load();
    auto* wheel = Control<SteeringWheel>("UI Root/HUD/Wheel/SteeringWheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(Menu()->steeringWheelController.Get(), wheel);
    EXPECT_FLOAT_EQ(wheel->maxAngle, 300.0f);
    const Vec2 c = wheel->wheelCenter;
    EXPECT_NEAR(c.x, 200.0f, 0.5f);
    EXPECT_NEAR(c.y, 160.0f, 0.5f);

    // From the top of the wheel round to its right side: a quarter turn to the right.
    WidgetSystem::PointerDown(0, c + Vec2(0.0f, 100.0f));
    Frames(1);
    WidgetSystem::PointerMove(0, c + Vec2(100.0f, 0.0f));
    Frames(2);
    EXPECT_NEAR(wheel->wheelAngle, 90.0f, 0.01f);
    EXPECT_NEAR(Car()->steerInput, 0.3f, 1e-5f);
    EXPECT_TRUE(wheel->isPressed());
    WidgetSystem::PointerUp(0, c + Vec2(100.0f, 0.0f));
    EXPECT_FALSE(wheel->isPressed()) << "a touch that ends always ends the hold";

    // Released, it goes back 10 degrees a frame: 25, 15, 5, 0.
    wheel->wheelAngle = 25.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 15.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 5.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f);

    // A touch within 5 pixels of the centre does not turn it.
    WidgetSystem::PointerDown(0, c + Vec2(0.0f, 20.0f));
    Frames(1);
    WidgetSystem::PointerMove(0, c + Vec2(3.0f, -2.0f));
    Frames(2);
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
    WidgetSystem::PointerUp(0, c + Vec2(3.0f, -2.0f));
}

TEST_F(FreeroamTest, TheWheelsInputMovesInHundredthsRoundedToEven) {
    SteeringWheel wheel;
    wheel.maxAngle = 100.0f;
    const std::pair<float, float> cases[] = {{2.5f, 0.02f},  {3.5f, 0.04f},    {-2.5f, -0.02f},
                                             {100.0f, 1.0f}, {-49.4f, -0.49f}, {0.4f, 0.0f}};
    for (const auto& [angle, input] : cases) {
        wheel.wheelAngle = angle;
        EXPECT_FLOAT_EQ(wheel.GetInput(), input) << angle;
    }
    wheel.wheelAngle = -3.5f;
    EXPECT_EQ(wheel.GetAngle(), -4) << "rounded down";
}

TEST_F(FreeroamTest, TheHandbrakeStartsDriftModeThatADriftOrADriftXChallengeKeeps) {
    Load();
    auto* handbrake = Control<HandBrakeButton>("UI Root/HUD/HandBrake");
    vehicle::CarWheelCollider* rear = Car()->rearLeftWheelCollider.Get();
    handbrake->OnPress(true);
    EXPECT_TRUE(TheManager::driftMode);
    EXPECT_TRUE(rear->UsingDriftFriction());
    EXPECT_EQ(Car()->handbrakeInput, 1.0f);
    handbrake->OnPress(false);
    EXPECT_FALSE(TheManager::driftMode);
    EXPECT_FALSE(rear->UsingDriftFriction());
    EXPECT_EQ(Car()->handbrakeInput, 0.0f);

    // Released in mid-drift: drift mode stays for the drift to end it.
    handbrake->OnPress(true);
    Car()->driftingNow = true;
    handbrake->OnPress(false);
    EXPECT_TRUE(TheManager::driftMode);
    EXPECT_TRUE(rear->UsingDriftFriction());
    Car()->driftingNow = false;

    // In a DRIFT-X challenge the handbrake never changes drift mode.
    TheManager::driftExtremeMode = true;
    TheManager::driftMode = false;
    handbrake->OnPress(true);
    EXPECT_FALSE(TheManager::driftMode);
    TheManager::driftMode = true;
    handbrake->OnPress(false);
    EXPECT_TRUE(TheManager::driftMode);
}

TEST_F(FreeroamTest, NitrousBoostsAndShowsItsLookOnlyWithNitrousAndThrottle) {
    Prefs::SetInt(Keys::kCurrentGraphicsLevel, 2);  // motion blur in use
    Load();
    auto* nos = Control<NOSButton>("UI Root/HUD/NosParent/NosPivot/NosButton");
    ASSERT_NE(nos, nullptr);
    struct Case {
        float nitrous, throttle;
        bool look;
    } cases[] = {{10.0f, 1.0f, false}, {50.0f, 0.4f, false}, {50.0f, 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nitrous << " " << c.throttle);
        Car()->nosAmount = c.nitrous;
        Car()->throttleInput = c.throttle;
        nos->OnPress(true);
        EXPECT_FLOAT_EQ(Car()->boostInput, NOSButton::extraNos + 1.51f);
        EXPECT_EQ(TheManager::boosting, c.look);
        EXPECT_EQ(TheManager::motionBlurEffect->IsEnabled(), c.look);
        EXPECT_EQ(TheManager::nosLightEffectParent->ActiveSelf(), c.look);
        nos->OnPress(false);
        EXPECT_EQ(Car()->boostInput, 1.0f);
        EXPECT_FALSE(TheManager::boosting);
        EXPECT_FALSE(TheManager::motionBlurEffect->IsEnabled());
        EXPECT_FALSE(TheManager::nosLightEffectParent->ActiveSelf());
    }
}

TEST_F(FreeroamTest, KeysDriveThroughThePedalAndArrowRamps) {
    Prefs::SetFloat(CareerKey(kPlayer, Keys::kArrowSensitivity), 0.5f);
    Load();
    ASSERT_TRUE(SettleOnGround());
    // The up key presses the gas pedal: the same 8 a second rise, not a jump to full throttle.
    Key(engine::KeyCode::UpArrow, true);
    Frames(3);
    EXPECT_TRUE(GasButton::pressed);
    EXPECT_NEAR(Car()->throttleInput, 0.4f, 0.14f);
    Frames(10);
    EXPECT_EQ(Car()->throttleInput, 1.0f);
    // The right key rises at the arrows' 3.5 a second and falls at 5 after the release.
    Key(engine::KeyCode::RightArrow, true);
    Frames(12);
    EXPECT_NEAR(Car()->steerInput, 0.7f, 0.06f);
    Key(engine::KeyCode::RightArrow, false);
    Frames(6);
    EXPECT_NEAR(ArrowsControlButton::rightInput, 0.2f, 0.06f);
    Frames(6);
    EXPECT_EQ(Car()->steerInput, 0.0f);
    Key(engine::KeyCode::UpArrow, false);
    Frames(8);
    EXPECT_EQ(Car()->throttleInput, 0.0f);
    EXPECT_FALSE(Car()->useKeyboardInput);
}

TEST_F(FreeroamTest, TheKeyboardSteersWithTheWheelOnScreen) {
    SetCareerInt(Keys::kCurrentControllerType, 1);
    Prefs::SetFloat(CareerKey(kPlayer, Keys::kArrowSensitivity), 0.5f);
    Load();
    Key(engine::KeyCode::A, true);
    Frames(12);
    EXPECT_NEAR(Car()->steerInput, -0.7f, 0.06f);
    Key(engine::KeyCode::A, false);
    Frames(30);
    EXPECT_EQ(Car()->steerInput, 0.0f);
}

TEST_F(FreeroamTest, TheEngineSoundPlaysAndRisesWithTheRevs) {
    Load();
    ASSERT_TRUE(SettleOnGround());
    engine::AudioSource* engineSound = Car()->engineSound.Get();
    ASSERT_NE(engineSound, nullptr) << "the player car carries no engine sound";
    EXPECT_TRUE(engineSound->IsPlaying());
    const float idlePitch = engineSound->pitch;
    auto* gas = Control<GasButton>("UI Root/HUD/GasPedal");
    gas->OnPress(true);
    Seconds(1.5f);
    EXPECT_GT(Car()->engineRPM, Car()->minEngineRPM + 500.0f);
    EXPECT_GT(engineSound->pitch, idlePitch + 0.1f);
    EXPECT_GT(engineSound->Volume(), Car()->minEngineSoundVolume);
    // Switched off and on again (a pause, a challenge's count-down), it plays on.
    Menu()->EnableCarSounds(false);
    Frames(2);
    EXPECT_FALSE(engineSound->IsPlaying());
    Menu()->EnableCarSounds(true);
    Frames(2);
    EXPECT_TRUE(engineSound->IsPlaying());
}

TEST_F(FreeroamTest, TheMapPlaysItsMusicIntroThenTheLoop) {
    Load();
    engine::SceneObject* music = Find("Music");
    ASSERT_NE(music, nullptr);
    auto* source = music->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->clip->name, "FreeroamIntro");
    Seconds(4.1f);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name, "FreeroamLoop");
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->loop);
}

// The tyres squeal while the car slides and fall quiet once it grips; the nitrous hisses only while it
// burns; a hard hit on a wall plays the crash.
TEST_F(FreeroamTest, TheCarSquealsHissesAndCrashesWhereItShould) {
    Load();
    ASSERT_TRUE(SettleOnGround());
    engine::AudioSource* skid = Car()->skidSound.Get();
    engine::AudioSource* nos = Car()->nosSound.Get();
    engine::AudioSource* crash = Car()->crashSound.Get();
    ASSERT_NE(skid, nullptr);
    ASSERT_NE(nos, nullptr);
    ASSERT_NE(crash, nullptr);
    for (engine::AudioSource* s : {skid, nos, crash})
        EXPECT_FALSE(s->IsPlaying()) << s->gameObject()->GetName();

    // Forwards at 12 m/s and sideways at 6 m/s: a slide.
    const engine::Transform& car = TheManager::carObject->transform();
    Teleport(CarPosition(), car.Forward() * 12.0f + car.Right() * 6.0f);
    Frames(3);
    EXPECT_TRUE(skid->IsPlaying());
    EXPECT_GT(skid->Volume(), 0.0f);
    EXPECT_GT(Car()->skidSoundVolume, 0.0f);
    ASSERT_TRUE(SettleOnGround(4.0f));
    EXPECT_FALSE(skid->IsPlaying());

    // Nitrous on the gas: the hiss while it burns, silence when the button is let go.
    Car()->useNOS = true;
    Car()->RefillNos();
    auto* gas = Control<GasButton>("UI Root/HUD/GasPedal");
    gas->OnPress(true);
    Seconds(0.5f);
    EXPECT_FALSE(nos->IsPlaying());
    Car()->boostInput = 1.5f;
    Frames(3);
    EXPECT_TRUE(Car()->nosActive);
    EXPECT_TRUE(nos->IsPlaying());
    Car()->boostInput = 1.0f;
    Frames(3);
    EXPECT_FALSE(nos->IsPlaying());
    gas->OnPress(false);

    // Into the main building's south wall at 20 m/s.
    EXPECT_FALSE(crash->IsPlaying());
    TheManager::carObject->transform().SetEulerAngles(Vec3(0.0f));
    Teleport(Vec3(-30.0f, 0.3f, -52.0f), Vec3(0.0f, 0.0f, 20.0f));
    bool crashed = false;
    for (int i = 0; i < 90 && !crashed; ++i) {
        Frames(1);
        crashed = crash->IsPlaying();
    }
    EXPECT_TRUE(crashed);
    EXPECT_GT(crash->Volume(), 0.5f);
}
