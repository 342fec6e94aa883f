// The menu orbit camera: drags turn the pivot's target, the pitch stays in its band, a reset halts the
// orbit until the next press, and the gate objects switch it off.
#include "garage/CameraRotateAroundObject.h"
#include "platform/widgets/WidgetSystem.h"
#include "tests/support/EngineFixture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

class Orbit : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        widgets::WidgetSystem::Reset();
        gate = SceneObject::Create("LookMenu");
        pivot = SceneObject::Create("Pivot")->AddComponent<CameraRotateAroundObject>();
        pivot->b = gate;
        Frames(1);
    }
    void TearDown() override {
        widgets::WidgetSystem::Reset();
        EngineTest::TearDown();
    }
    // A finger at a point of the interface camera's world (the screen is 2 units high).
    static void TouchAt(float x, float y, bool down) {
        const engine::Vec2 screen = widgets::WidgetSystem::WorldToScreenPoint(Vec3(x, y, 0.0f));
        if (down) {
            widgets::WidgetSystem::PointerDown(0, screen);
        } else {
            widgets::WidgetSystem::PointerMove(0, screen);
        }
    }
    // Press, move and one frame; the finger stays down until Release.
    void Drag(float fromX, float fromY, float toX, float toY) {
        TouchAt(fromX, fromY, true);
        pivot->Press(true);
        TouchAt(toX, toY, false);
        Frames(1);
    }
    void Release() {
        widgets::WidgetSystem::PointerUp(0, widgets::WidgetSystem::LastTouchPosition());
        pivot->Press(false);
    }
    SceneObject* gate = nullptr;
    CameraRotateAroundObject* pivot = nullptr;
};

}  // namespace

TEST_F(Orbit, DragsTurnTheTargetAndTheRotationFollows) {
    Drag(0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(pivot->rotateTo.y, 50.0f, 1e-3f);
    EXPECT_NEAR(pivot->rotateTo.x, 0.0f, 1e-3f);
    const float firstStep = pivot->transform()->GetLocalEulerAngles().y;
    EXPECT_GT(firstStep, 3.0f);  // about a tenth of the turn in one frame
    EXPECT_LT(firstStep, 7.0f);
    Release();
    Frames(120);  // the rotation keeps closing in after the release
    EXPECT_NEAR(pivot->transform()->GetLocalEulerAngles().y, 50.0f, 0.05f);

    Drag(0.0f, 0.0f, 0.0f, 0.5f);  // upwards lowers the pitch: -15 is past the upper limit
    EXPECT_NEAR(pivot->rotateTo.y, 50.0f, 0.05f);
    Frames(60);
    EXPECT_NEAR(pivot->transform()->GetLocalEulerAngles().x, 357.1f, 0.05f);
    EXPECT_NEAR(pivot->xStop, 357.1f, 1e-4f);
}

TEST_F(Orbit, ThePitchSnapsInsideItsBand) {
    const struct {
        float pitch, snapped;
    } cases[] = {{55.0f, 49.9f},   {85.0f, 49.9f}, {300.0f, 357.1f},
                 {355.0f, 357.1f}, {40.0f, 40.0f}, {358.0f, 358.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        pivot->transform()->SetLocalEulerAngles(Vec3(c.pitch, 30.0f, 0.0f));
        pivot->PitchLimit();
        EXPECT_NEAR(pivot->transform()->GetLocalEulerAngles().x, c.snapped, 1e-3f);
        EXPECT_NEAR(pivot->transform()->GetLocalEulerAngles().y, 30.0f, 1e-3f);
    }
}

TEST_F(Orbit, AResetOrClosedGatesHoldThePivot) {
    pivot->reset = true;
    TouchAt(0.0f, 0.0f, true);
    pivot->touched = true;
    TouchAt(1.0f, 0.0f, false);
    Frames(10);
    EXPECT_NEAR(pivot->transform()->GetLocalEulerAngles().y, 0.0f, 1e-4f);
    Release();
    Drag(0.0f, 0.0f, 1.0f, 0.0f);  // the next press clears the reset
    EXPECT_FALSE(pivot->reset);
    const float turned = pivot->transform()->GetLocalEulerAngles().y;
    EXPECT_GT(turned, 0.0f);
    gate->SetActive(false);
    TouchAt(-1.0f, 0.0f, false);
    Frames(10);
    EXPECT_NEAR(pivot->transform()->GetLocalEulerAngles().y, turned, 1e-4f);
}
