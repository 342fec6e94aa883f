/*
 * Runs the loaded scene's traffic for some seconds and checks how many cars are out, how near the
 * player they stay, and how they treat the player's car. A small fixture on top of FreeroamTest
 * adds access to the spawner and a snapshot of the cars now active. Career keys are stored before
 * Load, and time must run after it before the cars are judged.
 */
#include <cmath>

#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficSpawner.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::SceneObject;
using engine::Vec3;
using traffic::TrafficCar;
using traffic::TrafficSpawner;

namespace {

class FreeroamTrafficTest : public FreeroamTest {
protected:
    static TrafficSpawner* Spawner() { return TrafficSpawner::Instance(); }
    // Distance on the ground plane only, so a difference in height between two cars does not
    // count.
    static float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // Skips empty entries and inactive cars. The result is a snapshot, so the density test takes a
    // new one after each wait.
    static std::vector<TrafficCar*> OnTheRoad() {
        std::vector<TrafficCar*> out;
        for (const auto& car : Spawner()->Cars()) {
            if (car && car->gameObject()->ActiveSelf()) out.push_back(car.Get());
        }
        return out;
    }
};

}  // namespace

TEST_F(FreeroamTrafficTest, TrafficDrivesItsLanesAroundThePlayerAtTheDensityChosen) {
    Load();
    ASSERT_NE(Spawner(), nullptr);
    EXPECT_EQ(Spawner()->transform()->Parent(), &TheManager::carObject->transform())
        << "traffic rides with the car";
    Seconds(3.0f);
    EXPECT_EQ(Spawner()->ActiveCars(), Spawner()->maxCars);
    for (TrafficCar* car : OnTheRoad()) {
        // The bound is 250 m plus a tenth, 275 m. For the short setting below it is 130 m plus a
        // tenth, 143 m, with 5 m of slack.
        EXPECT_LE(Flat(car->transform()->GetPosition(), CarPosition()), 250.0f * 1.1f);
        float sideways = 0.0f;
        car->lane->Project(car->transform()->GetPosition(), &sideways);
        EXPECT_LT(std::fabs(sideways), 1.5f) << car->gameObject()->GetName() << " keeps its lane";
        EXPECT_FALSE(car->crashed);
    }
    // The pause menu's traffic density: close and dense, or far and light.
    Menu()->ShortTrafficOffset();
    EXPECT_EQ(Spawner()->spawnOffset, 130.0f);
    Seconds(4.0f);
    for (TrafficCar* car : OnTheRoad())
        EXPECT_LE(Flat(car->transform()->GetPosition(), CarPosition()), 143.0f + 5.0f);
    Menu()->LongTrafficOffset();
    EXPECT_EQ(Spawner()->spawnOffset, 250.0f);
}

TEST_F(FreeroamTrafficTest, ATestCarCareerHasNoTraffic) {
    // Replaces the status 2 that SetUp stored, and must come before Load.
    SetCareerInt(Keys::kCareerStatus, 1);
    Load();
    Seconds(2.0f);
    ASSERT_NE(Spawner(), nullptr);
    EXPECT_FALSE(Spawner()->TrafficActive());
    EXPECT_EQ(Spawner()->ActiveCars(), 0);
}

TEST_F(FreeroamTrafficTest, TrafficStopsForThePlayerInItsLaneAndCrashesWhenRammed) {
    Load();
    Seconds(1.0f);
    std::vector<TrafficCar*> cars = OnTheRoad();
    ASSERT_FALSE(cars.empty());
    // One on a straight stretch of its lane.
    TrafficCar* car = nullptr;
    // Compares the lane's directions at the car and 40 m further on. A dot product above 0.999
    // means they differ by less than about 2.6 degrees. The last car that passes is kept.
    for (TrafficCar* c : cars) {
        Vec3 now, later;
        c->lane->PointAt(c->distance, &now);
        c->lane->PointAt(c->distance + 40.0f, &later);
        if (glm::dot(now, later) > 0.999f) car = c;
    }
    ASSERT_NE(car, nullptr);
    // The player parks across its lane 30 m ahead.
    Vec3 direction;
    const Vec3 ahead = car->lane->PointAt(car->distance + 30.0f, &direction);
    Teleport(ahead + Vec3(0.0f, 0.3f, 0.0f));
    // Swapping x and z and negating one turns the lane's direction by a quarter: (0, 0, 1) becomes
    // (1, 0, 0), so the player stands broadside.
    TheManager::carObject->transform().SetRotation(
        engine::QuatOps::LookRotation(Vec3(direction.z, 0, -direction.x)));
    Seconds(5.0f);
    EXPECT_LT(car->speed, 1.0f) << "it waits behind the player";
    EXPECT_FALSE(car->crashed);
    EXPECT_GT(Flat(car->transform()->GetPosition(), CarPosition()), 3.0f) << "without touching it";

    // The player rams it from the side at 54 km/h.
    const Vec3 side(direction.z, 0.0f, -direction.x);
    const Vec3 at = car->transform()->GetPosition();
    TheManager::carObject->transform().SetPositionAndRotation(at + side * 9.0f + Vec3(0, 0.3f, 0),
                                                              engine::QuatOps::LookRotation(-side));
    // 15 m/s is 54 km/h, which covers the 9 m in about 0.6 s, so the hit falls within the one
    // second that follows.
    Body()->SetVelocity(-side * 15.0f);
    Body()->SetAngularVelocity(Vec3(0.0f));
    Seconds(1.0f);
    EXPECT_TRUE(car->crashed);
    EXPECT_GT(Flat(car->transform()->GetPosition(), at), 0.5f) << "the hit moved it";
    // The player must have lost at least 3 of its 15 m/s.
    EXPECT_LT(glm::length(Body()->GetVelocity()), 12.0f) << "and the player car felt it";
}
