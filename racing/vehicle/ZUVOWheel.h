#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/WheelCollider.h"
#include "racing/vehicle/Kalman.h"
#include "racing/vehicle/ZUVOSceneData.h"

namespace engine {
class PhysicMaterial;
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace engine

class ZUVOCarControllInput;
class ZUVOSkidmarks;

// One wheel of a racing car on its own physics: finds the ground (through the engine's wheel collider
// or its own ray), carries its share of the car on the suspension, spins under brake, friction and tyre
// torques, and pushes the car body with the tyre forces of a load-dependent tyre model. The powered
// wheels get their drive from the drivetrain, which changes their spin directly.
class ZUVOWheel : public engine::Component {
    KESTREL_COMPONENT(ZUVOWheel, engine::Component)
public:
    enum class SuspensionType { Old = 0, Basic = 1, MacPherson = 2, Double_Whishbone = 3 };
    enum class ContactPatchType { Wheel_hub_position = 0, Real_contact_patch = 1 };

    // A single hinged arm: the hub stays on the arm's circle around the pivot.
    struct ZUVOBasicSuspension {
        engine::Vec3 hinge_anchor{0.0f};  // pivot of the arm, car space
        engine::Vec3 wheel_hub{0.0f};     // hub position the arm was drawn for
        engine::Vec3 hinge_arm{0.0f};
        float hinge_radius = 0.0f;
        engine::Vec3 hinge_anchor1{0.0f};

        void Init(engine::Vec3 wheelLocalPosition);
        engine::Vec3 GetWheelPosition(float compression, float travel) const;
        static const zuvo::RecordFields<ZUVOBasicSuspension>& Fields();
    };
    // A strut with a lower arm.
    struct ZUVOMacPhersonSuspension {
        engine::Vec3 top{0.0f};    // upper strut mount
        engine::Vec3 end{0.0f};    // outer end of the lower arm
        engine::Vec3 hinge{0.0f};  // inner pivot of the lower arm
        engine::Quat mountrot{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Vec3 hinge_end{0.0f};
        engine::Vec3 end_top{0.0f};
        engine::Vec3 rotaxis{0.0f};
        engine::Vec3 localwheelpos{0.0f};
        float hinge_end_magnitude = 0.0f;
        engine::Vec3 tempEnd{0.0f};

        void Init();
        engine::Vec3 GetWheelPosition(float compression, float travel, engine::Vec3 wheelRestPosition,
                                      bool isLeft);
        static const zuvo::RecordFields<ZUVOMacPhersonSuspension>& Fields();
    };
    // Upper and lower wishbones.
    struct ZUVOWishboneSuspension {
        enum class pointType { UPPER_CHASSIS, LOWER_CHASSIS, UPPER_HUB, LOWER_HUB };
        engine::Quat mountrot{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Vec3 up_ch0{0.0f}, up_hub{0.0f}, lo_ch0{0.0f}, lo_hub{0.0f};
        engine::Vec3 rel_uc_uh{0.0f}, rel_lc_lh{0.0f}, rel_lh_uh{0.0f};
        float rel_uc_uh_magnitude = 0.0f, rel_lc_lh_magnitude = 0.0f;
        engine::Vec3 localwheelpos{0.0f}, axiswd{0.0f}, rot_lo_hub{0.0f}, rot_up_hub{0.0f};

        void Init();
        engine::Vec3 GetWheelPosition(float compression, engine::Vec3 wheelRestPosition, float travel,
                                      bool isLeft);
        static const zuvo::RecordFields<ZUVOWishboneSuspension>& Fields();
    };

    ZUVOWheel();
    ~ZUVOWheel() override;

