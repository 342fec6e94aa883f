/*
 * Checks how bodies move under gravity, forces, torques and constraints, and how they react when a
 * test changes a transform or collider between frames. A typical test builds its bodies, runs a
 * step, applies a change, runs further steps and compares the result with a hand-worked value. The
 * expected numbers rest on a fixed step of 0.02 s. Tests of pure force or spin switch gravity off
 * first, so nothing else alters the velocity.
 */
#include <cmath>

#include "tests/platform/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, BodiesFallAndComeToRestOnTheGround) {
    Ground();
    Rigidbody* ball = Ball(Vec3(0.0f, 5.0f, 0.0f));
    SceneObject* crate = Box("Crate", Vec3(3.0f, 4.0f, 0.0f), Vec3(1.0f));
    crate->transform().SetEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
    Rigidbody* crateBody = crate->AddComponent<Rigidbody>();
    crateBody->mass = 10.0f;

    // Free fall covers about 1.2 m in 0.5 s, which takes the ball from 5 to about 3.8 m.
    Seconds(0.5f);
    EXPECT_LT(ball->transform()->GetPosition().y, 4.0f) << "falls";
    Seconds(3.5f);
    EXPECT_NEAR(ball->transform()->GetPosition().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(ball->GetVelocity()), 0.05f);
    EXPECT_NEAR(crate->transform().GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate->transform().GetEulerAngles().y, 30.0f, 0.5f) << "keeps its heading";
    EXPECT_NEAR(crate->transform().Up().y, 1.0f, 1e-3f) << "lies flat";
}

