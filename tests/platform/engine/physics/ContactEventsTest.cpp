/*
 * Checks which trigger and collision callbacks physics raises, in what order and with what data.
 * Logging components on the objects write each enter and exit as a string, and the tests compare
 * the whole list, so an extra, lost or reordered event fails. Most trigger tests share one scene,
 * a car of two boxes flying through a gate, and interfere at a chosen time by stopping,
 * deactivating or destroying something. The rest use balls and crates for contact data, layers,
 * sleeping bodies and repeatability.
 */
#include <string>
#include <vector>

#include "platform/engine/physics/Collision.h"
#include "tests/platform/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

// Records every contact and trigger callback as "Enter:Other" and so on.
class EventLog : public Component {
public:
    std::vector<std::string> events;
    // Copies, so the contact data can be read after the callback has returned.
    std::vector<Collision> collisions;
    // Trigger and collision stays share one counter. They repeat while the contact lasts, so they
    // are counted instead of listed among the events.
    int stays = 0;
    void OnTriggerEnter(Collider* other) override {
        // Names the object holding the collider, not the one holding the body: the gate hears
        // "Front" or "Back", not "Car".
        events.push_back("TriggerEnter:" + other->gameObject()->GetName());
    }
    void OnTriggerStay(Collider*) override { ++stays; }
    void OnTriggerExit(Collider* other) override {
        events.push_back("TriggerExit:" + other->gameObject()->GetName());
    }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("CollisionEnter:" + c.gameObject->GetName());
        collisions.push_back(c);
    }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision& c) override {
        events.push_back("CollisionExit:" + c.gameObject->GetName());
    }
};

// On the first enter, deactivates its own object and destroys the other side's object at once.
class Vanisher : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider* other) override {
        ++enters;
        SceneObject* mine = gameObject();
        // The collider may sit on a child, so the body's object is preferred. For the car this
        // destroys the whole vehicle and not just the box that touched.
        SceneObject* theirs =
            other->attachedRigidbody() ? other->attachedRigidbody()->gameObject() : other->gameObject();
        mine->SetActive(false);
        SceneObject::DestroyImmediate(theirs);
    }
};

using ContactEventsTest = PhysicsTest;
using Events = std::vector<std::string>;

// A weightless body of two boxes ("Front" and "Back", 1 m apart) flying along +x at 5 m/s from x -6,
// and a trigger box 2 m wide at the origin.
struct Pass {
    // None of these pointers own anything. After destroying one side, the tests read the log of
    // the other side alone.
    SceneObject* trigger;
    EventLog* triggerLog;
    SceneObject* body;
    EventLog* bodyLog;
    Rigidbody* rb;
};

Pass BuildPass() {
    Pass p;
    p.trigger = PhysicsTest::Box("Gate", Vec3(0.0f), Vec3(2.0f, 4.0f, 4.0f));
    p.trigger->GetComponent<BoxCollider>()->isTrigger = true;
    p.triggerLog = p.trigger->AddComponent<EventLog>();
    p.body = SceneObject::Create("Car");
    p.body->transform().SetPosition(Vec3(-6.0f, 0.0f, 0.0f));
    p.rb = p.body->AddComponent<Rigidbody>();
    p.rb->useGravity = false;
    p.bodyLog = p.body->AddComponent<EventLog>();
    // The boxes are 0.8 m wide with centres 1 m apart, which leaves a 0.2 m gap. They are made at
    // their world positions and then parented, and the timings below rely on those positions being
    // kept.
    for (float dx : {0.5f, -0.5f}) {
        SceneObject* part =
            PhysicsTest::Box(dx > 0 ? "Front" : "Back", Vec3(-6.0f + dx, 0.0f, 0.0f), Vec3(0.8f));
        part->transform().SetParent(&p.body->transform());
    }
    PhysicsTest::Steps(1);
    p.rb->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
    return p;
}

TEST_F(ContactEventsTest, OneEnterAndOneExitPerTriggerAndBodyHoweverManyColliders) {
    Pass p = BuildPass();
    // The front face starts at x -5.1 and meets the gate at -1 after about 0.8 s. The rear face
    // goes from -6.9 to 1 in about 1.6 s, so three seconds cover the whole crossing.
    Seconds(3.0f);  // enters, crosses, leaves
    EXPECT_GT(p.body->transform().GetPosition().x, 6.0f);
    // The exit names the body's last collider to leave.
    EXPECT_EQ(p.triggerLog->events, (Events{"TriggerEnter:Front", "TriggerExit:Back"}));
    EXPECT_EQ(p.bodyLog->events, (Events{"TriggerEnter:Gate", "TriggerExit:Gate"}));
    EXPECT_GT(p.triggerLog->stays, 10);
}

