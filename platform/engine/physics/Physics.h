#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ray.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// Whether a query sees trigger colliders; UseGlobal follows Physics::QueriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// How a force or torque acts: Force (N, over the step, mass matters), Acceleration (m/s², over the
// step, mass ignored), Impulse (N·s, at once), VelocityChange (m/s, at once, mass ignored).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;  // m from the query's origin; 0 for a sphere cast that starts overlapping
    Collider* collider = nullptr;
    int triangleIndex = -1;  // for mesh colliders

    Rigidbody* rigidbody() const;
    Transform* transform() const;
    SceneObject* gameObject() const;
};

// The physics of the current scene: gravity, the collision matrix of the 32 layers and the queries.
// Queries see colliders as of the last physics step (and colliders added since).
class Physics {
public:
    static constexpr int kAllLayers = -1;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kMaxQueryDistance = 100000.0f;  // m; longer queries are cut here

    static Vec3 Gravity();  // m/s², (0, -9.81, 0) by default
    static void SetGravity(Vec3 gravity);
    static bool QueriesHitTriggers();  // true by default
    static void SetQueriesHitTriggers(bool hit);

    // The collision matrix: layers collide unless the pair is ignored.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Bit i set when the layer collides with layer i.
    static int GetLayerCollisionMask(int layer);
    static void ResetCollisionMatrix();

    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Mathf::kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Mathf::kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // Every collider the ray crosses (its nearest hit on each), nearest first.
    static std::vector<RaycastHit> RaycastAll(
        Vec3 origin, Vec3 direction, float maxDistance = Mathf::kInfinity,
        int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the direction. A collider that already overlaps the sphere at the origin is
    // a hit at distance 0, with the normal against the direction.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = Mathf::kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(
        Vec3 origin, float radius, Vec3 direction, float maxDistance = Mathf::kInfinity,
        int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(
        Vec3 position, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A hash of every body's pose and velocity, for determinism checks.
    static uint64_t StateHash();
    // Drops every body and collider from the world and builds a fresh one (tests; scene loads do it).
    static void ResetWorld();
};

}  // namespace engine
