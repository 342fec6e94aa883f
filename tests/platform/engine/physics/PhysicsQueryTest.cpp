/*
 * Checks what rays, sphere casts and overlap tests find, and how mesh colliders answer them. Most
 * tests share one lane of boxes along +z and vary the start point, layer mask and trigger choice,
 * so each expected hit follows from the boxes' positions. The lane tests run no frame between
 * building and asking, so queries must see colliders as soon as they are created. The mesh tests
 * also drop bodies onto the surfaces, since a mesh has to stop bodies as well as rays.
 */
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "tests/platform/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

using PhysicsQueryTest = PhysicsTest;

// Along +z from the origin: a wall on layer 8 at z 5, a trigger on layer 0 at z 10, a wall on layer 0
// at z 15, and a body at z 20 whose two children are on layers 3 and 4 (left and right of the ray's path).
struct Lane {
    SceneObject* wall8;
    SceneObject* trigger;
    SceneObject* wall0;
    SceneObject* childOn3;
    SceneObject* childOn4;
};

// The boxes are 1 m thick, so each near face lies 0.5 m before its centre. The children are placed
// in world space and keep that place when parented. The body has no collider of its own, so only
// its children can be hit.
Lane BuildLane() {
    Lane l;
    l.wall8 = PhysicsTest::Box("Wall8", Vec3(0.0f, 0.0f, 5.0f), Vec3(4.0f, 4.0f, 1.0f), 8);
    l.trigger = PhysicsTest::Box("Trigger", Vec3(0.0f, 0.0f, 10.0f), Vec3(4.0f, 4.0f, 1.0f), 0);
    l.trigger->GetComponent<BoxCollider>()->isTrigger = true;
    l.wall0 = PhysicsTest::Box("Wall0", Vec3(0.0f, 0.0f, 15.0f), Vec3(4.0f, 4.0f, 1.0f), 0);
    SceneObject* body = SceneObject::Create("Body");
    body->transform().SetPosition(Vec3(0.0f, 0.0f, 20.0f));
    Rigidbody* rb = body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    l.childOn3 = PhysicsTest::Box("On3", Vec3(-1.0f, 0.0f, 20.0f), Vec3(1.0f), 3);
    l.childOn4 = PhysicsTest::Box("On4", Vec3(1.0f, 0.0f, 21.0f), Vec3(1.0f), 4);
    l.childOn3->transform().SetParent(&body->transform());
    l.childOn4->transform().SetParent(&body->transform());
    return l;
}

TEST_F(PhysicsQueryTest, RaycastHonoursMasksAndTriggerChoice) {
    const Lane lane = BuildLane();
    const Vec3 fwd(0.0f, 0.0f, 1.0f);
    // Distances run from the origin to the near face: 5 - 0.5 = 4.5 for the first wall, and 21 -
    // 0.5 - 16 = 4.5 for the child on layer 4. The mask is compared with the child's own layer: at
    // x -1 only the child on layer 3 is in the way, so a mask of layer 4 alone finds nothing.
    struct Case {
        Vec3 origin;
        int mask;
        QueryTriggerInteraction triggers;
        SceneObject* expected;
        float distance;
    } cases[] = {
        {Vec3(0.0f), Physics::kAllLayers, QueryTriggerInteraction::Collide, lane.wall8, 4.5f},
        {Vec3(0.0f), ~(1 << 8), QueryTriggerInteraction::Collide, lane.trigger, 9.5f},
        {Vec3(0.0f), ~(1 << 8), QueryTriggerInteraction::Ignore, lane.wall0, 14.5f},
        {Vec3(-1.0f, 0.0f, 16.0f), 1 << 4, QueryTriggerInteraction::Ignore, nullptr, 0.0f},
        {Vec3(-1.0f, 0.0f, 16.0f), 1 << 3, QueryTriggerInteraction::Ignore, lane.childOn3, 3.5f},
        {Vec3(1.0f, 0.0f, 16.0f), (1 << 3) | (1 << 4), QueryTriggerInteraction::Ignore, lane.childOn4, 4.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool any = Physics::Raycast(c.origin, fwd, hit, 100.0f, c.mask, c.triggers);
        EXPECT_EQ(any, c.expected != nullptr) << (c.expected ? c.expected->GetName() : "none");
        // A wrong result has been reported by now; going on would read an unset hit or a null
        // object.
        if (!any || !c.expected) continue;
        EXPECT_EQ(hit.gameObject(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.expected->GetName();
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    // The first wall's face is at 4.5 m, just out of reach.
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), fwd, 4.0f)) << "stops at the max distance";
    // The next ray leaves out the trigger argument, so this global setting decides and the trigger
    // at z 10 is passed over.
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), fwd, hit, 100.0f, ~(1 << 8)));
    EXPECT_EQ(hit.gameObject(), lane.wall0) << "UseGlobal follows the global choice";
}

