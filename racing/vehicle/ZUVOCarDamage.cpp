/*
 * Dents a car when it hits something, plays the crash, makes sparks and scraping noise while it
 * slides along an obstacle, and undoes the dents on request. Start stores the undamaged vertices
 * and part poses in lists that run parallel to the meshes, colliders and transforms, and both
 * damage and repair measure against them. OnCollisionEnter condenses all contacts into one force
 * and one point and applies them to the three lists. OnCollisionStay handles scraping, and Update
 * fades its sound and, while repair is set, moves everything a step closer to the stored state
 * each frame.
 */
#include "racing/vehicle/ZUVOCarDamage.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "racing/vehicle/ZUVOClock.h"
#include "racing/vehicle/ZUVOSkidmarks.h"
#include "racing/vehicle/ZUVOSoundController.h"

using namespace engine;

KESTREL_REGISTER(ZUVOCarDamage) {
    KESTREL_FIELDS(ZUVOCarDamage, repair, maxMoveDelta, maxNoiseDeform, YforceDamp, demolutionRange,
                   maxRotationDelta, minForce, repairDelta, optionalMeshList, optionalColliderList,
                   optionalTransformList, carWidth, carDepth, carHeight, maxParticleSizeFactor,
                   maxParticleEnergyFactor, maxMaxEnergy, maxMaxSize, sparksTime, disableDamage, totalDamage,
                   sparksPyrix, ignoreLayer);
    KESTREL_METHODS(ZUVOCarDamage, GetRepair, SetRepair);
}

namespace {

// The mask with 31 keeps the shift inside a 32-bit integer. A missing collider is in no layer.
bool InMask(int mask, const Collider* c) {
    return c && (mask & (1 << (c->gameObject()->layer & 31))) != 0;
}

// Colliders the wheel model uses are rays, so no contact involves a wheel; a collider on a wheel's
// own object stands for one.
bool IsWheel(const Collider* c) {
    return c && c->gameObject()->GetComponent<WheelCollider>() != nullptr;
}

// The first entry decides. A list whose first slot is empty counts as not configured, and Start
// then searches the car itself.
template <class T>
bool FirstSet(const std::vector<Ref<T>>& list) {
    return !list.empty() && list[0];
}

// The transforms of an active object and its active descendants, depth first.
void CollectTransforms(Transform& t, std::vector<Transform*>& out) {
    if (!t.gameObject()->ActiveInHierarchy()) return;
    out.push_back(&t);
    for (Transform* c : t.Children()) CollectTransforms(*c, out);
}

}  // namespace

// --- Set-up

void ZUVOCarDamage::Start() {
    if (const ZUVOSkidmarks* skid = SceneObject::FindObjectOfType<ZUVOSkidmarks>()) {
        for (ParticleEmitter* e : skid->gameObject()->GetComponentsInChildren<ParticleEmitter>()) {
            // If several emitters match, the last one is kept. Its automatic destruction is
            // switched off because the same emitter is used again for later scrapes.
            if (e->gameObject()->GetName().find("Sparks") == std::string::npos) continue;
            sparksEmitter = Ref<ParticleEmitter>(e);
            if (ParticleAnimator* a = e->gameObject()->GetComponent<ParticleAnimator>())
                a->autodestruct = false;
        }
    }
    myTransform = Ref<Transform>(transform());
    sound = Ref<ZUVOSoundController>(transform()->Root()->gameObject()->GetComponent<ZUVOSoundController>());

    SceneObject* meshRoot = optionalMeshList ? optionalMeshList->gameObject() : gameObject();
    for (MeshFilter* f : meshRoot->GetComponentsInChildren<MeshFilter>()) {
        const std::shared_ptr<Mesh> m = f->GetMesh();
        if (!m) continue;
        meshfilters.emplace_back(f);
        // Added in step with meshfilters, so one index fits both lists. A filter without a mesh is
        // left out of both.
        originalMeshFilters.push_back(Vertices{m->vertices});
    }
    if (FirstSet(optionalColliderList)) {
        meshColliders = optionalColliderList;
    } else {
        for (MeshCollider* c : gameObject()->GetComponentsInChildren<MeshCollider>())
            meshColliders.emplace_back(c);
    }
    // An empty slot still gets an empty vertex list, which keeps the indices of the two lists
    // equal.
    for (const Ref<MeshCollider>& c : meshColliders)
        originalColliders.push_back(Vertices{c ? c->Vertices() : std::vector<Vec3>{}});

    if (FirstSet(optionalTransformList)) {
        transforms = optionalTransformList;
    } else {
        // Every part of the car, but not the object that carries the car's body: moving it would move
        // the whole car.
        std::vector<Transform*> all;
        CollectTransforms(*transform(), all);
        for (Transform* t : all) {
            if (!t->gameObject()->GetComponent<Rigidbody>()) transforms.emplace_back(t);
        }
    }
    // These are the rest poses: OnTransformForce limits its movement around them and
    // onTransformRepair returns to them.
    for (const Ref<Transform>& t : transforms) {
        originalTransformsPosition.push_back(t ? t->GetLocalPosition() : Vec3(0.0f));
        originalTransformsRotation.push_back(t ? t->GetLocalEulerAngles() : Vec3(0.0f));
    }
}

