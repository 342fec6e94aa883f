// The car HUD, the per-car layouts, the camera and driving-aid keys and the wheel debug window, on the
// framework's own test car standing on the test track.
#include <string>

#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/hud/CameraControll.h"
#include "racing/race/hud/ZUVOCarDebug.h"
#include "racing/race/hud/ZUVOCarGUI.h"
#include "racing/vehicle/ZUVOWheel.h"
#include "tests/racing/ai/driver/AIDriverFixture.h"

using engine::Input;
using engine::KeyCode;
using engine::SceneObject;

namespace {

// Puts two racers on the loaded track and checks what the car HUD, the aid keys and the wheel
// debug window make of them. SetUp makes A's car the current one; tests move the HUD to B's car
// with ZUVOStatistics::SetCurrentCar and then step the world so that the change is picked up. The
// current car, the key state and the headless screen size are process-wide, so the fixture resets
// keys on both sides of a test and the screen size after it. Values that stepping could overwrite
// are written and read back with no step between.
class CarHudTest : public aifixture::AIDriverTest {
protected:
    aifixture::Racer a, b;
    void SetUp() override {
        aifixture::AIDriverTest::SetUp();
        Input::Reset();
        LoadTrack();
        a = AddRacer("A", 5);
        b = AddRacer("B", 30);
        // A fatal failure here ends SetUp, and the test framework then skips the test body but
        // still runs TearDown.
        ASSERT_NE(a.object, nullptr);
        ASSERT_NE(b.object, nullptr);
        // The driver list is built once both racers exist, and before A's car is made current.
        if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) stats->InitializeDriverList();
        ZUVOStatistics::SetCurrentCar(a.ai);
    }
    void TearDown() override {
        Input::Reset();
        ResetHeadlessScreen();
        aifixture::AIDriverTest::TearDown();
    }
    // Each pass opens an input frame and then steps the world, so a key event sent before the call
    // belongs to the first of the n steps.
    static void KeyFrames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame(engine::Time::FixedDeltaTime());
            navfixture::Step();
        }
    }
};

TEST_F(CarHudTest, GearSpeedAndTyresOfTheFollowedCar) {
    ZUVOCarGUI* hud = SceneObject::Create("CarHUD")->AddComponent<ZUVOCarGUI>();
    Steps(3);
    ASSERT_EQ(hud->CurrentCar.Get(), a.hub);
    ZUVODrivetrain* d = a.hub->GetDrivetrain();
    // Gear numbers are shifted by two places: 0 is reverse, 1 neutral, and from 2 upwards the text
    // is the number less one, so 4 reads "3".
    for (const auto& [gear, text] :
         {std::pair{0, "R"}, std::pair{1, "N"}, std::pair{2, "1"}, std::pair{4, "3"}}) {
        d->gear = gear;
        hud->getGears();
        EXPECT_EQ(hud->gearText, text);
    }
    // The speed is held in km/h: 96 km/h is about 59.7 mph, shown as the whole number 60. Calling
    // getSpeed directly keeps the car's real speed from replacing the 96.
    hud->speed = 96.0f;
    hud->getSpeed();
    EXPECT_EQ(hud->speedText, "96");
    hud->hud.digitalOdometerType = ZUVOCarHUDSettings::DigitalOdometerType::MPH;
    hud->getSpeed();
    EXPECT_EQ(hud->speedText, "60");
    // Tyres: a cold one, and a warm one whose grip fell to 80 %.
    ZUVOWheel* fl = nullptr;
    ZUVOWheel* rr = nullptr;
    for (const auto& w : a.hub->GetZUVOWheels()) {
        if (w && w->wheelPosition == "FL") fl = w.Get();
        if (w && w->wheelPosition == "RR") rr = w.Get();
    }
    // The grip is read from b[2], so the rear wheel needs at least three entries before the test
    // writes there.
    ASSERT_TRUE(fl && rr && rr->b.size() > 2);
    fl->tyreTemp = 0.5f;
    rr->tyreTemp = 1.0f;
    rr->originalB2 = 1000.0f;
    rr->b[2] = 800.0f;
    // Slot 0 is the front left wheel and slot 3 the rear right. At temperature 0.5 the colour is
    // half green, half blue. At temperature 1 the blue is gone, and a grip of 800 / 1000 = 0.8
    // gives green 0.8 and red 1 - 0.8 = 0.2.
    hud->getTire();
    EXPECT_NEAR(hud->tireColor[0].g, 0.5f, 1e-5f);
    EXPECT_NEAR(hud->tireColor[0].b, 0.5f, 1e-5f);
    EXPECT_NEAR(hud->tireColor[3].r, 0.2f, 1e-5f);
    EXPECT_NEAR(hud->tireColor[3].g, 0.8f, 1e-5f);
    EXPECT_NEAR(hud->tireColor[3].b, 0.0f, 1e-5f);
}

TEST_F(CarHudTest, ACarWithoutTurboNeverShowsTheTurboGauge) {
    // The pressure is cleared before the HUD exists, so its first look at the car finds no turbo
    // although the HUD's own settings ask for the gauge.
    a.hub->GetDrivetrain()->PSI = 0.0f;
    ZUVOCarGUI* hud = SceneObject::Create("CarHUD")->AddComponent<ZUVOCarGUI>();
    hud->originalHUDSettings.turboGui = true;
    hud->originalHUDSettings.analogSpeed = true;
    Steps(3);
    EXPECT_FALSE(hud->Shows(ZUVOCarGUI::TurboGauge));
    EXPECT_TRUE(hud->Shows(ZUVOCarGUI::SpeedGauge));
    b.hub->GetDrivetrain()->PSI = 12.0f;
    ZUVOStatistics::SetCurrentCar(b.ai);
    Steps(2);
    EXPECT_TRUE(hud->Shows(ZUVOCarGUI::TurboGauge)) << "the other car has a turbo";
}

