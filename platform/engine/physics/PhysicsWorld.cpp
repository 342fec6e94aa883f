/*
 * Keeps a Bullet world in step with the scene's colliders and rigidbodies, and turns Bullet's
 * contacts into trigger and collision callbacks. Adding a component only queues work: Prepare
 * later attaches each pending collider to the nearest registered body above it and rebuilds dirty
 * bodies. FixedStep copies component changes into Bullet, steps once, writes poses back and
 * gathers touching pairs; AfterFixedStep compares these with the pairs kept from before and sends
 * enter, stay and exit. A solid collider on a body becomes a child of that body's compound, while
 * triggers and bodiless colliders get a collision object of their own. The collider and body
 * states own the Bullet objects, so a shape may go only after the compound and object pointing at
 * it have let go.
 */
#include "platform/engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::ObjectRecord;
using detail::WheelState;

namespace {

using Mat3 = glm::mat3;

constexpr float kContactOffset = 0.01f;  // m: surfaces this close count as touching
constexpr float kSleepLinear = 0.05f;    // m/s
constexpr float kSleepAngular = 0.05f;   // rad/s

// Collision objects carry an ObjectRecord in their user pointer, set by PlaceStatic and
// RebuildBody. Shapes carry a Collider there instead, so the two kinds of user pointer must never
// be mixed up.
const ObjectRecord* RecordOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectRecord*>(o->getUserPointer()) : nullptr;
}

// Indices wrap into 0..31, so layer 33 reads the row of layer 1 rather than running past the
// array.
bool LayersCollide(int layerA, int layerB) {
    const PhysicsWorld& w = PhysicsWorld::Get();
    return ((w.layerMasks[layerA & 31] >> (layerB & 31)) & 1u) != 0;
}

int LayerOf(const Collider* c) {
    return c->gameObject() ? (c->gameObject()->layer & 31) : 0;
}

// Layer bits an object stands for, and the layers those collide with.
void ObjectLayers(const ObjectRecord* r, int& bits, uint32_t& collidesWith) {
    const PhysicsWorld& w = PhysicsWorld::Get();
    if (r->single) {
        const int l = LayerOf(r->single);
        bits = 1 << l;
        collidesWith = w.layerMasks[l];
        return;
    }
    // A compound stands for all its children's layers at once: children on layers 0 and 3 give
    // bits 1 | 8 = 9, and the mask is the union of rows 0 and 3. A body without children has 0 for
    // both and so matches nothing.
    bits = r->body->State().layerBits;
    collidesWith = 0;
    for (int i = 0; i < 32; ++i) {
        if (bits & (1 << i)) collidesWith |= w.layerMasks[i];
    }
}

// Reads the flag the object was built with, not the live isTrigger, so the answer agrees with
// Bullet's collision flags until CheckShapeChanged rebuilds the collider.
bool IsTriggerObject(const ObjectRecord* r) {
    return r->single && r->single->State().builtTrigger;
}

// ShouldCollide passes a compound if any of its layers matches, so this per-child test is what
// keeps out single children on an ignored layer. Shapes without a collider pointer are let
// through.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const Collider*>(a->getUserPointer());
    const auto* cb = static_cast<const Collider*>(b->getUserPointer());
    if (!ca || !cb) return true;
    return LayersCollide(LayerOf(ca), LayerOf(cb));
}

// Bullet calls this for a contact when at least one object has CF_CUSTOM_MATERIAL_CALLBACK, which
// is why PlaceStatic and RebuildBody both set that flag. A side whose collider can't be found uses
// the default material.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const Collider* c0 = PhysicsWorld::ColliderOfWrapper(w0);
    const Collider* c1 = PhysicsWorld::ColliderOfWrapper(w1);
    const PhysicMaterial& m0 = c0 ? c0->Material() : PhysicMaterial::Default();
    const PhysicMaterial& m1 = c1 ? c1->Material() : PhysicMaterial::Default();
    cp.m_combinedFriction = PhysicMaterial::Combine(m0.dynamicFriction, m1.dynamicFriction,
                                                    m0.frictionCombine, m1.frictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(m0.bounciness, m1.bounciness, m0.bounceCombine, m1.bounceCombine);
    return true;
}

class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // The base class goes first because it drops pairs where both objects are inactive and pairs
    // told to ignore each other; the layer and trigger rules then apply to what remains.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!btCollisionDispatcher::needsCollision(a, b)) return false;
        return PhysicsWorld::Get().ShouldCollide(a, b);
    }
};

// Pairs that can never interact are kept out of the broadphase; the rest is decided each step.
struct OverlapFilter : btOverlapFilterCallback {
    // Uses just what stays fixed while an object is in the world: whether it has a body, and which
    // one. Layers and kinematic flags can change without the object being added again, so
    // ShouldCollide tests those.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectRecord* a = RecordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectRecord* b = RecordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;  // query objects of contact tests are not in the world
        if (!a->body && !b->body) return false;
        return !(a->body && a->body == b->body);
    }
};

Mat4 LocalMatrix(const Transform* t) {
    return glm::translate(Mat4(1.0f), t->GetLocalPosition()) * glm::mat4_cast(t->GetLocalRotation()) *
           glm::scale(Mat4(1.0f), t->GetLocalScale());
}

// The tolerance absorbs the rounding of a freshly multiplied transform chain; with an exact
// comparison a child that hasn't moved could still cause a body rebuild on every step.
bool NearlyEqual(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (std::fabs(a[c][r] - b[c][r]) > 1e-5f) return false;
        }
    }
    return true;
}

bool SameDesc(const ShapeDesc& a, const ShapeDesc& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.convex == b.convex &&
           a.vertices == b.vertices && a.meshRevision == b.meshRevision;
}

Vec3 AbsVec(Vec3 v) {
    return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// Offset of the shape inside the collider's object, in metres of the world (scale applied).
Vec3 ShapeOffset(const ShapeDesc& d, Vec3 scale) {
    return d.kind == ShapeDesc::Kind::Mesh ? Vec3(0.0f) : d.center * scale;
}

// Serves as a weight for sharing out a body's mass, so rough values will do: a mesh counts as half
// its bounding box. A capsule of radius 0.5 and height 2 at scale 1 has a cylinder of length 1 and
// gives about 0.785 + 0.524 = 1.309. The floor of 1e-6 keeps the total above zero for flat or
// empty shapes.
float ShapeVolume(const ShapeDesc& d, Vec3 scale) {
    const Vec3 s = AbsVec(scale);
    switch (d.kind) {
        case ShapeDesc::Kind::Box:
            return std::max(1e-6f, d.size.x * s.x * d.size.y * s.y * d.size.z * s.z);
        case ShapeDesc::Kind::Sphere: {
            const float r = d.radius * std::max({s.x, s.y, s.z});
            return std::max(1e-6f, 4.18879f * r * r * r);
        }
        case ShapeDesc::Kind::Capsule: {
            const int ax = std::clamp(d.direction, 0, 2);
            const float axisScale = s[ax];
            const float other = std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]);
            const float r = d.radius * other;
            const float cyl = std::max(0.0f, d.height * axisScale - 2.0f * r);
            return std::max(1e-6f, 3.14159f * r * r * cyl + 4.18879f * r * r * r);
        }
        case ShapeDesc::Kind::Mesh: {
            if (!d.vertices || d.vertices->empty()) return 1e-6f;
            Vec3 lo((*d.vertices)[0] * scale), hi = lo;
            for (const Vec3& v : *d.vertices) {
                lo = glm::min(lo, v * scale);
                hi = glm::max(hi, v * scale);
            }
            const Vec3 e = hi - lo;
            return std::max(1e-6f, 0.5f * e.x * e.y * e.z);
        }
    }
    return 1e-6f;
}

// Mixes in the exact bits of the float, low byte first, so even a last-digit difference changes
// the hash, and 0 and -0 count as different.
uint64_t HashBits(uint64_t h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// The order of the members matters: the dispatcher takes the address of config, and the world
// takes the addresses of the members above it. Destruction runs backwards, so the world goes
// before the parts it points at.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    OverlapFilter filter;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components that outlive static destruction still find it.
    static PhysicsWorld* world = new PhysicsWorld();
    // Registration waits until the static pointer is set, and the flag is raised before AddModule,
    // so a nested call to Get() from there finds a finished world and doesn't register it twice.
    if (!world->registered_) {
        world->registered_ = true;
        Engine::Get().AddModule(world, -100);
    }
    return *world;
}

PhysicsWorld::PhysicsWorld() {
    // All bits set means that each layer starts out colliding with all 32.
    for (uint32_t& m : layerMasks) m = 0xffffffffu;
    CreateBullet();
}

void PhysicsWorld::CreateBullet() {
    bullet_ = std::make_unique<Bullet>();
    world_ = &bullet_->world;
    world_->setGravity(ToBt(gravity));
    appliedGravity_ = gravity;
    // The filter has to be in place before the first object is added, because the broadphase asks
    // it when a pair begins to overlap.
    world_->getPairCache()->setOverlapFilterCallback(&bullet_->filter);
    // With this off Bullet refreshes the bounds of active objects only. Static colliders are held
    // asleep, so SyncCollidersIn must update their bounds by hand when they move.
    world_->setForceUpdateAllAabbs(false);
    world_->getSolverInfo().m_numIterations = 10;
    // These three hooks are globals of Bullet, not members of the world, so they apply to all
    // Bullet worlds in the process.
    gContactAddedCallback = &CombineMaterials;
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
}

// Components stay registered and keep their serials, but the Bullet bodies are dropped along with
// their velocities; the next Prepare builds new ones at rest from the transforms. The pair lists
// are emptied without exit callbacks.
void PhysicsWorld::Reset() {
    // Take everything out of the old world, build a new one and put the survivors back in order.
    for (Rigidbody* b : bodies_) {
        BodyState& s = b->State();
        if (s.inWorld) world_->removeRigidBody(s.body.get());
        s.inWorld = false;
        s.body.reset();
        s.compound.reset();
        s.structureDirty = true;
    }
    for (Collider* c : colliders_) {
        ColliderState& s = c->State();
        if (s.object && s.object->getBroadphaseHandle()) world_->removeCollisionObject(s.object.get());
        s.object.reset();
        s.shapeValid = false;
        s.needsResolve = true;
    }
    triggers_.clear();
    newTriggers_.clear();
    contacts_.clear();
    newContacts_.clear();
    gathered_ = false;
    bullet_.reset();
    CreateBullet();
    resolveAll_ = true;
    anyPending_ = true;
}

void PhysicsWorld::SceneUnloaded() {
    Reset();
}

// ---------------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::AddCollider(Collider* c) {
    ColliderState& s = c->State();
    if (s.registered) return;
    s.registered = true;
    // Bodies and colliders draw from one counter, so a serial names one of either kind, and
    // GatherContacts can mix both in its keys. A collider that is removed and added again gets a
    // new, higher serial.
    s.serial = nextSerial_++;
    s.needsResolve = true;
    s.shapeValid = false;
    s.body = nullptr;
    s.record = ObjectRecord{c, nullptr};
    colliders_.push_back(c);
    anyPending_ = true;
}

// The order matters. Pairs and the collision object go first, while the shape still exists; the
// collider then leaves colliders_, since RebuildBody collects children from that list and would
// otherwise pick it up again. The shape is freed last, followed by the mesh data it reads.
void PhysicsWorld::RemoveCollider(Collider* c) {
    ColliderState& s = c->State();
    if (!s.registered) return;
    PurgePairsOf(c);
    RemoveStaticObject(c);
    Rigidbody* body = s.body;
    s.registered = false;
    s.body = nullptr;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    if (body) {
        auto& kids = body->State().children;
        if (std::find(kids.begin(), kids.end(), c) != kids.end()) {
            // The compound holds the shape: rebuild now, before the shape goes.
            kids.erase(std::remove(kids.begin(), kids.end(), c), kids.end());
            RebuildBody(body);
        }
    }
    s.shape.reset();
    s.meshInterface.reset();
    s.shapeValid = false;
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    BodyState& s = b->State();
    if (s.registered) return;
    s.registered = true;
    s.serial = nextSerial_++;
    s.structureDirty = true;
    s.record = ObjectRecord{nullptr, b};
    bodies_.push_back(b);
    // A new body may take over colliders that had no body or belonged to one higher up, so all
    // attachments are looked up again, not just the pending ones.
    resolveAll_ = true;
    anyPending_ = true;
}

// Pairs are purged first because PurgePairsOfBody recognises them by the body pointer in each
// collider's state, which the loop below clears. The colliders stay registered and are resolved
// again at the next Prepare, to a body further up or to standing alone.
void PhysicsWorld::RemoveBody(Rigidbody* b) {
    BodyState& s = b->State();
    if (!s.registered) return;
    PurgePairsOfBody(b);
    if (s.inWorld) world_->removeRigidBody(s.body.get());
    s.inWorld = false;
    s.body.reset();
    s.compound.reset();
    s.registered = false;
    for (Collider* c : colliders_) {
        ColliderState& cs = c->State();
        if (cs.body == b) {
            RemoveStaticObject(c);
            cs.body = nullptr;
            cs.needsResolve = true;
        }
    }
    s.children.clear();
    for (WheelCollider* w : s.wheels) {
        w->State().body = nullptr;
        w->State().needsResolve = true;
    }
    s.wheels.clear();
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    resolveAll_ = true;
    anyPending_ = true;
}

void PhysicsWorld::AddWheel(WheelCollider* w) {
    WheelState& s = w->State();
    if (s.registered) return;
    s.registered = true;
    s.needsResolve = true;
    wheels_.push_back(w);
    anyPending_ = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider* w) {
    WheelState& s = w->State();
    if (!s.registered) return;
    if (s.body) {
        auto& list = s.body->State().wheels;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
    }
    s.body = nullptr;
    s.registered = false;
    s.grounded = false;
    wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end());
}

namespace {
// Starts at the component's own object and climbs to the root. Bodies not registered here are
// passed over, so a collider below one attaches to the next registered body above.
Rigidbody* NearestBody(const Component* c) {
    for (const Transform* t = c->transform(); t; t = t->Parent()) {
        for (Rigidbody* b : t->gameObject()->GetComponents<Rigidbody>()) {
            if (b->State().registered) return b;
        }
    }
    return nullptr;
}
}  // namespace

void PhysicsWorld::ResolveAttachments() {
    for (Collider* c : colliders_) {
        ColliderState& s = c->State();
        if (!resolveAll_ && !s.needsResolve) continue;
        Rigidbody* body = NearestBody(c);
        // needsResolve counts even when the body is unchanged: after RemoveBody both pointers can
        // be null, yet the collider still has to turn from a compound child into a static object.
        // Clearing shapeValid forces that rebuild.
        if (body != s.body || s.needsResolve) {
            RemoveStaticObject(c);
            if (s.body) {
                auto& kids = s.body->State().children;
                if (std::find(kids.begin(), kids.end(), c) != kids.end()) {
                    kids.erase(std::remove(kids.begin(), kids.end(), c), kids.end());
                    // The former body still has this shape in its compound, so it is marked for a
                    // rebuild without it.
                    s.body->State().structureDirty = true;
                }
            }
            s.body = body;
            s.record.body = body;
            s.shapeValid = false;
        }
        s.needsResolve = false;
        // Attachment is settled before this call, since the choice between hull and triangle mesh,
        // and between child and own object, depends on s.body.
        CheckShapeChanged(c);
    }
    for (WheelCollider* w : wheels_) {
        WheelState& s = w->State();
        if (!resolveAll_ && !s.needsResolve) continue;
        Rigidbody* body = NearestBody(w);
        if (body != s.body) {
            if (s.body) {
                auto& list = s.body->State().wheels;
                list.erase(std::remove(list.begin(), list.end(), w), list.end());
            }
            s.body = body;
            if (body) body->State().wheels.push_back(w);
        }
        s.needsResolve = false;
    }
    resolveAll_ = false;
}

// Does nothing when there is nothing pending or dirty, so it can be called repeatedly. Attachments
// come first because resolving them is what marks bodies dirty.
void PhysicsWorld::Prepare() {
    if (resolveAll_ || anyPending_) {
        anyPending_ = false;
        ResolveAttachments();
    }
    for (Rigidbody* b : bodies_) {
        if (b->State().structureDirty) RebuildBody(b);
    }
}

void PhysicsWorld::PrepareBody(Rigidbody* b) {
    if (!b->State().registered) return;
    Prepare();
}

// ---------------------------------------------------------------------------------------------------
// Shapes

Mat4 PhysicsWorld::RelativeToBody(const Collider* c, const Rigidbody* b) const {
    // Multiplies the local matrices from the collider up to, but not including, the body's
    // transform.
    Mat4 m(1.0f);
    const Transform* bodyTransform = b->transform();
    for (const Transform* t = c->transform(); t && t != bodyTransform; t = t->Parent())
        m = LocalMatrix(t) * m;
    // A Bullet body has no scale, so the body's own scale is applied to the offsets here. A child
    // at local (1, 0, 0) under a body scaled by 2 ends up at (2, 0, 0).
    return glm::scale(Mat4(1.0f), bodyTransform->GetLossyScale()) * m;
}

// Rebuilds what a change of fields, scale, trigger flag or place in the body needs. True when the
// collider's own shape was rebuilt.
bool PhysicsWorld::CheckShapeChanged(Collider* c) {
    ColliderState& s = c->State();
    const ShapeDesc desc = c->Describe();
    const Vec3 scale = c->transform()->GetLossyScale();
    const bool trigger = c->isTrigger;
    const bool onBody = s.body && !trigger;
    const bool shapeChanged = !s.shapeValid || !SameDesc(desc, s.builtDesc) || scale != s.builtScale ||
                              trigger != s.builtTrigger || onBody != s.builtOnBody;
    if (shapeChanged) {
        // Read before RebuildShape overwrites it: a collider that was a child and has just become
        // a trigger must still make its body rebuild, or the compound would keep colliding with
        // it.
        const bool wasChild = s.builtOnBody && s.shapeValid;
        RebuildShape(c);
        if (onBody || wasChild) {
            if (s.body) s.body->State().structureDirty = true;
        }
        if (!onBody) PlaceStatic(c);
        return true;
    }
    // Moving or turning a child leaves its shape valid but shifts its place in the compound and
    // with it the centre of mass and inertia, so the body alone is rebuilt.
    if (onBody) {
        const Mat4 rel = RelativeToBody(c, s.body);
        if (!NearlyEqual(rel, s.builtRelative)) s.body->State().structureDirty = true;
    }
    return false;
}

void PhysicsWorld::RebuildShape(Collider* c) {
    ColliderState& s = c->State();
    const ShapeDesc d = c->Describe();
    const Vec3 scale = c->transform()->GetLossyScale();
    const Vec3 as = AbsVec(scale);
    const bool onBody = s.body && !c->isTrigger;
    // Keep the old shape alive until the body and the world no longer point at it.
    RemoveStaticObject(c);
    std::unique_ptr<btCollisionShape> old = std::move(s.shape);
    s.meshInterface.reset();
    s.shapeValid = false;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            // Half extents are floored at 1 mm so that a flat box keeps some thickness. The margin
            // shrinks with the thinnest side: half extents (0.5, 0.05, 0.5) give 0.2 * 0.05 = 0.01
            // instead of 0.04.
            const Vec3 half = glm::max(AbsVec(d.size) * as * 0.5f, Vec3(0.001f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            s.shape = std::move(box);
            break;
        }
        case ShapeDesc::Kind::Sphere:
            s.shape = std::make_unique<btSphereShape>(
                std::max(0.001f, std::fabs(d.radius) * std::max({as.x, as.y, as.z})));
            break;
        case ShapeDesc::Kind::Capsule: {
            const int ax = std::clamp(d.direction, 0, 2);
            const float r =
                std::max(0.001f, std::fabs(d.radius) * std::max(as[(ax + 1) % 3], as[(ax + 2) % 3]));
            // Bullet wants the length between the two cap centres, not the full height. Height 2
            // with radius 0.5 leaves 1; height 0.5 with the same radius clamps to 0 and gives a
            // sphere. The scale along the axis stretches the height, and the larger of the other
            // two scales the radius.
            const float cyl = std::max(0.0f, std::fabs(d.height) * as[ax] - 2.0f * r);
            if (ax == 0)
                s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (ax == 1)
                s.shape = std::make_unique<btCapsuleShape>(r, cyl);
            else
                s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            break;
        }
        case ShapeDesc::Kind::Mesh: {
            // Without vertices or a full triangle no shape is made, and the collider stays out of
            // the world.
            if (!d.vertices || !d.triangles || d.vertices->empty() || d.triangles->size() < 3) break;
            // Bullet's triangle mesh shape is meant for objects that don't move, so a solid mesh
            // on a body becomes a convex hull whether or not convex is set.
            if (onBody || d.convex) {
                if (onBody && !d.convex) {
                    Log::Warning("MeshCollider on \"" + c->transform()->Path() +
                                 "\" is on a moving body and collides as its convex hull; set convex");
                }
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vec3& v : *d.vertices) hull->addPoint(ToBt(v * scale), false);
                hull->recalcLocalAabb();
                // Large hulls slow the narrow phase, so above 64 points Bullet's hull builder
                // replaces them with a simplified set. The false passed to addPoint puts off the
                // bounds, which recalcLocalAabb then computes once.
                if (d.vertices->size() > 64) {
                    btShapeHull reducer(hull.get());
                    reducer.buildHull(hull->getMargin());
                    auto reduced = std::make_unique<btConvexHullShape>();
                    for (int i = 0; i < reducer.numVertices(); ++i)
                        reduced->addPoint(reducer.getVertexPointer()[i], false);
                    reduced->recalcLocalAabb();
                    hull = std::move(reduced);
                }
                hull->setMargin(0.01f);
                s.shape = std::move(hull);
            } else {
                // Bullet keeps pointers into these arrays and doesn't copy them, so they have to
                // stay in the collider's state, unresized, for as long as the shape lives. Scale
                // is baked into the vertices.
                s.meshVertices.resize(d.vertices->size() * 3);
                for (size_t i = 0; i < d.vertices->size(); ++i) {
                    const Vec3 v = (*d.vertices)[i] * scale;
                    s.meshVertices[i * 3] = v.x;
                    s.meshVertices[i * 3 + 1] = v.y;
                    s.meshVertices[i * 3 + 2] = v.z;
                }
                // Indices beyond the last full triangle are dropped: 8 indices give 2 triangles
                // and use 6.
                const size_t triCount = d.triangles->size() / 3;
                s.meshIndices.assign(d.triangles->begin(),
                                     d.triangles->begin() + static_cast<long>(triCount * 3));
                btIndexedMesh part;
                part.m_numTriangles = static_cast<int>(triCount);
                part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.meshIndices.data());
                part.m_triangleIndexStride = 3 * sizeof(int);
                part.m_numVertices = static_cast<int>(d.vertices->size());
                part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.meshVertices.data());
                part.m_vertexStride = 3 * sizeof(btScalar);
                part.m_indexType = PHY_INTEGER;
                s.meshInterface = std::make_unique<btTriangleIndexVertexArray>();
                s.meshInterface->addIndexedMesh(part, PHY_INTEGER);
                s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshInterface.get(), true);
            }
            break;
        }
    }
    // These record what was built, for CheckShapeChanged to compare with. If no shape came out,
    // shapeValid stays false and the next check tries again, so a mesh whose data arrives later is
    // picked up then.
    s.builtDesc = d;
    s.builtScale = scale;
    s.builtTrigger = c->isTrigger;
    s.builtOnBody = onBody;
    if (s.shape) {
        s.shape->setUserPointer(c);
        s.shapeValid = true;
    } else {
        s.shapeValid = false;
    }
    // All bodies are searched, not just s.body, because after a change of attachment the compound
    // holding the old shape belongs to the former body. The inner loop must end after RebuildBody,
    // which replaces the compound being walked.
    if (old) {
        // A body compound may still list the old shape: rebuild it now.
        for (Rigidbody* b : bodies_) {
            BodyState& bs = b->State();
            if (!bs.compound) continue;
            for (int i = 0; i < bs.compound->getNumChildShapes(); ++i) {
                if (bs.compound->getChildShape(i) == old.get()) {
                    RebuildBody(b);
                    break;
                }
            }
        }
    }
}

namespace {
// Bodies resting on a static collider that changed wake up and notice it.
struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
        return true;
    }
};
}  // namespace

// Bounds are widened by 0.1 m on each side so that bodies merely resting on the surface are found
// too. The object's shape must still be alive here.
void PhysicsWorld::WakeAround(const btCollisionObject* o) {
    if (!o->getCollisionShape()) return;
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const btVector3 margin(0.1f, 0.1f, 0.1f);
    WakeCallback cb;
    world_->getBroadphase()->aabbTest(lo - margin, hi + margin, cb);
}

// Wakes the neighbours while the object still has its place; a sleeping body would otherwise hang
// in the air where its support used to be. The btCollisionObject itself is kept for PlaceStatic to
// use again.
void PhysicsWorld::RemoveStaticObject(Collider* c) {
    ColliderState& s = c->State();
    if (s.object && s.object->getBroadphaseHandle()) {
        WakeAround(s.object.get());
        world_->removeCollisionObject(s.object.get());
    }
}

// Gives a trigger or bodiless collider its own object in the world. The object is taken out and
// added again, which makes Bullet forget pairs and cached contacts that belong to the old shape.
void PhysicsWorld::PlaceStatic(Collider* c) {
    ColliderState& s = c->State();
    RemoveStaticObject(c);
    if (!s.shapeValid) return;
    if (!s.object) s.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = s.object.get();
    s.record.single = c;
    s.record.body = s.body;
    o->setUserPointer(&s.record);
    o->setCollisionShape(s.shape.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Callers come here with a body only for triggers. Such a trigger follows its body, so it is
    // kinematic and never sleeps, which keeps its bounds fresh; a bodiless collider is static and
    // stays asleep.
    flags |= s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    o->forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const Transform* t = c->transform();
    const Quat rot = t->GetRotation();
    // Bullet shapes are centred on their origin, so the collider's scaled centre is turned into
    // world space and added to the position.
    btTransform tr(ToBt(rot), ToBt(t->GetPosition() + rot * ShapeOffset(s.builtDesc, s.builtScale)));
    o->setWorldTransform(tr);
    o->setInterpolationWorldTransform(tr);
    world_->addCollisionObject(o, -1, -1);
    WakeAround(o);
    s.transformVersion = t->Version();
}

// Rebuilds the compound, mass properties and pose from the current components. An existing
// btRigidBody is reused so that its velocity survives, but it leaves the world first, since Bullet
// caches pairs and contact algorithms for the old shape.
void PhysicsWorld::RebuildBody(Rigidbody* b) {
    BodyState& s = b->State();
    s.structureDirty = false;
    if (!s.registered) return;
    if (s.inWorld) world_->removeRigidBody(s.body.get());
    s.inWorld = false;

    // Children in creation order, so that the build is the same every run.
    s.children.clear();
    // builtOnBody limits the list to shapes made for a body, which leaves out a collider that is
    // attached but hasn't been rebuilt yet.
    for (Collider* c : colliders_) {
        ColliderState& cs = c->State();
        if (cs.body == b && cs.builtOnBody && cs.shapeValid && !c->isTrigger) s.children.push_back(c);
    }
    std::sort(s.children.begin(), s.children.end(),
              [](const Collider* x, const Collider* y) { return x->State().serial < y->State().serial; });

    struct Part {
        Vec3 pos;
        Quat rot;
        float volume;
    };
    std::vector<Part> parts;
    float totalVolume = 0.0f;
    s.layerBits = 0;
    for (Collider* c : s.children) {
        ColliderState& cs = c->State();
        cs.builtRelative = RelativeToBody(c, b);
        const Vec3 pos(cs.builtRelative[3]);
        Mat4 basis = cs.builtRelative;
        // Removes scale from the axes so that a pure rotation remains; the shapes already have the
        // scale in their sizes. An axis scaled to zero becomes a zero vector instead of dividing
        // by zero.
        for (int i = 0; i < 3; ++i) {
            const Vec3 col(basis[i]);
            const float len = glm::length(col);
            basis[i] = Vec4(len > 1e-9f ? col / len : Vec3(0.0f), 0.0f);
        }
        const Quat rot = glm::normalize(glm::quat_cast(Mat3(basis)));
        const Vec3 shapePos = pos + rot * ShapeOffset(cs.builtDesc, cs.builtScale);
        const float vol = ShapeVolume(cs.builtDesc, cs.builtScale);
        parts.push_back({shapePos, rot, vol});
        totalVolume += vol;
        s.layerBits |= 1 << LayerOf(c);
    }

    const float mass = std::max(b->mass, 1e-6f);
    Vec3 autoCenter(0.0f);
    if (totalVolume > 0.0f) {
        // The centre of mass is the average of the part positions weighted by volume: volumes 1
        // and 3 at x = 0 and x = 2 give 0 * 1/4 + 2 * 3/4 = 1.5.
        for (const Part& p : parts) autoCenter += p.pos * (p.volume / totalVolume);
    }
    s.autoCenter = autoCenter;
    const Vec3 com = s.explicitCenter ? s.center : autoCenter;

    // Inertia about the centre of mass, each part's share of the mass by volume; the diagonal in the
    // object's axes.
    Mat3 inertia(0.0f);
    // Each part's own inertia is turned into the body's axes and then moved to the centre of mass
    // by the parallel axis rule. A part of 2 kg at an offset of (1, 0, 0) adds 0 about x and 2
    // about y and z.
    for (size_t i = 0; i < parts.size(); ++i) {
        const float m = totalVolume > 0.0f ? mass * parts[i].volume / totalVolume : 0.0f;
        btVector3 li(0, 0, 0);
        s.children[i]->State().shape->calculateLocalInertia(m, li);
        const Mat3 r = glm::mat3_cast(parts[i].rot);
        inertia += r * Mat3(Vec3(li.x(), 0, 0), Vec3(0, li.y(), 0), Vec3(0, 0, li.z())) * glm::transpose(r);
        const Vec3 d = parts[i].pos - com;
        inertia += m * (glm::dot(d, d) * Mat3(1.0f) - glm::outerProduct(d, d));
    }
    // A body without colliders still needs a finite inertia to respond to torque, so it gets that
    // of a solid cube 1 m wide: mass 3 gives 0.5 on each axis.
    s.autoInertia = parts.empty() ? Vec3(mass / 6.0f)
                                  : glm::max(Vec3(inertia[0][0], inertia[1][1], inertia[2][2]), Vec3(1e-6f));
    const Vec3 inertiaUsed = s.explicitInertia ? s.inertia : s.autoInertia;

    // The flag turns on Bullet's tree over the children, which pays off only with many of them; up
    // to 8 are tested one after another.
    auto compound = std::make_unique<btCompoundShape>(s.children.size() > 8);
    for (size_t i = 0; i < s.children.size(); ++i) {
        Collider* c = s.children[i];
        // Children are added in the order of s.children, so the child index Bullet reports in a
        // contact is also the index into that list. ColliderOf depends on this.
        c->State().childIndex = static_cast<int>(i);
        compound->addChildShape(btTransform(ToBt(parts[i].rot), ToBt(parts[i].pos - com)),
                                c->State().shape.get());
    }
    btCollisionShape* shape = s.children.empty() ? static_cast<btCollisionShape*>(&s.empty) : compound.get();

    const Transform* t = b->transform();
    const Quat rot = t->GetRotation();
    // Bullet's origin is the centre of mass, not the object's origin. An unrotated object at (0,
    // 1, 0) with its centre at (0.5, 0, 0) is placed at (0.5, 1, 0), and WriteBodiesOut takes the
    // offset off again.
    const btTransform pose(ToBt(rot), ToBt(t->GetPosition() + rot * com));
    btVector3 keepVelocity(0, 0, 0), keepAngular(0, 0, 0);
    if (s.body) {
        keepVelocity = s.body->getLinearVelocity();
        keepAngular = s.body->getAngularVelocity();
        s.body->setCollisionShape(shape);
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, ToBt(inertiaUsed));
        s.body = std::make_unique<btRigidBody>(info);
    }
    // The old compound is freed by this assignment, so it has to come after the body has been
    // given the new shape.
    s.compound = std::move(compound);
    btRigidBody* rb = s.body.get();
    rb->setUserPointer(&s.record);
    s.record.body = b;
    s.record.single = nullptr;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (s.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (b->isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    // Zero mass makes the solver treat a kinematic body as immovable, and it is kept awake so that
    // its moves are noticed. A dynamic body starts awake with its sleep timer at zero.
    if (b->isKinematic) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setMassProps(mass, ToBt(inertiaUsed));
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0);
    }
    // Bullet's own damping is off because SyncBodyIn applies drag itself; leaving both on would
    // slow bodies twice.
    rb->setDamping(0, 0);
    rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // Set before addRigidBody, which hands the world's gravity to dynamic bodies without this
    // flag. The explicit setGravity afterwards also clears gravity left over from an earlier
    // build.
    rb->setFlags(b->useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    rb->setCenterOfMassTransform(pose);
    world_->addRigidBody(rb, -1, -1);
    s.inWorld = true;
    rb->setGravity(b->useGravity && !b->isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    rb->updateInertiaTensor();
    if (!b->isKinematic) {
        rb->setLinearVelocity(keepVelocity);
        rb->setAngularVelocity(keepAngular);
    }
    const RigidbodyConstraints k = b->constraints;
    rb->setLinearFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                  HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                  HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    rb->setAngularFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                   HasFlag(k, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                   HasFlag(k, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    // Remembers what has now been applied, so that SyncBodyIn reacts only to later changes.
    // Storing the transform version keeps the next sync from taking this pose for a teleport.
    s.center = com;
    s.appliedMass = b->mass;
    s.appliedKinematic = b->isKinematic;
    s.appliedGravity = b->useGravity;
    s.appliedConstraints = b->constraints;
    s.writtenVersion = t->Version();
}

// ---------------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::SyncBodyIn(Rigidbody* b, float dt) {
    BodyState& s = b->State();
    // Both of these alter how the body is set up as a whole, so a full rebuild is simpler than
    // patching. It also records the new values, and the checks below then see no difference.
    if (b->isKinematic != s.appliedKinematic || b->constraints != s.appliedConstraints) {
        RebuildBody(b);
    }
    btRigidBody* rb = s.body.get();
    if (!rb) return;
    // Automatic inertia grows in proportion to mass: going from 2 to 6 kg triples it. An inertia
    // set explicitly is kept as it is. A mass change on a kinematic body waits until the switch
    // back to dynamic rebuilds it.
    if (b->mass != s.appliedMass && !b->isKinematic) {
        const float mass = std::max(b->mass, 1e-6f);
        const float ratio = s.appliedMass > 0.0f ? mass / std::max(s.appliedMass, 1e-6f) : 1.0f;
        s.autoInertia *= ratio;
        const Vec3 inertia = s.explicitInertia ? s.inertia : s.autoInertia;
        rb->setMassProps(mass, ToBt(inertia));
        rb->updateInertiaTensor();
        s.appliedMass = b->mass;
        rb->activate(true);
    }
    if (b->useGravity != s.appliedGravity) {
        rb->setFlags(b->useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(b->useGravity && !b->isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
        s.appliedGravity = b->useGravity;
        rb->activate(true);
    }
    const Transform* t = b->transform();
    if (t->Version() != s.writtenVersion) {
        // Moved by code: teleport.
        const Quat rot = t->GetRotation();
        const btTransform pose(ToBt(rot), ToBt(t->GetPosition() + rot * s.center));
        // The interpolation pose is set along with the real one, so a teleported kinematic body
        // gets no velocity from the jump and doesn't fling what it touches. A dynamic body keeps
        // its velocity.
        rb->setWorldTransform(pose);
        rb->setInterpolationWorldTransform(pose);
        rb->activate(true);
        s.writtenVersion = t->Version();
    }
    // A pending move replaces only the parts that were given. For rotation alone, the object's
    // origin is recovered from the centre of mass and held still, so the body turns about its own
    // origin and not about its centre of mass.
    if (s.hasMovePosition || s.hasMoveRotation) {
        btTransform pose = rb->getWorldTransform();
        const Quat rot = s.hasMoveRotation ? s.moveRotation : FromBt(pose.getRotation());
        const Vec3 objectPos = s.hasMovePosition
                                   ? s.movePosition
                                   : FromBt(pose.getOrigin()) - FromBt(pose.getRotation()) * s.center;
        const btTransform target(ToBt(rot), ToBt(objectPos + rot * s.center));
        rb->setWorldTransform(target);
        // Kinematic bodies take their velocity from the move (Bullet compares with the previous pose).
        if (!b->isKinematic) rb->setInterpolationWorldTransform(target);
        rb->activate(true);
        s.hasMovePosition = false;
        s.hasMoveRotation = false;
    }
    // Drag removes a fraction of the velocity per step: drag 2 at dt 0.02 keeps 0.96, and drag 60
    // would give -0.2 and is clamped to a full stop. Angular drag comes before the pending
    // acceleration, so that isn't damped in its first step.
    if (!b->isKinematic && rb->isActive()) {
        const float lin = std::max(0.0f, 1.0f - b->drag * dt);
        const float ang = std::max(0.0f, 1.0f - b->angularDrag * dt);
        btVector3 w = rb->getAngularVelocity() * ang;
        if (s.pendingAngularAcceleration != Vec3(0.0f))
            w += ToBt(s.pendingAngularAcceleration * dt) * rb->getAngularFactor();
        rb->setLinearVelocity(rb->getLinearVelocity() * lin);
        rb->setAngularVelocity(w);
    }
    // Cleared for sleeping and kinematic bodies as well, so an acceleration they couldn't use is
    // dropped rather than saved for later.
    s.pendingAngularAcceleration = Vec3(0.0f);
    // Taken before the solver runs, so that collision callbacks can report the speed of the impact
    // and not what is left after the bounce.
    s.stepVelocity = FromBt(rb->getLinearVelocity());
    s.stepAngularVelocity = FromBt(rb->getAngularVelocity());
    s.stepCenter = FromBt(rb->getWorldTransform().getOrigin());
}

void PhysicsWorld::SyncCollidersIn() {
    for (Collider* c : colliders_) {
        ColliderState& s = c->State();
        const Transform* t = c->transform();
        if (CheckShapeChanged(c)) continue;  // placed afresh
        if (!s.object || !s.object->getBroadphaseHandle()) continue;
        // A trigger on a body is placed again each step, since its body may have moved it. A
        // bodiless collider is placed again only when its transform version has changed.
        if (s.body || t->Version() != s.transformVersion) {
            const Quat rot = t->GetRotation();
            const btTransform tr(ToBt(rot),
                                 ToBt(t->GetPosition() + rot * ShapeOffset(s.builtDesc, s.builtScale)));
            s.object->setWorldTransform(tr);
            s.object->setInterpolationWorldTransform(tr);
            // The step won't refresh the bounds of a sleeping static object, so this does it and
            // wakes the bodies around the new place. Triggers on a body are active and get new
            // bounds during the step.
            if (!s.body) {
                world_->updateSingleAabb(s.object.get());
                WakeAround(s.object.get());
            }
            s.transformVersion = t->Version();
        }
    }
}

// Copies poses from Bullet back to the transforms, turning centres of mass into object origins.
// The version is stored after each write; without that the next SyncBodyIn would take the engine's
// own write for a teleport.
void PhysicsWorld::WriteBodiesOut() {
    for (Rigidbody* b : bodies_) {
        BodyState& s = b->State();
        btRigidBody* rb = s.body.get();
        if (!rb || !s.inWorld) continue;
        if (b->isKinematic) {
            const btTransform& tr = rb->getWorldTransform();
            const Quat rot = FromBt(tr.getRotation());
            const Vec3 pos = FromBt(tr.getOrigin()) - rot * s.center;
            Transform* t = b->transform();
            // A kinematic body usually sits where its transform already put it, so tiny
            // differences from the round trip through the centre of mass aren't written back.
            if (glm::distance(t->GetPosition(), pos) > 1e-6f ||
                QuatOps::Angle(t->GetRotation(), rot) > 1e-4f) {
                t->SetPositionAndRotation(pos, rot);
            }
            s.writtenVersion = t->Version();
            continue;
        }
        if (!rb->isActive()) continue;
        const float maxW = std::max(0.0f, b->maxAngularVelocity);
        const btVector3 w = rb->getAngularVelocity();
        // Scales the spin down to the limit and keeps its axis. Being above a limit of at least 0
        // means the length isn't zero, so the division is sound.
        if (w.length2() > maxW * maxW) rb->setAngularVelocity(w * (maxW / w.length()));
        const btTransform& tr = rb->getWorldTransform();
        const Quat rot = glm::normalize(FromBt(tr.getRotation()));
        Transform* t = b->transform();
        t->SetPositionAndRotation(FromBt(tr.getOrigin()) - rot * s.center, rot);
        s.writtenVersion = t->Version();
    }
}

// The order matters: bodies are synced before colliders, and both before the wheels and the
// solver. A zero step or stopped time returns before anything is gathered, so AfterFixedStep sends
// nothing and the known pairs remain.
void PhysicsWorld::FixedStep(float dt) {
    if (dt <= 0.0f || Time::TimeScale() <= 0.0f) return;
    Prepare();
    if (gravity != appliedGravity_) {
        // Bullet only tells awake bodies; tell every one.
        appliedGravity_ = gravity;
        world_->setGravity(ToBt(gravity));
        for (Rigidbody* b : bodies_) {
            if (btRigidBody* rb = b->State().body.get()) {
                rb->setGravity(b->useGravity && !b->isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
                rb->activate(true);
            }
        }
    }
    for (Rigidbody* b : bodies_) {
        if (b->State().structureDirty) RebuildBody(b);
        SyncBodyIn(b, dt);
    }
    SyncCollidersIn();
    // SyncCollidersIn may have found a child that was moved, rescaled or switched to a trigger.
    // Its body is rebuilt now, and the values saved for callbacks are taken again because the
    // centre of mass may have shifted.
    for (Rigidbody* b : bodies_) {
        if (b->State().structureDirty) {
            RebuildBody(b);
            BodyState& s = b->State();
            if (s.body) {
                s.stepVelocity = FromBt(s.body->getLinearVelocity());
                s.stepAngularVelocity = FromBt(s.body->getAngularVelocity());
                s.stepCenter = FromBt(s.body->getWorldTransform().getOrigin());
            }
        }
    }
    StepWheels(dt);
    // With 0 substeps Bullet advances by exactly dt once, without saving up leftover time or
    // interpolating, so each call gives one step.
    world_->stepSimulation(dt, 0, dt);
    WriteBodiesOut();
    GatherContacts();
}

// ---------------------------------------------------------------------------------------------------
// Contacts and triggers

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    const ObjectRecord* r = RecordOf(object);
    if (!r) return nullptr;
    if (r->single) return r->single;
    if (!r->body) return nullptr;
    const auto& kids = r->body->State().children;
    if (childIndex >= 0 && childIndex < static_cast<int>(kids.size()))
        return kids[static_cast<size_t>(childIndex)];
    // Bullet may report index -1 when there is no child index. With one child the answer is still
    // clear; with several it is unknown, and callers skip the contact.
    return kids.size() == 1 ? kids[0] : nullptr;
}

// Climbs from the innermost shape to its parents, because the triangles Bullet makes while testing
// a mesh carry no collider, whereas the shapes built by RebuildShape do. A compound has none
// either, so the last resort is the child index.
Collider* PhysicsWorld::ColliderOfWrapper(const btCollisionObjectWrapper* wrapper) {
    for (const btCollisionObjectWrapper* w = wrapper; w; w = w->m_parent) {
        if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
    }
    return wrapper ? ColliderOf(wrapper->getCollisionObject(), wrapper->m_index) : nullptr;
}

// Something must have a body: two bodiless colliders never interact, not even trigger with
// trigger, and the parts of one body ignore each other. A trigger is content with a kinematic body
// on either side.
bool PhysicsWorld::ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    const ObjectRecord* ra = RecordOf(a);
    const ObjectRecord* rb = RecordOf(b);
    if (!ra || !rb) return false;
    if (!ra->body && !rb->body) return false;
    if (ra->body && ra->body == rb->body) return false;
    const bool trigA = IsTriggerObject(ra);
    const bool trigB = IsTriggerObject(rb);
    if (!trigA && !trigB) {
        // Two solid sides need a dynamic body between them.
        const bool dynA = ra->body && !ra->single && !ra->body->isKinematic;
        const bool dynB = rb->body && !rb->single && !rb->body->isKinematic;
        if (!dynA && !dynB) return false;
    }
    int bitsA, bitsB;
    uint32_t withA, withB;
    ObjectLayers(ra, bitsA, withA);
    ObjectLayers(rb, bitsB, withB);
    // Only A's rows of the matrix are read, so layerMasks has to be symmetric for the answer not
    // to depend on the order of the two objects.
    return (withA & static_cast<uint32_t>(bitsB)) != 0;
}

// Builds this step's pair lists from Bullet's manifolds. Several contact points, and even several
// manifolds, can fold into one pair, because the maps are keyed by serials; sorted keys also make
// the callback order repeatable.
void PhysicsWorld::GatherContacts() {
    newTriggers_.clear();
    newContacts_.clear();
    gathered_ = true;
    btDispatcher* dispatcher = world_->getDispatcher();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        // A manifold can outlive the rule that allowed it, for instance when a layer pair was
        // ignored after the contact began, so the rule is tested again.
        if (!ShouldCollide(oa, ob)) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            Collider* ca = ColliderOf(oa, pt.m_index0);
            Collider* cb = ColliderOf(ob, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool trigA = ca->State().builtTrigger;
            const bool trigB = cb->State().builtTrigger;
            if (trigA || trigB) {
                // Bullet also reports points that are near but still apart. A trigger needs real
                // touch or overlap, whereas solid pairs count up to kContactOffset.
                if (pt.getDistance() > 0.0f) continue;
                auto add = [&](Collider* trig, Collider* other) {
                    Rigidbody* otherBody = other->State().body;
                    // Keying by the body makes all its colliders count as one visitor. If body 3
                    // has colliders 4 and 6 inside trigger 2, both points use key {2, 3}, and the
                    // collider with the lower serial, 4, is the one reported.
                    const uint64_t otherKey = otherBody ? otherBody->State().serial : other->State().serial;
                    const Key key{trig->State().serial, otherKey};
                    auto it = newTriggers_.find(key);
                    if (it == newTriggers_.end()) {
                        newTriggers_.emplace(key,
                                             TriggerPair{Ref<Collider>(trig), Ref<Collider>(other),
                                                         Ref<Rigidbody>(otherBody), otherBody != nullptr});
                    } else if (Collider* rep = it->second.other.Get();
                               !rep || other->State().serial < rep->State().serial) {
                        it->second.other = Ref<Collider>(other);
                    }
                };
                if (trigA) add(ca, cb);
                if (trigB) add(cb, ca);
                continue;
            }
            if (pt.getDistance() > kContactOffset) continue;
            // Store from the side with the lower serial.
            const bool swap = ca->State().serial > cb->State().serial;
            Collider* first = swap ? cb : ca;
            Collider* second = swap ? ca : cb;
            const Key key{first->State().serial, second->State().serial};
            auto it = newContacts_.find(key);
            if (it == newContacts_.end()) {
                ContactPair pair{Ref<Collider>(first), Ref<Collider>(second), Collision{}};
                it = newContacts_.emplace(key, std::move(pair)).first;
            }
            ContactPoint cp;
            const Vec3 normalOnB = FromBt(pt.m_normalWorldOnB);  // from b towards a
            cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            // The stored normal points from second towards first, so it is flipped when the sides
            // were swapped. The impulse summed below is therefore the push on first.
            cp.normal = swap ? -normalOnB : normalOnB;
            cp.separation = pt.getDistance();
            cp.thisCollider = first;
            cp.otherCollider = second;
            it->second.forA.contacts.push_back(cp);
            it->second.forA.impulse += cp.normal * pt.getAppliedImpulse();
        }
    }
}

void PhysicsWorld::PurgePairsOf(const Collider* c) {
    for (auto* map : {&triggers_, &newTriggers_}) {
        for (auto it = map->begin(); it != map->end();) {
            TriggerPair& p = it->second;
            if (p.trigger == c) {
                it = map->erase(it);
                continue;
            }
            if (p.other == c) {
                if (!p.otherHasBody) {
                    it = map->erase(it);
                    continue;
                }
                // The pair stays because it stands for the whole body; otherCollider later picks
                // another live child. Dropping it would make a body still inside the trigger enter
                // a second time.
                p.other.Reset();  // another collider of the body may still be inside
            }
            ++it;
        }
    }
    for (auto* map : {&contacts_, &newContacts_}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second.a == c || it->second.b == c)
                it = map->erase(it);
            else
                ++it;
        }
    }
}

// Depends on the colliders still naming this body in their state, so it must run before they are
// detached.
void PhysicsWorld::PurgePairsOfBody(const Rigidbody* b) {
    auto attached = [b](const Ref<Collider>& c) { return c && c->State().body == b; };
    for (auto* map : {&triggers_, &newTriggers_}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second.otherBody == b || attached(it->second.trigger))
                it = map->erase(it);
            else
                ++it;
        }
    }
    for (auto* map : {&contacts_, &newContacts_}) {
        for (auto it = map->begin(); it != map->end();) {
            if (attached(it->second.a) || attached(it->second.b))
                it = map->erase(it);
            else
                ++it;
        }
    }
}

