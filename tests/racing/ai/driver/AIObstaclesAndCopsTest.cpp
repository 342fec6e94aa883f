// Obstacles and cop cars on the test track: steering round a parked obstacle, braking for a moving one
// that blocks the road, the obstacle list, and a cop that patrols, then catches and rams its target.
#include <cmath>

#include "tests/racing/ai/driver/AIDriverFixture.h"

using engine::Vec3;
using W = ZUVOWPManager;

namespace {

using AIObstacleTest = aifixture::AIDriverTest;

// The position of b in a's frame.
Vec3 Local(const engine::SceneObject* a, const engine::SceneObject* b) {
    // The result is in a's own axes: z is how far b lies ahead (negative once it is behind) and x
    // how far to the side. The tests below read distances and clearances from these two numbers.
    return a->transform().InverseTransformPoint(b->transform().GetPosition());
}

// Each step the cone is looked at in the car's frame, so the sign and size of r.z tell whether the
// car is approaching, beside it or past it. The run ends early once the cone is 10 m behind.
TEST_F(AIObstacleTest, SteersAroundAParkedObstacleOnTheRacingLine) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    engine::SceneObject* cone = AddObstacle(12, 0.0f, Vec3(1.2f, 1.0f, 1.2f));
    ASSERT_NE(cone, nullptr);
    const Vec3 where = cone->transform().GetPosition();
    Start();
    // Both minima start far above any real reading, so the first sample replaces them.
    float besideAt = 1e9f, slowest = 1e9f;
    bool sawIt = false;
    for (int step = 0; step < 50 * 10; ++step) {
        Steps(1);
        // Latched, because the index is -1 whenever no obstacle is nearest; one step with another
        // value is enough.
        sawIt = sawIt || car.ai->nearestObstacleIndex != -1;
        const Vec3 r = Local(car.object, cone);
        // Sideways distance only means clearance while the two are level, so samples count within
        // 1 m fore and aft.
        if (std::fabs(r.z) < 1.0f) besideAt = std::min(besideAt, std::fabs(r.x));
        // The speed is sampled only from 20 m before the cone to 5 m after it. Otherwise the
        // standing start would count as the slowest moment.
        if (r.z > -5.0f && r.z < 20.0f) slowest = std::min(slowest, car.hub->GetCarSpeed());
        if (r.z < -10.0f) break;
    }
    EXPECT_TRUE(sawIt) << "the sensor put the obstacle on the list";
    // 0.6 m is half of the 1.2 m cone, so the sum is the centre distance at which the two sides
    // would just touch.
    EXPECT_GT(besideAt, car.ai->halfCarWidth + 0.6f) << "passes beside it with room";
    EXPECT_LT(glm::length(cone->transform().GetPosition() - where), 0.01f) << "never touched it";
    EXPECT_GT(slowest, 5.0f) << "and does not stop for it";
}

// The car wants 14 m/s and the block does 6, so the gap can close at 8 m/s: without braking, 20 m
// would be gone in 2.5 s.
TEST_F(AIObstacleTest, BrakesForAMovingObstacleThatBlocksTheRoad) {
    LoadTrack();
    // On the straight before the line: a block across the road, 20 m ahead, moving on at 6 m/s.
    aifixture::Racer car = AddRacer("Racer", 107);
    // At 11 m across, the block leaves steering no way out, so the car has to brake. The last
    // argument asks for a moving obstacle, whose Rigidbody is driven below.
    engine::SceneObject* block = AddObstacle(112, 0.0f, Vec3(11.0f, 1.5f, 2.0f), true);
    ASSERT_NE(block, nullptr);
    block->transform().SetPosition(block->transform().GetPosition() + Vec3(0.0f, 0.2f, 0.0f));
    auto* body = block->GetComponent<engine::Rigidbody>();
    Start();
    float closest = 1e9f, maxBrake = 0.0f;
    for (int step = 0; step < 50 * 10; ++step) {
        // Set again before every step, so friction or a nudge from the car cannot change the 6 m/s
        // the checks rely on.
        body->SetVelocity(block->transform().Forward() * 6.0f);
        car.ai->speedOverride = 14.0f;  // m/s: cruising, faster than the obstacle
        Steps(1);
        // From centre distance to bumper gap: less half the car's depth, less half the block's 2 m
        // depth. With the block 10 m ahead and a half depth of 2 m, the gap is 7 m.
        const float gap = Local(car.object, block).z - car.ai->halfCarDepth - 1.0f;
        closest = std::min(closest, gap);
        // The first 51 steps are left out, so braking while the car is being started cannot pass
        // for a reaction to the block.
        if (step > 50) maxBrake = std::max(maxBrake, car.ai->brake);
    }
    EXPECT_GT(closest, 0.3f) << "keeps clear of it";
    EXPECT_GT(maxBrake, 0.05f) << "by braking";
    EXPECT_NEAR(car.hub->GetCarSpeed(), 6.0f, 2.0f) << "and follows at its speed";
    EXPECT_NEAR(block->GetComponent<ZUVOObstacle>()->Speed().z, 6.0f, 0.1f);
}

