// The self-contained touch pedals on the framework's own test car, and the debug panel that adds them
// only on a phone.
#include "platform/engine/Application.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/input/AndroidPlayerControl.h"
#include "racing/race/frontend/InitialRace.h"
#include "tests/racing/ai/driver/AIDriverFixture.h"

using engine::Input;
using engine::Vec2;

namespace {

// Touch state lives in the static Input, so this fixture clears it after each test, and a finger
// left down by one test can't steer the next. Cars and tracks come from the AI driver fixture. The
// tests switch its driver off when the touch pedals must be the one source of hub input.
class AndroidPlayerControlTest : public aifixture::AIDriverTest {
protected:
    void TearDown() override {
        Input::Reset();
        aifixture::AIDriverTest::TearDown();
    }
    // Opens an input frame before each simulation step, so a touch ages in step with the fixed
    // time step. Stepping without BeginFrame would leave the input on its old frame.
    static void TouchSteps(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame(engine::Time::FixedDeltaTime());
            navfixture::Step();
        }
    }
};

TEST_F(AndroidPlayerControlTest, InReverseTheGasPictureBrakesAndAtAStandstillChoosesFirstGear) {
    LoadTrack();
    aifixture::Racer r = AddRacer("Phone", 5);
    ASSERT_NE(r.object, nullptr);
    r.ai->SetEnabled(false);
    ZUVODrivetrain* d = r.hub->GetDrivetrain();
    ASSERT_NE(d, nullptr);
    d->automatic = true;
    auto* pedals = r.object->AddComponent<AndroidPlayerControl>();
    TouchSteps(2);
    // Both the current and the wanted gear go to 0, which is reverse here. Setting just one would
    // leave a shift pending, and the pedals might not be swapped yet when they are read.
    d->gear = d->gearWanted = 0;
    ZUVOStatistics::canRace = true;
    ZUVOStatistics::raceStartTime = 5.0f;
    // The gas picture, 120 px from the right edge and 110 from the bottom, in screen pixels from the
    // bottom-left corner.
    const float w = static_cast<float>(engine::Screen::Width());
    // The finger lands 50 px inside the picture from both its left and top edges: 120 - 70 across
    // and 110 - 60 up.
    Input::TouchDown(1, Vec2(w - 70.0f, 60.0f));
    Input::BeginFrame(engine::Time::FixedDeltaTime());
    // Update is called by hand right after BeginFrame, with no simulation step in between, so the
    // hub and the wanted gear are read just as the pedals left them.
    pedals->Update();
    EXPECT_FLOAT_EQ(r.hub->_brake, 1.0f) << "the pedals swap in reverse";
    EXPECT_FLOAT_EQ(r.hub->_inputTorque, 0.0f);
    EXPECT_EQ(d->gearWanted, 2) << "first gear at a standstill";
    Input::TouchUp(1, Vec2(w - 70.0f, 60.0f));
}

TEST_F(AndroidPlayerControlTest, TheDebugPanelAddsNoTiltControlOnADesktop) {
    LoadTrack();
    aifixture::Racer r = AddRacer("Desk", 5);
    ASSERT_NE(r.object, nullptr);
    ZUVOStatistics::SetCurrentCar(r.ai);
    ZUVOCarCamera::SetInitialView(false);
    engine::SceneObject* cam = engine::SceneObject::Create("RaceCamera");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<ZUVOCarCamera>();
    auto* panel = cam->AddComponent<InitialRace>();
    Steps(3);
    // The checks below mean something only off a phone, so the test stops here if the platform
    // reports itself as mobile.
    ASSERT_FALSE(engine::Application::IsMobilePlatform());
    EXPECT_FALSE(panel->addedComp);
    EXPECT_EQ(r.object->GetComponent<AndroidPlayerControl>(), nullptr) << "the keys keep the steering";
}

}  // namespace