TEST_F(CarHudTest, AFollowedCarsOwnLayoutIsAppliedOnceAndPlacedByTheScreenWidth) {
    engine::Screen::SetHeadlessSize(1500, 800);
    auto* own = b.object->AddComponent<ZUVOPerCarGUI>();
    own->useGlobalCarHUD = false;
    own->carHud.dialRpmWidth = 200.0f;
    own->carHud.dialRpmHeight = 100.0f;
    own->carHud.gearOffSetX = 111.0f;
    ZUVOCarGUI* hud = SceneObject::Create("CarHUD")->AddComponent<ZUVOCarGUI>();
    Steps(3);
    // At a width of 1500 the scale is 1, so the free area is the screen less the dial: 1500 - 200
    // = 1300 wide and 800 - 100 = 700 high.
    EXPECT_FLOAT_EQ(own->carHud.proportionalSize, 1.0f);
    EXPECT_FLOAT_EQ(own->carHud.rpmBarDialscreenWidth, 1300.0f);
    EXPECT_FLOAT_EQ(own->carHud.rpmBarDialscreenHeight, 700.0f);
    // Counted after the HUD has settled on A's car, so the later difference of one belongs to the
    // change to B's car alone.
    const int applied = hud->layoutsApplied;
    ZUVOStatistics::SetCurrentCar(b.ai);
    Steps(10);
    EXPECT_EQ(hud->layoutsApplied, applied + 1) << "once, not every frame";
    EXPECT_FLOAT_EQ(hud->hud.gearOffSetX, 111.0f);
    EXPECT_FLOAT_EQ(hud->hud.rpmBarDialscreenWidth, 1300.0f);
    // Placement: half way across the free width; a stuck element keeps its height by the width.
    hud->stickTogether[ZUVOCarGUI::TachoBar] = true;
    // Across, 0.5 x 1300 = 650. Down, the stuck element gives 0.5 x 1000 = 500, where a free one
    // would take 0.5 x 700 = 350.
    const engine::Vec2 at = hud->Place(ZUVOCarGUI::TachoBar, engine::Vec2(0.5f, 0.5f), 1300.0f, 700.0f);
    EXPECT_FLOAT_EQ(at.x, 650.0f);
    EXPECT_FLOAT_EQ(at.y, 0.5f * (1000.0f / 700.0f) * 700.0f);
    // A resized screen moves the places with the sizes: the free areas follow the new width.
    engine::Screen::SetHeadlessSize(3000, 800);
    Steps(2);
    EXPECT_FLOAT_EQ(hud->hud.proportionalSize, 2.0f);
    EXPECT_FLOAT_EQ(hud->hud.rpmBarDialscreenWidth, 3000.0f - 2.0f * 200.0f);
    EXPECT_EQ(hud->layoutsApplied, applied + 1) << "the layout itself is not applied again";
}

TEST_F(CarHudTest, AidKeysToggleTheCurrentCarsAidsAndBGoesBackToThePlayer) {
    SceneObject* cam = SceneObject::Create("RaceCamera");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<ZUVOCarCamera>();
    cam->AddComponent<CameraControll>();
    ZUVOCarCamera::SetInitialView(false);
    KeyFrames(2);
    ASSERT_TRUE(a.hub->absEnable);
    // Press and release get a frame of their own, so one key stroke toggles its aid once; a second
    // toggle would switch the aid back on and fail the checks below.
    for (KeyCode key : {KeyCode::B, KeyCode::T, KeyCode::E, KeyCode::H}) {
        Input::KeyEvent(key, true);
        KeyFrames(1);
        Input::KeyEvent(key, false);
        KeyFrames(1);
    }
    EXPECT_FALSE(a.hub->absEnable) << "B: back to the player's car and ABS off";
    EXPECT_FALSE(a.hub->tclEnable);
    EXPECT_FALSE(a.hub->escEnable);
    EXPECT_FALSE(a.hub->steerHelpEnable);
    EXPECT_TRUE(b.hub->absEnable) << "only the current car";
}

TEST_F(CarHudTest, DebugWindowListsTheWheelsAndTheLoadMatchesTheMassAtRest) {
    auto* debug = a.object->AddComponent<ZUVOCarDebug>();
    // Gives the suspension time to come to rest, since the load of a car still bouncing would not
    // match its weight.
    Seconds(3.0f);
    const auto lines = debug->Lines();
    // One line for each wheel, then a last line with the mass and the load.
    ASSERT_EQ(lines.size(), a.hub->GetZUVOWheels().size() + 1);
    EXPECT_EQ(lines[0].size(), 7u);
    EXPECT_EQ(lines[0][0].rfind("Pos->", 0), 0u);
    EXPECT_EQ(lines[0][1].rfind("SR->", 0), 0u);
    const std::string& mass = lines.back()[0];
    const std::string& load = lines.back()[1];
    ASSERT_EQ(mass.rfind("Rigidbody mass->", 0), 0u);
    ASSERT_EQ(load.rfind("NF mass->", 0), 0u);
    // The offsets are the lengths of the prefixes checked above: 16 characters for "Rigidbody
    // mass->" and 9 for "NF mass->".
    const float m = std::stof(mass.substr(16)), n = std::stof(load.substr(9));
    EXPECT_NEAR(n, m, 0.1f * m) << "standing on level ground";
    // Following another car, the window shows that car.
    ZUVOStatistics::SetCurrentCar(b.ai);
    // Called directly, so the new car must be taken over within the call and without a step.
    debug->OnCarChanged();
    EXPECT_EQ(debug->carInput.Get(), b.hub);
}

}  // namespace