    // --- Wheel, suspension and tyre settings (scene data), and the state of the last step
    engine::Ref<engine::Transform> wheelTransform;
    bool debug = false;
    std::string wheelPosition;      // "FL", "FR", "RL" or "RR"
    float radius = 0.34f;           // m
    float suspensionTravel = 0.2f;  // m
    float damping = 5000.0f;        // collider damper, from SetSuspension
    float dampingRatio = 0.7f;
    float inertia = 2.2f;  // kg·m²
    float grip = 1.0f;
    float ToeAngle = 0.0f;                           // degrees
    float CamberAngle = 0.0f;                        // degrees, moves with steering
    float CamberAngleOld = 0.0f;                     // configured camber
    float brakeFrictionTorque = 4000.0f;             // N·m at full brake
    float handbrakeFrictionTorque = 0.0f;            // N·m at full handbrake
    float frictionTorque = 10.0f;                    // N·m bearing friction
    float maxSteeringAngle = 28.0f;                  // degrees, current (Ackermann-adjusted)
    float maxSteeringAngleOld = 28.0f;               // configured lock
    engine::Ref<engine::SceneObject> model;          // tyre and rim
    engine::Ref<engine::SceneObject> modelCalliper;  // brake caliper
    float massFraction = 0.25f;
    // Tyre coefficients: lateral a0..a14, longitudinal b0..b13, aligning c0..c17.
    std::vector<float> a;
    std::vector<float> b;
    std::vector<float> cCoefficients;
    float driveTorque = 0.0f;           // written by the drivetrain
    float driveFrictionTorque = 0.0f;   // written by the drivetrain
    float brake = 0.0f;                 // 0..1, written by the hub
    float handbrake = 0.0f;             // 0..1, written by the hub
    float steering = 0.0f;              // -1..1, written by the hub
    float drivetrainInertia = 0.0f;     // kg·m² the engine adds to a powered wheel
    float suspensionForceInput = 0.0f;  // N along the wheel's up axis (anti-roll bar)
    float angularVelocity = 0.0f;       // rad/s
    float slipRatio = 0.0f;
    float slipVelo = 0.0f;                       // m/s
    float compression = 0.0f;                    // 0 extended .. 1 compressed
    float fullCompressionSpringForce = 5000.0f;  // N
    float springForceRatio = 2.0f;
    engine::Vec3 wheelVelo{0.0f};  // m/s, body velocity at the contact
    engine::Vec3 groundNormal{0.0f};
    float rotation = 0.0f;     // rad, accumulated spin
    float normalForce = 0.0f;  // N, load of the last step
    engine::Vec3 suspensionForce{0.0f};
    engine::Vec3 roadForce{0.0f};  // contact-patch frame: x lateral, z longitudinal
    engine::Vec3 up{0.0f};
    engine::Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float slipAngle = 0.0f;  // degrees
    float friction = 0.0f;   // lateral peak-friction estimate
    float friction1 = 0.0f;  // longitudinal peak-friction estimate
    float friction2 = 0.0f;
    float tyreTemp = 0.0f;  // 0 cold .. 1 warm
    float tyreHardness = 10000.0f;
    float tyreWear = 100.0f;
    bool wear = false;
    float tyreHot = 0.0f;
    float originalB2 = 0.0f;
    float tyreWarm = 0.0f;
    engine::Ref<engine::Rigidbody> body;
    float maxSlip = 0.0f;   // slip ratio of peak longitudinal force at the current load
    float maxAngle = 0.0f;  // slip angle of peak lateral force, degrees
    float oldAngle = 0.0f;
    engine::Ref<ZUVOCarControllInput> carVar;
    engine::WheelHit hit;          // collider mode
    float Fn = 0.0f;               // N, static load
    engine::Vec3 LVelocity{0.0f};  // slip velocity of the tread, contact-patch frame
    engine::Ref<engine::Transform> camberTransform;
    engine::Vec3 velLocal{0.0f};
    engine::Ref<engine::WheelCollider> wheelCollider;
    float ackermanFactor = 1.5f;
    std::unique_ptr<KalmanTest::Kalman> kalmanx;  // declared for tuning; nothing runs it
    float camberSteeringFactor = 0.25f;
    float staticFrictionCoefficient = 1.0f;
    float maxSlipLower = 0.0f, maxAngleLower = 0.0f;
    float originala2 = 0.0f;
    float tyreWarma2 = 0.0f;
    std::vector<float> slipR, slipA;  // peak slips by load, 100 entries each
    float compresionRatio = 0.0f;     // 1/s
    float torqueDist = 0.0f;
    engine::Vec3 wheelLocalPosition{0.0f};
    bool isFront = false, isLeft = false;
    float materialFriction = 1.0f;
    float materialBumpFactor = 0.0f;
    float materialSinkFactor = 0.0f;  // m
    float rollingFriction = 0.0f;
    float tempRadius = 0.34f;  // m
    engine::Ref<ZUVOSkidmarks> skidmarks;
    int materialIndex = -1;      // surface code
    float Fy = 0.0f, Fx = 0.0f;  // N
    std::shared_ptr<engine::PhysicMaterial> currentMaterial, lastMaterial;
    bool oldSuspension = true;  // engine wheel collider (true) or own ray (false)
    float newSuspensionRebound = 4000.0f;
    float newSuspensionBounce = 2500.0f;
    float newSuspensionSpring = 50000.0f;
    float newSuspensionBumpStopRate = 150000.0f;  // N/m
    float newSuspensionSpringFactorMin = 0.1f, newSuspensionSpringFactorMax = 0.2f;
    float newSuspensionDampFactorMin = 0.1f, newSuspensionDampFactorMax = 0.2f;
    engine::RaycastHit hit1;  // ray mode
    bool realTireMode = false;
    float slipRatioClamp = 1.5f, slipAngleClamp = 1.5f;
    float multiplierFY = 1.0f, multiplierFX = 1.0f;
    engine::Vec3 tireAngles{0.0f};
    float calcCamberAngle = 0.0f;  // degrees
    float maxCamberAngle = 25.0f;
    SuspensionType suspensionType = SuspensionType::Old;
    ZUVOBasicSuspension basicSuspension;
    ZUVOMacPhersonSuspension macPhersonSuspension;
    ZUVOWishboneSuspension wishBoneSuspension;
    float roadforce = 0.0f;
    float wheelieMultiplier = 0.0f;
    int tyreMode = 0;  // 0 friction circle, otherwise vector combination
    bool isPoweredWheel = false;
    bool isEngineVersion5 = false;
    ContactPatchType contactPatchType = ContactPatchType::Wheel_hub_position;
    int layers = engine::Physics::kAllLayers;
    engine::Ref<engine::Transform> CPTransform;
    float unitSlip = 0.0f, unitAngle = 0.0f;
    engine::Vec3 actualStaticForce{0.0f};
    float overtravelCompresion = 0.0f;

