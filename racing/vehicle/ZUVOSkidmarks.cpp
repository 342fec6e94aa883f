/*
 * Draws tyre marks as one mesh and emits the particles thrown up by the wheels. AddSkidMark stores
 * sections in a fixed ring and returns a running index, which the caller passes back to extend the
 * same trail; LateUpdate then rebuilds the mesh once for all the sections added since. The
 * particle methods are independent of the marks: each spreads a batch between the previous
 * position and the current one, sized by the time since the last emission, and returns the current
 * position. Each has two paths, chosen by isPyrix: a ParticleEmitter or a ParticleSystem.
 */
#include "racing/vehicle/ZUVOSkidmarks.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "racing/vehicle/ZUVOClock.h"
#include "racing/vehicle/ZUVOWheel.h"

using namespace engine;

// The list is built on the first call and shared by all records of this type, so the returned
// reference stays valid.
const zuvo::RecordFields<ZUVOSkidmarks::ZUVONewParticles>& ZUVOSkidmarks::ZUVONewParticles::Fields() {
    static const auto fields =
        KESTREL_RECORD_FIELDS(ZUVONewParticles, emitter, pyrix, pyrixTire, useLegacy, minSizeMaxSmoke,
                              maxSizeMaxSmoke, minEnergyMaxSmoke, maxEnergyMaxSmoke, wheelSpin, wheelSpeed);
    return fields;
}

const zuvo::RecordFields<ZUVOSkidmarks::ZUVOPhysicsMaterials>& ZUVOSkidmarks::ZUVOPhysicsMaterials::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(
        ZUVOPhysicsMaterials, newParticlesEmitters, physicsMaterials, rollingResistCoef, bumpFactor,
        sinkFactor, useGrassParticles, useSandParticles, useTrackParticles, noMaterialFriction);
    return fields;
}

KESTREL_REGISTER(ZUVOSkidmarks) {
    KESTREL_FIELDS(ZUVOSkidmarks, maxMarks, groundOffset, minDistance, skidSmoke, skidSmokeAnimator,
                   skidPowder, grassCuts, numMarks, updated, physicsMaterials, trackPhysicMaterial,
                   grassPhysicMaterial, sandPhysicMaterial, grassSandPhysicMaterial, defaulNoPhysicMaterial,
                   minSizeMaxSmoke, maxSizeMaxSmoke, minEnergyMaxSmoke, maxEnergyMaxSmoke);
    KESTREL_METHODS(ZUVOSkidmarks, DrawnSections);
}

ZUVOSkidmarks::ZUVOSkidmarks() = default;
ZUVOSkidmarks::~ZUVOSkidmarks() = default;

// --- Set-up

void ZUVOSkidmarks::Start() {
    // AddSkidMark and Rebuild call SetUp as well, so marks may arrive before Start has run.
    SetUp();
}

// Sizes every buffer once for maxMarks sections. Later changes to maxMarks have no effect, since
// the ring size is read from skidmarks.
void ZUVOSkidmarks::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    // The ring size is used as a divisor, so it must not be zero.
    maxMarks = std::max(maxMarks, 1);
    const size_t n = static_cast<size_t>(maxMarks);
    // Each section owns four vertices and six indices. Zeroed ones form triangles without area, so
    // unused sections draw nothing.
    vertices.assign(4 * n, Vec3(0.0f));
    normals.assign(4 * n, Vec3(0.0f));
    tangents.assign(4 * n, Vec4(0.0f));
    colors.assign(4 * n, Color(0.0f));
    uvs.assign(4 * n, Vec2(0.0f));
    triangles.assign(6 * n, 0u);
    MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    mesh = filter->GetSharedMesh();
    // A new mesh is made unless the filter already has one assigned, and the filter and this
    // component then share it.
    if (!mesh || !filter->sharedMesh) {
        mesh = std::make_shared<Mesh>();
        mesh->name = "Skidmarks";
        filter->SetSharedMesh(mesh);
    }
    skidmarks.assign(n, MarkSection{});
    for (ParticleAnimator* a : gameObject()->GetComponentsInChildren<ParticleAnimator>()) {
        // Emitters are found by part of their object's name. The last match wins, and a field
        // without a match keeps the value it had.
        if (a->gameObject()->GetName().find("SkidSmoke") != std::string::npos)
            skidSmokeAnimator = Ref<ParticleAnimator>(a);
    }
    for (ParticleEmitter* e : gameObject()->GetComponentsInChildren<ParticleEmitter>()) {
        const std::string& name = e->gameObject()->GetName();
        if (name.find("SkidSmoke") != std::string::npos) skidSmoke = Ref<ParticleEmitter>(e);
        if (name.find("GrassCuts") != std::string::npos) grassCuts = Ref<ParticleEmitter>(e);
        if (name.find("SkidPowder") != std::string::npos) skidPowder = Ref<ParticleEmitter>(e);
    }
}

