/*
 * Simulates billboard particles in two styles: ParticleSystem, built from modules, and
 * ParticleEmitter, whose particles a ParticleAnimator on the same object can steer. Both keep live
 * particles in a vector, turn emission rates into whole counts by carrying the fraction between
 * frames, age and move the particles, then erase the expired ones. BuildMesh puts the particles in
 * world space and passes them to BuildParticleMesh, which makes a quad for each, spanned by the
 * given right and up vectors. Random values come from one shared generator. The field tables near
 * the top drive how modules are read from and written to JSON.
 */
#include "platform/engine/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "platform/engine/Log.h"
#include "platform/engine/RecordFields.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Trig.h"

namespace engine {

namespace {

// Particles have their own generator, so effects never shift the game's random sequences.
std::minstd_rand& Rng() {
    // The seed is fixed, so the same order of draws gives the same effects on each run; one extra
    // draw anywhere shifts the values of all later ones.
    static std::minstd_rand rng(1234567u);
    return rng;
}
// An empty or reversed range returns a without drawing from the generator: U(3, 1) is 3.
float U(float a, float b) {
    if (b <= a) return a;
    return a + (b - a) * std::uniform_real_distribution<float>(0.0f, 1.0f)(Rng());
}
// A negative max means "no range" and gives v itself. Otherwise the two ends may come in either
// order: v = 5 with max = 2 picks from 2 to 5, and max = 0 still counts as a range.
float Ranged(float v, float max) {
    return max >= 0.0f ? U(std::min(v, max), std::max(v, max)) : v;
}
// Draws points in the cube until one falls inside the unit ball, which spreads them evenly through
// its volume. Roughly half of the draws are accepted, so the loop ends quickly.
Vec3 InSphere() {
    for (;;) {
        const Vec3 p(U(-1, 1), U(-1, 1), U(-1, 1));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

// Reading and writing go through the same field table, so a field named there is both loaded and
// saved. Fields() has no general body: a struct used with this template needs its own
// specialisation, as given further down.
template <class S>
struct ModuleTraits {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static const RecordFields<S>& Fields();
    static bool Read(const Json& j, S& s, LoadContext& c) { return Fields().Read(j, s, c); }
    static Json Write(const S& s) { return Fields().Write(s); }
};

}  // namespace

template <>
struct EnumNames<ParticleShape> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ParticleShape, std::string>> Values() {
        return {{ParticleShape::Cone, "Cone"},
                {ParticleShape::Sphere, "Sphere"},
                {ParticleShape::Box, "Box"},
                {ParticleShape::Point, "Point"}};
    }
};

template <>
struct JsonTraits<ParticleBurst> : ModuleTraits<ParticleBurst> {};
template <>
struct JsonTraits<ParticleSystem::MainModule> : ModuleTraits<ParticleSystem::MainModule> {};
template <>
struct JsonTraits<ParticleSystem::EmissionModule> : ModuleTraits<ParticleSystem::EmissionModule> {};
template <>
struct JsonTraits<ParticleSystem::ShapeModule> : ModuleTraits<ParticleSystem::ShapeModule> {};
template <>
struct JsonTraits<ParticleSystem::VelocityOverLifetimeModule>
    : ModuleTraits<ParticleSystem::VelocityOverLifetimeModule> {};
template <>
struct JsonTraits<ParticleSystem::ColorOverLifetimeModule>
    : ModuleTraits<ParticleSystem::ColorOverLifetimeModule> {};
template <>
struct JsonTraits<ParticleSystem::SizeOverLifetimeModule>
    : ModuleTraits<ParticleSystem::SizeOverLifetimeModule> {};

namespace {
using PS = ParticleSystem;
template <>
const RecordFields<ParticleBurst>& ModuleTraits<ParticleBurst>::Fields() {
    // Built on the first call and kept from then on, so callers can hold the reference and the
    // order of static initialisation does not matter.
    static const auto f = KESTREL_RECORD_FIELDS(ParticleBurst, time, count);
    return f;
}
template <>
const RecordFields<PS::MainModule>& ModuleTraits<PS::MainModule>::Fields() {
    static const auto f =
        KESTREL_RECORD_FIELDS(PS::MainModule, duration, loop, startDelay, startLifetime, startLifetimeMax,
                              startSpeed, startSpeedMax, startSize, startSizeMax, startColor, gravityModifier,
                              maxParticles, playOnAwake, worldSpace, simulationSpeed);
    return f;
}
template <>
const RecordFields<PS::EmissionModule>& ModuleTraits<PS::EmissionModule>::Fields() {
    static const auto f =
        KESTREL_RECORD_FIELDS(PS::EmissionModule, enabled, rateOverTime, rateOverDistance, bursts);
    return f;
}
template <>
const RecordFields<PS::ShapeModule>& ModuleTraits<PS::ShapeModule>::Fields() {
    static const auto f = KESTREL_RECORD_FIELDS(PS::ShapeModule, enabled, shape, angle, radius, box);
    return f;
}
template <>
const RecordFields<PS::VelocityOverLifetimeModule>& ModuleTraits<PS::VelocityOverLifetimeModule>::Fields() {
    using M = PS::VelocityOverLifetimeModule;
    static const auto f =
        KESTREL_RECORD_FIELDS(M, enabled, velocity, xMultiplier, yMultiplier, zMultiplier, worldSpace);
    return f;
}
template <>
const RecordFields<PS::ColorOverLifetimeModule>& ModuleTraits<PS::ColorOverLifetimeModule>::Fields() {
    using M = PS::ColorOverLifetimeModule;
    static const auto f = KESTREL_RECORD_FIELDS(M, enabled, from, to);
    return f;
}
template <>
const RecordFields<PS::SizeOverLifetimeModule>& ModuleTraits<PS::SizeOverLifetimeModule>::Fields() {
    using M = PS::SizeOverLifetimeModule;
    static const auto f = KESTREL_RECORD_FIELDS(M, enabled, from, to);
    return f;
}

constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};

}  // namespace

KESTREL_REGISTER(ParticleSystem) {
    KESTREL_FIELDS(ParticleSystem, main, emission, shape, velocityOverLifetime, colorOverLifetime,
                   sizeOverLifetime, material);
    // The registered name "Play" leads to the no-argument PlayAll rather than to Play(bool); Stop
    // and Clear are bound in the same way.
    t.Method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::PlayAll));
    t.Method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::StopAll));
    t.Method("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::ClearAll));
    // Emit is overloaded, so the cast picks the version that takes just a count.
    t.Method("Emit", static_cast<void (ParticleSystem::*)(int)>(&ParticleSystem::Emit));
    KESTREL_METHODS(ParticleSystem, ParticleCount, IsPlaying);
}