TEST_F(RigidbodyTest, TimeScaleZeroFreezesTheWorld) {
    Ground();
    Rigidbody* ball = Ball(Vec3(0.0f, 5.0f, 0.0f));
    // The ball is already moving when time stops, so an unchanged position shows that no step ran,
    // not that the ball was at rest.
    Steps(10);
    const Vec3 before = ball->transform()->GetPosition();
    Time::SetTimeScale(0.0f);
    Steps(50);
    EXPECT_EQ(ball->transform()->GetPosition(), before);
    Time::SetTimeScale(1.0f);
    Steps(5);
    EXPECT_LT(ball->transform()->GetPosition().y, before.y);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    // With 10 on 2 kg and a 0.02 s step, Force gives 0.1 m/s and Acceleration 0.2, as it leaves
    // out the mass. Impulse gives 5 and VelocityChange 10, as neither is scaled by the step.
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step of a 2 kg body pushed with 10 along x
    } cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        Fresh();
        // Must follow Fresh, which sets normal gravity again.
        Physics::SetGravity(Vec3(0.0f));
        Rigidbody* b = Ball(Vec3(0.0f), 0.5f, 2.0f);
        b->angularDrag = 0.0f;
        Steps(1);
        b->AddForce(Vec3(10.0f, 0.0f, 0.0f), c.mode);
        // The push acts during this one step only; a second step would not add to it.
        Steps(1);
        EXPECT_NEAR(b->GetVelocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST_F(RigidbodyTest, TorqueAccelerationIgnoresInertiaAndForceDoesNot) {
    Physics::SetGravity(Vec3(0.0f));
    Rigidbody* a = Ball(Vec3(0.0f), 0.5f, 2.0f);
    Rigidbody* b = Ball(Vec3(5.0f, 0.0f, 0.0f), 0.5f, 2.0f);
    // Angular drag would lower both speeds, and the tolerances leave little room for it.
    a->angularDrag = b->angularDrag = 0.0f;
    Steps(1);
    a->AddTorque(Vec3(0.0f, 1.0f, 0.0f), ForceMode::Acceleration);
    b->AddTorque(Vec3(0.0f, 1.0f, 0.0f), ForceMode::Force);
    Steps(1);
    EXPECT_NEAR(a->GetAngularVelocity().y, 0.02f, 1e-5f);
    // Solid sphere: I = 2/5 m r^2 = 0.2 kg m^2.
    EXPECT_NEAR(b->GetAngularVelocity().y, 1.0f / 0.2f * 0.02f, 2e-3f);
    EXPECT_NEAR(b->GetInertiaTensor().y, 0.2f, 1e-3f);
}

TEST_F(RigidbodyTest, PointVelocityCentreOfMassAndMaxAngularVelocity) {
    Physics::SetGravity(Vec3(0.0f));
    SceneObject* o = Box("Bar", Vec3(0.0f), Vec3(4.0f, 0.2f, 0.2f));
    Rigidbody* b = o->AddComponent<Rigidbody>();
    b->angularDrag = 0.0f;
    Steps(1);
    EXPECT_NEAR(glm::length(b->GetCenterOfMass()), 0.0f, 1e-5f);
    // The point's velocity is the cross product of spin and offset: (0, 2, 0) x (2, 0, 0) = (0, 0,
    // -4).
    b->SetAngularVelocity(Vec3(0.0f, 2.0f, 0.0f));
    // Turning about +y carries +x towards -z.
    const Vec3 v = b->GetPointVelocity(Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_NEAR(v.z, -4.0f, 1e-4f);
    // The limit applies when the value is set: 7 is read back without a step in between.
    b->SetAngularVelocity(Vec3(0.0f, 100.0f, 0.0f));
    EXPECT_NEAR(b->GetAngularVelocity().y, 7.0f, 1e-4f) << "clamped to maxAngularVelocity";

    b->SetCenterOfMass(Vec3(1.0f, 0.0f, 0.0f));
    // The override is in the body's own space; the bar stands unrotated at the origin, so world
    // and local values agree.
    EXPECT_NEAR(b->GetWorldCenterOfMass().x, 1.0f, 1e-5f);
    b->ResetCenterOfMass();
    EXPECT_NEAR(b->GetCenterOfMass().x, 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, ConstraintsGravityFlagAndKinematicPush) {
    Physics::SetGravity(Vec3(0.0f, -9.81f, 0.0f));
    Rigidbody* frozen = Ball(Vec3(0.0f, 10.0f, 0.0f));
    frozen->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX;
    Rigidbody* floating = Ball(Vec3(10.0f, 10.0f, 0.0f));
    floating->useGravity = false;
    Steps(1);
    // The same push goes along x and z. The frozen x must swallow its part, while z moves on at 50
    // m/s.
    frozen->AddForce(Vec3(50.0f, 0.0f, 50.0f), ForceMode::VelocityChange);
    Seconds(0.5f);
    EXPECT_NEAR(frozen->transform()->GetPosition().y, 10.0f, 1e-4f);
    EXPECT_NEAR(frozen->transform()->GetPosition().x, 0.0f, 1e-4f);
    EXPECT_GT(frozen->transform()->GetPosition().z, 10.0f);
    EXPECT_NEAR(floating->transform()->GetPosition().y, 10.0f, 1e-4f);
    // The ball has hung still for half a second, so the flag must also take effect on a body at
    // rest.
    floating->useGravity = true;
    Seconds(0.5f);
    EXPECT_LT(floating->transform()->GetPosition().y, 9.0f);

    // A kinematic paddle moved by MovePosition pushes a resting ball.
    Fresh();
    Ground();
    Rigidbody* ball = Ball(Vec3(0.0f, 0.5f, 0.0f));
    SceneObject* paddle = Box("Paddle", Vec3(-2.0f, 0.6f, 0.0f), Vec3(0.5f, 1.0f, 2.0f));
    Rigidbody* kin = paddle->AddComponent<Rigidbody>();
    kin->isKinematic = true;
    for (int i = 0; i < 50; ++i) {
        // Each target is 5 cm past the last, and one step is run to reach it. The last is -2 + 50
        // * 0.05 = 0.5, which puts the paddle's front face at 0.75.
        kin->MovePosition(Vec3(-2.0f + 0.05f * static_cast<float>(i + 1), 0.6f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(paddle->transform().GetPosition().x, 0.5f, 1e-4f);
    EXPECT_GT(ball->transform()->GetPosition().x, 0.7f) << "pushed ahead of the paddle";
}

// The impulse falls linearly to zero at the radius of 10: 100 * (1 - 2/10) = 80 and 100 * (1 -
// 8/10) = 20. The balls weigh 1 kg, so the impulse is also the speed. The distance is taken to the
// ball's centre; its nearest surface, at 1.5 m, would give 85. The velocities are read straight
// after the call, with no step between.
TEST_F(RigidbodyTest, ExplosionForceFallsOffWithDistance) {
    Physics::SetGravity(Vec3(0.0f));
    Rigidbody* near = Ball(Vec3(2.0f, 0.0f, 0.0f));
    Rigidbody* far = Ball(Vec3(0.0f, 0.0f, 8.0f));
    Rigidbody* outside = Ball(Vec3(0.0f, 0.0f, -12.0f));
    Steps(1);
    for (Rigidbody* b : {near, far, outside})
        b->AddExplosionForce(100.0f, Vec3(0.0f), 10.0f, 0.0f, ForceMode::Impulse);
    EXPECT_NEAR(near->GetVelocity().x, 80.0f, 1e-3f);
    EXPECT_NEAR(far->GetVelocity().z, 20.0f, 1e-3f);
    EXPECT_EQ(outside->GetVelocity(), Vec3(0.0f));
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsAndChildCollidersJoinTheBody) {
    Ground();
    SceneObject* root = SceneObject::Create("Car");
    root->transform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
    Rigidbody* body = root->AddComponent<Rigidbody>();
    body->mass = 100.0f;
    // Two child boxes, one left, one right: the body is their compound.
    SceneObject* left = Box("L", Vec3(-1.0f, 3.0f, 0.0f), Vec3(1.0f));
    SceneObject* right = Box("R", Vec3(1.0f, 3.0f, 0.0f), Vec3(1.0f));
    left->transform().SetParent(&root->transform());
    right->transform().SetParent(&root->transform());
    Seconds(2.0f);
    // The children kept their world places when parented, level with the root, so the root comes
    // to rest at half a box's height.
    EXPECT_NEAR(root->transform().GetPosition().y, 0.5f, 0.02f);
    EXPECT_EQ(left->GetComponent<BoxCollider>()->attachedRigidbody(), body);
    EXPECT_NEAR(body->GetCenterOfMass().x, 0.0f, 1e-4f);

    root->transform().SetPosition(Vec3(10.0f, 5.0f, 0.0f));
    // The step must take over the written position and not put the old one back. The car then
    // falls from there, by about 4 mm in this step.
    Steps(1);
    EXPECT_NEAR(root->transform().GetPosition().x, 10.0f, 1e-3f);
    EXPECT_LT(root->transform().GetPosition().y, 5.0f);
}

TEST_F(RigidbodyTest, ResizingAndDisablingCollidersAtRunTime) {
    SceneObject* ground = Ground();
    Rigidbody* ball = Ball(Vec3(0.0f, 3.0f, 0.0f));
    Seconds(2.0f);
    EXPECT_NEAR(ball->transform()->GetPosition().y, 0.5f, 0.02f);
    // The slab grows upwards by 1 m: the ball is lifted onto the new top.
    ground->GetComponent<BoxCollider>()->size.y = 3.0f;
    Seconds(2.0f);
    // A 3 m slab centred at y -0.5 has its top at 1.0, and the radius adds 0.5.
    EXPECT_NEAR(ball->transform()->GetPosition().y, 1.5f, 0.05f);
    // The ball is resting on this collider, so switching it off must set the ball moving again.
    ground->GetComponent<BoxCollider>()->SetEnabled(false);
    Seconds(1.0f);
    EXPECT_LT(ball->transform()->GetPosition().y, -1.0f);
}

}  // namespace
}  // namespace engine::testing