// --- Marks

int ZUVOSkidmarks::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex, float markWidth) {
    // Adds one section to a trail. Pass -1 as lastIndex to begin a trail, or the index returned by
    // the previous call to continue it.
    intensity = std::min(intensity, 1.0f);
    // The -1 returned here, if passed back as lastIndex, makes the next section start a new trail.
    if (intensity < 0.0f) return -1;
    // Must come before the ring size is read, which is zero until the buffers exist.
    SetUp();
    const int slots = static_cast<int>(skidmarks.size());
    // A trail whose last section has been overwritten in the ring starts afresh.
    if (lastIndex != -1 && lastIndex <= numMarks - slots) lastIndex = -1;
    // numMarks keeps counting while the slot wraps. With 1024 slots and numMarks at 1030, slot 6
    // is overwritten, so a lastIndex of 6 or less has just been dropped above.
    MarkSection& c = skidmarks[static_cast<size_t>(numMarks % slots)];
    // Lifted along the normal so that the mark does not coincide with the road surface.
    c.pos = pos + normal * groundOffset;
    c.normal = normal;
    c.intensity = intensity;
    c.lastIndex = lastIndex;
    if (lastIndex != -1) {
        MarkSection& p = skidmarks[static_cast<size_t>(lastIndex % slots)];
        // The unit vector across the trail, at right angles to both the travel and the surface
        // normal; half the width goes to each side of it.
        const Vec3 d = VecOps::Normalized(VecOps::Cross(c.pos - p.pos, normal));
        c.posl = c.pos + d * markWidth * 0.5f;
        c.posr = c.pos - d * markWidth * 0.5f;
        c.tangent = Vec4(d, 1.0f);
        // The first section had no direction when it was added, so it borrows the edges of the
        // second. Their joining quad therefore has no length, and the visible trail begins at the
        // second section.
        if (p.lastIndex == -1) {
            p.tangent = c.tangent;
            p.posl = c.posl;
            p.posr = c.posr;
        }
    }
    updated = true;
    // Returns the running index of this section, not its slot, so that a later call can tell
    // whether it has been overwritten.
    return numMarks++;
}

void ZUVOSkidmarks::LateUpdate() {
    // A pause leaves updated set, so marks added before it are still drawn once it ends.
    if (zuvo::Paused() || !updated) return;
    updated = false;
    Rebuild();
}