KESTREL_REGISTER(ParticleEmitter) {
    KESTREL_FIELDS(ParticleEmitter, emit, minSize, maxSize, minEnergy, maxEnergy, minEmission, maxEmission,
                   worldVelocity, localVelocity, rndVelocity, emitterVelocityScale, angularVelocity,
                   rndAngularVelocity, rndRotation, useWorldSpace, ellipsoid, material);
    t.Method("Emit", static_cast<void (ParticleEmitter::*)(int)>(&ParticleEmitter::Emit));
    KESTREL_METHODS(ParticleEmitter, ClearParticles, ParticleCount);
}

KESTREL_REGISTER(ParticleAnimator) {
    KESTREL_FIELDS(ParticleAnimator, colorAnimation, force, rndForce, damping, sizeGrow, autodestruct);
}

// Rebuilds the whole mesh from particles whose positions are already in world space. With right =
// +x and up = +y the normal is cross(up, right) = -z, towards a camera looking along +z.
void BuildParticleMesh(Mesh& mesh, const std::vector<Particle>& particles, Vec3 right, Vec3 up) {
    mesh.vertices.resize(particles.size() * 4);
    mesh.uv.resize(particles.size() * 4);
    mesh.colors.resize(particles.size() * 4);
    mesh.normals.assign(particles.size() * 4, glm::cross(up, right));
    std::vector<uint32_t> tris;
    tris.reserve(particles.size() * 6);
    static const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        const float a = p.rotation * Mathf::kDeg2Rad, c = std::cos(a), s = std::sin(a);
        // The corners run from -1 to 1, so scaling by half the size makes the side of the quad
        // equal to p.size.
        const float h = p.size * 0.5f;
        for (int k = 0; k < 4; ++k) {
            const Vec2 q(corners[k].x * c - corners[k].y * s, corners[k].x * s + corners[k].y * c);
            mesh.vertices[i * 4 + k] = p.position + (right * q.x + up * q.y) * h;
            // The texture coordinates come from the unrotated corner (-1 becomes 0, 1 becomes 1),
            // so the image turns together with the quad.
            mesh.uv[i * 4 + k] = (corners[k] + 1.0f) * 0.5f;
            mesh.colors[i * 4 + k] = p.color;
        }
        const uint32_t b = static_cast<uint32_t>(i * 4);
        // Clockwise as seen from the side the normal points to, which Mesh expects of a front
        // face. Particle 2 has b = 8 and gives 8, 11, 10 and 8, 10, 9.
        tris.insert(tris.end(), {b, b + 3, b + 2, b, b + 2, b + 1});
    }
    // The vertex array must have its new size before this call, because SetTriangles rejects
    // indices that are out of range.
    mesh.SetTriangles(tris);
    mesh.RecalculateBounds();
}

