/*
 * Gives the physics tests a known world and small builders for boxes, balls and ground. Fresh
 * resets the engine and the global physics and time settings before and after each test, and a
 * test may call it again between table rows. Everything is static, so free helper functions can
 * build scenes too. Builders only create objects; nothing moves until Steps or Seconds runs
 * frames.
 */
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine::testing {

// A fresh scene and physics world; frames of one fixed step each.
class PhysicsTest : public ::testing::Test {
public:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }

    // Gravity, the trigger choice and the time scale are global, so a test may change them freely,
    // but must do so after this call.
    static void Fresh() {
        Engine::Get().Reset();
        Physics::ResetWorld();
        Physics::ResetCollisionMatrix();
        Physics::SetGravity(Vec3(0.0f, -9.81f, 0.0f));
        Physics::SetQueriesHitTriggers(true);
        Time::SetTimeScale(1.0f);
    }

    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(Time::FixedDeltaTime());
    }
    // Rounds to the nearest step: a quotient such as 24.999 would otherwise be cut to 24 steps.
    static void Seconds(float s) { Steps(static_cast<int>(s / Time::FixedDeltaTime() + 0.5f)); }

    // Adds a collider but no Rigidbody, so the box stays static until the caller adds one.
    static SceneObject* Box(const std::string& name, Vec3 position, Vec3 size, int layer = 0) {
        SceneObject* o = SceneObject::Create(name);
        o->layer = layer;
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // A 40 x 1 x 40 m slab whose top is at y = 0.
    static SceneObject* Ground(int layer = 0) {
        return Box("Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f), layer);
    }

    static Rigidbody* Ball(Vec3 position, float radius = 0.5f, float mass = 1.0f) {
        SceneObject* o = SceneObject::Create("Ball");
        o->transform().SetPosition(position);
        o->AddComponent<SphereCollider>()->radius = radius;
        Rigidbody* b = o->AddComponent<Rigidbody>();
        b->mass = mass;
        return b;
    }
};

}  // namespace engine::testing
