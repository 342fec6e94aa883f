/*
 * Tests the camera rig that follows a car, both in third person, where it places itself behind its
 * target, and in first person, where its parent carries it. BuildRig makes the three-level
 * hierarchy and the fixture supplies the road and the car. Positions are read after the rig has
 * had time to settle, and field of view is compared at rest and at speed.
 */
#include "platform/engine/render/Camera.h"
#include "platform/vehicle/CarCamera.h"
#include "tests/platform/vehicle/CarFixture.h"

namespace vehicle::testing {
namespace {

using CarCameraTest = CarTest;

struct Rig {
    CarCamera* rig;
    Camera* camera;
};

// The rig as the game's asset has it: root, "Pivot", camera.
Rig BuildRig(SceneObject* target) {
    SceneObject* root = SceneObject::Create("VPKCamera");
    SceneObject* pivot = SceneObject::Create("Pivot");
    pivot->transform().SetParent(&root->transform());
    SceneObject* cam = SceneObject::Create("Camera");
    cam->transform().SetParent(&pivot->transform());
    // The children are parented before CarCamera is added, so the rig can find them however early
    // it looks.
    Rig r{root->AddComponent<CarCamera>(), cam->AddComponent<Camera>()};
    r.rig->playerCar = Ref<SceneObject>(target);
    return r;
}

TEST_F(CarCameraTest, FollowsFromBehindAndWidensWithSpeed) {
    Road();
    TestCar t = BuildCar();
    // The target is a child 1 m above the car's root, so distance and height are measured from
    // there and not from the root.
    SceneObject* c = SceneObject::Create("c");
    c->transform().SetParent(&t.root->transform());
    c->transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    Rig r = BuildRig(c);
    r.rig->TPSDistance = 6.0f;
    r.rig->TPSHeight = 2.0f;
    Seconds(1.0f);
    auto behind = [&] {
        const Vec3 offset = r.rig->transform()->GetPosition() - c->transform().GetPosition();
        // The offset is flattened and measured against the car's forward direction. The minus
        // makes the result positive behind the car, so 6 means 6 m back.
        return std::make_pair(-glm::dot(Vec3(offset.x, 0.0f, offset.z), t.root->transform().Forward()),
                              offset.y);
    };
    auto [back, up] = behind();
    EXPECT_NEAR(back, 6.0f, 0.05f);
    EXPECT_NEAR(up, 2.0f, 0.05f);
    EXPECT_GT(glm::dot(r.rig->transform()->Forward(), t.root->transform().Forward()), 0.9f) << "looks ahead";
    EXPECT_NEAR(r.camera->fieldOfView, r.rig->TPSMinimumFOV, 0.5f);
    EXPECT_EQ(r.rig->Pivot()->gameObject()->GetName(), "Pivot");

    t.car->throttleInput = 1.0f;
    Seconds(8.0f);
    EXPECT_GT(r.camera->fieldOfView, r.rig->TPSMinimumFOV + 3.0f);
    EXPECT_LE(r.camera->fieldOfView, r.rig->TPSMaximumFOV);
    EXPECT_EQ(r.camera->fieldOfView, r.rig->currentFOV);
    std::tie(back, up) = behind();
    // At speed the distance may move away from the set 6 m, so a wide range is allowed.
    EXPECT_GT(back, 4.0f);
    EXPECT_LT(back, 9.0f);
}

TEST_F(CarCameraTest, FirstPersonStaysOnItsAnchorAndPauseFreezesTheRig) {
    Road();
    TestCar t = BuildCar();
    Rig r = BuildRig(t.root);
    Seconds(0.5f);
    SceneObject* anchor = SceneObject::Create("InsideAnchor");
    anchor->transform().SetParent(&t.root->transform());
    anchor->transform().SetLocalPosition(Vec3(0.3f, 1.1f, 0.2f));
    // The mode changes before the rig is parented, since third person takes it off its parent, as
    // checked further down.
    r.rig->ChangeCamera(CameraMode::FPS);
    r.rig->transform()->SetParent(&anchor->transform(), false);
    // An offset other than zero would show if the rig wrote its own local position in first
    // person.
    r.rig->transform()->SetLocalPosition(Vec3(0.0f, 0.0f, 3.0f));
    Seconds(0.5f);
    EXPECT_EQ(r.rig->transform()->Parent(), &anchor->transform());
    EXPECT_EQ(r.rig->transform()->GetLocalPosition(), Vec3(0.0f, 0.0f, 3.0f));

    r.rig->ChangeCamera(CameraMode::TPS);
    Steps(1);
    EXPECT_EQ(r.rig->transform()->Parent(), nullptr) << "third person leaves the anchor";

    // Paused: whatever the game turns the rig to stays.
    Time::SetTimeScale(0.0f);
    // A yaw of 123 degrees is far from the view behind the car, so one step of following would
    // show.
    const Quat posed = QuatOps::Euler(5.0f, 123.0f, 0.0f);
    r.rig->transform()->SetRotation(posed);
    Steps(10);
    EXPECT_LT(QuatOps::Angle(r.rig->transform()->GetRotation(), posed), 1e-3f);
    Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace vehicle::testing