// Packs one quad for each section that has a usable predecessor, without gaps, then copies the
// whole buffers to the mesh.
void ZUVOSkidmarks::Rebuild() {
    SetUp();
    // Only the sections the last rebuild drew hold anything: those beyond this one's are cleared.
    const int before = drawn_;
    const int slots = static_cast<int>(skidmarks.size());
    int s = 0;
    // Until the ring has filled, the slots from numMarks on are still empty.
    for (int i = 0; i < slots && i < numMarks; ++i) {
        const MarkSection& c = skidmarks[static_cast<size_t>(i)];
        // Trail starts have nothing to join to. A predecessor that has left the ring must be
        // skipped too, since its slot now holds an unrelated section and the quad would stretch
        // across the track.
        if (c.lastIndex == -1 || !(c.lastIndex > numMarks - slots)) continue;
        const MarkSection& p = skidmarks[static_cast<size_t>(c.lastIndex % slots)];
        const size_t v = 4 * static_cast<size_t>(s);
        vertices[v] = p.posl;
        vertices[v + 1] = p.posr;
        vertices[v + 2] = c.posl;
        vertices[v + 3] = c.posr;
        normals[v] = normals[v + 1] = p.normal;
        normals[v + 2] = normals[v + 3] = c.normal;
        tangents[v] = tangents[v + 1] = p.tangent;
        tangents[v + 2] = tangents[v + 3] = c.tangent;
        // Intensity travels in the vertex alpha, so the strength blends smoothly from one section
        // to the next.
        colors[v] = colors[v + 1] = Color(0.0f, 0.0f, 0.0f, p.intensity);
        colors[v + 2] = colors[v + 3] = Color(0.0f, 0.0f, 0.0f, c.intensity);
        // The texture runs once along each quad, whatever its length.
        uvs[v] = Vec2(0.0f, 0.0f);
        uvs[v + 1] = Vec2(1.0f, 0.0f);
        uvs[v + 2] = Vec2(0.0f, 1.0f);
        uvs[v + 3] = Vec2(1.0f, 1.0f);
        const size_t t = 6 * static_cast<size_t>(s);
        const uint32_t b = static_cast<uint32_t>(v);
        // The two triangles share the diagonal from b + 1 to b + 2 and wind the same way. For s =
        // 2 they are 8, 10, 9 and 10, 11, 9.
        triangles[t] = b;
        triangles[t + 1] = b + 2;
        triangles[t + 2] = b + 1;
        triangles[t + 3] = b + 2;
        triangles[t + 4] = b + 3;
        triangles[t + 5] = b + 1;
        ++s;
    }
    const size_t sections = vertices.size() / 4;
    // If the last rebuild drew 10 sections and this one 7, sections 7 to 9 are zeroed; otherwise
    // their old quads would stay visible.
    for (size_t k = static_cast<size_t>(s); k < static_cast<size_t>(before) && k < sections; ++k) {
        std::fill_n(vertices.begin() + 4 * k, 4, Vec3(0.0f));
        std::fill_n(normals.begin() + 4 * k, 4, Vec3(0.0f));
        std::fill_n(tangents.begin() + 4 * k, 4, Vec4(0.0f));
        std::fill_n(colors.begin() + 4 * k, 4, Color(0.0f));
        std::fill_n(uvs.begin() + 4 * k, 4, Vec2(0.0f));
        std::fill_n(triangles.begin() + 6 * k, 6, 0u);
    }
    drawn_ = s;
    if (Mesh* m = mesh.get()) {
        m->vertices = vertices;
        m->normals = normals;
        m->tangents = tangents;
        m->SetTriangles(triangles);
        m->colors = colors;
        m->uv = uvs;
        // The marks spread as the cars drive, so stale bounds could get the mesh culled while it
        // is in view.
        m->RecalculateBounds();
        m->MarkChanged();
    }
}

// --- Particles

namespace {

// One batch of particles: where it starts, the time it counts from and how many it holds.
struct Emission {
    Vec3 start;
    float last;
    int count;
};

// Counts the emission moments that fall between two times. At a rate of 10 from 1.02 to 1.25 s it
// is 13 - 11 = 2. Rounding absolute times rather than the difference means that, at a steady rate,
// short frames lose no particles.
int Ticks(float now, float last, float rate) {
    return static_cast<int>(std::ceil(now * rate) - std::ceil(last * rate));
}

// Places particle k on the way from the start to pos. With a count of 4 the shares are 0, 0.25,
// 0.5 and 0.75: pos itself is left out because the next batch can start there. The count must not
// be zero.
Vec3 Along(const Emission& e, Vec3 pos, int k) {
    return e.start + (pos - e.start) * (static_cast<float>(k) / static_cast<float>(e.count));
}

void EmitSystem(ParticleSystem& ps, Vec3 position, Vec3 velocity, float size, float lifetime, Color color) {
    ParticleSystem::EmitParams p;
    p.SetPosition(position);
    p.SetVelocity(velocity);
    p.SetSize(size);
    p.SetLifetime(lifetime);
    p.SetColor(color);
    ps.Emit(p, 1);
}

float Cap(float n, float cap) {
    return n > cap ? cap : n;
}

// The pointer leads into the record's own vector, so it holds only while that vector is unchanged.
const ZUVOSkidmarks::ZUVONewParticles* FirstEntry(const ZUVOSkidmarks::ZUVOPhysicsMaterials& record) {
    return record.newParticlesEmitters.empty() ? nullptr : &record.newParticlesEmitters[0];
}

}  // namespace