TEST_F(ContactEventsTest, DeactivatingATriggerRaisesNoExitAndReactivatingRaisesEnterAgain) {
    Pass p = BuildPass();
    // 1.2 s at 5 m/s is 6 m, which puts the body at the origin with both boxes inside the gate.
    Seconds(1.2f);  // inside
    ASSERT_EQ(p.bodyLog->events, (Events{"TriggerEnter:Gate"}));
    // Stopping the car keeps it overlapping the gate, so a logged exit could not come from it
    // flying out, and reactivation finds it still there.
    p.rb->SetVelocity(Vec3(0.0f));
    p.trigger->SetActive(false);
    Seconds(0.5f);
    EXPECT_EQ(p.bodyLog->events, (Events{"TriggerEnter:Gate"})) << "no exit for a deactivated trigger";
    p.trigger->SetActive(true);
    Seconds(0.2f);
    EXPECT_EQ(p.bodyLog->events, (Events{"TriggerEnter:Gate", "TriggerEnter:Gate"}));
    // Disabling only the collider component behaves the same.
    p.trigger->GetComponent<BoxCollider>()->SetEnabled(false);
    Seconds(0.2f);
    EXPECT_EQ(p.bodyLog->events.size(), 2u);
}

TEST_F(ContactEventsTest, DestroyingATriggerOrTheBodyRaisesNothingMore) {
    {
        Pass p = BuildPass();
        Seconds(1.2f);
        const int staysBefore = p.bodyLog->stays;
        SceneObject::Destroy(p.trigger);
        // The car flies on past where the gate stood, and still no exit may be logged.
        Seconds(1.0f);
        EXPECT_EQ(p.bodyLog->events, (Events{"TriggerEnter:Gate"}));
        // One further stay is tolerated after the request to destroy the trigger.
        EXPECT_LE(p.bodyLog->stays, staysBefore + 1);
    }
    // The car of the first block still exists, so the second block starts from a fresh scene.
    Fresh();
    {
        Pass p = BuildPass();
        Seconds(1.2f);
        // The request is made in the middle of a frame's fixed steps: nothing after it.
        SceneObject::Destroy(p.body);
        const int staysBefore = p.triggerLog->stays;
        Seconds(1.0f);
        EXPECT_EQ(p.triggerLog->events, (Events{"TriggerEnter:Front"}));
        EXPECT_EQ(p.triggerLog->stays, staysBefore);
    }
}

TEST_F(ContactEventsTest, CallbacksMayDeactivateAndDestroyWhatTheyTouch) {
    Pass p = BuildPass();
    auto* vanisher = p.trigger->AddComponent<Vanisher>();
    // A second trigger overlapping the first, so that more events are due in the same pass.
    SceneObject* second = Box("Gate2", Vec3(0.0f), Vec3(2.0f, 4.0f, 4.0f));
    second->GetComponent<BoxCollider>()->isTrigger = true;
    EventLog* secondLog = second->AddComponent<EventLog>();
    // Long enough for the car to have crossed both gates had it survived the first contact.
    Seconds(2.0f);
    EXPECT_EQ(vanisher->enters, 1);
    EXPECT_FALSE(p.trigger->ActiveSelf());
    EXPECT_EQ(SceneObject::Find("Car"), nullptr);
    // The order of the two gates is left open: the second logs one enter if it is told first, and
    // nothing if the car is already gone.
    EXPECT_LE(secondLog->events.size(), 1u) << "at most the enter raised before the car went";
    // rfind with position 0 tests for a prefix, so an exit or a collision in the log would fail.
    for (const std::string& e : secondLog->events) EXPECT_EQ(e.rfind("TriggerEnter", 0), 0u);
}

TEST_F(ContactEventsTest, GravityChangesReachSleepingBodies) {
    Ground();
    Rigidbody* ball = Ball(Vec3(0.0f, 0.5f, 0.0f));
    Seconds(4.0f);
    ASSERT_TRUE(ball->IsSleeping());
    // Gravity now points up. From rest the ball rises about 1.2 m in half a second, from 0.5 to
    // about 1.7, but only if the change wakes it.
    Physics::SetGravity(Vec3(0.0f, 9.81f, 0.0f));
    Seconds(0.5f);
    EXPECT_GT(ball->transform()->GetPosition().y, 1.0f);
}