    // --- Operations other parts use
    void SetSuspension();
    engine::WheelHit GetHit() const { return hit; }
    engine::RaycastHit GetRayHit() const { return hit1; }
    float GetNormalForce() const { return normalForce; }
    bool GetOnGround() const { return compression != 0.0f; }
    engine::Vec3 GroundNormal() const { return groundNormal; }
    float UnitSlip() const { return unitSlip; }
    float UnitAngle() const { return unitAngle; }

    engine::Transform* GetZUVOWheelTransform() const { return wheelTransform.Get(); }
    engine::Transform* GetCamberTransform() const { return camberTransform.Get(); }
    engine::SceneObject* GetTireModel() const { return model.Get(); }
    void SetTireModel(engine::SceneObject* m) { model = engine::Ref<engine::SceneObject>(m); }
    engine::SceneObject* GetCaliperModel() const { return modelCalliper.Get(); }
    void SetCaliperModel(engine::SceneObject* m) { modelCalliper = engine::Ref<engine::SceneObject>(m); }
    engine::Vec3 GetLocalVelo() const { return LVelocity; }
    const std::string& GetWheelPosition() const { return wheelPosition; }
    float GetRadius() const { return radius; }
    void SetRadius(float value);
    float GetSuspensionTravel() const { return suspensionTravel; }
    void SetSuspensionTravel(float value);
    float GetDampingRatio() const { return dampingRatio; }
    void SetDampingRatio(float value);
    float GetInertia() const { return inertia; }
    void SetInertia(float value) { inertia = value; }
    float GetToeAngle() const { return ToeAngle; }
    void SetToeAngle(float value) { ToeAngle = value; }
    float GetCamberAngle() const { return IsAwake() ? CamberAngleOld : CamberAngle; }
    float GetCurrentCamberAngle() const { return CamberAngle; }
    void SetCamberAngle(float value);
    float GetBrakeFrictionTorque() const { return brakeFrictionTorque; }
    void SetBrakeFrictionTorque(float value) { brakeFrictionTorque = value; }
    float GetHandBrakeFrictionTorque() const { return handbrakeFrictionTorque; }
    void SetHandBrakeFrictionTorque(float value) { handbrakeFrictionTorque = value; }
    float GetFrictionTorque() const { return frictionTorque; }
    void SetFrictionTorque(float value) { frictionTorque = value; }
    float GetMaxSteeringAngle() const { return IsAwake() ? maxSteeringAngleOld : maxSteeringAngle; }
    void SetMaxSteeringAngle(float value);
    float GetMassFraction() const { return massFraction; }
    void SetMassFraction(float value);
    float GetAngularVelocity() const { return angularVelocity; }
    float GetSlipRatio() const { return slipRatio; }
    float GetSlipAngle() const { return slipAngle; }
    float GetSlipVelo() const { return slipVelo; }
    float GetCompression() const { return compression; }
    engine::Vec3 GetWheelVelo() const { return wheelVelo; }
    float GetSpringForceRatio() const { return springForceRatio; }
    void SetSpringForceRatio(float value);

    // --- Tyre model
    float GetGrip() const { return grip; }
    void SetGrip(float value) { grip = value; }
    float GetTyreTemp() const { return tyreTemp; }
    float GetTyreWear() const { return tyreWear; }
    bool GetWear() const { return wear; }
    void SetWear(bool value) { wear = value; }
    float GetTyreHardness() const { return tyreHardness; }
    void SetTyreHardness(float value) { tyreHardness = value; }
    const std::vector<float>& GetACoefficients() const { return a; }
    const std::vector<float>& GetBCoefficients() const { return b; }
    const std::vector<float>& GetCCoefficients() const { return cCoefficients; }
    void SetACoefficients(const std::vector<float>& values);
    void SetBCoefficients(const std::vector<float>& values);
    void SetCCoefficients(const std::vector<float>& values);
    void GetCCoefficientsDefault();

