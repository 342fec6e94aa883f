#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class LensFlare;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace engine

class ZUVOCarControllInput;
class ZUVODrivetrain;
class ZUVOSimplePhysics;
class ZUVOSkidmarks;
class ZUVOSoundController;
class ZUVOWheel;

// Marks one exhaust outlet of a car: a backfire (and a nitro) flame is placed at its pose.
class ZUVOBackFireFinder : public engine::Component {
    KESTREL_COMPONENT(ZUVOBackFireFinder, engine::Component)
};

// Makes a racing car look alive each frame: turns the steering-wheel model, lights the brake lights
// from the brake applied, runs the tyre effects (skid marks, smoke, surface particles) and poses the
// wheel models, and shows exhaust backfire and nitro flames with flickering lights.
class ZUVOCarVisuals : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarVisuals, engine::Component)
public:
    enum class ShaderParameterType { Float = 0, Color = 1 };

    engine::Ref<engine::SceneObject> steeringZUVOWheel;
    float steeringZUVOWheelMaxAngle = 0.0f;  // degrees at full lock
    std::vector<engine::Ref<engine::Transform>> brakeLightsTransform;
    float frontTiresSkidmarksWidth = 0.275f;  // m
    float rearTiresSkidmarksWidth = 0.275f;   // m
    float frontTiresSkidmarkOffset = 0.0f;    // m, outwards
    float rearTiresSkidmarkOffset = 0.0f;     // m
    float skidSmokeThreshold = 0.15f;
    float skidMarkThreshold = 0.1f;
    float skidmarkOffsetMultiplier = 1.0f;
    float skidEffectsThreshold = 0.5f;
    bool useBackFireLight = true;
    std::vector<engine::Ref<engine::Light>> backFireLights;
    engine::Ref<engine::ParticleSystem> backfireSystem;  // none: the asset "Efectos/BackFireParticles"
    float particleMultiplier = 1.0f;
    float lightMultiplier = 1.0f;
    float lightRange = 3.6f;  // m
    engine::Color backFireLightColor{1.0f, 177.0f / 255.0f, 0.0f, 1.0f};
    float brakeIntensityRate = 0.2f;
    engine::Color brakeOffColor{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Color brakeOnColor{1.0f, 1.0f, 1.0f, 1.0f};
    ShaderParameterType shaderParameterType = ShaderParameterType::Float;
    bool useBackFireForNitro = true;
    engine::Ref<engine::ParticleSystem> nitroParticleSystem;
    bool useNitroLight = true;
    std::vector<engine::Ref<engine::Light>> nitroLights;
    float nitroParticleMultiplier = 1.0f;
    float nitroLightMultiplier = 1.0f;
    float nitroLightRange = 3.6f;
    engine::Color nitroLightColor{1.0f, 177.0f / 255.0f, 0.0f, 1.0f};
    bool activateNitroEffect = true;
    bool activateBackFireEffect = true;
    std::string propertyName = "_Intensity";
    // Per surface record, per emitter of it, per wheel: where the wheel's last emission ended.
    std::vector<std::vector<std::vector<engine::Vec3>>> lastPosition;
    std::array<bool, 3> useLegacyParticle{true, true, true};  // track, grass, sand
    std::vector<engine::Ref<engine::ParticleSystem>> tireSmoke;
    bool useTireSmoke = false;
    std::vector<engine::Ref<ZUVOWheel>> wheels;
    bool onOffBrakeLightsRenderers = false;
    std::vector<engine::Ref<engine::MeshRenderer>> brakeLightRenderers;
    bool useSimplePhysics = false;

    ZUVOSkidmarks* GetSkidmarks() const { return skid.Get(); }
    float GetVisualSteeringMaxAngle() const { return steeringZUVOWheelMaxAngle; }
    void SetVisualSteeringMaxAngle(float newVal) { steeringZUVOWheelMaxAngle = newVal; }
    // One step of the brake-light ramp: a positive input brightens, 0 dims, a negative one holds.
    void brakeLight(float brakeInput);
    std::vector<int> getBrakeLights();
    void steeringZUVOWheelRotation();
    void BackFireVisual();
    void tireModelVisuals();
    void tireModelVisualsSimplePhysics();

    // Read-outs of the private state, for tests and tools.
    float BrakeIntensity() const { return brakeIntensity; }
    const std::vector<std::vector<engine::Ref<engine::ParticleSystem>>>& Flames() const {
        return particleSystem1;
    }
    const std::vector<engine::Ref<engine::LensFlare>>& BrakeLightFlares() const { return brakeLightsFlare; }
    const std::vector<int>& LastSkid() const { return lastSkid; }
    float LastSteering() const { return lastSteering; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void CreateFlames(const engine::Ref<engine::ParticleSystem>& templ, bool withLight, float range,
                      engine::Color color, std::vector<engine::Ref<engine::ParticleSystem>>& flames,
                      std::vector<engine::Ref<engine::Light>>& lights,
                      const std::vector<engine::Transform*>& outlets);
    void ApplyBrakeLights(bool on);
    void TrackEffects(size_t i, ZUVOWheel& w, engine::Vec3 contact, engine::Vec3 N, engine::Vec3 lead,
                      float dt, float slipIntensity, bool spin, engine::Vec3 smokeVelocity, float smokeSlip);
    void PoseWheel(size_t i, ZUVOWheel& w, bool spinning);
    void PoseWheelSimple(ZUVOWheel& w);
    // A local rotation this component set from Euler angles. The same angles give the same rotation bit
    // for bit, so setting them again on a transform nobody has turned since is skipped, and the x angle
    // read back from a rotation is kept with it.
    struct PoseMemo {
        const engine::Transform* target = nullptr;
        engine::Vec3 angles{0.0f};
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // what the angles made
        const engine::Transform* xTarget = nullptr;
        engine::Quat xOf{1.0f, 0.0f, 0.0f, 0.0f};  // the rotation `angleX` was read from
        float angleX = 0.0f;                       // degrees
    };
    static void SetLocalEuler(engine::Transform& t, engine::Vec3 degrees, PoseMemo& memo);
    static float LocalEulerX(const engine::Transform& t, PoseMemo& memo);
    // The brake-light value last written to a renderer's material, to write it only when it changes.
    struct BrakeLightMemo {
        std::shared_ptr<engine::Material> material;
        uint64_t revision = 0;  // the material's revision after the write
        bool on = false;
        float value = 0.0f;
        engine::Color color{0.0f};
    };
    float TreadWidth(const ZUVOWheel& w) const;

    std::vector<std::vector<engine::Ref<engine::ParticleSystem>>> particleSystem1;
    std::vector<engine::Ref<engine::LensFlare>> brakeLightsFlare;
    engine::Ref<ZUVOCarControllInput> carController;
    engine::Ref<ZUVODrivetrain> drivetrain;
    std::vector<int> lastSkid;
    std::vector<engine::Vec3> lastSmoke, lastGrass, lastPowder;
    std::vector<float> lastEmitTime, lastEmitTimeSmoke, lastEmitTimeOthers;
    engine::Ref<ZUVOSkidmarks> skid;
    std::vector<int> brakeLightsIndex;
    std::vector<float> skidMarkOffset;
    engine::Ref<ZUVOSoundController> soundController;
    float lastBackFireTime = 0.0f;
    float brakeIntensity = 0.0f;
    float lastSteering = 0.0f;
    engine::Ref<ZUVOSimplePhysics> simplePhysics;
    bool setUp_ = false;
    bool learnedThisFrame_ = false;                   // the tyres taught the track material; the pass ends
    std::vector<std::array<PoseMemo, 2>> poseMemos_;  // per wheel: the camber transform, the caliper
    std::vector<BrakeLightMemo> brakeLightMemos_;     // per brake-light renderer
};

namespace engine {
template <>
struct EnumNames<ZUVOCarVisuals::ShaderParameterType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOCarVisuals::ShaderParameterType, std::string>> Values() {
        return {{ZUVOCarVisuals::ShaderParameterType::Float, "Float"},
                {ZUVOCarVisuals::ShaderParameterType::Color, "Color"}};
    }
};
}  // namespace engine
