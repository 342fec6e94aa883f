/*
 * Tests traffic in three layers: the lane as a measured path, single cars driven by hand along it,
 * and the spawner that keeps a number of cars around itself. The helpers build lanes, place cars
 * and step the physics, so a test mostly sets distances and speeds. Hand-placed cars get their gap
 * to the car ahead from the spawner's own static functions, which lets following and crossing be
 * tested without a spawner in the scene.
 */
#include <cmath>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficSpawner.h"
#include "tests/platform/engine/physics/PhysicsFixture.h"

using namespace engine;
using traffic::TrafficCar;
using traffic::TrafficLane;
using traffic::TrafficSpawner;

namespace {

class TrafficTest : public engine::testing::PhysicsTest {
public:
    void SetUp() override {
        PhysicsTest::SetUp();
        AssetStore::SetRoot(KESTREL_ASSETS);
        // The box is 1 m thick and centred at -0.5, which puts its top at y = 0, the height of the
        // lane points. It reaches 600 m each way and so carries the turns at z = 503 and z = -503
        // too.
        Box("Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(1200.0f, 1.0f, 1200.0f));
    }
    void TearDown() override {
        PhysicsTest::TearDown();
        AssetStore::ClearCache();
    }

    // The speed is in km/h and the points are in driving order. A lane is open unless loop is set,
    // which decides what happens past its last point.
    static TrafficLane* Lane(std::vector<Vec3> points, bool loop = false, float speed = 50.0f) {
        TrafficLane* lane = SceneObject::Create("Lane")->AddComponent<TrafficLane>();
        lane->points = std::move(points);
        lane->loop = loop;
        lane->speedLimit = speed;
        return lane;
    }
    // A straight road along z through the origin, 1 km long, as one looped lane: up at x = 3, round a
    // 3 m turn, down at x = -3 (as the map's roads are laid out).
    static TrafficLane* Road(float speed = 50.0f) {
        std::vector<Vec3> points = {{3, 0, -500}, {3, 0, 500}};
        // The angles run from 30 to 150 degrees because 0 and 180 are the ends of the straights,
        // which are in the list already; adding them again would make segments of no length. At 90
        // degrees the point is (0, 0, 503).
        for (int a = 30; a < 180; a += 30) {
            const float r = glm::radians(static_cast<float>(a));
            points.push_back(Vec3(3.0f * std::cos(r), 0.0f, 500.0f + 3.0f * std::sin(r)));
        }
        points.push_back(Vec3(-3, 0, 500));
        points.push_back(Vec3(-3, 0, -500));
        // The same turn mirrored at the near end. Its last point is about (2.6, 0, -501.5), and
        // the loop's closing segment joins that to the first point (3, 0, -500).
        for (int a = 30; a < 180; a += 30) {
            const float r = glm::radians(static_cast<float>(a));
            points.push_back(Vec3(-3.0f * std::cos(r), 0.0f, -500.0f - 3.0f * std::sin(r)));
        }
        return Lane(points, true, speed);
    }
    // Lanes, prefabs and the maximum are set before a physics step runs, because the first step
    // already puts the traffic out.
    static TrafficSpawner* Spawner(std::vector<TrafficLane*> lanes, int maxCars) {
        SceneObject* o = SceneObject::Create("Spawner");
        auto* s = o->AddComponent<TrafficSpawner>();
        s->carPrefabs = {AssetStore::LoadPrefab("Traffic/Car0"), AssetStore::LoadPrefab("Traffic/Car2")};
        s->trafficCarsParent = SceneObject::Create("TrafficCars");
        for (TrafficLane* l : lanes) s->lanes.emplace_back(l);
        s->maxCars = maxCars;
        return s;
    }
    // A car placed by hand on a lane, driving.
    static TrafficCar* CarOn(TrafficLane* lane, float at, float speedFactor = 1.0f) {
        // The place is a distance in metres from the lane's first point, not a coordinate: on a
        // lane that starts at z = -500, 520 is z = 20. The factor scales the lane's limit, so 0.5
        // on a 72 km/h lane gives a 36 km/h car.
        SceneObject* o = Instantiate(*AssetStore::LoadPrefab("Traffic/Car0"));
        auto* car = o->GetComponent<TrafficCar>();
        car->speedFactor = speedFactor;
        car->PlaceOnLane(lane, at);
        return car;
    }
    // Drives hand-placed cars by the spawner's rule, each watching its path for the others.
    static void DriveTogether(const std::vector<TrafficCar*>& cars, float seconds) {
        // Adding 0.5 rounds to the nearest step, so a quotient that lands just below a whole
        // number does not lose one. At least one step is driven, even for 0 seconds.
        const int steps = std::max(1, static_cast<int>(seconds / Time::FixedDeltaTime() + 0.5f));
        for (int n = 0; n < steps; ++n) {
            std::vector<TrafficSpawner::Obstacle> obstacles;
            // The obstacles are gathered before a car drives, so the decisions in a step rest on
            // the same moment. Their order must match that of the cars, because GapAhead gets just
            // the index to tell whose path it looks along.
            for (TrafficCar* car : cars) obstacles.push_back(TrafficSpawner::ObstacleOf(*car));
            for (size_t i = 0; i < cars.size(); ++i)
                cars[i]->Drive(Time::FixedDeltaTime(), TrafficSpawner::GapAhead(i, obstacles));
            Steps(1);
        }
    }
    // Height is dropped from the two copies, so how high a car stands on its wheels does not
    // count.
    static float FlatDistance(Vec3 a, Vec3 b) {
        a.y = b.y = 0.0f;
        return glm::length(a - b);
    }
};

TEST_F(TrafficTest, ALaneMeasuresWrapsAndProjects) {
    TrafficLane* loop = Lane({{0, 0, 0}, {0, 0, 100}, {10, 0, 100}}, true);
    // A looped lane counts the edge from its last point back to its first: 100 + 10 + about 100.5
    // m here.
    EXPECT_FLOAT_EQ(loop->Length(), 100.0f + 10.0f + std::sqrt(100.0f * 100.0f + 10.0f * 10.0f));
    TrafficLane* open = Lane({{0, 0, 0}, {0, 0, 100}});
    // At 105 m the loop is 100 m up its first edge and 5 m along the second, which heads in +x. An
    // open lane keeps the direction of its end even for distances outside it.
    struct Case {
        TrafficLane* lane;
        float distance;
        Vec3 point, direction;
    } cases[] = {
        {open, 50.0f, {0, 0, 50}, {0, 0, 1}},
        {open, 150.0f, {0, 0, 100}, {0, 0, 1}},  // clamped at the end of an open lane
        {open, -5.0f, {0, 0, 0}, {0, 0, 1}},
        {loop, 105.0f, {5, 0, 100}, {1, 0, 0}},
        {loop, loop->Length() + 50.0f, {0, 0, 50}, {0, 0, 1}},  // round again
    };
    for (const Case& c : cases) {
        Vec3 direction;
        const Vec3 at = c.lane->PointAt(c.distance, &direction);
        EXPECT_NEAR(glm::length(at - c.point), 0.0f, 1e-3f) << c.distance;
        EXPECT_NEAR(glm::length(direction - c.direction), 0.0f, 1e-4f) << c.distance;
    }
    float sideways = 0.0f;
    // The point lies 5 m up, and that changes neither the distance nor the sideways offset.
    EXPECT_NEAR(open->Project(Vec3(2, 5, 40), &sideways), 40.0f, 1e-4f);
    EXPECT_NEAR(sideways, 2.0f, 1e-4f) << "positive to the right of the driving direction (+x for +z)";
    open->Project(Vec3(-1.5f, 0, 70), &sideways);
    EXPECT_NEAR(sideways, -1.5f, 1e-4f);
}

TEST_F(TrafficTest, TheSpawnerKeepsItsCountWithinItsOffsetAndFollowsTheOffsetItIsGiven) {
    TrafficLane* a = Road();
    TrafficLane* b = Lane({{-500, 0, 120}, {500, 0, 120}, {500, 0, 126}, {-500, 0, 126}}, true, 60.0f);
    TrafficSpawner* spawner = Spawner({a, b}, 16);
    Steps(1);
    EXPECT_EQ(spawner->ActiveCars(), 16) << "the first step puts the whole traffic out";
    // The list can hold cars that are switched off and wait to be used again, so those are passed
    // over.
    const auto within = [&](float reach) {
        for (const auto& car : spawner->Cars()) {
            if (!car->gameObject()->ActiveSelf()) continue;
            const float d =
                FlatDistance(car->transform()->GetPosition(), spawner->transform()->GetPosition());
            if (d > reach) return false;
        }
        return true;
    };
    EXPECT_TRUE(within(spawner->spawnOffset));
    // The spawner has not moved yet, so the distance from the origin is the distance from the
    // spawner.
    for (const auto& car : spawner->Cars()) {
        EXPECT_GE(FlatDistance(car->transform()->GetPosition(), Vec3(0.0f)), spawner->minSpawnDistance);
    }

    // The spawner moves on (it rides on the player car): cars left behind go and come back ahead.
    for (int n = 0; n < 40; ++n) {
        // 10 m every 0.25 s is 144 km/h, well above the lanes' 50 and 60, so the traffic must fall
        // behind. The last position is z = 390.
        spawner->transform()->SetPosition(Vec3(0.0f, 0.0f, static_cast<float>(n) * 10.0f));
        Seconds(0.25f);
        ASSERT_LE(spawner->ActiveCars(), 16);
        // The 10% and 5 m on top leave room for a car that has just passed the offset and is not
        // yet taken back.
        ASSERT_TRUE(within(spawner->spawnOffset * 1.1f + 5.0f)) << "at step " << n;
    }
    Seconds(1.0f);  // the last ones left behind are replaced
    EXPECT_EQ(spawner->ActiveCars(), 16);
    EXPECT_LE(spawner->PooledCars(), 24) << "cars are used again, not made anew";

    // A shorter offset packs the same traffic closer.
    spawner->SetSpawnOffset(130.0f);
    Seconds(6.0f);
    EXPECT_TRUE(within(130.0f * 1.1f + 5.0f));
    // Fewer than 16 are accepted here, since less lane lies within the shorter reach.
    EXPECT_GE(spawner->ActiveCars(), 12);
}

TEST_F(TrafficTest, TrafficSwitchedOffStandsHiddenAndComesBack) {
    TrafficSpawner* spawner = Spawner({Road()}, 6);
    Steps(1);
    ASSERT_EQ(spawner->ActiveCars(), 6);
    // The same car is watched to the end, so the last checks show that it comes back itself and is
    // not replaced by another.
    TrafficCar* car = spawner->Cars().front().Get();
    spawner->SetTrafficActive(false);
    EXPECT_FALSE(spawner->TrafficActive());
    EXPECT_FALSE(car->gameObject()->ActiveInHierarchy());
    const float at = car->distance;
    Seconds(2.0f);
    // Exact equality: a hidden car must not advance by even one step.
    EXPECT_EQ(car->distance, at);
    spawner->SetTrafficActive(true);
    Seconds(1.0f);
    EXPECT_TRUE(car->gameObject()->ActiveInHierarchy());
    EXPECT_GT(car->speed, 20.0f);
}

TEST_F(TrafficTest, CarsKeepTheirLaneAtTheLaneSpeedRoundTheTurn) {
    TrafficLane* road = Road(54.0f);  // 15 m/s
    // 950 is z = 450 on the way up. At 15 m/s the 10 s cover about 150 m: 50 to the end, some 9
    // round the turn and the remaining 90 back down.
    TrafficCar* car = CarOn(road, 950.0f);
    float worstStraight = 0.0f, worstTurn = 0.0f;
    for (int n = 0; n < 500; ++n) {  // 10 s: up the road, round the end and back down the far side
        DriveTogether({car}, Time::FixedDeltaTime());
        float sideways = 0.0f;
        const Vec3 at = car->transform()->GetPosition();
        road->Project(at, &sideways);
        // The reference picks which maximum this step updates. The turn counts from 20 m before
        // the road's end, so steering in and straightening out fall under the looser limit.
        float& worst = std::fabs(at.z) < 480.0f ? worstStraight : worstTurn;
        worst = std::max(worst, std::fabs(sideways));
    }
    EXPECT_LT(worstStraight, 0.3f) << "the car left its lane";
    EXPECT_LT(worstTurn, 3.0f) << "it kept to its side of the 12 m road round the turn";
    EXPECT_NEAR(car->speed, 54.0f, 1.0f);
    EXPECT_LT(car->transform()->GetPosition().x, 0.0f) << "it has come round onto the far side";
    EXPECT_NEAR(glm::dot(car->transform()->Forward(), Vec3(0, 0, -1)), 1.0f, 0.05f) << "facing its way";
    // The x and z rates are the tipping axes; a driving car turns about y alone.
    EXPECT_LT(std::fabs(car->Body()->GetAngularVelocity().x) + std::fabs(car->Body()->GetAngularVelocity().z),
              0.01f);
}

TEST_F(TrafficTest, AFasterCarSlowsBehindASlowerOneAndStopsShortOfACrashedOne) {
    TrafficLane* road = Lane({{0, 0, -500}, {0, 0, 500}}, false, 72.0f);
    // The cars start 40 m apart and would close at 10 m/s, so without slowing the rear one would
    // hit well within the 8 s.
    TrafficCar* front = CarOn(road, 520.0f, 0.5f);  // 36 km/h
    TrafficCar* back = CarOn(road, 480.0f);         // 72 km/h
    DriveTogether({front, back}, 8.0f);
    EXPECT_FALSE(back->crashed);
    EXPECT_FALSE(front->crashed);
    EXPECT_NEAR(back->speed, front->speed, 6.0f) << "it follows at the speed of the car ahead";
    EXPECT_GT(back->obstacleGap, back->stopGap - 0.5f);

    front->Crash();
    // The crashed car stays in the list, so the one behind still sees it as an obstacle.
    DriveTogether({front, back}, 6.0f);
    EXPECT_LT(back->speed, 1.0f);
    // Centre distance less half of each length is the space between the bumpers, which holds
    // because both stand in line on a straight lane.
    const float gap = FlatDistance(front->transform()->GetPosition(), back->transform()->GetPosition()) -
                      (front->length + back->length) * 0.5f;
    EXPECT_GT(gap, 1.0f) << "it stopped without touching the crashed car";
    EXPECT_LT(gap, back->stopGap + 3.0f);
    EXPECT_FALSE(back->crashed);
}

TEST_F(TrafficTest, AHardHitCrashesTheCarAndLeavesItToThePhysics) {
    TrafficLane* road = Lane({{0, 0, -500}, {0, 0, 500}}, false, 36.0f);
    TrafficCar* car = CarOn(road, 500.0f);
    DriveTogether({car}, 1.0f);
    // A 1.5 t block comes across at 12 m/s.
    SceneObject* block =
        Box("Block", car->transform()->GetPosition() + Vec3(-6.0f, 0.9f, 0.0f), Vec3(1.8f, 1.4f, 4.0f));
    Rigidbody* body = block->AddComponent<Rigidbody>();
    body->mass = 1500.0f;
    body->SetVelocity(Vec3(12.0f, 0.0f, 0.0f));
    DriveTogether({car}, 1.0f);
    EXPECT_TRUE(car->crashed);
    // Without constraints the body is free to tip and roll.
    EXPECT_EQ(car->Body()->constraints, RigidbodyConstraints::None);
    EXPECT_GT(car->transform()->GetPosition().x, 0.5f) << "the hit pushed it off its line";
    // A gentle touch does not.
    TrafficCar* other = CarOn(road, 300.0f);
    DriveTogether({other}, 0.5f);
    SceneObject* nudge =
        Box("Nudge", other->transform()->GetPosition() + Vec3(-3.0f, 0.9f, 0.0f), Vec3(1.0f));
    Rigidbody* slow = nudge->AddComponent<Rigidbody>();
    slow->mass = 50.0f;
    // 50 kg at 2 m/s is 100 kg m/s, against 18000 for the block above.
    slow->SetVelocity(Vec3(2.0f, 0.0f, 0.0f));
    DriveTogether({other}, 1.5f);
    EXPECT_FALSE(other->crashed);
}

TEST_F(TrafficTest, CarsOnCrossingLanesNeverLockTheCrossing) {
    TrafficLane* north = Lane({{0, 0, -300}, {0, 0, 300}}, false, 50.0f);
    TrafficLane* east = Lane({{-300, 0, 0}, {300, 0, 0}}, false, 50.0f);
    // Both reach the crossing at the same moment and each sees the other in its path.
    TrafficCar* a = CarOn(north, 285.0f);
    TrafficCar* b = CarOn(east, 285.0f);
    DriveTogether({a, b}, 10.0f);
    // The crossing is at 300 on both lanes, so these distances mean that both cars are well
    // through it.
    EXPECT_GT(a->distance, 330.0f);
    EXPECT_GT(b->distance, 320.0f);
    EXPECT_FALSE(a->crashed);
    EXPECT_FALSE(b->crashed);
}

}  // namespace
