// The race camera on the test track: the preview ended by a key, choosing cars by place, cycling views
// over cars with fewer views, and the trackside zoom.
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Camera.h"
#include "racing/race/camera/ZUVOCameraPosition.h"
#include "tests/racing/race/setup/RaceFixture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// A test builds its cars first and the camera last, so the camera's first frame meets a complete
// field. The camera stays owned by its scene object; the pointer here is for direct calls and
// reads.
class RaceCameraTest : public racefixture::RaceTest {
protected:
    ZUVOCarCamera* camera = nullptr;

    // Cars with the given numbers of views, then the camera (which finds them on its first frame).
    std::vector<ZUVOCarControllerAI*> CarsWithViews(std::vector<int> views) {
        std::vector<ZUVOCarControllerAI*> out;
        for (size_t i = 0; i < views.size(); ++i) {
            navfixture::Car car =
                navfixture::AddCar("Car" + std::to_string(i), Vec3(8.0f * static_cast<float>(i), 0.0f, 0.0f),
                                   Vec3(0.0f, 0.0f, 1.0f));
            for (int v = 0; v < views[i]; ++v) {
                SceneObject* anchor = SceneObject::Create("View" + std::to_string(v));
                anchor->transform().SetParent(&car.object->transform(), false);
                auto* view = anchor->AddComponent<ZUVOCameraPosition>();
                // The distance tells the views apart: view 0 is 5 m away, view 1 is 6 m and view 2
                // is 7 m. A test can therefore check that a view's values were taken over, not
                // just its index.
                view->distance = 5.0f + static_cast<float>(v);
                view->height = 2.0f;
                view->fieldOfView = 50 + v;
            }
            ZUVOManager::Instance()->OpponentsVar.emplace_back(car.ai);
            out.push_back(car.ai);
        }
        // The driver list is set up once all the cars are registered, and before the camera
        // exists.
        ZUVOStatistics::Instance()->InitializeDriverList();
        SceneObject* o = SceneObject::Create("RaceCamera");
        o->AddComponent<engine::Camera>();
        camera = o->AddComponent<ZUVOCarCamera>();
        return out;
    }
};

TEST_F(RaceCameraTest, AKeyEndsThePreviewAndTheNextStepTakesThePlayersCar) {
    // The flag is static, so it can be set before there is a camera, which then starts in the
    // preview.
    ZUVOCarCamera::SetInitialView(true);
    std::vector<ZUVOCarControllerAI*> cars = CarsWithViews({1, 1, 1});
    cars[1]->GetCarInputs()->carPilot = true;
    Frames(30);
    EXPECT_TRUE(ZUVOCarCamera::GetInitialView());
    ASSERT_NE(camera->cameraToFollow, nullptr);
    EXPECT_EQ(camera->GetTarget(), &camera->cameraToFollow->transform()) << "the preview follows its dummy";
    EXPECT_EQ(ZUVOStatistics::GetCurrentCar(), nullptr);
    // (no input back end runs in these tests: the frame's key state is made here)
    engine::Input::KeyEvent(engine::KeyCode::Space, true);
    // BeginFrame turns the key event into the state of a frame. The release below needs its own
    // call, or Space would stay down.
    engine::Input::BeginFrame(1.0f / 60.0f);
    Frames(2);
    engine::Input::KeyEvent(engine::KeyCode::Space, false);
    engine::Input::BeginFrame(1.0f / 60.0f);
    Frames(1);
    EXPECT_FALSE(ZUVOCarCamera::GetInitialView());
    // The pilot's car is the second of three, so a camera that simply took the first car would
    // fail here.
    EXPECT_EQ(ZUVOStatistics::GetCurrentCar(), cars[1]);
    EXPECT_TRUE(camera->justOnce);
}