// Made on the first call and shared by all callers, so changing the returned material changes it
// for everyone who uses it.
std::shared_ptr<Material> ParticleSystem::DefaultMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto glow = std::make_shared<Texture2D>(32, 32, Color(1.0f));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Pixel centres map to -1..1 around the middle of the texture. Alpha falls with
                // distance and is squared for a softer rim: pixel (24, 16) lies about 0.53 out and
                // gets 0.47 squared, about 0.22. Corners lie farther than 1 out and clamp to 0.
                const float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
                const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                glow->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, a * a));
            }
        glow->name = "ParticleGlow";
        glow->wrapMode = WrapMode::Clamp;
        auto mat = std::make_shared<Material>(Shader::Find("Kestrel/Additive"));
        mat->name = "Default-Particle";
        mat->mainTexture = glow;
        return mat;
    }();
    return m;
}

void ParticleSystem::Awake() {
    if (main.playOnAwake) Play(false);
}

// Resuming from a pause keeps the clock and the burst position, while starting from stopped resets
// them; a system that is already running is left alone. Children are called with false so that
// they do not walk their own subtrees again.
void ParticleSystem::Play(bool withChildren) {
    if (!playing_ || paused_) {
        if (!paused_) time_ = 0.0f, emitDebt_ = 0.0f, nextBurst_ = 0, cycle_ = 0;
        playing_ = true;
        paused_ = false;
    }
    if (withChildren)
        for (ParticleSystem* c : gameObject()->GetComponentsInChildren<ParticleSystem>())
            if (c != this) c->Play(false);
}

// Without clear, the live particles stay and Step goes on moving and ageing them until they
// expire; just the emission ends.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    playing_ = false;
    paused_ = false;
    if (clear) particles_.clear();
    if (withChildren)
        for (ParticleSystem* c : gameObject()->GetComponentsInChildren<ParticleSystem>())
            if (c != this) c->Stop(false, clear);
}

void ParticleSystem::Pause(bool withChildren) {
    // A stopped system cannot be paused, so its leftover particles keep running out.
    if (playing_) paused_ = true;
    if (withChildren)
        for (ParticleSystem* c : gameObject()->GetComponentsInChildren<ParticleSystem>())
            if (c != this) c->Pause(false);
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (withChildren)
        for (ParticleSystem* c : gameObject()->GetComponentsInChildren<ParticleSystem>())
            if (c != this) c->Clear(false);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) Spawn(&params);
}