// --- Impacts

bool ZUVOCarDamage::Ignored(const Collision& collision) const {
    // The check for empty contacts also protects the access to contacts[0] below. Only the first
    // contact decides whether the layer is ignored.
    if (zuvo::Paused() || collision.contacts.empty()) return true;
    const ContactPoint& first = collision.contacts[0];
    return InMask(ignoreLayer, first.otherCollider) || InMask(ignoreLayer, first.thisCollider);
}

void ZUVOCarDamage::OnCollisionEnter(const Collision& collision) {
    if (Ignored(collision)) return;
    // A collects force, B contact points and V the relative velocity at the contacts. V keeps
    // adding up across the loop, so a later contact is judged by the sum so far.
    Vec3 A(0.0f), B(0.0f), V(0.0f);
    int n = 0;
    const Vec3 r = collision.relativeVelocity;
    const Vec3 up = transform()->Up();
    for (const ContactPoint& c : collision.contacts) {
        if (IsWheel(c.otherCollider) || IsWheel(c.thisCollider)) continue;
        if (Rigidbody* own = c.thisCollider ? c.thisCollider->attachedRigidbody() : nullptr)
            V += own->GetPointVelocity(c.point);
        if (Rigidbody* other = c.otherCollider ? c.otherCollider->attachedRigidbody() : nullptr) {
            V -= other->GetPointVelocity(c.point);
        }
        const float dn = glm::dot(VecOps::Normalized(V), c.normal);
        const float du = glm::dot(up, c.normal);
        // Weakens hits along the car's up axis, such as landings. A sideways normal gives 1, a
        // vertical one falls to YforceDamp.
        const float k = Mathf::Clamp(1.0f - std::fabs(du), YforceDamp, 1.0f);
        A += r * k * 0.2f;
        B += c.point;
        // A contact whose velocity does not point along the normal counts double. Its point is
        // added twice as well, so B / n remains a proper weighted mean.
        if (dn < 0.1f) {
            A += V * k * 0.01f;
            B += c.point;
            n += 2;
        } else {
            n += 1;
        }
    }
    // Nothing is left when all contacts belonged to wheels, and the division below would be by 0.
    if (n == 0) return;
    // For one double-counted contact with k = 1 and both velocities 20 m/s in the same direction,
    // A is 20 * 0.2 + 20 * 0.01 = 4.2 and F is 4.2 / 2 = 2.1. The squared length m is then 4.41,
    // enough for a minForce of 2 but not of 3.
    const Vec3 F = A / static_cast<float>(n);
    const Vec3 P = B / static_cast<float>(n);
    const float m = glm::dot(F, F);
    if (!disableDamage && m > minForce * minForce) {
        // The total adds up squared forces, so one hard hit weighs more than several light ones
        // with the same summed force.
        totalDamage += m;
        for (size_t i = 0; i < meshfilters.size(); ++i) {
            MeshFilter* f = meshfilters[i].Get();
            const std::shared_ptr<Mesh> mesh = f ? f->GetMesh() : nullptr;
            if (!mesh) continue;
            OnMeshForce(mesh->vertices, *f->transform(), P, F, originalMeshFilters[i]);
            mesh->RecalculateBounds();
            mesh->MarkChanged();
        }
        for (size_t i = 0; i < meshColliders.size(); ++i) {
            MeshCollider* c = meshColliders[i].Get();
            if (!c) continue;
            // Unlike the render meshes, which are changed in place, a collider is edited as a copy
            // and gets the whole mesh back through SetMesh.
            std::vector<Vec3> vertices = c->Vertices();
            std::vector<uint32_t> triangles = c->Triangles();
            OnMeshForce(vertices, *c->transform(), P, F, originalColliders[i]);
            c->SetMesh(std::move(vertices), std::move(triangles));
        }
        // The parts move last, because the two loops above convert the impact into local space
        // with the poses the parts had at the moment of the hit.
        for (size_t i = 0; i < transforms.size(); ++i) {
            if (Transform* t = transforms[i].Get()) {
                OnTransformForce(*t, collision, F, originalTransformsPosition[i],
                                 originalTransformsRotation[i]);
            }
        }
    }
    // The sound does not depend on disableDamage or minForce, just on a force longer than 1.
    if (m > 1.0f) CrashSound(collision);
}

