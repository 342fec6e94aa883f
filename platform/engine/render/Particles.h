#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"

namespace engine {

// One CPU particle, in world space.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};  // m/s
    float size = 1.0f;    // m
    float lifetime = 1.0f;       // seconds left
    float startLifetime = 1.0f;  // seconds
    Color color{1.0f};
    Color startColor{1.0f};
    float rotation = 0.0f;         // degrees
    float angularVelocity = 0.0f;  // degrees per second
};

// Camera-facing quads for a list of particles, in world space.
void BuildParticleMesh(Mesh& mesh, const std::vector<Particle>& particles, Vec3 cameraRight, Vec3 cameraUp);

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
};

enum class ParticleShape { Cone, Sphere, Box, Point };

// The newer particle kind: modules of settings, emission over time and in bursts, and Emit calls.
class ParticleSystem : public Component {
    KESTREL_COMPONENT(ParticleSystem, Component)
public:
    struct MainModule {
        float duration = 5.0f;  // seconds of one cycle
        bool loop = true;
        float startDelay = 0.0f;
        float startLifetime = 5.0f, startLifetimeMax = -1.0f;  // seconds; max < 0: no range
        float startSpeed = 5.0f, startSpeedMax = -1.0f;        // m/s
        float startSize = 1.0f, startSizeMax = -1.0f;          // m
        Color startColor{1.0f};
        float gravityModifier = 0.0f;
        int maxParticles = 1000;
        bool playOnAwake = true;
        bool worldSpace = false;  // simulate in world space (particles stay behind a moving emitter)
        float simulationSpeed = 1.0f;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;      // per second
        float rateOverDistance = 0.0f;  // per metre moved
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleShape shape = ParticleShape::Cone;
        float angle = 25.0f;  // cone half angle, degrees
        float radius = 1.0f;  // m
        Vec3 box{1.0f};
    };
    struct VelocityOverLifetimeModule {
        bool enabled = false;
        Vec3 velocity{0.0f};  // m/s
        float xMultiplier = 1.0f, yMultiplier = 1.0f, zMultiplier = 1.0f;
        bool worldSpace = false;
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color from{1.0f};
        Color to{1.0f, 1.0f, 1.0f, 0.0f};
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float from = 1.0f, to = 1.0f;  // factors of the start size
    };
    // Values of one Emit call; unset values come from the modules.
    struct EmitParams {
        bool applyShape = true;
        bool hasPosition = false, hasVelocity = false, hasSize = false, hasLifetime = false, hasColor = false;
        Vec3 position{0.0f}, velocity{0.0f};
        float startSize = 1.0f, startLifetime = 1.0f;
        Color startColor{1.0f};
        void SetPosition(Vec3 p) { position = p, hasPosition = true, applyShape = false; }
        void SetVelocity(Vec3 v) { velocity = v, hasVelocity = true; }
        void SetSize(float s) { startSize = s, hasSize = true; }
        void SetLifetime(float l) { startLifetime = l, hasLifetime = true; }
        void SetColor(Color c) { startColor = c, hasColor = true; }
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    VelocityOverLifetimeModule velocityOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    std::shared_ptr<Material> material;  // none: the default additive particle material

    // Script and message forms (children included).
    void PlayAll() { Play(true); }
    void StopAll() { Stop(true, false); }
    void ClearAll() { Clear(true); }
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Advances the simulation (as if t seconds passed), whatever the play state.
    void Simulate(float seconds, bool restart = false);
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    bool IsStopped() const { return !playing_ && !paused_; }
    // Playing or still has live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    float PlayTime() const { return time_; }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Particles emitted since creation (every path).
    int EmittedTotal() const { return emittedTotal_; }

    void Awake() override;
    void Update() override;

    const Mesh& BuildMesh(Vec3 cameraRight, Vec3 cameraUp);
    static std::shared_ptr<Material> DefaultMaterial();

private:
    void Step(float dt);
    void Spawn(const EmitParams* params);
    std::vector<Particle> particles_;
    bool playing_ = false, paused_ = false;
    float time_ = 0.0f, emitDebt_ = 0.0f, distanceDebt_ = 0.0f;
    Vec3 lastPosition_{0.0f};
    bool hasLastPosition_ = false;
    int nextBurst_ = 0;
    int cycle_ = 0;
    int emittedTotal_ = 0;
    Mesh mesh_;
};

// The older particle kind: an emitter with ranges, moved by a ParticleAnimator on the same object.
class ParticleEmitter : public Component {
    KESTREL_COMPONENT(ParticleEmitter, Component)
public:
    bool emit = true;  // emit continuously at minEmission..maxEmission per second
    float minSize = 0.1f, maxSize = 0.1f;          // m
    float minEnergy = 3.0f, maxEnergy = 3.0f;      // seconds
    float minEmission = 50.0f, maxEmission = 50.0f;  // per second
    Vec3 worldVelocity{0.0f};
    Vec3 localVelocity{0.0f};
    Vec3 rndVelocity{0.0f};
    float emitterVelocityScale = 0.05f;
    float angularVelocity = 0.0f, rndAngularVelocity = 0.0f;  // degrees per second
    bool rndRotation = false;
    bool useWorldSpace = true;
    Vec3 ellipsoid{0.0f};  // m, random offset of new particles
    std::shared_ptr<Material> material;

    // One burst of count particles with random values from the ranges (count < 0: a random count
    // between minEmission and maxEmission).
    void Emit(int count = -1);
    // One particle with exact values.
    void Emit(Vec3 position, Vec3 velocity, float size, float energy, Color color, float rotation = 0.0f,
              float angularVelocity = 0.0f);
    void ClearParticles();
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    std::vector<Particle>& MutableParticles() { return particles_; }
    int EmittedTotal() const { return emittedTotal_; }

    void Update() override;
    const Mesh& BuildMesh(Vec3 cameraRight, Vec3 cameraUp);

private:
    std::vector<Particle> particles_;
    float emitDebt_ = 0.0f;
    int emittedTotal_ = 0;
    Mesh mesh_;
};

// Moves and fades the particles of the ParticleEmitter on its object.
class ParticleAnimator : public Component {
    KESTREL_COMPONENT(ParticleAnimator, Component)
public:
    std::vector<Color> colorAnimation;  // colours over each particle's life, evenly spaced
    Vec3 force{0.0f};     // m/s²
    Vec3 rndForce{0.0f};  // m/s², random each step
    float damping = 1.0f;  // velocity factor per second
    float sizeGrow = 0.0f;  // size change per second, fraction of the size
    bool autodestruct = false;  // destroy the object once it emitted and every particle is gone

    void LateUpdate() override;
};

}  // namespace engine