// Short rays onto a long slab, as wheels cast them: every one hits, at the right distance.
TEST_F(PhysicsQueryTest, ShortRaysNeverMissALargeBox) {
    // The top is at y 0 and the centre 1400 m away from the rays, which puts them near one end of
    // a very long box, where rounding errors in the intersection would show.
    SceneObject* slab = Box("Slab", Vec3(0.0f, -0.5f, 1400.0f), Vec3(200.0f, 1.0f, 3000.0f));
    slab->transform().SetEulerAngles(Vec3(0.0f, 0.0f, 0.0f));
    int misses = 0;
    float worst = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        // Start heights run from 0.3 to just under 0.5 m, all within the 0.54 m reach, and z moves
        // in small steps over about 7.4 m. As the top is at 0, the right distance is the start
        // height itself.
        const Vec3 origin(0.8f * static_cast<float>(i % 3) - 0.8f, 0.3f + 0.0001f * static_cast<float>(i),
                          0.0037f * static_cast<float>(i) - 3.0f);
        RaycastHit hit;
        if (!Physics::Raycast(origin, Vec3(0.0f, -1.0f, 0.0f), hit, 0.54f)) {
            ++misses;
            continue;
        }
        worst = std::max(worst, std::fabs(hit.distance - origin.y));
    }
    EXPECT_EQ(misses, 0);
    EXPECT_LT(worst, 1e-4f);
}

TEST_F(PhysicsQueryTest, RaycastAllListsEveryColliderNearestFirst) {
    const Lane lane = BuildLane();
    // At x -1 the ray passes through both walls and the trigger, which span x -2 to 2, and then
    // the left child; the right child starts at x 0.5 and is missed. That makes four hits.
    const auto hits = Physics::RaycastAll(Vec3(-1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), 100.0f,
                                          Physics::kAllLayers, QueryTriggerInteraction::Collide);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].gameObject(), lane.wall8);
    EXPECT_EQ(hits[1].gameObject(), lane.trigger);
    EXPECT_EQ(hits[2].gameObject(), lane.wall0);
    EXPECT_EQ(hits[3].gameObject(), lane.childOn3);
    // The hit names the child as its object but the parent's Rigidbody as its body.
    EXPECT_EQ(hits[3].rigidbody(),
              lane.childOn3->transform().Parent()->gameObject()->GetComponent<Rigidbody>());
}

TEST_F(PhysicsQueryTest, SphereCastSweepsAndReportsOverlapsAtItsStart) {
    const Lane lane = BuildLane();
    const Vec3 fwd(0.0f, 0.0f, 1.0f);
    RaycastHit hit;
    // A 1 m sphere passing beside the walls' edge (x 2.5) still clips them; a ray there would miss.
    ASSERT_TRUE(Physics::SphereCast(Vec3(2.5f, 0.0f, 0.0f), 1.0f, fwd, hit, 100.0f));
    EXPECT_EQ(hit.gameObject(), lane.wall8);
    // Limited to the wall's layer, the thin ray at x 2.5 misses the edge at x 2, while the sphere
    // reached in to x 1.5.
    EXPECT_FALSE(Physics::Raycast(Vec3(2.5f, 0.0f, 0.0f), fwd, 100.0f, 1 << 8));
    ASSERT_TRUE(
        Physics::SphereCast(Vec3(0.0f), 0.5f, fwd, hit, 100.0f, ~(1 << 8), QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), lane.wall0);
    // The distance is how far the sphere's centre travels: the face at 14.5 less the 0.5 m radius.
    EXPECT_NEAR(hit.distance, 14.0f, 0.05f);

    // Starting inside the layer-8 wall: reported at distance 0, against the direction.
    ASSERT_TRUE(Physics::SphereCast(Vec3(0.0f, 0.0f, 5.0f), 0.5f, fwd, hit, 100.0f));
    EXPECT_EQ(hit.gameObject(), lane.wall8);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    const auto all = Physics::SphereCastAll(Vec3(0.0f, 0.0f, 5.0f), 0.5f, fwd, 100.0f, Physics::kAllLayers,
                                            QueryTriggerInteraction::Collide);
    // The sphere's side runs at x -0.5 and 0.5, exactly along the children's inner faces. Whether
    // such grazing contact counts is left open, so only the first three hits are fixed.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject(), lane.wall8);
    EXPECT_EQ(all[1].gameObject(), lane.trigger);
    EXPECT_EQ(all[2].gameObject(), lane.wall0);
}