void ZUVOCarDamage::OnMeshForce(std::vector<Vec3>& vertices, const Transform& thisTransform, Vec3 originPos,
                                Vec3 force, const Vertices& orgMesh) {
    // Point and force are brought into the mesh's own space once, so demolutionRange and
    // maxMoveDelta are measured in that space. The noise is also drawn once, and all vertices in
    // range share it.
    const Vec3 Pl = thisTransform.InverseTransformPoint(originPos);
    const Vec3 Fl = thisTransform.InverseTransformVector(force);
    const Vec3 noise = Random::OnUnitSphere() * maxNoiseDeform;
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec3& v = vertices[i];
        const float d = glm::length(Pl - v);
        if (d >= demolutionRange) continue;
        // The push falls off linearly with distance. With a range of 0.5, a vertex 0.2 away gets
        // (0.5 - 0.2) / 0.5 = 0.6 of the force, and one at 0.5 or more stays put.
        v += Fl * ((demolutionRange - d) / demolutionRange) + noise;
        if (i >= orgMesh.position.size()) continue;
        const Vec3 o = orgMesh.position[i];
        // The limit is measured from the undamaged position, so repeated hits cannot push a vertex
        // ever further. The noise is added after the limit and may exceed it slightly. A
        // maxMoveDelta of 0 or less switches the limit off.
        if (maxMoveDelta > 0.0f && glm::length(v - o) > maxMoveDelta)
            v = o + VecOps::Normalized(v - o) * maxMoveDelta + noise;
    }
}

// Shifts and turns one part for each contact near its origin. Q and R are its rest position and
// angles. The distance is measured anew for each contact, so an earlier contact's shift affects
// the next.
void ZUVOCarDamage::OnTransformForce(Transform& T, const Collision& collision, Vec3 force, Vec3 Q, Vec3 R) {
    const Vec3 Fl = T.InverseTransformDirection(force);
    for (const ContactPoint& c : collision.contacts) {
        if (IsWheel(c.thisCollider)) continue;
        const float d = glm::length(T.InverseTransformPoint(c.point));
        if (d >= demolutionRange) continue;
        const float s = (demolutionRange - d) / demolutionRange;
        Vec3 p = T.GetLocalPosition() + Fl * s;
        // Keeps the part inside half the car's size to either side: a carWidth of 2 allows -1 to
        // 1. The limit around Q comes afterwards and has the last word.
        p.x = Mathf::Clamp(p.x, -carWidth / 2.0f, carWidth / 2.0f);
        p.y = Mathf::Clamp(p.y, -carHeight / 2.0f, carHeight / 2.0f);
        p.z = Mathf::Clamp(p.z, -carDepth / 2.0f, carDepth / 2.0f);
        if (glm::length(p - Q) > maxMoveDelta) p = Q + VecOps::Normalized(p - Q) * maxMoveDelta;
        T.SetLocalPosition(p);
        // The same scaled force is added as angles, then held within maxRotationDelta of the rest
        // angles.
        Vec3 e = T.GetLocalEulerAngles() + Fl * s;
        T.SetLocalEulerAngles(e);
        if (glm::length(e - R) > maxRotationDelta) {
            e = R + VecOps::Normalized(e - R) * maxRotationDelta;
            T.SetLocalEulerAngles(e);
        }
    }
}

