// The on-screen layouts: the holder, the widget bindings through real touches, touch steering on a
// sector (static, dynamic, world space), tilt with its dead zone, the one-shot shift widgets, and
// switching layouts with N.
#include <cmath>

#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "racing/race/input/ChangeMobileInput.h"
#include "racing/race/input/ZUVOPlayerControls.h"
#include "racing/race/input/ZUVOUIMobileControls.h"
#include "racing/race/input/ZUVOUITouchSectorEventHandler.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "tests/racing/ai/track/NavigatorFixture.h"

using engine::Input;
using engine::KeyCode;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using P = ZUVOPlayerControls;
using Layout = P::ZUVOMobileControlers;

namespace {

// Fixture for the on-screen layouts. A test builds widgets under one canvas, describes them in a
// Layout and passes it to Start, which creates the holder and then the car. Input arrives in two
// ways: real touches through Input and Frame, which go through the event system, or pointer events
// handed directly to the controls, which need no frame before the steering target can be read.
class MobileControlsTest : public navfixture::RaceStateTest {
protected:
    SceneObject* canvas = nullptr;
    ZUVOUIMobileControls* holder = nullptr;
    navfixture::Car car;
    P* controls = nullptr;

    void SetUp() override {
        navfixture::RaceStateTest::SetUp();
        Input::Reset();
        ui::EventSystem::Reset();
        // The holder is reached through a static pointer. It is cleared before the canvas exists
        // and again in TearDown, so no test can pick up the holder of the one before.
        ZUVOUIMobileControls::instance = nullptr;
        canvas = SceneObject::Create("Controls");
        canvas->AddComponent<ui::Canvas>();
    }
    void TearDown() override {
        Input::Reset();
        ZUVOUIMobileControls::instance = nullptr;
        navfixture::RaceStateTest::TearDown();
    }
    // A widget of `size` at `at` from the screen centre, with an image.
    SceneObject* Widget(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        // Without a parent given, the widget hangs directly under the canvas. Passing a layout
        // root instead makes the widget show and hide together with that layout.
        o->transform().SetParent(&(parent ? parent : canvas)->transform(), false);
        auto* rect = o->AddComponent<ui::RectTransform>();
        rect->sizeDelta = size;
        rect->SetAnchoredPosition(at);
        o->AddComponent<ui::Image>();
        return o;
    }
    static engine::Ref<ui::Image> ImageOf(SceneObject* o) {
        return engine::Ref<ui::Image>(o->GetComponent<ui::Image>());
    }
    // The holder with the given layouts, then a human-driven car on the first (or `selected`) one.
    void Start(std::vector<Layout> layouts, int selected = 0) {
        // The holder and its layouts must exist before the controls, which look up their layout
        // there. All layouts are hidden first, so whichever one is visible afterwards was switched
        // on by the controls.
        holder = canvas->AddComponent<ZUVOUIMobileControls>();
        holder->mobileControlsLayouts = std::move(layouts);
        holder->DisableAllInputs();
        car = navfixture::AddCar("Car", Vec3(0.0f, 0.0f, 300.0f), Vec3(0.0f, 0.0f, 1.0f));
        car.hub->carPilot = true;
        car.ai->SetEnabled(false);  // the AI driver stays out of the hub
        engine::Scene* scene = engine::Scene::Current();
        // The controls are added while the scene is loading, so the control type and the layout
        // index are already set when loading ends and the first frame runs. The index is passed on
        // unchecked, which lets a test start with one that is out of range.
        scene->BeginLoading();
        controls = car.object->AddComponent<P>();
        controls->controlType = P::ControlType::Mobile;
        controls->mobileControlSelected = selected;
        scene->EndLoading({car.object});
        Frame();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Input advances before the engine frame, so touches and keys queued by the test are
            // seen in the very next frame.
            Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
    // The middle of a 1280 x 720 screen. Widgets are placed relative to the centre, so Centre()
    // plus a widget's offset is the screen point that hits it.
    static Vec2 Centre() { return Vec2(640.0f, 360.0f); }
    static ui::PointerEventData At(Vec2 screen) {
        ui::PointerEventData d;
        d.position = screen;
        return d;
    }
    // A layout steering on a sector of 300 x 200 at the screen centre, the wheel at its centre.
    Layout SectorLayout(Layout::TouchSteeringType type, Layout::TouchSteeringSpaceType space) {
        SceneObject* root = Widget("Wheel layout", Vec2(0.0f), Vec2(1280.0f, 720.0f));
        SceneObject* sector = Widget("Sector", Vec2(0.0f), Vec2(300.0f, 200.0f), root);
        sector->AddComponent<ZUVOUITouchSectorEventHandler>();
        // The wheel is a child of the sector, so its local position is measured from the sector's
        // centre, which is also the screen centre here. A finger offset from Centre() can thus be
        // compared with the wheel position directly.
        SceneObject* wheel = Widget("Wheel", Vec2(0.0f), Vec2(80.0f, 80.0f), sector);
        Layout l;
        l.layoutObject = engine::Ref<SceneObject>(root);
        l.mobileType = P::MobileType::TouchSteering;
        l.touchSteeringType = type;
        l.touchSteeringSpaceType = space;
        l.gt_touchSteering = ImageOf(wheel);
        l.rTouchStrSector = engine::Ref<ui::RectTransform>(sector->GetComponent<ui::RectTransform>());
        return l;
    }
};

// In static mode the wheel stays put and the steering target is the finger's sideways distance
// from it over 90 units, limited to 1. Pressing away from the wheel therefore steers at once.
TEST_F(MobileControlsTest, StaticLocalTouchSteersByTheFingersTravelFromTheWheel) {
    Start({SectorLayout(Layout::TouchSteeringType::Static, Layout::TouchSteeringSpaceType::LocalSpace)});
    EXPECT_TRUE(holder->mobileControlsLayouts[0].layoutObject->ActiveSelf()) << "the layout in use shows";
    ui::PointerEventData down = At(Centre() + Vec2(45.0f, 0.0f));
    controls->OnPointerDown(down);
    EXPECT_FLOAT_EQ(controls->steer, 0.5f) << "45 of 90 units at once";
    // 100 of 90 units would be 1.11, so this drag checks the limit at full lock.
    ui::PointerEventData drag = At(Centre() + Vec2(100.0f, 10.0f));
    controls->OnDrag(drag);
    EXPECT_FLOAT_EQ(controls->steer, 1.0f);
    // steer is the target and jumps with the finger, while Car.steering moves towards it over
    // several frames. That is why frames are needed before the second value is checked.
    Frame(10);
    EXPECT_GT(controls->Car.steering, 0.0f) << "the ramp follows the target";
    controls->OnPointerUp(drag);
    EXPECT_FLOAT_EQ(controls->steer, 0.0f);
    // A drag after the release is ignored.
    controls->OnDrag(drag);
    EXPECT_FLOAT_EQ(controls->steer, 0.0f);
}

// In dynamic mode the wheel jumps to the finger on the press, so the distance starts at 0 and so
// does the steering. Only the drag after that counts.
TEST_F(MobileControlsTest, DynamicTouchMovesTheWheelFirstAndSteersWithTheDrag) {
    Start({SectorLayout(Layout::TouchSteeringType::Dynamic, Layout::TouchSteeringSpaceType::LocalSpace)});
    ui::PointerEventData down = At(Centre() + Vec2(-60.0f, 20.0f));
    controls->OnPointerDown(down);
    EXPECT_FLOAT_EQ(controls->steer, 0.0f);
    const Vec3 wheel = holder->mobileControlsLayouts[0].gt_touchSteering->transform()->GetLocalPosition();
    EXPECT_NEAR(wheel.x, -60.0f, 1e-3f);
    EXPECT_NEAR(wheel.y, 20.0f, 1e-3f);
    // The finger goes from -60 to -105, which is 45 units left of the moved wheel: -45 / 90 =
    // -0.5. Measured from the sector's centre it would be past full lock.
    ui::PointerEventData drag = At(Centre() + Vec2(-105.0f, 20.0f));
    controls->OnDrag(drag);
    EXPECT_FLOAT_EQ(controls->steer, -0.5f);
}

TEST_F(MobileControlsTest, WorldSpaceSteeringWrapsTheHeadingDifference) {
    // The difference is wheel minus car, brought into the half turn either side of zero. For 10
    // and 350 the raw value is -340, and adding 360 gives 20; 190 against 0 becomes -170. Exactly
    // 180 stays positive.
    struct Case {
        float wheel, car, difference;
    };
    for (const Case c :
         {Case{20.0f, 0.0f, 20.0f}, Case{10.0f, 350.0f, 20.0f}, Case{350.0f, 10.0f, -20.0f},
          Case{190.0f, 0.0f, -170.0f}, Case{-170.0f, 20.0f, 170.0f}, Case{180.0f, 0.0f, 180.0f}}) {
        EXPECT_NEAR(P::HeadingDifference(c.wheel, c.car), c.difference, 1e-3f) << c.wheel << " " << c.car;
    }
    // A finger 20 degrees right of the car's heading, up the screen.
    Start({SectorLayout(Layout::TouchSteeringType::Static, Layout::TouchSteeringSpaceType::WorldSpace)});
    const float a = 20.0f * 0.017453292f;
    // The vector is 50 units long and leans 20 degrees to the right of straight up. With the car
    // heading at 0 the difference is 20 degrees, and 90 degrees is full lock, so the steering is
    // 0.222.
    controls->GlobalSteerCalculation(Vec3(std::sin(a) * 50.0f, std::cos(a) * 50.0f, 0.0f));
    EXPECT_NEAR(controls->steer, 20.0f / 90.0f, 1e-4f);
    // The car turned right past the finger by more than half a turn the short way.
    car.object->transform().SetRotation(engine::QuatOps::Euler(0.0f, 250.0f, 0.0f));
    controls->GlobalSteerCalculation(Vec3(std::sin(a) * 50.0f, std::cos(a) * 50.0f, 0.0f));
    // 20 - 250 is -230, which wraps to 130 and gives 1.44 before the limit. Without the wrap the
    // result would be full lock to the left.
    EXPECT_FLOAT_EQ(controls->steer, 1.0f) << "130 degrees to the right, saturated";
}

TEST_F(MobileControlsTest, TouchesOnTheWidgetsDriveTheCar) {
    SceneObject* root = Widget("Buttons", Vec2(0.0f), Vec2(1280.0f, 720.0f));
    Layout l;
    l.layoutObject = engine::Ref<SceneObject>(root);
    l.mobileType = P::MobileType::ButtonsSteering;
    l.accelAlphaDown = 0.9f;
    // The gaps between the widgets matter: left ends at -500 and right begins at -450, so each
    // finger below presses exactly one of them.
    l.gt_accel = ImageOf(Widget("Gas", Vec2(500.0f, -250.0f), Vec2(100.0f, 100.0f), root));
    l.gt_rbuttonSteering = ImageOf(Widget("Right", Vec2(-400.0f, -250.0f), Vec2(100.0f, 100.0f), root));
    l.gt_lbuttonSteering = ImageOf(Widget("Left", Vec2(-550.0f, -250.0f), Vec2(100.0f, 100.0f), root));
    l.gt_shiftUp = ImageOf(Widget("Up", Vec2(500.0f, 100.0f), Vec2(100.0f, 100.0f), root));
    Start({l});
    const Vec2 gas = Centre() + Vec2(500.0f, -250.0f), right = Centre() + Vec2(-400.0f, -250.0f);
    const Vec2 left = Centre() + Vec2(-550.0f, -250.0f), up = Centre() + Vec2(500.0f, 100.0f);
    // Three fingers with different ids are held together, which shows that pressing one widget
    // does not release another.
    Input::TouchDown(1, gas);
    Input::TouchDown(2, right);
    Input::TouchDown(3, left);
    // 30 frames are half a second, so a throttle that needs one second to fill stands at about
    // 0.5.
    Frame(30);
    EXPECT_TRUE(controls->throttle);
    EXPECT_NEAR(controls->Car.throttle, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(holder->mobileControlsLayouts[0].gt_accel->color.a, 0.9f) << "pressed opacity";
    EXPECT_FLOAT_EQ(controls->steer, 1.0f) << "both steering buttons: right wins";
    EXPECT_GT(car.hub->inputSteer, 0.0f);
    Input::TouchUp(1, gas);
    Input::TouchUp(2, right);
    Input::TouchUp(3, left);
    // One frame is enough for the pressed flag and the opacity to go back. The smoothed throttle
    // takes longer to run out, so it is not checked here.
    Frame();
    EXPECT_FALSE(controls->throttle);
    EXPECT_FLOAT_EQ(holder->mobileControlsLayouts[0].gt_accel->color.a, 0.35f);
    // A shift widget held for many frames shifts once; released, it is ready again.
    const int gear = car.hub->targetGearExtarnelPhysics;
    Input::TouchDown(1, up);
    // The shift happens on the first frame of the press, and the other frames must not repeat it.
    // The widget has to see a frame without a finger before it can shift again, hence the Frame
    // between the release and the second press.
    Frame(20);
    EXPECT_EQ(car.hub->targetGearExtarnelPhysics, gear + 1);
    Input::TouchUp(1, up);
    Frame();
    Input::TouchDown(1, up);
    Frame(2);
    EXPECT_EQ(car.hub->targetGearExtarnelPhysics, gear + 2);
}

// The tilt is set before Start, because the controls read it both when they prepare the layout and
// in the first frame.
TEST_F(MobileControlsTest, TiltKeepsTheSteeringInsideTheDeadZoneAndFiltersFromTheMeasuredTilt) {
    Input::SetAcceleration(Vec3(0.3f, 0.0f, -0.9f));
    Layout tilt;
    tilt.mobileType = P::MobileType::AccelerometerX;
    tilt.LowPassKernelWidthInSeconds = tilt.AccelerometerUpdateInterval;  // no smoothing
    Start({tilt});
    const float dz = 0.01f;
    // The dead zone is cut off and the rest stretched back to the full range, so steering begins
    // at 0 at the edge of the zone without a jump: 0.29 / 0.99 = 0.293.
    EXPECT_NEAR(controls->Car.steering, (0.3f - dz) / (1.0f - dz), 1e-4f);
    Input::SetAcceleration(Vec3(0.005f, 0.0f, -1.0f));
    Frame();
    // A tilt of 0.005 is below the zone of 0.01. The last steering value is held instead of
    // returning to the centre.
    EXPECT_NEAR(controls->Car.steering, (0.3f - dz) / (1.0f - dz), 1e-4f) << "inside the dead zone: kept";
    // Smoothed, the filter starts from the tilt measured when the layout was prepared.
    holder->mobileControlsLayouts[0].LowPassKernelWidthInSeconds = 1.0f;
    Input::SetAcceleration(Vec3(-0.5f, 0.0f, -0.8f));
    Frame();
    // Preparing the layout again puts the current tilt of -0.5 into the filter. Otherwise the
    // filter would still have to travel there from the earlier 0.005, and the car would steer by a
    // stale value.
    controls->InitializeInputs();
    EXPECT_FLOAT_EQ(holder->mobileControlsLayouts[0].lowPassValue, -0.5f);
    Input::ClearAcceleration();
}

TEST_F(MobileControlsTest, NCyclesTheCurrentCarThroughTheLayoutsAndABadIndexFallsBackToTheFirst) {
    std::vector<Layout> layouts(3);
    for (int i = 0; i < 3; ++i) {
        layouts[static_cast<size_t>(i)].layoutObject =
            engine::Ref<SceneObject>(Widget("Layout" + std::to_string(i), Vec2(0.0f), Vec2(10.0f, 10.0f)));
        layouts[static_cast<size_t>(i)].mobileType = P::MobileType::ButtonsSteering;
    }
    // There are three layouts, so index 7 has no match. The controls must correct their own index
    // as well as show the first layout, since later code uses that index to reach into the list.
    Start(layouts, 7);
    EXPECT_EQ(controls->mobileControlSelected, 0) << "a stored index beyond the layouts";
    EXPECT_TRUE(holder->mobileControlsLayouts[0].layoutObject->ActiveSelf());
    // The N key acts on the car registered as current, so the car must be registered before the
    // key is pressed.
    ZUVOStatistics::SetCurrentCar(car.ai);
    auto* change = canvas->AddComponent<ChangeMobileInput>();
    std::vector<int> selected;
    for (int press = 0; press < 4; ++press) {
        // The key goes down for one frame and up for the next, so four separate presses are
        // counted and not one long hold.
        Input::KeyEvent(KeyCode::N, true);
        Frame();
        Input::KeyEvent(KeyCode::N, false);
        Frame();
        selected.push_back(controls->mobileControlSelected);
    }
    // The first press selects layout 0, which the car already uses. It therefore takes four
    // presses to go through all three and wrap around.
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_TRUE(holder->mobileControlsLayouts[0].layoutObject->ActiveSelf());
    EXPECT_FALSE(holder->mobileControlsLayouts[2].layoutObject->ActiveSelf()) << "the one left is hidden";
    // Without a holder, N does nothing.
    SceneObject::DestroyImmediate(canvas);
    ZUVOUIMobileControls::instance = nullptr;
    SceneObject* keeper = SceneObject::Create("Keeper");
    keeper->AddComponent<ChangeMobileInput>();
    (void)change;
    Input::KeyEvent(KeyCode::N, true);
    Frame();
    Input::KeyEvent(KeyCode::N, false);
    Frame();
    EXPECT_EQ(controls->mobileControlSelected, 0);
}

}  // namespace
