#include <glm/gtc/epsilon.hpp>

#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST_F(EngineTest, WorldAndLocalPoseThroughAHierarchy) {
    SceneObject* car = SceneObject::Create("Car");
    SceneObject* wheel = SceneObject::Create("Wheel");
    car->transform().SetPosition({10, 0, 0});
    car->transform().SetEulerAngles({0, 90, 0});
    car->transform().SetLocalScale({2, 2, 2});
    wheel->transform().SetParent(&car->transform(), false);
    wheel->transform().SetLocalPosition({0, 0, 1});
    // +z of the car points along world +x after a yaw of 90; scale 2 doubles the offset.
    ExpectNear(wheel->transform().GetPosition(), {12, 0, 0});
    ExpectNear(car->transform().Forward(), {1, 0, 0});
    ExpectNear(car->transform().Right(), {0, 0, -1});
    ExpectNear(car->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectNear(car->transform().TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(car->transform().TransformVector({0, 0, 1}), {2, 0, 0});
    // Moving the parent moves the child.
    car->transform().SetPosition({0, 5, 0});
    ExpectNear(wheel->transform().GetPosition(), {2, 5, 0});
    // Re-parenting keeps the world pose by default.
    wheel->transform().SetParent(nullptr);
    ExpectNear(wheel->transform().GetPosition(), {2, 5, 0});
    ExpectNear(wheel->transform().GetLocalScale(), {2, 2, 2});
}

TEST_F(EngineTest, EulerGettersStayInRangeAndLookAtFacesTheTarget) {
    SceneObject* o = SceneObject::Create("O");
    o->transform().SetEulerAngles({-10, -90, 0});
    const Vec3 e = o->transform().GetEulerAngles();
    EXPECT_NEAR(e.x, 350, 1e-3);
    EXPECT_NEAR(e.y, 270, 1e-3);
    o->transform().SetPosition({0, 0, 0});
    o->transform().LookAt(Vec3{0, 0, -5});
    ExpectNear(o->transform().Forward(), {0, 0, -1});
    o->transform().Rotate({0, 90, 0});
    ExpectNear(o->transform().Forward(), {-1, 0, 0});
}

TEST_F(EngineTest, FindChildrenByPathAndRefuseCycles) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    SceneObject* c = SceneObject::Create("C");
    b->transform().SetParent(&a->transform());
    c->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().Find("B/C"), &c->transform());
    EXPECT_EQ(a->transform().Find("C"), nullptr);
    LogCapture log;
    a->transform().SetParent(&c->transform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "own child"));
    EXPECT_EQ(a->transform().Parent(), nullptr);
    EXPECT_EQ(a->transform().GetChild(5), nullptr);
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(c->transform().GetSiblingIndex(), 0);
}

TEST_F(EngineTest, VersionsAndInversesFollowEveryMoveAboveATransform) {
    SceneObject* car = SceneObject::Create("Car");
    SceneObject* body = SceneObject::Create("Body");
    SceneObject* wheel = SceneObject::Create("Wheel");
    SceneObject* other = SceneObject::Create("Other");
    body->transform().SetParent(&car->transform(), false);
    wheel->transform().SetParent(&body->transform(), false);
    wheel->transform().SetLocalPosition({1, 0, 0});
    Transform& w = wheel->transform();
    std::vector<uint64_t> seen{w.Version()};
    auto expectNew = [&](const char* what) {
        for (uint64_t v : seen) EXPECT_NE(w.Version(), v) << what;
        seen.push_back(w.Version());
    };
    // Two moves of the root with nothing read in between (the second finds the subtree dirty already),
    // then a read of the inverse, then a move of the middle.
    car->transform().SetPosition({10, 0, 0});
    expectNew("root moved");
    car->transform().SetPosition({20, 0, 0});
    expectNew("root moved again before any read");
    ExpectNear(w.InverseTransformPoint({21, 0, 0}), {0, 0, 0});
    body->transform().SetLocalPosition({0, 3, 0});
    expectNew("middle moved");
    ExpectNear(w.InverseTransformPoint({21, 3, 0}), {0, 0, 0});
    ExpectNear(w.InverseTransformVector({0, 0, 2}), {0, 0, 2});
    // Reading does not change a version; a move of a sibling or a child does not either.
    const uint64_t v = w.Version();
    (void)w.GetPosition();
    other->transform().SetPosition({5, 5, 5});
    EXPECT_EQ(w.Version(), v);
    // Under a parent that moved less often, the version is still new; so is the inverse.
    w.SetParent(&other->transform(), true);
    expectNew("re-parented");
    ExpectNear(w.GetPosition(), {21, 3, 0});
    ExpectNear(w.InverseTransformPoint({21, 3, 0}), {0, 0, 0});
    other->transform().SetEulerAngles({0, 90, 0});
    expectNew("new parent turned");
    ExpectNear(w.InverseTransformPoint(w.GetPosition() + other->transform().Right()), {1, 0, 0});
}