// Builds one particle in three stages: position and direction from the shape in local space,
// conversion to world space if the system simulates there, then the caller's overrides. Overrides
// therefore have to be given in simulation space already. At the particle cap the new one is
// dropped and no older one makes room.
void ParticleSystem::Spawn(const EmitParams* params) {
    if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles)) return;
    Particle p;
    Vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    if (shape.enabled && (!params || params->applyShape)) {
        switch (shape.shape) {
            case ParticleShape::Cone: {
                // The square root spreads points evenly over the disc: a draw of 0.25 gives r =
                // 0.5, and half the radius encloses a quarter of the area.
                const float a = U(0.0f, 2.0f * Mathf::kPi), r = std::sqrt(U(0.0f, 1.0f));
                pos = Vec3(std::cos(a) * r, std::sin(a) * r, 0.0f) * shape.radius;
                // The tilt grows with the distance from the axis. At angle 45 a particle on the
                // rim (r = 1) leaves at 45 degrees, one at r = 0.5 at about 27, and one in the
                // centre straight along z. The clamp stays below 90, where the tangent has no
                // finite value.
                const float spread = Trig::Tan(std::clamp(shape.angle, 0.0f, 89.0f) * Mathf::kDeg2Rad);
                dir = glm::normalize(Vec3(std::cos(a) * r * spread, std::sin(a) * r * spread, 1.0f));
                break;
            }
            case ParticleShape::Sphere: {
                pos = InSphere() * shape.radius;
                const float l = glm::length(pos);
                // A point almost at the centre has no usable direction, so it goes up instead of
                // dividing by nearly zero.
                dir = l > 1e-6f ? pos / l : Vec3(0.0f, 1.0f, 0.0f);
                break;
            }
            case ParticleShape::Box:
                // The direction stays at its default, local +z, for boxes and points alike.
                pos = Vec3(U(-0.5f, 0.5f), U(-0.5f, 0.5f), U(-0.5f, 0.5f)) * shape.box;
                break;
            case ParticleShape::Point:
                break;
        }
    }
    p.velocity = dir * Ranged(main.startSpeed, main.startSpeedMax);
    if (main.worldSpace) {
        pos = transform()->TransformPoint(pos);
        p.velocity = transform()->TransformDirection(p.velocity);
    }
    p.position = pos;
    p.size = Ranged(main.startSize, main.startSizeMax);
    p.startLifetime = Ranged(main.startLifetime, main.startLifetimeMax);
    p.startColor = main.startColor;
    if (params) {
        if (params->hasPosition) p.position = params->position;
        if (params->hasVelocity) p.velocity = params->velocity;
        if (params->hasSize) p.size = params->startSize;
        if (params->hasLifetime) p.startLifetime = params->startLifetime;
        if (params->hasColor) p.startColor = params->startColor;
    }
    // Later code divides by startLifetime to get the age, so it must not be zero, even when an
    // override asks for it.
    p.startLifetime = std::max(1e-3f, p.startLifetime);
    p.lifetime = p.startLifetime;
    p.color = p.startColor;
    particles_.push_back(p);
    ++emittedTotal_;
}

// Runs the system forward in slices of at most 1/30 s: 0.05 s becomes one full slice and one of
// about 0.017 s. It calls Step directly, so neither a pause nor simulationSpeed affects it.
void ParticleSystem::Simulate(float seconds, bool restart) {
    if (restart) {
        particles_.clear();
        time_ = 0.0f, emitDebt_ = 0.0f, nextBurst_ = 0, cycle_ = 0;
        playing_ = true;
    }
    const bool wasPlaying = playing_;
    playing_ = true;
    const float step = 1.0f / 30.0f;
    for (float t = 0.0f; t < seconds; t += step) Step(std::min(step, seconds - t));
    // A system that was stopped emits during the call but is stopped again afterwards; one that
    // ran, or was restarted, stays playing unless its duration ended on the way.
    playing_ = playing_ && wasPlaying;
}