// A sphere of radius 3 at z 7.5 reaches both boxes, whose nearest faces at 5.5 and 9.5 are 2 m
// away; with radius 1 it touches neither. The names are compared in order, so the results must
// also come in the order the boxes were built.
TEST_F(PhysicsQueryTest, OverlapSphereFindsWhatItTouches) {
    BuildLane();
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->gameObject()->GetName());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0.0f, 0.0f, 7.5f), 3.0f)), (V{"Wall8", "Trigger"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0.0f, 0.0f, 7.5f), 3.0f, Physics::kAllLayers,
                                           QueryTriggerInteraction::Ignore)),
              (V{"Wall8"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0.0f, 0.0f, 7.5f), 3.0f, 1 << 0)), (V{"Trigger"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vec3(0.0f, 0.0f, 20.5f), 2.0f)), (V{"On3", "On4"}));
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0.0f, 0.0f, 7.5f), 1.0f).empty());
}

TEST_F(PhysicsQueryTest, StaticMeshCollidersAndBadMeshes) {
    SceneObject* floor = SceneObject::Create("Floor");
    auto* mesh = floor->AddComponent<MeshCollider>();
    // Two triangles form a 20 x 20 m square. Their corners are ordered so that the right-handed
    // normal points up, towards the ray and the ball.
    mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1.0f, 5.0f, 1.0f), Vec3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    // The ray comes down at x = z, on the diagonal that both triangles share, so either index is
    // right.
    EXPECT_GE(hit.triangleIndex, 0);
    Rigidbody* ball = Ball(Vec3(0.0f, 3.0f, 0.0f));
    Seconds(2.0f);
    EXPECT_NEAR(ball->transform()->GetPosition().y, 0.5f, 0.03f);

    LogCapture log;
    // One vertex with indices up to 2: the mesh is refused, and the floor set earlier goes with
    // it. The ball resting there must then start to fall.
    mesh->SetMesh({{0, 0, 0}}, {0, 1, 2});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "triangle index"));
    Seconds(1.0f);
    EXPECT_LT(ball->transform()->GetPosition().y, 0.0f) << "a dropped mesh collides with nothing";
}

TEST_F(PhysicsQueryTest, MeshCollidersTakeRenderMeshes) {
    // From the object's MeshFilter: the built-in 10 x 10 m plane.
    SceneObject* floor = SceneObject::Create("Floor");
    floor->AddComponent<MeshFilter>()->primitive = "plane";
    // No mesh is set on this collider, so it has to take the one from the MeshFilter beside it.
    floor->AddComponent<MeshCollider>();
    Rigidbody* ball = Ball(Vec3(2.0f, 3.0f, 2.0f));
    // From scene data's mesh: the unit box, as a convex hull on a body.
    SceneObject* crate = SceneObject::Create("Crate");
    crate->transform().SetPosition(Vec3(-2.0f, 2.0f, -2.0f));
    auto* hull = crate->AddComponent<MeshCollider>();
    hull->sharedMesh = Mesh::Primitive(PrimitiveType::Box);
    hull->convex = true;
    crate->AddComponent<Rigidbody>();
    Seconds(3.0f);
    EXPECT_NEAR(ball->transform()->GetPosition().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate->transform().GetPosition().y, 0.5f, 0.05f);
    RaycastHit hit;
    // The plane ends 5 m from its centre: 4.9 is still on it and 5.1 is off. Both rays stay clear
    // of the ball and the crate.
    ASSERT_TRUE(Physics::Raycast(Vec3(4.9f, 1.0f, -4.9f), Vec3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_EQ(hit.gameObject(), floor);
    EXPECT_FALSE(Physics::Raycast(Vec3(5.1f, 1.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 5.0f))
        << "past the plane's edge";
}

}  // namespace
}  // namespace engine::testing