void ZUVOCarDamage::CrashSound(const Collision& collInfo) {
    if (!IsEnabled() || collInfo.contacts.empty()) return;
    const Vec3 r = collInfo.relativeVelocity;
    // Loudness runs from 0.5 to 1. A head-on hit at 10 m/s gives f1 = 0.8 and f2 = 1, so 0.9; a
    // purely grazing one has f2 = 0.3 and gives 0.62. Speed stops mattering at 12.5 m/s.
    const float f1 = Mathf::Clamp01(glm::length(r) * 0.08f);
    const float f2 =
        Mathf::Clamp01(std::fabs(glm::dot(VecOps::Normalized(r), collInfo.contacts[0].normal)) + 0.3f);
    if (ZUVOSoundController* s = sound.Get(); s && s->IsEnabled()) s->Crash(0.5f + 0.5f * f1 * f2);
}

// --- Scraping

void ZUVOCarDamage::OnCollisionStay(const Collision& collision) {
    if (Ignored(collision)) return;
    Vec3 V(0.0f);
    float dn = 0.0f;
    const ContactPoint* at = nullptr;
    for (const ContactPoint& c : collision.contacts) {
        if (IsWheel(c.otherCollider) || IsWheel(c.thisCollider) ||
            dynamic_cast<const CapsuleCollider*>(c.thisCollider))
            continue;
        if (Rigidbody* own = c.thisCollider ? c.thisCollider->attachedRigidbody() : nullptr)
            V += own->GetPointVelocity(c.point);
        if (Rigidbody* other = c.otherCollider ? c.otherCollider->attachedRigidbody() : nullptr) {
            V -= other->GetPointVelocity(c.point);
        }
        dn = glm::dot(VecOps::Normalized(V), c.normal);
        // The last contact that passes the filter gives the place of the sparks and the direction
        // test, while V is summed over all of them.
        at = &c;
    }
    const float v2 = glm::dot(V, V);
    // Scraping needs a summed speed above about 1.7 m/s and a motion more than 60 degrees away
    // from the normal. The negated comparisons also reject values that are not numbers.
    if (!at || !(v2 > 3.0f) || !(1.0f - std::fabs(dn) > 0.5f)) return;
    // Added in each stay callback, while Update takes 0.1 away each frame. It stands before the
    // time check below, so the sound is not tied to the spark interval.
    if (ZUVOSoundController* s = sound.Get()) s->scratchVolume += 0.11f;
    const float now = zuvo::Now();
    ParticleEmitter* emitter = sparksEmitter.Get();
    ParticleSystem* pyrix = sparksPyrix.Get();
    if (!(now - lastSparksTime > sparksTime) || (!emitter && !pyrix)) return;
    // Points the emitter's forward axis against the motion, so the sparks trail behind.
    const Quat rot = QuatOps::FromToRotation(kVecForward, -VecOps::Normalized(V));
    // The older emitter is used only when no sparksPyrix is set. Its particle size and energy grow
    // with the square of the speed, up to their limits.
    if (emitter && !pyrix) {
        emitter->transform()->SetPositionAndRotation(at->point, rot);
        emitter->maxSize = Mathf::Clamp(v2 / maxParticleSizeFactor, 0.001f, maxMaxSize);
        emitter->maxEnergy = Mathf::Clamp(v2 / maxParticleEnergyFactor, 0.001f, maxMaxEnergy);
        const float a = std::fabs(glm::dot(transform()->Right(), at->normal));
        const float b = std::fabs(glm::dot(transform()->Up(), at->normal));
        // Takes spread away along the axis of the surface normal. Against a wall at the car's side
        // a is 1 and b is 0, so there is no sideways spread and the full 5 upwards.
        emitter->rndVelocity =
            Vec3((1.0f - a) * 3.0f, (1.0f - b) * 5.0f, Mathf::Clamp(v2 / 1000.0f, 0.001f, 10.0f));
        emitter->Emit();
    } else {
        pyrix->transform()->SetPositionAndRotation(at->point, rot);
        pyrix->emission.enabled = true;
        pyrix->Play(true);
    }
    lastSparksTime = now;
}