void ParticleSystem::Update() {
    if (paused_) return;
    // A speed of zero or less gives dt = 0, and Step then returns at once, which freezes the
    // particles as well as the emission.
    Step(Time::DeltaTime() * std::max(0.0f, main.simulationSpeed));
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0.0f) return;
    if (playing_) {
        time_ += dt;
        const float active = time_ - main.startDelay;
        if (active >= 0.0f) {
            // The lower limit keeps fmod and the division below from working with zero.
            const float duration = std::max(1e-3f, main.duration);
            if (!main.loop && active >= duration) {
                playing_ = false;
            } else if (emission.enabled) {
                // Fractions carry over between steps. A rate of 10 with dt = 0.016 adds 0.16 a
                // step; the seventh step reaches 1.12, emits one particle and keeps 0.12.
                emitDebt_ += emission.rateOverTime * dt;
                const Vec3 here = transform()->GetPosition();
                // The first step has no earlier position to measure from, so it adds no distance.
                if (hasLastPosition_)
                    distanceDebt_ += glm::length(here - lastPosition_) * emission.rateOverDistance;
                lastPosition_ = here;
                hasLastPosition_ = true;
                int n = static_cast<int>(emitDebt_) + static_cast<int>(distanceDebt_);
                emitDebt_ -= static_cast<int>(emitDebt_);
                distanceDebt_ -= static_cast<int>(distanceDebt_);
                // Bursts of this cycle whose time has come.
                const float cycle = std::fmod(active, duration);
                // With a duration of 2, active = 5 is cycle 2 at time 1. Entering another cycle
                // makes the burst list start over.
                const int cycleIndex = static_cast<int>(active / duration);
                if (cycleIndex != cycle_) cycle_ = cycleIndex, nextBurst_ = 0;
                // Stops at the first burst that is not yet due, so the list must be sorted by
                // ascending time; an early burst placed behind a late one has to wait for it.
                while (nextBurst_ < static_cast<int>(emission.bursts.size()) &&
                       emission.bursts[nextBurst_].time <= cycle)
                    n += emission.bursts[nextBurst_++].count;
                // New particles also pass through the loop below, so they move and age by dt
                // within the step that creates them.
                Emit(n);
            }
        }
    }
    const float gravity = main.gravityModifier;
    Vec3 extra(0.0f);
    if (velocityOverLifetime.enabled) {
        // This velocity is added when moving and never stored in p.velocity, so it does not build
        // up from step to step as gravity does.
        extra = velocityOverLifetime.velocity * Vec3(velocityOverLifetime.xMultiplier,
                                                     velocityOverLifetime.yMultiplier,
                                                     velocityOverLifetime.zMultiplier);
        // The module's space may differ from the simulation's.
        if (velocityOverLifetime.worldSpace && !main.worldSpace)
            extra = transform()->InverseTransformDirection(extra);
        if (!velocityOverLifetime.worldSpace && main.worldSpace)
            extra = transform()->TransformDirection(extra);
    }
    for (Particle& p : particles_) {
        p.lifetime -= dt;
        p.velocity += kGravity * gravity * dt;
        // Uses the velocity just updated: with gravityModifier 1 and dt = 0.1, a resting particle
        // gains -0.981 and falls 0.0981 in the same step.
        p.position += (p.velocity + extra) * dt;
        // Runs from 0 at birth to 1 at death; 3 s left of 4 gives 0.25. The clamp covers the last
        // step, where lifetime can drop below zero.
        const float age = 1.0f - std::clamp(p.lifetime / p.startLifetime, 0.0f, 1.0f);
        // Starts from startColor rather than the current colour, so the tint does not compound
        // over the steps.
        if (colorOverLifetime.enabled)
            p.color = p.startColor *
                      (colorOverLifetime.from + (colorOverLifetime.to - colorOverLifetime.from) * age);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.lifetime <= 0.0f; }),
                     particles_.end());
}

// Works on a copy because the world transform and the size factor must not feed back into the
// simulation, where they would be applied again on each build. The returned mesh is a member that
// the next call overwrites.
const Mesh& ParticleSystem::BuildMesh(Vec3 right, Vec3 up) {
    std::vector<Particle> world = particles_;
    for (Particle& p : world) {
        if (!main.worldSpace) p.position = transform()->TransformPoint(p.position);
        if (sizeOverLifetime.enabled) {
            const float age = 1.0f - std::clamp(p.lifetime / p.startLifetime, 0.0f, 1.0f);
            p.size *= sizeOverLifetime.from + (sizeOverLifetime.to - sizeOverLifetime.from) * age;
        }
    }
    BuildParticleMesh(mesh_, world, right, up);
    return mesh_;
}

void ParticleEmitter::Emit(int count) {
    // A negative count asks for a random number between minEmission and maxEmission.
    if (count < 0) count = static_cast<int>(std::round(U(minEmission, maxEmission)));
    for (int i = 0; i < count; ++i) {
        Vec3 pos = InSphere() * ellipsoid;
        Vec3 vel = localVelocity + Vec3(U(-1, 1), U(-1, 1), U(-1, 1)) * rndVelocity;
        if (useWorldSpace) {
            pos = transform()->TransformPoint(pos);
            vel = transform()->TransformDirection(vel) + worldVelocity;
        } else {
            // Particles simulated in local space need the world velocity turned into local axes,
            // so that it points the right way once BuildMesh transforms the positions.
            vel += transform()->InverseTransformDirection(worldVelocity);
        }
        Emit(pos, vel, U(minSize, maxSize), U(minEnergy, maxEnergy), Color(1.0f),
             rndRotation ? U(0.0f, 360.0f) : 0.0f,
             angularVelocity + U(-rndAngularVelocity, rndAngularVelocity));
    }
}