// Tyre smoke, whose size and lifetime grow with the slip speed up to the limits set on the
// component.
Vec3 ZUVOSkidmarks::addSmoke(Vec3 pos, Vec3, float intensity, Vec3 wheelVelo, float slipVelo, Vec3 lasSmoke,
                             float lastEmitTime, float, bool wheelspin, bool isPyrix) {
    intensity = std::min(intensity, 1.0f);
    const float now = zuvo::Now();
    Emission e{lasSmoke, lastEmitTime, 0};
    // A wheel that has hardly moved starts its batch at pos and counts no elapsed time.
    if (glm::length(lasSmoke - pos) < 0.1f) {
        e.start = pos;
        e.last = now;
    }
    const float sv = std::fabs(slipVelo);
    ParticleEmitter* smoke = skidSmoke.Get();
    if (!isPyrix) {
        if (!smoke) return pos;
        const float r = 2.0f * intensity * Random::Range(smoke->minEmission, smoke->maxEmission);
        float n = static_cast<float>(Ticks(now, e.last, r));
        n = Cap(n, std::ceil(smoke->maxEmission));
        // Elapsed time gives no particles for a wheel spinning on the spot, so the emitter's
        // minimum is used instead. The exact comparison works because last was copied from now.
        if (e.last == now) n = std::ceil(smoke->minEmission);
        e.count = static_cast<int>(n);
        if (e.count < 1) return pos;
        // These settings are written to the shared emitter and remain there until the next call
        // changes them.
        smoke->angularVelocity = smoke->rndAngularVelocity = sv;
        if (ParticleAnimator* a = skidSmokeAnimator.Get())
            a->rndForce = kVecUp * sv * (wheelspin ? 1.5f : 0.1f);
        const float minE =
            wheelspin ? std::min(sv / 25.0f, minEnergyMaxSmoke) : std::min(sv / 15.0f, minEnergyMaxSmoke);
        // Under wheelspin sv / 30 is below sv / 25, so the max keeps the range from turning over.
        // A slip of 10 gives 0.4 for both ends, if the limits allow it; without wheelspin it gives
        // 0.67 to 1.
        const float maxE = wheelspin ? std::min(std::max(minE, sv / 30.0f), maxEnergyMaxSmoke)
                                     : std::min(sv / 10.0f, maxEnergyMaxSmoke);
        const float minS = std::min(0.5f * sv, minSizeMaxSmoke);
        const float maxS = std::min(std::max(sv, minS), maxSizeMaxSmoke);
        smoke->minEnergy = minE;
        smoke->maxEnergy = maxE;
        smoke->minSize = minS;
        smoke->maxSize = maxS;
        for (int k = 0; k < e.count; ++k) {
            smoke->Emit(Along(e, pos, k), wheelVelo * 0.2f, Random::Range(minS / 30.0f, maxS / 30.0f),
                        Random::Range(minE, maxE), Color(1.0f));
        }
        return pos;
    }
    const ZUVONewParticles* entry = FirstEntry(trackPhysicMaterial);
    ParticleSystem* ps = entry ? entry->pyrix.Get() : nullptr;
    if (!ps) return pos;
    const float r = ps->emission.rateOverTime;
    float n = static_cast<float>(Ticks(now, e.last, r));
    // The minimum comes from the other emitter; without one, a wheel on the spot emits nothing
    // here. Unlike the path above, the cap is applied after this step.
    if (e.last == now && smoke) n = std::ceil(smoke->minEmission);
    n = Cap(n, std::ceil(r));
    e.count = static_cast<int>(n);
    if (e.count < 1) return pos;
    // Faster wheels throw larger puffs: a wheel speed of 25 scales the size by 2.5, and anything
    // up to 10 leaves it alone.
    const float f = std::max(glm::length(wheelVelo) / 10.0f, 1.0f);
    const float m1 = std::min(0.5f * sv, minSizeMaxSmoke);
    const float m2 = std::min(sv, maxSizeMaxSmoke);
    const float e1 = std::min(sv / (wheelspin ? 25.0f : 15.0f), minEnergyMaxSmoke);
    const float e2 = std::min(sv / (wheelspin ? 30.0f : 10.0f), maxEnergyMaxSmoke);
    for (int k = 0; k < e.count; ++k) {
        EmitSystem(*ps, Along(e, pos, k), wheelVelo * 0.2f, f * Random::Range(m1 / 30.0f, m2 / 30.0f),
                   Random::Range(e1, e2), Color(1.0f, 1.0f, 1.0f, 50.0f / 255.0f));
    }
    return pos;
}

