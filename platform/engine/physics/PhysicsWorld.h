#pragma once

// The Bullet side of the physics layer. Only the physics sources include this header.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"

namespace engine {
namespace detail {

// What a Bullet collision object stands for: a single collider (static or trigger), or a body.
struct ObjectRecord {
    Collider* single = nullptr;
    Rigidbody* body = nullptr;  // the body this object moves with, if any
};

struct ColliderState {
    uint64_t serial = 0;
    bool registered = false;
    bool needsResolve = true;
    Rigidbody* body = nullptr;  // the body it is part of (or, for a trigger, moves with)
    int childIndex = -1;        // in the body's compound

    // The built shape and what it was built from.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    bool shapeValid = false;
    ShapeDesc builtDesc;
    Vec3 builtScale{1.0f};
    bool builtTrigger = false;
    bool builtOnBody = false;
    Mat4 builtRelative{1.0f};  // pose relative to the body's object

    // Own Bullet object (static colliders and triggers).
    std::unique_ptr<btCollisionObject> object;
    ObjectRecord record;
    uint64_t transformVersion = ~0ull;
};

struct BodyState {
    uint64_t serial = 0;
    bool registered = false;
    bool structureDirty = true;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    ObjectRecord record;
    std::vector<Collider*> children;  // solid colliders, in the compound's order
    std::vector<WheelCollider*> wheels;
    int layerBits = 0;  // union of the children's layers

    Vec3 autoCenter{0.0f};
    Vec3 autoInertia{1.0f};
    bool explicitCenter = false;
    Vec3 center{0.0f};
    bool explicitInertia = false;
    Vec3 inertia{1.0f};

    // Applied values, to see field changes.
    float appliedMass = -1.0f;
    bool appliedKinematic = false;
    bool appliedGravity = true;
    RigidbodyConstraints appliedConstraints = RigidbodyConstraints::None;
    bool inWorld = false;
    uint64_t writtenVersion = ~0ull;

    // Requests from code between steps.
    Vec3 pendingAngularAcceleration{0.0f};
    bool hasMovePosition = false;
    Vec3 movePosition{0.0f};
    bool hasMoveRotation = false;
    Quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // Velocities at the start of the last step (for contact reports).
    Vec3 stepVelocity{0.0f};
    Vec3 stepAngularVelocity{0.0f};
    Vec3 stepCenter{0.0f};
};

struct WheelState {
    bool registered = false;
    bool needsResolve = true;
    Rigidbody* body = nullptr;
    float sprungMass = 0.0f;
    bool grounded = false;
    WheelHit hit;
    float compression = 0.0f;      // m
    float angularVelocity = 0.0f;  // rad/s
    float spinAngle = 0.0f;        // degrees
    Vec3 centerWorld{0.0f};
};

}  // namespace detail

// The one physics world of the scene, stepped by the engine as a module.
class PhysicsWorld : public EngineModule {
public:
    static PhysicsWorld& Get();

    void FixedStep(float dt) override;
    void AfterFixedStep() override;
    void SceneUnloaded() override;

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void AddWheel(WheelCollider* w);
    void RemoveWheel(WheelCollider* w);

    // Resolves new colliders and bodies and rebuilds what changed, so that queries and body calls see them.
    void Prepare();
    void PrepareBody(Rigidbody* b);
    void Reset();

    btDiscreteDynamicsWorld& World() { return *world_; }
    bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    static Collider* ColliderOfWrapper(const btCollisionObjectWrapper* wrapper);

    // Queries. ignore: a body whose colliders are skipped.
    bool RayClosest(Vec3 from, Vec3 to, int layerMask, bool hitTriggers, const Rigidbody* ignore,
                    RaycastHit& hit);
    std::vector<RaycastHit> RayAll(Vec3 from, Vec3 to, int layerMask, bool hitTriggers);
    std::vector<RaycastHit> SphereSweep(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                        int layerMask, bool hitTriggers, bool closestOnly);
    std::vector<Collider*> Overlap(Vec3 position, float radius, int layerMask, bool hitTriggers);
    uint64_t StateHash() const;

    Vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    uint32_t layerMasks[32];

private:
    PhysicsWorld();
    struct Bullet;
    struct TriggerPair {
        Ref<Collider> trigger;
        Ref<Collider> other;  // the other side's first collider in the overlap
        Ref<Rigidbody> otherBody;
        bool otherHasBody = false;
    };
    struct ContactPair {
        Ref<Collider> a;
        Ref<Collider> b;
        Collision forA;
    };
    using Key = std::pair<uint64_t, uint64_t>;

    void CreateBullet();
    void ResolveAttachments();
    void RebuildShape(Collider* c);
    void PlaceStatic(Collider* c);
    void RemoveStaticObject(Collider* c);
    void WakeAround(const btCollisionObject* o);
    void RebuildBody(Rigidbody* b);
    void SyncBodyIn(Rigidbody* b, float dt);
    void SyncCollidersIn();
    void StepWheels(float dt);
    void StepWheel(WheelCollider* w, Rigidbody* b, float dt);
    void ComputeSprungMasses(Rigidbody* b);
    void WriteBodiesOut();
    void GatherContacts();
    void PurgePairsOf(const Collider* c);
    void PurgePairsOfBody(const Rigidbody* b);
    bool CheckShapeChanged(Collider* c);
    Mat4 RelativeToBody(const Collider* c, const Rigidbody* b) const;

    std::unique_ptr<Bullet> bullet_;
    btDiscreteDynamicsWorld* world_ = nullptr;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    uint64_t nextSerial_ = 1;
    bool resolveAll_ = false;
    bool anyPending_ = false;
    bool registered_ = false;

    std::map<Key, TriggerPair> triggers_;     // last dispatched
    std::map<Key, TriggerPair> newTriggers_;  // gathered in the step
    std::map<Key, ContactPair> contacts_;
    std::map<Key, ContactPair> newContacts_;
    bool gathered_ = false;
    Vec3 appliedGravity_{0.0f, -9.81f, 0.0f};
};

inline btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine
