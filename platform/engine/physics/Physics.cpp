/*
 * Answers ray, sphere sweep and overlap queries against the Bullet world and gives access to its
 * global settings and layer matrix. The static Physics query methods check their input, call
 * Prepare() and pass on to a PhysicsWorld method, which runs one or two Bullet tests with the
 * callbacks defined here. The callbacks filter twice: whole objects by broadphase proxy, then the
 * collider behind a reported hit. Where several hits are gathered they sit in maps keyed by
 * collider serial, which gives equal distances a fixed order. The PhysicsWorld query methods do
 * not call Prepare() themselves.
 */
#include "platform/engine/physics/Physics.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <map>

#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

using detail::ObjectRecord;

// The body, transform and object are looked up when asked for, not stored with the hit, so the
// collider must still exist then. A hit without a collider gives null for all three.
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}
SceneObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

namespace {

// UseGlobal defers to the world's setting; of the other values only Collide lets triggers through.
bool HitTriggers(QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return PhysicsWorld::Get().queriesHitTriggers;
    return q == QueryTriggerInteraction::Collide;
}

int LayerOf(const Collider* c) {
    // The mask keeps the shifts by this value within 32 bits: layer 33 counts as layer 1. A
    // collider without an object counts as layer 0.
    return c->gameObject() ? (c->gameObject()->layer & 31) : 0;
}

// The broadphase test of every query: the object has a layer in the mask, is not the ignored body
// and, for a lone trigger, triggers are wanted.
bool ProxyPasses(const btBroadphaseProxy* proxy, int mask, bool triggers, const Rigidbody* ignore) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* r = o ? static_cast<const ObjectRecord*>(o->getUserPointer()) : nullptr;
    // Collision objects that carry no ObjectRecord are invisible to the queries.
    if (!r) return false;
    if (ignore && r->body == ignore) return false;
    if (r->single) {
        // Tests builtTrigger, not the isTrigger field, because a change to the field only takes
        // effect at the next physics step.
        if (r->single->State().builtTrigger && !triggers) return false;
        return (mask & (1 << LayerOf(r->single))) != 0;
    }
    // Only a coarse test: one matching bit in layerBits admits the whole body, so the callbacks
    // check the collider actually hit again with ColliderPasses.
    return r->body && (mask & r->body->State().layerBits) != 0;
}

bool ColliderPasses(const Collider* c, int mask, bool triggers) {
    if (!c) return false;
    if (c->State().builtTrigger && !triggers) return false;
    return (mask & (1 << LayerOf(c))) != 0;
}

Vec3 SafeDirection(Vec3 d) {
    const float len = glm::length(d);
    // Callers compare the result with the zero vector to reject a direction. A NaN length fails
    // the comparison and gives zero as well.
    return len > 1e-12f ? d / len : Vec3(0.0f);
}

// Ray against a box in its own frame: the entry fraction and the face normal, or false (also when
// the ray starts inside, as for every collider).
bool RayBox(const btTransform& box, const btVector3& half, const btVector3& from, const btVector3& to,
            btScalar& fraction, btVector3& normal) {
    // Works on the segment as o + t * d in box space, with t running from 0 at from to 1 at to,
    // and narrows the range [enter, leave] by one pair of faces per axis. With a half size of 1
    // and a ray along x from -3 to 3, d is 6, so t0 = 2/6 and t1 = 4/6: the entry fraction is 1/3
    // and the normal points to -x.
    const btTransform inv = box.inverse();
    const btVector3 o = inv * from;
    const btVector3 d = inv.getBasis() * (to - from);
    // Starting from the whole segment makes boxes behind from or beyond to fail the enter > leave
    // test.
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces, where the division would blow up: the segment misses
        // unless it already lies between them.
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - o[i]) / d[i];
        btScalar t1 = (half[i] - o[i]) / d[i];
        // Travelling towards +axis the ray enters through the negative face, hence -1; the swap
        // below means it travels the other way and enters through the positive face.
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // The comparison is strict, so a pair of faces already passed at the start leaves axis
        // alone; if that holds for all three, axis stays -1. Where two entries tie, the earlier
        // axis gives the normal.
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    normal = box.getBasis() * n;
    return true;
}

// Gathers ray hits in one of two modes. With all unset, each nearer hit lowers
// m_closestHitFraction, which lets Bullet drop whatever lies farther away, and closest holds the
// result. With all set, the fraction stays at 1 and hits keeps an entry per collider.
struct RayCallback : btCollisionWorld::RayResultCallback {
    int mask;
    bool triggers;
    const Rigidbody* ignore;
    bool all;
    btVector3 from, to;
    // Nearest hit per collider, in the order of the colliders' serials.
    std::map<uint64_t, RaycastHit> hits;
    RaycastHit closest;

    RayCallback(Vec3 f, Vec3 t, int m, bool trig, const Rigidbody* ign, bool everyHit)
        : mask(m), triggers(trig), ignore(ign), all(everyHit), from(ToBt(f)), to(ToBt(t)) {
        // The exact caster: the quick one is off by millimetres, which a suspension feels.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ProxyPasses(proxy, mask, triggers, ignore)) return false;
        // Lone boxes are met exactly here: Bullet's convex ray cast misses large boxes now and then.
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* r = static_cast<const ObjectRecord*>(o->getUserPointer());
        if (r->single && o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
            btScalar fraction;
            btVector3 normal;
            // The half extents with margin give the box's full size, since Bullet stores them
            // reduced by the collision margin.
            if (RayBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), from, to, fraction, normal)) {
                // Bullet declares this method const, yet the hit has to be recorded here. The cast
                // is valid because RayClosest and RayAll create their callbacks as non-const
                // objects.
                const_cast<RayCallback*>(this)->Offer(r->single, o, fraction, normal, -1);
            }
            // The box has been dealt with, hit or not, so Bullet must not test it a second time.
            return false;
        }
        return true;
    }

    void Offer(Collider* c, const btCollisionObject* object, btScalar fraction, const btVector3& normal,
               int triangle) {
        RaycastHit hit;
        hit.collider = c;
        hit.point = FromBt(from.lerp(to, fraction));
        hit.normal = SafeDirection(FromBt(normal));
        // The fraction is a share of the whole ray: 0.25 of an 8 m ray is 2 m.
        hit.distance = static_cast<float>(fraction) * glm::length(FromBt(to - from));
        hit.triangleIndex = triangle;
        if (all) {
            // One collider can be reported several times, for instance once per mesh triangle, and
            // only its nearest hit is kept.
            auto it = hits.find(c->State().serial);
            if (it == hits.end() || hit.distance < it->second.distance) hits[c->State().serial] = hit;
            m_collisionObject = object;
            return;
        }
        // Lone boxes arrive from the broadphase stage in no order of distance, so the comparison
        // is needed here. At equal fractions the first hit stays.
        if (fraction < m_closestHitFraction) {
            m_closestHitFraction = fraction;
            // hasHit() tests this pointer, and RayClosest relies on it to tell a hit from a miss.
            m_collisionObject = object;
            closest = hit;
        }
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, index);
        // A rejected hit returns the fraction unchanged, so it does not hide colliders farther
        // along the ray.
        if (!ColliderPasses(c, mask, triggers)) return all ? btScalar(1) : m_closestHitFraction;
        // Bullet hands over some normals in the object's own frame; those are rotated into world
        // space.
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // On a body the mesh collides as its convex hull, so Bullet's index names no triangle of
        // the mesh; only a mesh collider without a body reports one, and other hits get -1.
        const bool meshTriangle =
            r.m_localShapeInfo && c->Describe().kind == ShapeDesc::Kind::Mesh && !c->State().body;
        Offer(c, r.m_collisionObject, r.m_hitFraction, n,
              meshTriangle ? r.m_localShapeInfo->m_triangleIndex : -1);
        return all ? btScalar(1) : m_closestHitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    int mask;
    bool triggers;
    btVector3 from, to;
    std::map<uint64_t, RaycastHit> hits;

    SweepCallback(Vec3 f, Vec3 t, int m, bool trig) : mask(m), triggers(trig), from(ToBt(f)), to(ToBt(t)) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ProxyPasses(proxy, mask, triggers, nullptr);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::ColliderOf(r.m_hitCollisionObject, index);
        if (!ColliderPasses(c, mask, triggers)) return 1;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = c;
        hit.point = FromBt(r.m_hitPointLocal);
        hit.normal = SafeDirection(FromBt(n));
        // This is how far the sphere's centre has travelled at the touch, not the distance from
        // the origin to the contact point.
        hit.distance = static_cast<float>(r.m_hitFraction) * glm::length(FromBt(to - from));
        auto it = hits.find(c->State().serial);
        if (it == hits.end() || hit.distance < it->second.distance) hits[c->State().serial] = hit;
        if (r.m_hitFraction < m_closestHitFraction) m_closestHitFraction = r.m_hitFraction;
        return 1;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    int mask;
    bool triggers;
    const btCollisionObject* query;
    std::map<uint64_t, RaycastHit> hits;  // deepest point per collider

    OverlapCallback(int m, bool trig, const btCollisionObject* q) : mask(m), triggers(trig), query(q) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ProxyPasses(proxy, mask, triggers, nullptr);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports pairs that are close but still apart; a positive distance means no
        // overlap.
        if (cp.getDistance() > 0.0f) return 0;
        // The query object may come as either side of the pair, so it is recognised by its
        // address. The same flag later picks the contact point on the other collider.
        const bool queryIsFirst = w0->getCollisionObject() == query;
        const btCollisionObjectWrapper* other = queryIsFirst ? w1 : w0;
        Collider* c = PhysicsWorld::ColliderOfWrapper(other);
        if (!ColliderPasses(c, mask, triggers)) return 0;
        auto it = hits.find(c->State().serial);
        // Bullet's distance is negative inside, while the map stores positive depth. With 0.03
        // stored, a new point at -0.05 is below -0.03 and replaces it.
        if (it == hits.end() || cp.getDistance() < -it->second.distance) {
            RaycastHit hit;
            hit.collider = c;
            hit.point = FromBt(queryIsFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
            hit.distance = -cp.getDistance();  // depth, for picking the deepest
            hits[c->State().serial] = hit;
        }
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::RayClosest(Vec3 from, Vec3 to, int layerMask, bool hitTriggers, const Rigidbody* ignore,
                              RaycastHit& hit) {
    RayCallback cb(from, to, layerMask, hitTriggers, ignore, false);
    world_->rayTest(ToBt(from), ToBt(to), cb);
    // On a miss the caller's hit is left untouched.
    if (!cb.hasHit()) return false;
    hit = cb.closest;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RayAll(Vec3 from, Vec3 to, int layerMask, bool hitTriggers) {
    RayCallback cb(from, to, layerMask, hitTriggers, nullptr, true);
    world_->rayTest(ToBt(from), ToBt(to), cb);
    std::vector<RaycastHit> out;
    for (auto& [serial, h] : cb.hits) out.push_back(h);
    // The map yields hits by ascending serial, and the stable sort keeps that order among equal
    // distances.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::vector<Collider*> PhysicsWorld::Overlap(Vec3 position, float radius, int layerMask, bool hitTriggers) {
    // A zero or negative radius becomes 0.1 mm, so the query acts almost like a point. The query
    // object lives only on the stack and is never added to the world.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    OverlapCallback cb(layerMask, hitTriggers, &query);
    world_->contactTest(&query, cb);
    std::vector<Collider*> out;
    for (auto& [serial, h] : cb.hits) out.push_back(h.collider);
    return out;
}

// Works in two stages: a contact test finds what the sphere already touches at the origin, then a
// sweep finds what it meets on the way. direction must have unit length, as it is scaled by
// maxDistance and negated to serve as a normal.
std::vector<RaycastHit> PhysicsWorld::SphereSweep(Vec3 origin, float radius, Vec3 direction,
                                                  float maxDistance, int layerMask, bool hitTriggers,
                                                  bool closestOnly) {
    std::vector<RaycastHit> out;
    const float r = std::max(radius, 1e-4f);
    // What the sphere overlaps where it starts.
    btSphereShape sphere(r);
    {
        btCollisionObject query;
        query.setCollisionShape(&sphere);
        query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
        OverlapCallback cb(layerMask, hitTriggers, &query);
        world_->contactTest(&query, cb);
        for (auto& [serial, h] : cb.hits) {
            RaycastHit hit = h;
            // The overlap test stored a depth here; in a sweep result the field means distance
            // travelled, which is zero at the start.
            hit.distance = 0.0f;
            // An initial overlap has no surface that was run into, so the normal simply opposes
            // the motion.
            hit.normal = -direction;
            out.push_back(hit);
        }
    }
    // Nothing met later can be nearer than distance 0, so the sweep is skipped. Of several
    // overlaps the one with the lowest serial is returned.
    if (closestOnly && !out.empty()) {
        out.resize(1);
        return out;
    }
    const Vec3 to = origin + direction * maxDistance;
    SweepCallback cb(origin, to, layerMask, hitTriggers);
    world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                            btTransform(btQuaternion::getIdentity(), ToBt(to)), cb);
    std::vector<RaycastHit> swept;
    for (const auto& entry : cb.hits) {
        const RaycastHit& h = entry.second;
        // A collider touched at the start may turn up in the sweep too; only its entry at distance
        // 0 is kept.
        const bool overlapping = std::any_of(out.begin(), out.end(),
                                             [&](const RaycastHit& o) { return o.collider == h.collider; });
        if (!overlapping) swept.push_back(h);
    }
    std::stable_sort(swept.begin(), swept.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    if (closestOnly && !swept.empty()) swept.resize(1);
    // The overlaps, all at distance 0, go before the sorted sweep hits, so the whole list runs by
    // distance.
    out.insert(out.end(), swept.begin(), swept.end());
    return out;
}

// ---------------------------------------------------------------------------------------------------

Vec3 Physics::Gravity() {
    return PhysicsWorld::Get().gravity;
}
void Physics::SetGravity(Vec3 gravity) {
    PhysicsWorld::Get().gravity = gravity;
}
bool Physics::QueriesHitTriggers() {
    return PhysicsWorld::Get().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Get().queriesHitTriggers = hit;
}

// Writes the pair into both rows, so the matrix stays symmetric and the order of the layers does
// not matter. Ignoring 3 and 8 clears bit 8 in row 3 and bit 3 in row 8.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld& w = PhysicsWorld::Get();
    const int a = layer1 & 31;
    const int b = layer2 & 31;
    if (ignore) {
        w.layerMasks[a] &= ~(1u << b);
        w.layerMasks[b] &= ~(1u << a);
    } else {
        w.layerMasks[a] |= 1u << b;
        w.layerMasks[b] |= 1u << a;
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // A set bit means the layers collide, so "ignored" is the bit being clear.
    return ((PhysicsWorld::Get().layerMasks[layer1 & 31] >> (layer2 & 31)) & 1u) == 0;
}

int Physics::GetLayerCollisionMask(int layer) {
    // The bits keep their places through the cast; a row with all layers set comes out as -1.
    return static_cast<int>(PhysicsWorld::Get().layerMasks[layer & 31]);
}

void Physics::ResetCollisionMatrix() {
    // Makes every layer collide with every layer, itself included.
    for (uint32_t& m : PhysicsWorld::Get().layerMasks) m = 0xffffffffu;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    const Vec3 d = SafeDirection(direction);
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (d == Vec3(0.0f) || !(maxDistance > 0.0f)) return false;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.Prepare();
    // The cap keeps the end point finite when maxDistance is infinite; a zero component of d times
    // infinity would give NaN.
    const float len = std::min(maxDistance, kMaxQueryDistance);
    return w.RayClosest(origin, origin + d * len, layerMask, HitTriggers(triggers), nullptr, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    const Vec3 d = SafeDirection(direction);
    if (d == Vec3(0.0f) || !(maxDistance > 0.0f)) return {};
    PhysicsWorld& w = PhysicsWorld::Get();
    w.Prepare();
    const float len = std::min(maxDistance, kMaxQueryDistance);
    return w.RayAll(origin, origin + d * len, layerMask, HitTriggers(triggers));
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    const Vec3 d = SafeDirection(direction);
    // Unlike a ray, a sphere cast accepts distance 0, since the sphere can still overlap something
    // where it starts.
    if (d == Vec3(0.0f) || !(maxDistance >= 0.0f)) return false;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.Prepare();
    const auto hits = w.SphereSweep(origin, radius, d, std::min(maxDistance, kMaxQueryDistance), layerMask,
                                    HitTriggers(triggers), true);
    if (hits.empty()) return false;
    // With closestOnly set the list holds at most one entry, the nearest hit.
    hit = hits[0];
    return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                               int layerMask, QueryTriggerInteraction triggers) {
    const Vec3 d = SafeDirection(direction);
    if (d == Vec3(0.0f) || !(maxDistance >= 0.0f)) return {};
    PhysicsWorld& w = PhysicsWorld::Get();
    w.Prepare();
    return w.SphereSweep(origin, radius, d, std::min(maxDistance, kMaxQueryDistance), layerMask,
                         HitTriggers(triggers), false);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    // There is no input check here; Overlap raises a radius that is too small.
    PhysicsWorld& w = PhysicsWorld::Get();
    w.Prepare();
    return w.Overlap(position, radius, layerMask, HitTriggers(triggers));
}

uint64_t Physics::StateHash() {
    return PhysicsWorld::Get().StateHash();
}

void Physics::ResetWorld() {
    PhysicsWorld::Get().Reset();
}

}  // namespace engine