// Grass cuttings. The slip speed plays no part: sizes and lifetimes come from the emitter or from
// the first grass entry.
Vec3 ZUVOSkidmarks::addGrass(Vec3 pos, Vec3, float intensity, Vec3 wheelVelo, Transform*, Vec3 lasSmoke,
                             float lastEmitTime, bool isPyrix) {
    intensity = std::min(intensity, 1.0f);
    const float now = zuvo::Now();
    Emission e{lasSmoke, lastEmitTime, 0};
    if (glm::length(lasSmoke - pos) < 0.1f) {
        e.start = pos;
        e.last = now;
    }
    if (!isPyrix) {
        ParticleEmitter* g = grassCuts.Get();
        if (!g) return pos;
        const float r = intensity * Random::Range(g->minEmission, g->maxEmission);
        float n = static_cast<float>(Ticks(now, e.last, r));
        // Unlike smoke, a call emits at least one particle even when no time has passed. Only a
        // cap of zero leaves the count at zero, and then the loop and its division do not run.
        if (n == 0.0f) n = 1.0f;
        e.count = static_cast<int>(Cap(n, std::ceil(g->maxEmission)));
        for (int k = 0; k < e.count; ++k) {
            g->Emit(Along(e, pos, k), g->localVelocity, Random::Range(g->minSize, g->maxSize),
                    Random::Range(g->minEnergy, g->maxEnergy), Color(1.0f),
                    Random::Range(-g->rndAngularVelocity, g->rndAngularVelocity),
                    Random::Range(-g->angularVelocity, g->angularVelocity));
        }
        return pos;
    }
    const ZUVONewParticles* entry = FirstEntry(grassPhysicMaterial);
    ParticleSystem* ps = entry ? entry->pyrix.Get() : nullptr;
    if (!ps) return pos;
    // After more than a second without emission the elapsed time is dropped, so that the wheel
    // does not release a whole burst at once.
    if (now - e.last > 1.0f) e.last = now;
    const float r = intensity * ps->emission.rateOverTime;
    float n = static_cast<float>(Ticks(now, e.last, r));
    if (n == 0.0f) n = 1.0f;
    e.count = static_cast<int>(Cap(n, std::ceil(ps->emission.rateOverTime)));
    for (int k = 0; k < e.count; ++k) {
        EmitSystem(*ps, Along(e, pos, k), wheelVelo * 0.2f,
                   Random::Range(entry->minSizeMaxSmoke, entry->maxSizeMaxSmoke),
                   Random::Range(entry->minEnergyMaxSmoke, entry->maxEnergyMaxSmoke), ps->main.startColor);
    }
    return pos;
}

