/*
 * Exercises the menu's camera cycle, its car reset and its cinematic camera in a loaded scene.
 * Each test calls the menu as a button would, then compares the menu's mode string with the camera
 * rig, the anchors on the car and the objects shown or hidden for that view. Mode strings are
 * checked straight after the call, while camera positions are read after at least one frame. The
 * car is settled on the ground first, as the reset behaves differently in flight.
 */
#include "core/CarKeeper.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/vehicle/CarCamera.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

class CameraTest : public FreeroamTest {
protected:
    void SetUp() override {
        FreeroamTest::SetUp();
        Load();
        // A fatal failure here keeps the test body from running with a car that is still falling.
        ASSERT_TRUE(SettleOnGround());
    }
    static Vec3 CameraPosition() { return TheManager::mainGamePlayCam->transform()->GetPosition(); }
    static vehicle::CarCamera* Rig() { return TheManager::vpk_camera.Get(); }
};

}  // namespace

TEST_F(CameraTest, TheCameraButtonCyclesThirdPersonInsideAndHood) {
    MenuController* menu = Menu();
    CarKeeper* keeper = TheManager::carKeeper.Get();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(menu->currentCameraMode, "TPS");
    EXPECT_FALSE(keeper->insideCameraTransform->gameObject()->ActiveSelf());

    menu->ChangeCamera();
    EXPECT_EQ(menu->currentCameraMode, "Inside");
    EXPECT_EQ(Rig()->cameraMode, vehicle::CameraMode::FPS);
    Frames(1);
    EXPECT_NEAR(glm::distance(CameraPosition(), keeper->insideCameraTransform->GetPosition()), 0.0f, 1e-3f)
        << "the camera sits on the cockpit anchor";
    EXPECT_TRUE(menu->speedometerParent->ActiveSelf());
    EXPECT_FALSE(keeper->wheelTransforms->ActiveSelf());
    // The cabin, in the car's own shadow, has a light of its own while the inside view is on.
    engine::Transform* cockpitLight = keeper->insideCameraTransform->Find("CockpitLight");
    ASSERT_NE(cockpitLight, nullptr);
    ASSERT_NE(cockpitLight->gameObject()->GetComponent<engine::Light>(), nullptr);
    EXPECT_TRUE(cockpitLight->gameObject()->ActiveInHierarchy());
    EXPECT_LT(glm::distance(cockpitLight->GetPosition(), CameraPosition()), 0.5f);

    menu->ChangeCamera();
    EXPECT_EQ(menu->currentCameraMode, "Hood");
    // No frame has run since the button press, so the light has to go out within the call itself.
    EXPECT_FALSE(cockpitLight->gameObject()->ActiveInHierarchy()) << "the cabin light goes with the inside view";
    Frames(1);
    EXPECT_NEAR(glm::distance(CameraPosition(), keeper->hoodCameraTransform->GetPosition()), 0.0f, 1e-3f);
    EXPECT_FALSE(menu->speedometerParent->ActiveSelf());
    EXPECT_FALSE(keeper->insideCameraTransform->gameObject()->ActiveSelf());

    menu->ChangeCamera();
    EXPECT_EQ(menu->currentCameraMode, "TPS");
    EXPECT_EQ(Rig()->cameraMode, vehicle::CameraMode::TPS);
    Frames(2);
    EXPECT_GT(glm::distance(CameraPosition(), CarPosition()), 2.0f) << "behind the car again";
    EXPECT_TRUE(keeper->wheelTransforms->ActiveSelf());

    // Third person from elsewhere (a resume) keeps the cycle where it was.
    menu->ChangeCamera();
    // Going back to third person does not rewind the cycle: after Inside the next press gives
    // Hood, not Inside again.
    menu->UseTPSCamera();
    menu->ChangeCamera();
    EXPECT_EQ(menu->currentCameraMode, "Hood");
}

TEST_F(CameraTest, ResettingRightsTheCarUnlessItFliesCleanly) {
    MenuController* menu = Menu();
    // A clean flight: nothing happens.
    Teleport(CarPosition() + Vec3(0.0f, 20.0f, 0.0f));
    Frames(2);
    ASSERT_FALSE(Contact()->grounded);
    const Vec3 flying = CarPosition();
    menu->ResetCar();
    EXPECT_FALSE(menu->resetingCar);
    // Exact equality works because no frame runs between reading the position and the refused
    // reset.
    EXPECT_EQ(CarPosition(), flying);
    ASSERT_TRUE(SettleOnGround(4.0f));

    // On its roof on the ground: upright, heading kept, 3 m up.
    engine::Transform& t = TheManager::carObject->transform();
    t.SetRotation(engine::QuatOps::Euler(0.0f, 70.0f, 170.0f));
    Body()->SetAngularVelocity(Vec3(1.0f, 2.0f, 0.0f));
    // The flag is raised by hand so that the reset can be seen to clear it.
    Contact()->touched = true;
    const Vec3 before = CarPosition();
    menu->ResetCar();
    EXPECT_TRUE(menu->resetingCar);
    EXPECT_FALSE(Contact()->touched);
    EXPECT_NEAR(t.Up().y, 1.0f, 1e-4f);
    EXPECT_NEAR(CarPosition().y, before.y + 3.0f, 1e-4f);
    EXPECT_EQ(glm::length(Body()->GetAngularVelocity()), 0.0f);
}

TEST_F(CameraTest, CinematicViewpointsAlwaysChangeAndTheLastChildIsNone) {
    SceneObject* viewpoints = SceneObject::Create("Viewpoints");
    for (const char* name : {"A", "B", "NotAViewpoint"}) {
        SceneObject::Create(name)->transform().SetParent(&viewpoints->transform());
    }
    TheManager::cinematicCameraPositionsParent = viewpoints;
    MenuController* menu = Menu();
    menu->UseCinematicCamera();
    EXPECT_TRUE(menu->usingCinematicCamera);
    EXPECT_EQ(menu->currentCameraMode, "Cinematic");
    int index = menu->previousCinematicRandom;
    // The index is used for GetChild below, so a bad one ends the test here. Of three children, 0
    // and 1 are allowed.
    ASSERT_TRUE(index == 0 || index == 1);
    EXPECT_EQ(Rig()->transform()->Parent(), viewpoints->transform().GetChild(index));
    for (int change = 0; change < 3; ++change) {
        // The wait must hold exactly one change: with two viewpoints a second change would bring
        // the old index back.
        Seconds(10.1f);  // every 9 s, with a second of fade
        EXPECT_EQ(menu->previousCinematicRandom, 1 - index) << "with two viewpoints it alternates";
        index = menu->previousCinematicRandom;
        EXPECT_EQ(Rig()->transform()->Parent(), viewpoints->transform().GetChild(index));
    }
}