namespace {

bool Alive(const Collider* c) {
    return c && c->State().registered && !c->IsDestroying() && c->IsActiveAndEnabled();
}

bool AliveBody(const Rigidbody* b) {
    return b && b->State().registered && !b->IsDestroying();
}

// Calls fn on every live component of the object whose type has the callback (a snapshot: callbacks
// may add, remove or destroy components and objects, even at once).
template <class F>
void ForEachReceiver(const Ref<SceneObject>& target, uint8_t callback, F fn) {
    SceneObject* object = target.Get();
    if (!object || object->IsDestroying()) return;
    // Only the components whose type has the callback: most pairs stay for many steps and nobody
    // listens to their stays.
    std::vector<Ref<Component>> list;
    // The list holds weak handles rather than pointers, so a component destroyed by an earlier
    // callback is found dead and skipped.
    for (const auto& c : object->Components()) {
        if (c->ContactCallbacks() & callback) list.emplace_back(c.get());
    }
    for (const Ref<Component>& r : list) {
        Component* c = r.Get();
        if (c && c->IsActiveAndEnabled() && !c->IsDestroying()) fn(c);
    }
}

// The collider's object, and its body's object when that is another one.
std::vector<Ref<SceneObject>> ReceiversOf(const Collider* c) {
    std::vector<Ref<SceneObject>> out{Ref<SceneObject>(c->gameObject())};
    if (Rigidbody* b = c->State().body; b && b->gameObject() != c->gameObject())
        out.emplace_back(b->gameObject());
    return out;
}

// Velocity at a point is the linear part plus spin crossed with the arm: a spin of (0, 0, 2) at an
// arm of (1, 0, 0) adds (0, 2, 0). Static and kinematic sides count as standing still.
Vec3 VelocityAt(const Collider* c, Vec3 point) {
    Rigidbody* b = c->State().body;
    if (!b || b->isKinematic) return Vec3(0.0f);
    const BodyState& s = b->State();
    return s.stepVelocity + glm::cross(s.stepAngularVelocity, point - s.stepCenter);
}

// Makes the other side's view: its partner is a, while vectors change sign and each contact swaps
// its two colliders. The points and separations are the same for both.
Collision Mirror(const Collision& forA, Collider* a) {
    Collision out;
    out.collider = a;
    out.rigidbody = a->State().body;
    out.gameObject = a->gameObject();
    out.transform = a->transform();
    out.relativeVelocity = -forA.relativeVelocity;
    out.impulse = -forA.impulse;
    out.contacts = forA.contacts;
    for (ContactPoint& p : out.contacts) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
    }
    return out;
}

}  // namespace

