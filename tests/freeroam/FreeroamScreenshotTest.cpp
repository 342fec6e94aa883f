// Free roam rendered offscreen on GL: the traffic on the road ahead, and the full map.
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficSpawner.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::Vec3;

namespace {

struct Rgb {
    int r, g, b;
};

// Pixel (x, y) counted from the top-left, as one looks at the picture.
Rgb At(const engine::Image& img, int x, int yDown) {
    const int y = img.height - 1 - yDown;
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// How many pixels of a box around (x, y) pass a test.
template <class F>
int Count(const engine::Image& img, int x0, int y0, int x1, int y1, F test) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) n += test(At(img, x, y));
    }
    return n;
}

}  // namespace

TEST_F(FreeroamTest, OffscreenPicturesShowTrafficAheadAndTheMapOfTheWorld) {
    engine::RenderOptions options;
    options.mode = engine::RenderMode::Offscreen;
    engine::RenderSystem& render = engine::RenderSystem::Start(options);
    if (!render.DrawsPixels()) {
        engine::RenderSystem::Stop();
        GTEST_SKIP() << "no GL ES 3 context here";
    }
    Load();
    ASSERT_TRUE(SettleOnGround());
    traffic::TrafficSpawner* spawner = traffic::TrafficSpawner::Instance();
    ASSERT_NE(spawner, nullptr);

    // The player on the east-west road's eastbound lane, looking east; a red car pulls away 14 m ahead.
    spawner->ClearTraffic();
    traffic::TrafficLane* lane = nullptr;
    for (traffic::TrafficLane* l : engine::SceneObject::FindObjectsOfType<traffic::TrafficLane>()) {
        if (l->gameObject()->GetName() == "LaneEW0") lane = l;
    }
    ASSERT_NE(lane, nullptr);
    Teleport(Vec3(40.0f, 0.3f, -3.0f));
    TheManager::carObject->transform().SetRotation(engine::QuatOps::Euler(0.0f, 90.0f, 0.0f));
    Frames(30);
    spawner->maxCars = 0;
    const auto prefab = engine::AssetStore::LoadPrefab("Traffic/Car0");
    engine::SceneObject* red = engine::Instantiate(*prefab, &spawner->trafficCarsParent->transform());
    red->GetComponent<traffic::TrafficCar>()->PlaceOnLane(lane, lane->Project(CarPosition()) + 14.0f);
    Frames(20);
    engine::Image road;
    ASSERT_TRUE(render.CaptureScreen(road));
    render.Screenshot("freeroam_traffic.png");  // in the build folder, for a look
    // Red paint in the middle of the picture, above the car's own bonnet.
    const int redPixels =
        Count(road, 560, 200, 720, 420, [](Rgb p) { return p.r > 120 && p.r > 2 * p.g && p.r > 2 * p.b; });
    EXPECT_GT(redPixels, 150) << "the traffic car ahead is drawn";

    // The full map: the player's cursor in the middle over the road picture of the world.
    Teleport(Vec3(0.0f, 0.3f, -20.0f));
    TheManager::carObject->transform().SetRotation(engine::QuatOps::Identity());
    Frames(5);
    Menu()->OpenMap();
    Frames(40);
    engine::Image map;
    ASSERT_TRUE(render.CaptureScreen(map));
    render.Screenshot("freeroam_map.png");
    engine::RenderSystem::Stop();
    // The map's middle is 35 px under the screen's (its scroll view sits there); scale 2.4 px per metre.
    const int cx = 640, cy = 360 + 35;
    const Rgb cursor = At(map, cx, cy);
    EXPECT_GT(cursor.r, 200);
    EXPECT_GT(cursor.g, 180);
    EXPECT_LT(cursor.b, 120) << "the yellow player cursor";
    const Rgb roadNorth = At(map, cx, cy - 60);  // 25 m up the centre road
    EXPECT_NEAR(roadNorth.r, roadNorth.g, 12);
    EXPECT_NEAR(roadNorth.g, roadNorth.b, 12);
    EXPECT_LT(roadNorth.r, 120) << "asphalt grey";
    const Rgb grass = At(map, cx + 60, cy - 120);  // 25 m east, 50 m north: a park
    EXPECT_GT(grass.g, grass.r + 15);
    EXPECT_GT(grass.g, grass.b + 15);
    // The east-west road 20 m north of the player crosses the whole picture.
    const int asphalt = Count(map, 200, cy - 48, 1080, cy - 48, [](Rgb p) {
        return std::abs(p.r - p.g) < 14 && std::abs(p.g - p.b) < 14 && p.r < 130;
    });
    EXPECT_GT(asphalt, 800);
}