TEST_F(RaceCameraTest, ViewsCycleOverEmptyCellsAndCarsByPlace) {
    // The widest car has three views. The row of car 1 therefore ends in two empty cells and the
    // row of car 2 in one.
    std::vector<ZUVOCarControllerAI*> cars = CarsWithViews({3, 1, 2});
    Frames(3);
    ASSERT_EQ(camera->cameraViewsTransform.size(), 3u);
    EXPECT_EQ(camera->cameraViewsTransform[1].size(), 3u) << "rows as wide as the car with most views";
    ASSERT_EQ(ZUVOStatistics::GetCurrentCar(), cars[0]);
    EXPECT_EQ(camera->viewIndex, 0) << "the first view";
    camera->changeView();
    EXPECT_EQ(camera->viewIndex, 1);
    camera->changeView();
    EXPECT_EQ(camera->viewIndex, 2);
    camera->changeTarget();  // to the car with one view: its view 2 is empty, so the view moves on
    EXPECT_EQ(ZUVOStatistics::GetCurrentCar(), cars[1]);
    EXPECT_EQ(camera->viewIndex, 0);
    // View 0 was built with distance 5 + 0, so the camera has also taken the view's values.
    EXPECT_FLOAT_EQ(camera->distance, 5.0f);
    camera->changeView();
    EXPECT_EQ(camera->viewIndex, 0) << "a car with one view keeps it";
    // Places: 1 car0, 2 car1, 3 car2.
    for (size_t i = 0; i < 3; ++i) cars[i]->Position = -100.0f + 10.0f * static_cast<float>(i);
    // The current car and the camera's index are set as a pair, so both name the last car before
    // the camera moves on by place.
    ZUVOStatistics::SetCurrentCar(cars[2]);
    camera->targetIndex = 2;
    // No frame runs between these calls, so the standings are refreshed by hand before each choice
    // by place.
    ZUVOStatistics::ForceStandingsUpdate();
    camera->changeTargetbyPosition();
    EXPECT_EQ(ZUVOStatistics::GetCurrentCar(), cars[0]) << "behind the last car comes the leader";
    ZUVOStatistics::ForceStandingsUpdate();
    camera->changeTargetbyPositionBackwards();
    EXPECT_EQ(ZUVOStatistics::GetCurrentCar(), cars[2]) << "ahead of the leader is the last car";
}

TEST_F(RaceCameraTest, TracksideCameraZoomsOntoTheCar) {
    SceneObject* points = SceneObject::Create("RoadCamera_Pos");
    for (int i = 0; i < 2; ++i) {
        SceneObject* p = SceneObject::Create("P" + std::to_string(i));
        p->transform().SetParent(&points->transform(), false);
        // The points stand at z = 0 and z = 100, 2 m up, and are there before the camera is
        // created.
        p->transform().SetPosition(Vec3(0.0f, 2.0f, i == 0 ? 0.0f : 100.0f));
    }
    std::vector<ZUVOCarControllerAI*> cars = CarsWithViews({1});
    Frames(3);
    camera->ActivateRoadCamera();
    Frames(1);
    const engine::Camera* lens = camera->GetComponent<engine::Camera>();
    // The car is at the origin, 2 m below the first point. The tolerance of 1 degree leaves room
    // for that small distance.
    EXPECT_NEAR(lens->fieldOfView, 25.0f, 1.0f) << "at the car";
    // At z = 150 the car is 50 m along the track from the second point and 150 m from the first,
    // so the camera has to change points.
    cars[0]->transform()->SetPosition(Vec3(0.0f, 0.0f, 50.0f + 100.0f));
    Frames(1);
    EXPECT_EQ(camera->currentRoadpoint, 1) << "the nearer point";
    // This is 200 m from the nearer point, well past the 100 m at which the zoom reaches its
    // narrow end of 5 degrees.
    cars[0]->transform()->SetPosition(Vec3(0.0f, 0.0f, 300.0f));
    Frames(1);
    EXPECT_NEAR(lens->fieldOfView, 5.0f, 0.5f) << "100 m and more away";
}

}  // namespace