// Sends callbacks for the last gathered step, exits before enters and stays, triggers before
// collisions. The flag is cleared at once, so a second call without a new step sends nothing
// twice.
void PhysicsWorld::AfterFixedStep() {
    if (!gathered_) return;
    gathered_ = false;
    enum class Phase { Enter, Stay, Exit };
    // The lists are walked as local copies: a callback may disable or destroy colliders and bodies,
    // which purges the members. Every call re-checks both sides through their weak handles.
    std::map<Key, TriggerPair> previous, current;
    previous.swap(triggers_);
    current.swap(newTriggers_);

    // Triggers. The other side is a body (all its colliders count as one) or a lone collider.
    auto otherCollider = [](const TriggerPair& p) -> Collider* {
        // Prefers the recorded collider and falls back to the first live child of the body, for
        // when the recorded one was removed while the body stayed inside.
        if (Collider* c = p.other.Get(); Alive(c)) return c;
        if (Rigidbody* b = p.otherBody.Get()) {
            for (Collider* c : b->State().children) {
                if (Alive(c)) return c;
            }
        }
        return nullptr;
    };
    auto valid = [&](const TriggerPair& p) {
        if (!Alive(p.trigger.Get())) return false;
        if (p.otherHasBody && !AliveBody(p.otherBody.Get())) return false;
        return otherCollider(p) != nullptr;
    };
    auto sendTrigger = [&](const TriggerPair& p, Phase phase) {
        const Ref<Collider> trig = p.trigger;
        const Ref<Collider> other(otherCollider(p));
        if (!trig || !other) return;
        // Checked before each call, since an earlier receiver in the same loop may have disabled
        // or destroyed either side.
        auto call = [&](Component* c, const Ref<Collider>& arg) {
            if (!Alive(trig.Get()) || !Alive(other.Get())) return;
            if (phase == Phase::Enter)
                c->OnTriggerEnter(arg.Get());
            else if (phase == Phase::Stay)
                c->OnTriggerStay(arg.Get());
            else
                c->OnTriggerExit(arg.Get());
        };
        std::vector<Ref<SceneObject>> side;
        if (Rigidbody* b = p.otherBody.Get()) {
            side.emplace_back(b->gameObject());
            if (other->gameObject() != b->gameObject()) side.emplace_back(other->gameObject());
        } else {
            side.emplace_back(other->gameObject());
        }
        const uint8_t bit = phase == Phase::Enter  ? kTriggerEnterCallback
                            : phase == Phase::Stay ? kTriggerStayCallback
                                                   : kTriggerExitCallback;
        for (const Ref<SceneObject>& o : ReceiversOf(trig.Get()))
            ForEachReceiver(o, bit, [&](Component* c) { call(c, other); });
        for (const Ref<SceneObject>& o : side) ForEachReceiver(o, bit, [&](Component* c) { call(c, trig); });
    };

    for (auto& [key, pair] : previous) {
        if (current.count(key) == 0 && valid(pair)) sendTrigger(pair, Phase::Exit);
    }
    for (auto& [key, pair] : current) {
        if (valid(pair)) sendTrigger(pair, previous.count(key) ? Phase::Stay : Phase::Enter);
    }
    // A separate pass after all callbacks, so pairs that a callback broke aren't remembered. If
    // such a collider comes back, it gets a new enter instead of a stay.
    for (auto& [key, pair] : current) {
        if (valid(pair)) triggers_.emplace(key, pair);
    }

    // Collisions, per pair of colliders.
    std::map<Key, ContactPair> previousContacts, currentContacts;
    previousContacts.swap(contacts_);
    currentContacts.swap(newContacts_);
    auto validContact = [](const ContactPair& p) { return Alive(p.a.Get()) && Alive(p.b.Get()); };
    auto sendContact = [&](ContactPair& p, Phase phase) {
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        Collision& forA = p.forA;
        forA.collider = b;
        forA.rigidbody = b->State().body;
        forA.gameObject = b->gameObject();
        forA.transform = b->transform();
        // The velocity of b relative to a at the first contact point, from before the solver ran.
        // If a falls at (0, -5, 0) onto a static b, a's side sees (0, 5, 0). An exit has no
        // contacts and so keeps the value from the last touching step.
        if (!forA.contacts.empty()) {
            const Vec3 at = forA.contacts[0].point;
            forA.relativeVelocity = VelocityAt(b, at) - VelocityAt(a, at);
        }
        const Collision forB = Mirror(forA, a);
        auto call = [&](Component* c, const Collision& col) {
            if (!validContact(p)) return;
            if (phase == Phase::Enter)
                c->OnCollisionEnter(col);
            else if (phase == Phase::Stay)
                c->OnCollisionStay(col);
            else
                c->OnCollisionExit(col);
        };
        const uint8_t bit = phase == Phase::Enter  ? kCollisionEnterCallback
                            : phase == Phase::Stay ? kCollisionStayCallback
                                                   : kCollisionExitCallback;
        // Both lists are made before the first callback, because a callback on a's side may
        // destroy b, and b couldn't be read afterwards.
        const auto receiversA = ReceiversOf(a);
        const auto receiversB = ReceiversOf(b);
        for (const Ref<SceneObject>& o : receiversA) ForEachReceiver(o, bit, [&](Component* c) { call(c, forA); });
        for (const Ref<SceneObject>& o : receiversB) ForEachReceiver(o, bit, [&](Component* c) { call(c, forB); });
    };
    for (auto& [key, pair] : previousContacts) {
        if (currentContacts.count(key) == 0 && validContact(pair)) {
            // The pair is no longer touching, so the points and impulse remembered from its last
            // step don't apply.
            pair.forA.contacts.clear();
            pair.forA.impulse = Vec3(0.0f);
            sendContact(pair, Phase::Exit);
        }
    }
    for (auto& [key, pair] : currentContacts) {
        if (validContact(pair)) sendContact(pair, previousContacts.count(key) ? Phase::Stay : Phase::Enter);
    }
    for (auto& [key, pair] : currentContacts) {
        if (validContact(pair)) contacts_.emplace(key, std::move(pair));
    }
}

// Bodies are hashed in the order they were registered, so two runs match only if they also added
// their bodies in the same order. A body not yet built in Bullet is left out.
uint64_t PhysicsWorld::StateHash() const {
    uint64_t h = 1469598103934665603ull;
    for (const Rigidbody* b : bodies_) {
        const btRigidBody* rb = b->State().body.get();
        if (!rb) continue;
        const btTransform& t = rb->getWorldTransform();
        for (float f :
             {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z(), t.getRotation().x(),
              t.getRotation().y(), t.getRotation().z(), t.getRotation().w(), rb->getLinearVelocity().x(),
              rb->getLinearVelocity().y(), rb->getLinearVelocity().z(), rb->getAngularVelocity().x(),
              rb->getAngularVelocity().y(), rb->getAngularVelocity().z()}) {
            h = HashBits(h, f);
        }
    }
    return h;
}

}  // namespace engine