// --- Each frame: the scrape fades, a repair goes on

bool ZUVOCarDamage::onMeshRepair(std::vector<Vec3>& vertices, const Vertices& orgMesh) {
    bool differs = false;
    for (size_t i = 0; i < vertices.size() && i < orgMesh.position.size(); ++i) {
        const Vec3 o = orgMesh.position[i];
        Vec3& v = vertices[i];
        // repairDelta is both the share of the way covered per call and the distance at which a
        // vertex snaps home. Without the snap the vertex would only creep closer and the repair
        // would hardly end.
        v = VecOps::Slerp(v, o, repairDelta);
        if (glm::length(v - o) > repairDelta) {
            differs = true;
        } else {
            v = o;
        }
    }
    return differs;
}

bool ZUVOCarDamage::onTransformRepair(Transform& T, Vec3 position, Vec3 angles) {
    const Vec3 p = VecOps::Slerp(T.GetLocalPosition(), position, repairDelta);
    const Quat target = QuatOps::Euler(angles);
    const Quat q = QuatOps::Slerp(T.GetLocalRotation(), target, repairDelta);
    // Position and rotation must both be within repairDelta before the exact rest pose is set.
    // Until then the part reports that it still differs.
    if (glm::length(p - position) <= repairDelta && QuatOps::Angle(q, target) <= repairDelta) {
        T.SetLocalPosition(position);
        T.SetLocalEulerAngles(angles);
        return false;
    }
    T.SetLocalPosition(p);
    T.SetLocalRotation(q);
    return true;
}

void ZUVOCarDamage::Update() {
    if (zuvo::Paused()) return;
    // Runs every unpaused frame, with or without a repair, and works against the amount added in
    // OnCollisionStay.
    if (ZUVOSoundController* s = sound.Get()) s->scratchVolume -= 0.1f;
    if (!repair) return;
    bool differs = false;
    for (size_t i = 0; i < meshfilters.size(); ++i) {
        MeshFilter* f = meshfilters[i].Get();
        const std::shared_ptr<Mesh> mesh = f ? f->GetMesh() : nullptr;
        if (!mesh) continue;
        // The call stands before the or, so it runs for every mesh. The other way round, the first
        // unfinished mesh would stop the rest from being repaired in that frame.
        differs = onMeshRepair(mesh->vertices, originalMeshFilters[i]) || differs;
        mesh->RecalculateBounds();
        mesh->MarkChanged();
    }
    for (size_t i = 0; i < meshColliders.size(); ++i) {
        MeshCollider* c = meshColliders[i].Get();
        if (!c) continue;
        std::vector<Vec3> vertices = c->Vertices();
        std::vector<uint32_t> triangles = c->Triangles();
        differs = onMeshRepair(vertices, originalColliders[i]) || differs;
        c->SetMesh(std::move(vertices), std::move(triangles));
    }
    for (size_t i = 0; i < transforms.size(); ++i) {
        if (Transform* t = transforms[i].Get()) {
            differs = onTransformRepair(*t, originalTransformsPosition[i], originalTransformsRotation[i]) ||
                      differs;
        }
    }
    // The repair ends in the first frame in which meshes, colliders and parts all report no
    // difference. Until then totalDamage keeps its value.
    if (!differs) {
        repair = false;
        totalDamage = 0.0f;
    }
}