    // Longitudinal force (N) at load Fz (N) and slip ratio; also refreshes friction1.
    float CalcLongitudinalForce(float Fz, float slip);
    float CalcLongitudinalForce(float slip) { return CalcLongitudinalForce(2500.0f, slip); }
    // Lateral force (N) at load Fz (N), slip angle and camber (degrees); also refreshes friction.
    float CalcLateralForce(float Fz, float slipAngleDeg, float camber);
    float CalcLateralForce(float slipAngleDeg, float camber) {
        return CalcLateralForce(2500.0f, slipAngleDeg, camber);
    }
    float CalcLongitudinalForceUnit(float Fz, float slip) {
        return CalcLongitudinalForce(Fz, maxSlip * slip);
    }
    float CalcLateralForceUnit(float Fz, float slipAngleDeg) {
        return CalcLateralForce(Fz, maxAngle * slipAngleDeg, calcCamberAngle);
    }
    // Tyre force in the contact-patch frame (x lateral, z longitudinal); sets unitSlip, unitAngle, Fx, Fy.
    engine::Vec3 CombinedForce(float Fz, float slip, float slipAngleDeg);
    void InitSlipMaxima();
    void SearchSlipMaxima();  // what InitSlipMaxima keeps per tyre set
    // x: peak slip angle in degrees, y: peak slip ratio, at the load (N).
    engine::Vec2 CalcMaxLongitudinalLateralSlips(float load);
    void UpdateMaxSlips();
    float SlipRatio(float speed) const;
    float SlipAngle(float speed) const;
    float CalcMz();
    static float PseudoAtan(float x);
    void UpdatePhysicsMaterialFactors(const engine::WheelHit& groundHit);
    void UpdatePhysicsMaterialFactors(const engine::RaycastHit& rayHit);

    // --- Suspension geometry helpers (radians for angles, degrees for Euler angles)
    static float angle_from_sides(float a, float h, float o);
    static float side_from_angle(float theta, float a, float h);
    static engine::Vec3 RotatePointAroundPivot(engine::Vec3 point, engine::Vec3 pivot,
                                               engine::Vec3 eulerDegrees);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void WheelStep();
    void NoGround(float dt);
    engine::Vec3 RoadForce(engine::Vec3 contactPoint, float wheelRadius, float dt);
    engine::Vec3 SuspensionForce(float travel);
    void TyreTemperatureAndWear();
    void ApplyNoMaterialDefaults();
    bool LookUpSurface();
    void NoSurfaceMaterial();
    void InstallCoefficientDefaults();
    void CheckCoefficients();
    void Reinitialise();
    float AppliedThrottle() const;
    bool DrivetrainInNeutral() const;
    float HubCarSpeed() const;

    bool coldStartPending_ = false;  // wear waits for one step at the resting load
    bool hasLastCompression_ = false;
};

namespace engine {
template <>
struct EnumNames<ZUVOWheel::SuspensionType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOWheel::SuspensionType, std::string>> Values() {
        return {{ZUVOWheel::SuspensionType::Old, "Old"},
                {ZUVOWheel::SuspensionType::Basic, "Basic"},
                {ZUVOWheel::SuspensionType::MacPherson, "MacPherson"},
                {ZUVOWheel::SuspensionType::Double_Whishbone, "Double_Whishbone"}};
    }
};
template <>
struct EnumNames<ZUVOWheel::ContactPatchType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOWheel::ContactPatchType, std::string>> Values() {
        return {{ZUVOWheel::ContactPatchType::Wheel_hub_position, "Wheel_hub_position"},
                {ZUVOWheel::ContactPatchType::Real_contact_patch, "Real_contact_patch"}};
    }
};
template <>
struct JsonTraits<ZUVOWheel::ZUVOBasicSuspension> : zuvo::RecordTraits<ZUVOWheel::ZUVOBasicSuspension> {};
template <>
struct JsonTraits<ZUVOWheel::ZUVOMacPhersonSuspension>
    : zuvo::RecordTraits<ZUVOWheel::ZUVOMacPhersonSuspension> {};
template <>
struct JsonTraits<ZUVOWheel::ZUVOWishboneSuspension> : zuvo::RecordTraits<ZUVOWheel::ZUVOWishboneSuspension> {
};
}  // namespace engine