void ParticleEmitter::Emit(Vec3 position, Vec3 velocity, float size, float energy, Color color,
                           float rotation, float angular) {
    if (particles_.size() >= 20000) return;  // a runaway emitter stops growing
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.size = size;
    p.startLifetime = p.lifetime = std::max(1e-3f, energy);
    p.color = p.startColor = color;
    p.rotation = rotation;
    p.angularVelocity = angular;
    particles_.push_back(p);
    ++emittedTotal_;
}

void ParticleEmitter::ClearParticles() {
    particles_.clear();
}

void ParticleEmitter::Update() {
    const float dt = Time::DeltaTime();
    if (dt <= 0.0f) return;
    if (emit) {
        // The rate is drawn anew each frame, and the fraction left after taking whole particles
        // stays in emitDebt_ for the next one.
        emitDebt_ += U(minEmission, maxEmission) * dt;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= n;
        Emit(n);
    }
    for (Particle& p : particles_) {
        p.lifetime -= dt;
        p.position += p.velocity * dt;
        // Rotation is in degrees and angularVelocity in degrees per second, since
        // BuildParticleMesh converts to radians.
        p.rotation += p.angularVelocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.lifetime <= 0.0f; }),
                     particles_.end());
}

const Mesh& ParticleEmitter::BuildMesh(Vec3 right, Vec3 up) {
    if (useWorldSpace) {
        BuildParticleMesh(mesh_, particles_, right, up);
    } else {
        // Local positions are transformed in a copy, so the stored ones stay local; world-space
        // particles need no copy.
        std::vector<Particle> world = particles_;
        for (Particle& p : world) p.position = transform()->TransformPoint(p.position);
        BuildParticleMesh(mesh_, world, right, up);
    }
    return mesh_;
}

// Edits the emitter's particles in place. It changes velocity, size and colour but not position,
// which ParticleEmitter::Update derives from the velocity.
void ParticleAnimator::LateUpdate() {
    ParticleEmitter* emitter = GetComponent<ParticleEmitter>();
    if (!emitter) return;
    const float dt = Time::DeltaTime();
    if (dt <= 0.0f) return;
    // Damping is the share of velocity kept per second, whatever the frame rate: with 0.25, a step
    // of 0.5 s keeps half and two such steps keep a quarter. A value of 1 means no slowing.
    const float keep = std::pow(std::clamp(damping, 0.0f, 1.0f), dt);
    for (Particle& p : emitter->MutableParticles()) {
        p.velocity += (force + Vec3(U(-1, 1), U(-1, 1), U(-1, 1)) * rndForce) * dt;
        p.velocity *= keep;
        p.size *= 1.0f + sizeGrow * dt;
        if (!colorAnimation.empty()) {
            const float age = 1.0f - std::clamp(p.lifetime / p.startLifetime, 0.0f, 1.0f);
            // Spreads the colours evenly over the lifetime. With five colours and age 0.6, x is
            // 2.4, which mixes colours 2 and 3 at 0.4. At age 1 both indices clamp to the last
            // colour.
            const float x = age * (colorAnimation.size() - 1);
            const size_t i = std::min(static_cast<size_t>(x), colorAnimation.size() - 1);
            const size_t j = std::min(i + 1, colorAnimation.size() - 1);
            p.color =
                colorAnimation[i] + (colorAnimation[j] - colorAnimation[i]) * (x - static_cast<float>(i));
        }
    }
    // Requiring an earlier emission keeps a fresh object alive before its first particle, and an
    // emitter still switched on is spared even when it is empty for a moment.
    if (autodestruct && emitter->EmittedTotal() > 0 && emitter->ParticleCount() == 0 && !emitter->emit)
        SceneObject::Destroy(gameObject());
}

}  // namespace engine