TEST_F(AIObstacleTest, ObstacleListHoldsEachOnceAndDropsDestroyedOnes) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    engine::SceneObject* a = AddObstacle(3, 0.0f, Vec3(1.0f));
    engine::SceneObject* b = AddObstacle(4, 3.0f, Vec3(1.0f));
    Steps(2);
    // The sensor may already have listed these two during the steps, so the list is emptied and
    // then filled by hand, with a given twice.
    car.ai->obstacleVars.clear();
    car.ai->AddObstacle(a->GetComponent<ZUVOObstacle>());
    car.ai->AddObstacle(a->GetComponent<ZUVOObstacle>());
    car.ai->AddObstacle(b->GetComponent<ZUVOObstacle>());
    EXPECT_EQ(car.ai->obstacleVars.size(), 2u);
    engine::SceneObject::Destroy(a);
    Steps(1);
    // The step lets the destruction take effect; after this call the list holds b alone.
    car.ai->GetObstacleAvoidance();
    ASSERT_EQ(car.ai->obstacleVars.size(), 1u);
    EXPECT_EQ(car.ai->obstacleVars.front().Get(), b->GetComponent<ZUVOObstacle>());
    // obstaclesInRange shares its indices with obstacleVars, so it has to shrink along with it.
    EXPECT_EQ(car.ai->obstaclesInRange.size(), 1u);
}

// What the car's sensor volume (reaching about 30 m ahead) lets onto the list: tagged colliders that
// carry an obstacle on their own object or on their root, while they overlap it.
TEST_F(AIObstacleTest, SensorListsTaggedObstaclesInItsVolumeAndDropsThoseThatLeave) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    const engine::Transform& t = car.object->transform();
    // Puts a 1 m box the given distance ahead of the car. Each object below that must stay off the
    // list fails just one condition: component, tag or distance.
    const auto place = [&](const char* name, float ahead, const char* tag, bool obstacle) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->tag = tag;
        o->transform().SetPosition(t.GetPosition() + t.Forward() * ahead + Vec3(0.0f, 0.5f, 0.0f));
        o->AddComponent<engine::BoxCollider>()->size = Vec3(1.0f);
        if (obstacle) o->AddComponent<ZUVOObstacle>();
        return o;
    };
    engine::SceneObject* cone = place("Cone", 10.0f, "obstacle", true);
    place("TaggedOnly", 12.0f, "obstacle", false);  // no obstacle on it: ignored
    place("Untagged", 14.0f, "Untagged", true);     // an obstacle, but not tagged: ignored
    place("Far", 80.0f, "obstacle", true);          // out of the volume
    // A flag whose obstacle sits on its root and whose collider is a child.
    engine::SceneObject* flag = engine::SceneObject::Create("Flag");
    flag->transform().SetPosition(t.GetPosition() + t.Forward() * 16.0f);
    flag->AddComponent<ZUVOObstacle>();
    engine::SceneObject* pole = engine::SceneObject::Create("Pole");
    pole->tag = "flag";
    // Passing false keeps the pole's local position, so it moves to the flag 16 m ahead instead of
    // staying where it was created.
    pole->transform().SetParent(&flag->transform(), false);
    pole->AddComponent<engine::BoxCollider>()->size = Vec3(0.5f, 3.0f, 0.5f);
    Steps(2);
    ASSERT_EQ(car.ai->obstacleVars.size(), 2u);
    EXPECT_EQ(car.ai->obstacleVars[0].Get(), cone->GetComponent<ZUVOObstacle>());
    EXPECT_EQ(car.ai->obstacleVars[1].Get(), flag->GetComponent<ZUVOObstacle>());
    // 40 m behind the car is outside the volume. Here one step alone must shorten the list,
    // without a call to GetObstacleAvoidance.
    cone->transform().SetPosition(t.GetPosition() - t.Forward() * 40.0f);
    Steps(1);
    ASSERT_EQ(car.ai->obstacleVars.size(), 1u) << "the cone left the volume";
    EXPECT_EQ(car.ai->obstacleVars[0].Get(), flag->GetComponent<ZUVOObstacle>());
    engine::SceneObject::Destroy(flag);
    Steps(2);
    car.ai->GetObstacleAvoidance();
    EXPECT_TRUE(car.ai->obstacleVars.empty());
    // Four objects were given an obstacle component (Cone, Untagged, Far and Flag), and destroying
    // the flag leaves three.
    EXPECT_EQ(ZUVOObstacle::Awakened().size(), 3u) << "a destroyed obstacle is no longer looked for";
}

