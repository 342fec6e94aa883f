#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Mesh;
class MeshCollider;
class MeshFilter;
class ParticleEmitter;
class ParticleSystem;
class Transform;
struct Collision;
}  // namespace engine

class ZUVOSoundController;

// The collision damage of a racing car: impacts dent its meshes and mesh colliders around the impact
// point, push and tilt chosen parts, add to a damage total and play a crash sound; scraping raises the
// scrape sound and throws sparks; a repair brings everything back to the shape recorded at set-up, a
// little every frame.
class ZUVOCarDamage : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarDamage, engine::Component)
public:
    // The recorded local vertex positions of one mesh.
    struct Vertices {
        std::vector<engine::Vec3> position;
    };

    bool repair = false;
    float maxMoveDelta = 1.0f;  // m a vertex or part may end from its recorded place
    float maxNoiseDeform = 0.05f;
    float YforceDamp = 0.1f;  // least share of an impact along the car's up axis
    float demolutionRange = 0.5f;
    float maxRotationDelta = 0.1f;  // degrees
    float minForce = 0.0f;
    float repairDelta = 0.05f;
    engine::Ref<engine::Transform> optionalMeshList;
    std::vector<engine::Ref<engine::MeshCollider>> optionalColliderList;
    std::vector<engine::Ref<engine::Transform>> optionalTransformList;
    std::vector<engine::Ref<engine::MeshFilter>> meshfilters;
    std::vector<engine::Ref<engine::MeshCollider>> meshColliders;
    std::vector<engine::Ref<engine::Transform>> transforms;
    std::vector<Vertices> originalMeshFilters, originalColliders;
    std::vector<engine::Vec3> originalTransformsPosition, originalTransformsRotation;
    engine::Ref<engine::Transform> myTransform;
    float carWidth = 0.0f, carDepth = 0.0f, carHeight = 0.0f;  // m, written by the input hub
    engine::Ref<ZUVOSoundController> sound;
    engine::Ref<engine::ParticleEmitter> sparksEmitter;
    float maxParticleSizeFactor = 5000.0f;
    float maxParticleEnergyFactor = 5000.0f;
    float maxMaxEnergy = 0.75f;
    float maxMaxSize = 0.1f;
    float sparksTime = 0.1f;  // s between two spark bursts
    float lastSparksTime = 0.0f;
    bool disableDamage = false;
    float totalDamage = 0.0f;
    engine::Ref<engine::ParticleSystem> sparksPyrix;
    int ignoreLayer = 0;  // layer mask

    bool GetRepair() const { return repair; }
    void SetRepair(bool Value) { repair = Value; }
    float GetMaxMoveDelta() const { return maxMoveDelta; }
    void SetMaxMoveDelta(float Value) { maxMoveDelta = Value; }
    float GetMaxNoiseDeform() const { return maxNoiseDeform; }
    void SetMaxNoiseDeform(float Value) { maxNoiseDeform = Value; }
    float GetYForceDamp() const { return YforceDamp; }
    void SetYForceDamp(float Value) { YforceDamp = Value; }
    float GetDemolutionRange() const { return demolutionRange; }
    void SetDemolutionRange(float Value) { demolutionRange = Value; }
    float GetMaxRotationDelta() const { return maxRotationDelta; }
    void SetMaxRotationDelta(float Value) { maxRotationDelta = Value; }
    float GetMinForce() const { return minForce; }
    void SetMinForce(float Value) { minForce = Value; }
    float GetRepairDelta() const { return repairDelta; }
    void SetRepairDelta(float Value) { repairDelta = Value; }
    engine::Transform* GetOptionalMeshList() const { return optionalMeshList.Get(); }
    void SetOptionalMeshList(engine::Transform* Value) {
        optionalMeshList = engine::Ref<engine::Transform>(Value);
    }
    const std::vector<engine::Ref<engine::MeshCollider>>& GetOptionalColliderList() const {
        return optionalColliderList;
    }
    void SetOptionalColliderList(std::vector<engine::Ref<engine::MeshCollider>> Value) {
        optionalColliderList = std::move(Value);
    }
    const std::vector<engine::Ref<engine::Transform>>& GetOptionalTransformList() const {
        return optionalTransformList;
    }
    void SetOptionalTransformList(std::vector<engine::Ref<engine::Transform>> Value) {
        optionalTransformList = std::move(Value);
    }

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

private:
    bool Ignored(const engine::Collision& collision) const;
    void OnMeshForce(std::vector<engine::Vec3>& vertices, const engine::Transform& thisTransform,
                     engine::Vec3 originPos, engine::Vec3 force, const Vertices& orgMesh);
    void OnTransformForce(engine::Transform& thisTransform, const engine::Collision& originPos,
                          engine::Vec3 force, engine::Vec3 orgTransformPosition,
                          engine::Vec3 orgTransformAngle);
    bool onMeshRepair(std::vector<engine::Vec3>& vertices, const Vertices& orgMesh);
    bool onTransformRepair(engine::Transform& thisTransform, engine::Vec3 position, engine::Vec3 angles);
    void CrashSound(const engine::Collision& collInfo);
};
