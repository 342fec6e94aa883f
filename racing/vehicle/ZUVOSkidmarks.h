#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "racing/vehicle/ZUVOSceneData.h"

namespace engine {
class Mesh;
class ParticleAnimator;
class ParticleEmitter;
class ParticleSystem;
class PhysicMaterial;
class Transform;
}  // namespace engine

class ZUVOWheel;

// The skid marks of every racing car in the scene, as one dynamic mesh made of a ring of mark
// sections; the surface table that tells the wheels the grip, rolling resistance, bumps and sink of
// the ground under them; and the particles thrown along a wheel's path (tyre smoke, grass cuts, sand
// powder, and each surface's own). Mark positions are world coordinates, so the object sits at the
// origin, unrotated and unscaled.
class ZUVOSkidmarks : public engine::Component {
    KESTREL_COMPONENT(ZUVOSkidmarks, engine::Component)
public:
    // One point of a skid-mark trail.
    struct MarkSection {
        engine::Vec3 pos{0.0f};  // contact point lifted by groundOffset
        engine::Vec3 normal{0.0f};
        engine::Vec4 tangent{0.0f};  // sideways unit direction, w = 1
        engine::Vec3 posl{0.0f};     // left edge
        engine::Vec3 posr{0.0f};     // right edge
        float intensity = 0.0f;      // 0..1, the vertex alpha
        int lastIndex = 0;           // previous mark of the trail, -1 when this one starts it
    };

    // One particle emitter of a surface.
    struct ZUVONewParticles {
        engine::Ref<engine::ParticleEmitter> emitter;   // the legacy path
        engine::Ref<engine::ParticleSystem> pyrix;      // the particle-system path
        engine::Ref<engine::ParticleSystem> pyrixTire;  // template of the per-wheel tyre smoke
        engine::Vec3 lastPos{0.0f};
        bool useLegacy = true;
        float minSizeMaxSmoke = 15.0f;
        float maxSizeMaxSmoke = 25.0f;
        float minEnergyMaxSmoke = 1.0f;  // s
        float maxEnergyMaxSmoke = 4.0f;  // s
        bool wheelSpin = false;
        bool wheelSpeed = false;
        static const zuvo::RecordFields<ZUVONewParticles>& Fields();
    };

    // One surface.
    struct ZUVOPhysicsMaterials {
        std::vector<ZUVONewParticles> newParticlesEmitters;
        std::shared_ptr<engine::PhysicMaterial> physicsMaterials;  // identifies the surface
        float rollingResistCoef = 0.006f;
        float bumpFactor = 0.0f;
        float sinkFactor = 0.0f;  // m
        bool useGrassParticles = false;
        bool useSandParticles = false;
        bool useTrackParticles = false;
        float noMaterialFriction = 1.0f;
        static const zuvo::RecordFields<ZUVOPhysicsMaterials>& Fields();
    };

    ZUVOSkidmarks();
    ~ZUVOSkidmarks() override;

    int maxMarks = 1024;
    float groundOffset = 0.02f;  // m
    float minDistance = 0.1f;
    engine::Ref<engine::ParticleEmitter> skidSmoke;
    engine::Ref<engine::ParticleAnimator> skidSmokeAnimator;
    engine::Ref<engine::ParticleEmitter> skidPowder;
    engine::Ref<engine::ParticleAnimator> skidPowderAnimator;
    engine::Ref<engine::ParticleEmitter> grassCuts;
    int indexShift = 0;
    int numMarks = 0;
    std::vector<MarkSection> skidmarks;
    bool updated = false;
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vec3> vertices, normals;
    std::vector<engine::Vec4> tangents;
    std::vector<engine::Color> colors;
    std::vector<engine::Vec2> uvs;
    std::vector<uint32_t> triangles;
    std::vector<ZUVOPhysicsMaterials> physicsMaterials;
    ZUVOPhysicsMaterials trackPhysicMaterial;
    ZUVOPhysicsMaterials grassPhysicMaterial;
    ZUVOPhysicsMaterials sandPhysicMaterial;
    ZUVOPhysicsMaterials grassSandPhysicMaterial;
    ZUVOPhysicsMaterials defaulNoPhysicMaterial;
    float minSizeMaxSmoke = 15.0f;
    float maxSizeMaxSmoke = 25.0f;
    float minEnergyMaxSmoke = 1.0f;
    float maxEnergyMaxSmoke = 4.0f;

    // Adds one section to the trail that ended at lastIndex (-1 starts a trail); returns its number, or
    // -1 (nothing added) for a negative intensity.
    int AddSkidMark(engine::Vec3 pos, engine::Vec3 normal, float intensity, int lastIndex, float markWidth);
    // Each emits the particles due since lastEmitTime along the path from lasSmoke to pos and returns pos.
    engine::Vec3 addSmoke(engine::Vec3 pos, engine::Vec3 normal, float intensity, engine::Vec3 wheelVelo,
                          float slipVelo, engine::Vec3 lasSmoke, float lastEmitTime, float radius,
                          bool wheelspin, bool isPyrix);
    engine::Vec3 addGrass(engine::Vec3 pos, engine::Vec3 normal, float intensity, engine::Vec3 wheelVelo,
                          engine::Transform* w, engine::Vec3 lasSmoke, float lastEmitTime, bool isPyrix);
    engine::Vec3 addPowder(engine::Vec3 pos, engine::Vec3 normal, float intensity, engine::Vec3 wheelVelo,
                           engine::Transform* w, engine::Vec3 lasSmoke, float lastEmitTime, bool isPyrix);
    engine::Vec3 addParticle(engine::Vec3 pos, engine::Vec3 normal, float intensity, engine::Vec3 wheelVelo,
                             ZUVOWheel* wheel, engine::Vec3 lasSmoke, float lastEmitTime, int materialIndex,
                             int particleIndex, bool isPyrix);

    // Sections drawn by the last rebuild.
    int DrawnSections() const { return drawn_; }

    void Start() override;
    void LateUpdate() override;

private:
    void SetUp();
    void Rebuild();

    bool setUp_ = false;
    int drawn_ = 0;
};

namespace engine {
template <>
struct JsonTraits<ZUVOSkidmarks::ZUVONewParticles> : zuvo::RecordTraits<ZUVOSkidmarks::ZUVONewParticles> {};
template <>
struct JsonTraits<ZUVOSkidmarks::ZUVOPhysicsMaterials>
    : zuvo::RecordTraits<ZUVOSkidmarks::ZUVOPhysicsMaterials> {};
}  // namespace engine