// Powder from loose ground, with particle size scaled by intensity on both paths.
Vec3 ZUVOSkidmarks::addPowder(Vec3 pos, Vec3, float intensity, Vec3 wheelVelo, Transform* w, Vec3 lasSmoke,
                              float lastEmitTime, bool isPyrix) {
    intensity = std::min(intensity, 1.0f);
    const float now = zuvo::Now();
    Emission e{lasSmoke, lastEmitTime, 0};
    // The two paths use this differently: the emitter path resets both place and time, while the
    // other resets only the place, so a wheel on the spot still emits by elapsed time there.
    const bool restart = glm::length(lasSmoke - pos) < 0.1f;
    if (!isPyrix) {
        ParticleEmitter* p = skidPowder.Get();
        if (!p) return pos;
        if (restart) {
            e.start = pos;
            e.last = now;
        }
        const float r = 2.0f * intensity * Random::Range(p->minEmission, p->maxEmission);
        float n = static_cast<float>(Ticks(now, e.last, r));
        if (n == 0.0f) n = 1.0f;
        e.count = static_cast<int>(Cap(n, std::ceil(p->maxEmission)));
        const Quat rot = w ? w->GetRotation() : QuatOps::Identity();
        // The emitter's local velocity is turned with the given transform, or left as it is
        // without one. The wheel adds a thousandth of its horizontal speed, and a slight upward
        // drift is added.
        const Vec3 velocity = rot * p->localVelocity + p->worldVelocity +
                              Vec3(0.001f * wheelVelo.x, 0.02f, 0.001f * wheelVelo.z);
        for (int k = 0; k < e.count; ++k) {
            p->Emit(Along(e, pos, k), velocity, intensity * Random::Range(p->minSize, p->maxSize),
                    Random::Range(p->minEnergy, p->maxEnergy), Color(1.0f),
                    Random::Range(-p->rndAngularVelocity, p->rndAngularVelocity),
                    Random::Range(-p->angularVelocity, p->angularVelocity));
        }
        return pos;
    }
    const ZUVONewParticles* entry = FirstEntry(sandPhysicMaterial);
    ParticleSystem* ps = entry ? entry->pyrix.Get() : nullptr;
    if (!ps) return pos;
    if (restart) e.start = pos;
    if (now - e.last > 1.0f) e.last = now;
    // Intensity is left out of the rate here; it acts through the particle size below.
    const float r = ps->emission.rateOverTime;
    float n = static_cast<float>(Ticks(now, e.last, r));
    if (n == 0.0f) n = 1.0f;
    e.count = static_cast<int>(Cap(n, std::ceil(r)));
    for (int k = 0; k < e.count; ++k) {
        EmitSystem(*ps, Along(e, pos, k), wheelVelo * 0.2f,
                   intensity * Random::Range(entry->minSizeMaxSmoke, entry->maxSizeMaxSmoke),
                   Random::Range(entry->minEnergyMaxSmoke, entry->maxEnergyMaxSmoke), ps->main.startColor);
    }
    return pos;
}