// The pair stands 1.3 m apart between centres, while the third cone is 4.85 m from the left one.
TEST_F(AIObstacleTest, TwoConesCloseTogetherFormOneGroup) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    engine::SceneObject* left = AddObstacle(3, -0.65f, Vec3(0.3f));
    engine::SceneObject* right = AddObstacle(3, 0.65f, Vec3(0.3f));
    engine::SceneObject* far = AddObstacle(3, -5.5f, Vec3(0.3f));
    Steps(2);
    car.ai->obstacleVars.clear();
    // The order of adding fixes the indices used below: left 0, right 1, far 2.
    for (auto* o : {left, right, far}) car.ai->AddObstacle(o->GetComponent<ZUVOObstacle>());
    car.ai->GetObstacleAvoidance();
    const int n = car.ai->nearestObstacleIndex;
    // Both cones of the pair are equally far from the line, so either may come out nearest; 1 - n
    // is then its partner.
    ASSERT_TRUE(n == 0 || n == 1);
    const ZUVOobstaclesInRange& nearest = car.ai->obstaclesInRange[static_cast<size_t>(n)];
    const int other = 1 - n;
    EXPECT_TRUE(nearest.obstacleToLeftIndex == other || nearest.obstacleToRightIndex == other);
    EXPECT_NE(nearest.obstacleToLeftIndex, 2) << "a cone 5 m away is not part of the group";
    EXPECT_NE(nearest.obstacleToRightIndex, 2);
}

using CopTest = aifixture::AIDriverTest;

TEST_F(CopTest, PatrollingCopKeepsToItsPatrolSpeed) {
    LoadTrack();
    aifixture::Racer cop = AddRacer("Cop", 0);
    cop.ai->copMode = true;
    cop.ai->copPatrolSpeed = 12.0f;
    Start();
    float fastest = 0.0f;
    for (int step = 0; step < 50 * 12; ++step) {
        Steps(1);
        fastest = std::max(fastest, cop.hub->GetCarSpeed());
    }
    EXPECT_GT(fastest, 8.0f) << "it drives";
    EXPECT_LT(fastest, 12.5f) << "but no faster than it patrols";
    EXPECT_TRUE(cop.ai->copPatrolMode);
    EXPECT_FALSE(cop.hub->activatePoliceSiren);
}

TEST_F(CopTest, CopCatchesAndRamsItsTarget) {
    LoadTrack();
    W::Instance()->copModeActive = true;
    aifixture::Racer target = AddRacer("Target", 5);
    aifixture::Racer cop = AddRacer("Cop", 0);
    cop.ai->copMode = true;
    Start();
    float closest = 1e9f;
    bool chased = false;
    // Stops at the first contact or after 1000 steps, so the siren and patrol checks below see the
    // cop as it was when it reached the target.
    for (int step = 0; step < 50 * 20 && closest > 4.9f; ++step) {
        target.ai->speedOverride = 9.0f;  // m/s: a slow car ahead
        Steps(1);
        chased = chased || cop.ai->copCurrentTarget.Get() == target.ai;
        // Measured between centres, so at contact it is about two half car lengths and not zero.
        closest = std::min(closest, glm::length(Local(cop.object, target.object)));
    }
    EXPECT_TRUE(chased) << "the cop takes the car ahead as its target";
    EXPECT_TRUE(cop.hub->activatePoliceSiren);
    EXPECT_FALSE(cop.ai->copPatrolMode);
    EXPECT_LT(closest, 4.9f) << "and drives into it";
}

// The race is not started; the bookkeeping is called by hand on two cars placed ten points apart.
TEST_F(CopTest, CopFollowsItsTargetOntoASubTrackOnce) {
    LoadTrack();
    aifixture::Racer target = AddRacer("Target", 40);
    aifixture::Racer cop = AddRacer("Cop", 30);
    Steps(2);
    cop.ai->copMode = true;
    ZUVOManager* race = ZUVOManager::Instance();
    // Track 0 is the main line, so the single sub-track here is number 1.
    ASSERT_EQ(race->mainManager.size(), 1u);
    target.nav->currentTrack = 1;
    cop.nav->currentWaypoint = 30;  // before the branch at 51
    cop.ai->copCurrentTarget = engine::Ref<ZUVOCarControllerAI>(target.ai);
    // Repeated calls must not append the same track again; ten of them still leave one entry.
    for (int i = 0; i < 10; ++i) cop.ai->CopTargetBookkeeping();
    ASSERT_EQ(cop.nav->nextTrackPath.size(), 1u) << "the path gets the target's track once";
    EXPECT_EQ(cop.nav->nextTrackPath.back(), 1);
    EXPECT_GT(cop.ai->copTargetDist, 0.0f);
    // Neither car has been moved. Only the front distance shrinks to 1 m, and that is enough for
    // the next call to count the target as out of reach.
    cop.ai->frontCollDist = 1.0f;
    cop.ai->CopTargetBookkeeping();
    EXPECT_EQ(cop.ai->copCurrentTarget.Get(), nullptr) << "too far away: the target is lost";
}

}  // namespace