TEST_F(ContactEventsTest, CollisionEnterStayExitWithContactPointsAndRelativeVelocity) {
    SceneObject* ground = Ground();
    EventLog* groundLog = ground->AddComponent<EventLog>();
    Rigidbody* ball = Ball(Vec3(0.0f, 3.0f, 0.0f));
    EventLog* ballLog = ball->gameObject()->AddComponent<EventLog>();
    Seconds(1.5f);
    ASSERT_EQ(ballLog->events, (Events{"CollisionEnter:Ground"}));
    EXPECT_EQ(groundLog->events, (Events{"CollisionEnter:Ball"}));
    // A reference into the log's vector, so it must not be used once another enter may have been
    // appended.
    const Collision& hit = ballLog->collisions[0];
    ASSERT_GE(hit.contactCount(), 1);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.12f)
        << "at the surface, less the first step's penetration";
    EXPECT_EQ(hit.GetContact(0).otherCollider, ground->GetComponent<Collider>());
    // Falling 2.5 m: about 7 m/s; the ground comes up at the ball.
    EXPECT_NEAR(hit.relativeVelocity.y, 7.0f, 0.5f);
    EXPECT_NEAR(groundLog->collisions[0].relativeVelocity.y, -7.0f, 0.5f);
    EXPECT_NEAR(groundLog->collisions[0].GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_GT(ballLog->stays, 5);

    // At 8 m/s upwards the ball is still in the air half a second later, about 2.8 m up, so no
    // second enter can follow the exit.
    ball->SetVelocity(Vec3(0.0f, 8.0f, 0.0f));
    Seconds(0.5f);
    EXPECT_EQ(ballLog->events, (Events{"CollisionEnter:Ground", "CollisionExit:Ground"}));
}

TEST_F(ContactEventsTest, IgnoredLayersNeitherCollideNorReport) {
    Physics::IgnoreLayerCollision(5, 6);
    // Asked with the layers swapped, because the setting belongs to the pair and not to an order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 5));
    EXPECT_EQ(Physics::GetLayerCollisionMask(5) & (1 << 6), 0);
    SceneObject* ground = Ground(5);
    EventLog* log = ground->AddComponent<EventLog>();
    Rigidbody* ghost = Ball(Vec3(0.0f, 2.0f, 0.0f));
    // Set before the first step, so the ball never meets the ground on its original layer.
    ghost->gameObject()->layer = 6;
    Rigidbody* solid = Ball(Vec3(3.0f, 2.0f, 0.0f));
    Seconds(1.5f);
    EXPECT_LT(ghost->transform()->GetPosition().y, -1.0f);
    EXPECT_NEAR(solid->transform()->GetPosition().y, 0.5f, 0.02f);
    // Both balls fall onto the ground's area, but a single enter is logged: the one from the ball
    // that came to rest.
    EXPECT_EQ(log->events, (Events{"CollisionEnter:Ball"}));
}

// The same scene run twice gives the same state, bit for bit.
TEST_F(ContactEventsTest, StateHashIsStableAcrossRuns) {
    auto run = [] {
        // Each run has to start from an empty scene, or leftovers of the first would change the
        // second.
        Fresh();
        Ground();
        for (int i = 0; i < 6; ++i) {
            // Crates start 1.05 m apart in height, shifted sideways by turns and twisted 7 degrees
            // more each time. The uneven stack makes for many contacts, where a difference in
            // solving order would show.
            SceneObject* crate = Box(
                "Crate", Vec3(0.3f * static_cast<float>(i % 2), 0.5f + 1.05f * static_cast<float>(i), 0.0f),
                Vec3(1.0f));
            crate->transform().SetEulerAngles(Vec3(0.0f, 7.0f * static_cast<float>(i), 0.0f));
            crate->AddComponent<Rigidbody>()->mass = 2.0f;
        }
        for (int i = 0; i < 4; ++i)
            Ball(Vec3(-3.0f + 0.4f * static_cast<float>(i), 2.0f + static_cast<float>(i), 1.0f));
        Steps(300);
        return Physics::StateHash();
    };
    const uint64_t first = run();
    EXPECT_EQ(run(), first);
    // Guards against two equal results that are both merely zero.
    EXPECT_NE(first, 0u);
}

}  // namespace
}  // namespace engine::testing