// Emits the particles configured for one surface, picked by its material and by the entry within
// it. An index out of range emits nothing and still returns pos.
Vec3 ZUVOSkidmarks::addParticle(Vec3 pos, Vec3, float intensity, Vec3 wheelVelo, ZUVOWheel* wheel,
                                Vec3 lasSmoke, float lastEmitTime, int materialIndex, int particleIndex,
                                bool isPyrix) {
    intensity = std::min(intensity, 1.0f);
    if (materialIndex < 0 || materialIndex >= static_cast<int>(physicsMaterials.size())) return pos;
    const auto& entries = physicsMaterials[static_cast<size_t>(materialIndex)].newParticlesEmitters;
    if (particleIndex < 0 || particleIndex >= static_cast<int>(entries.size())) return pos;
    const ZUVONewParticles& entry = entries[static_cast<size_t>(particleIndex)];
    const float now = zuvo::Now();
    Emission e{lasSmoke, lastEmitTime, 0};
    // The test is the reverse of the one in the other methods: a jump of more than 1 m restarts
    // the batch. The count is then zero, so this call emits nothing rather than drawing a line of
    // particles across the gap.
    if (glm::length(lasSmoke - pos) > 1.0f) {
        e.start = pos;
        e.last = now;
    }
    // Without a wheel the slip is zero, which also makes the slip-driven lifetimes and sizes below
    // zero.
    const float v = wheel ? std::fabs(wheel->slipVelo) : 0.0f;
    if (!isPyrix) {
        ParticleEmitter* em = entry.emitter.Get();
        if (!em) return pos;
        const float r = 2.0f * intensity * Random::Range(em->minEmission, em->maxEmission);
        // There is no minimum of one here, so short frames may pass without a particle.
        e.count =
            static_cast<int>(Cap(static_cast<float>(Ticks(now, e.last, r)), std::ceil(em->maxEmission)));
        if (e.count < 1) return pos;
        // Such entries replace the emitter's own ranges with ones taken from slip. With a slip of
        // 12 and wheelSpin off, the lifetime runs from 0.8 to 1.2 and the size from 6 to 12, each
        // held to the entry's limit.
        if (entry.wheelSpeed) {
            em->angularVelocity = em->rndAngularVelocity = v;
            em->minEnergy = std::min(v / (entry.wheelSpin ? 25.0f : 15.0f), entry.minEnergyMaxSmoke);
            em->maxEnergy = std::min(v / (entry.wheelSpin ? 30.0f : 10.0f), entry.maxEnergyMaxSmoke);
            em->minSize = std::min(0.5f * v, entry.minSizeMaxSmoke);
            em->maxSize = std::min(v, entry.maxSizeMaxSmoke);
        }
        const Quat rot = wheel ? wheel->transform()->GetRotation() : QuatOps::Identity();
        const Vec3 velocity = rot * em->localVelocity + em->worldVelocity +
                              Vec3(0.001f * wheelVelo.x, 0.02f, 0.001f * wheelVelo.z);
        for (int k = 0; k < e.count; ++k) {
            em->Emit(Along(e, pos, k), velocity, intensity * Random::Range(em->minSize, em->maxSize),
                     Random::Range(em->minEnergy, em->maxEnergy), Color(1.0f),
                     Random::Range(-em->rndAngularVelocity, em->rndAngularVelocity),
                     Random::Range(-em->angularVelocity, em->angularVelocity));
        }
        return pos;
    }
    ParticleSystem* ps = entry.pyrix.Get();
    if (!ps) return pos;
    const float r = ps->emission.rateOverTime;
    e.count = static_cast<int>(Cap(static_cast<float>(Ticks(now, e.last, r)), std::ceil(r)));
    if (e.count < 1) return pos;
    // The entry's limits serve as the range itself unless wheelSpeed is set, when slip narrows it.
    float e1 = entry.minEnergyMaxSmoke, e2 = entry.maxEnergyMaxSmoke;
    float m1 = entry.minSizeMaxSmoke, m2 = entry.maxSizeMaxSmoke;
    if (entry.wheelSpeed) {
        e1 = std::min(v / (entry.wheelSpin ? 25.0f : 15.0f), entry.minEnergyMaxSmoke);
        e2 = std::min(v / (entry.wheelSpin ? 30.0f : 10.0f), entry.maxEnergyMaxSmoke);
        // The factor is applied after the limits, so a fast wheel can exceed the entry's maximum
        // size: at a wheel speed of 20 the sizes are doubled.
        const float f = std::max(glm::length(wheelVelo) / 10.0f, 1.0f);
        m1 = f * std::min(0.5f * v, entry.minSizeMaxSmoke);
        m2 = f * std::min(v, entry.maxSizeMaxSmoke);
    }
    for (int k = 0; k < e.count; ++k) {
        // Sizes are divided by 30 in both cases, so an entry's size limits work on a different
        // scale here than on the emitter path.
        EmitSystem(*ps, Along(e, pos, k), wheelVelo * 0.2f, Random::Range(m1 / 30.0f, m2 / 30.0f),
                   Random::Range(e1, e2), ps->main.startColor);
    }
    return pos;
}
