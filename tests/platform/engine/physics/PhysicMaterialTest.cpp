/*
 * Checks how two physics materials in contact share one friction and one bounciness, first by
 * calling the combining function directly and then by watching simulated bodies. Each table row
 * pairs the combine modes or values of two materials with the result that their combination must
 * give. The simulated cases rebuild the world for each row, give the ground one material and the
 * moving body another, and compare distance or height with the value from mechanics. Materials are
 * assigned before the first step of a case, so no frame runs with the default ones.
 */
#include <memory>

#include "platform/engine/Log.h"
#include "tests/platform/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

using PhysicMaterialTest = PhysicsTest;

// Static and dynamic friction get the same value, and one mode serves friction and bounce alike,
// so a test has a single number and a single mode to reason about.
std::shared_ptr<PhysicMaterial> Material(float friction, float bounce, PhysicMaterialCombine mode) {
    auto m = std::make_shared<PhysicMaterial>();
    m->dynamicFriction = m->staticFriction = friction;
    m->bounciness = bounce;
    m->frictionCombine = m->bounceCombine = mode;
    return m;
}

// The first four rows use equal modes: 0.2 and 0.6 average to 0.4 and multiply to 0.12. The last
// four mix modes and fix the priority: Average yields to Minimum, Minimum to Multiply, Multiply to
// Maximum. Average with Minimum therefore gives 0.2, not 0.4.
TEST(PhysicMaterialCombineTest, ModesAndTheirPriority) {
    using C = PhysicMaterialCombine;
    struct Case {
        C a, b;
        float expected;  // for values 0.2 and 0.6
    } cases[] = {
        {C::Average, C::Average, 0.4f},  {C::Minimum, C::Minimum, 0.2f}, {C::Multiply, C::Multiply, 0.12f},
        {C::Maximum, C::Maximum, 0.6f},  {C::Average, C::Minimum, 0.2f}, {C::Minimum, C::Multiply, 0.12f},
        {C::Multiply, C::Maximum, 0.6f}, {C::Maximum, C::Average, 0.6f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, 0.6f, c.a, c.b), c.expected)
            << static_cast<int>(c.a) << "/" << static_cast<int>(c.b);
    }
}

TEST(PhysicMaterialCombineTest, ReadsAssetDataAndRejectsWrongKinds) {
    PhysicMaterial m;
    EXPECT_TRUE(
        m.FromJson(Json{{"dynamicFriction", 0.1}, {"bounciness", 0.9}, {"bounceCombine", "Maximum"}}, "ice"));
    EXPECT_FLOAT_EQ(m.dynamicFriction, 0.1f);
    EXPECT_FLOAT_EQ(m.staticFriction, 0.6f) << "absent fields keep their defaults";
    EXPECT_EQ(m.bounceCombine, PhysicMaterialCombine::Maximum);
    LogCapture log;
    // Text where a number belongs makes the whole read fail, and the error names the field.
    EXPECT_FALSE(m.FromJson(Json{{"bounciness", "lots"}}, "bad"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bounciness"));
}

// A crate sliding at 5 m/s stops after v^2 / (2 mu g): the contact's friction is the combined one.
TEST_F(PhysicMaterialTest, SlidingDistanceFollowsTheCombinedFriction) {
    using C = PhysicMaterialCombine;
    struct Case {
        C groundMode, crateMode;
        float mu;
    } cases[] = {
        {C::Average, C::Average, 0.4f},
        {C::Minimum, C::Average, 0.2f},
        {C::Multiply, C::Average, 0.12f},
        {C::Average, C::Maximum, 0.6f},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so each row clears the previous row's objects
        // itself.
        Fresh();
        SceneObject* ground = Ground();
        ground->GetComponent<BoxCollider>()->sharedMaterial = Material(0.2f, 0.0f, c.groundMode);
        // The crate's underside starts exactly on the slab's top. From x -15 the longest slide,
        // about 10.6 m at mu 0.12, still ends on the slab, which reaches x 20.
        SceneObject* crate = Box("Crate", Vec3(-15.0f, 0.5f, 0.0f), Vec3(1.0f));
        crate->GetComponent<BoxCollider>()->sharedMaterial = Material(0.6f, 0.0f, c.crateMode);
        Rigidbody* body = crate->AddComponent<Rigidbody>();
        body->mass = 5.0f;
        Steps(25);  // settle
        body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
        // The slowest stop takes v / (mu g) = 5 / (0.12 * 9.81), about 4.2 s, so every crate is at
        // rest by then.
        Seconds(6.0f);
        const float travelled = crate->transform().GetPosition().x + 15.0f;
        const float expected = 25.0f / (2.0f * c.mu * 9.81f);
        EXPECT_NEAR(travelled, expected, expected * 0.12f) << "mu " << c.mu;
        EXPECT_LT(glm::length(body->GetVelocity()), 0.05f);
    }
}

TEST_F(PhysicMaterialTest, BouncinessCombines) {
    using C = PhysicMaterialCombine;
    struct Case {
        float groundBounce, ballBounce;
        C mode;
        float minHeight, maxHeight;  // of the first rebound, dropped from 2 m above the ground
    } cases[] = {
        {1.0f, 1.0f, C::Average, 1.6f, 2.2f},
        {0.0f, 1.0f, C::Average, 0.3f, 0.7f},
        {0.0f, 1.0f, C::Minimum, 0.0f, 0.05f},
        {0.0f, 1.0f, C::Maximum, 1.6f, 2.2f},
    };
    for (const Case& c : cases) {
        Fresh();
        // The ground stays on Average, the mode of lowest priority, so the ball's mode decides.
        Ground()->GetComponent<BoxCollider>()->sharedMaterial = Material(0.5f, c.groundBounce, C::Average);
        Rigidbody* ball = Ball(Vec3(0.0f, 2.5f, 0.0f));
        ball->gameObject()->GetComponent<SphereCollider>()->sharedMaterial =
            Material(0.5f, c.ballBounce, c.mode);
        // A bounce returns e^2 of the drop height: from 2 m, a combined 1.0 gives about 2 m and
        // 0.5 gives 0.5 m. With no bounce the velocity may never turn upwards, and rebound then
        // keeps its 0, which that row accepts.
        float lowest = 10.0f, rebound = 0.0f;
        bool falling = true;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            // Height of the ball's underside: its centre less the 0.5 m radius.
            const float y = ball->transform()->GetPosition().y - 0.5f;
            if (falling) {
                lowest = std::min(lowest, y);
                if (ball->GetVelocity().y > 0.0f && y < 0.2f) falling = false;
            } else {
                rebound = std::max(rebound, y);
            }
        }
        EXPECT_LT(lowest, 0.05f);
        EXPECT_GE(rebound, c.minHeight)
            << c.groundBounce << " " << c.ballBounce << " " << static_cast<int>(c.mode);
        EXPECT_LE(rebound, c.maxHeight)
            << c.groundBounce << " " << c.ballBounce << " " << static_cast<int>(c.mode);
    }
}

}  // namespace
}  // namespace engine::testing
