#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/vehicle/CarWheelCollider.h"

namespace engine {
class AudioSource;
class Material;
class ParticleSystem;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace vehicle {

enum class DriveWheels { Front, Rear, All };

// Ground that is not road: named by its collider's physic material or its object's tag, with the grip
// the tyres keep there (factors on the curves' stiffness).
struct OffroadSurface {
    std::string name;
    float forwardGrip = 0.8f;
    float sidewaysGrip = 0.7f;
    std::shared_ptr<engine::Material> particleMaterial;  // none: the default offroad particle material
};

// The car model of a four-wheeled car: engine with a torque curve and rpm, automatic or manual gearbox,
// brakes and handbrake, speed-sensitive steering with helpers, driving aids, nitrous and turbo, downforce
// and anti-roll bars, drift detection and offroad surfaces, over four CarWheelColliders and the
// Rigidbody of its object. Inputs are its fields, written by the game's controls, by an AI, or by a
// bridge; canControl off stops it driving (and holds it on the brakes).
class CarController : public engine::Component {
    KESTREL_COMPONENT(CarController, engine::Component)
public:
    // --- Parts of the car
    engine::Ref<engine::SceneObject> chassis;
    engine::Ref<CarWheelCollider> frontLeftWheelCollider;
    engine::Ref<CarWheelCollider> frontRightWheelCollider;
    engine::Ref<CarWheelCollider> rearLeftWheelCollider;
    engine::Ref<CarWheelCollider> rearRightWheelCollider;
    engine::Ref<engine::SceneObject> COM;            // centre of mass, when set
    engine::Ref<engine::SceneObject> steeringWheel;  // turned about its local z with the steering
    engine::Ref<engine::SceneObject> speedNeedle;    // turned about its local z with the speed
    engine::Ref<engine::SceneObject> rpmNeedle;      // and with the engine rpm

    // --- Engine and gearbox
    DriveWheels driveWheels = DriveWheels::Rear;
    // N·m at each wheel of a two-wheel drive in first gear at the torque peak; four-wheel drive shares
    // the same total. Higher gears give less, in proportion to their top speeds.
    float engineTorque = 2000.0f;
    float maxSpeed = 220.0f;        // km/h
    float maxReverseSpeed = 55.0f;  // km/h
    float minEngineRPM = 1000.0f;
    float maxEngineRPM = 7000.0f;
    float peakTorqueRPM = 4500.0f;  // where the torque curve tops out
    int totalGears = 6;
    float gearShiftingDelay = 0.25f;  // s without drive while a gear changes
    float gearShiftUpRPM = 6500.0f;   // automatic shifting
    float gearShiftDownRPM = 3000.0f;
    float engineBraking = 0.05f;  // share of the engine torque that holds back off the throttle
    float engineInertia = 0.1f;  // kg·m² of the engine's turning parts, felt at the wheels through the gear
    float brakeTorque = 2000.0f;      // N·m per wheel
    float handbrakeTorque = 5000.0f;  // N·m per rear wheel

    // --- Steering and helpers
    float steerAngle = 40.0f;                   // degrees of lock at a standstill
    float highspeedSteerAngle = 15.0f;          // degrees of lock at highspeedSteerAngleAtSpeed and above
    float highspeedSteerAngleAtSpeed = 100.0f;  // km/h
    float steeringSpeed = 400.0f;               // degrees per second the wheels turn at most
    float steeringWheelAngle = 450.0f;          // degrees the steering-wheel model turns at full lock
    bool steeringHelper = true;
    float steerHelperLinearVelStrength = 0.1f;   // 0..1: share of the car's turn the velocity follows
    float steerHelperAngularVelStrength = 0.1f;  // 0..1: pull of the yaw rate towards the steering's
    bool tractionHelper = true;
    float tractionHelperStrength = 0.1f;  // front side grip given up while sliding
    bool ABS = true;
    bool TCS = true;
    bool ESP = false;
    float ABSThreshold = 0.35f;  // slip ratio of a locking wheel
    float TCSThreshold = 0.35f;  // slip ratio of a spinning wheel
    float TCSStrength = 1.0f;
    float ESPThreshold = 0.25f;  // radians of slip angle between the axles
    float ESPStrength = 0.5f;    // share of the brake torque it uses

    // --- Nitrous and turbo
    bool useNOS = false;
    float nosAmount = 100.0f;      // what is in the tank
    float nosTank = 100.0f;        // what RefillNos fills to
    float nosConsumption = 25.0f;  // per second of boosting
    bool useTurbo = false;
    float turboLevelMultiplier = 1.0f;
    float turboTorque = 0.25f;  // share of the engine torque a full turbo adds

    // --- Body
    float downForce = 1.0f;                   // N per (m/s)² of speed
    float antiRollFrontHorizontal = 4000.0f;  // N per unit of suspension travel difference
    float antiRollRearHorizontal = 3000.0f;
    float driftSlipThreshold = 0.25f;  // radians of rear slip angle that count as a drift

    // --- Surfaces, effects and sound
    std::vector<OffroadSurface> offroadSurfaces;
    engine::Ref<engine::ParticleSystem> defaultOffroadParticle;  // emits while the wheels are offroad
    std::shared_ptr<engine::Material> defaultOffroadParticleMaterial;
    float offroadEmissionRate = 40.0f;              // particles per second at speed
    engine::Ref<engine::AudioSource> offroadSound;  // its object is shown while offroad
    engine::Ref<engine::AudioSource> engineSound;   // pitch and volume follow the engine
    engine::Ref<engine::AudioSource> skidSound;     // loops while the tyres slide, louder the more they do
    engine::Ref<engine::AudioSource> nosSound;      // loops while the nitrous burns
    engine::Ref<engine::AudioSource> crashSound;    // plays its clip once on each hard impact
    float skidSlipThreshold = 0.3f;  // tyre slip (radians sideways, ratio along) where the squeal starts
    float crashMinImpact = 5.0f;     // m/s of impact below which a knock makes no crash sound
    float minEngineSoundPitch = 0.8f;
    float maxEngineSoundPitch = 1.8f;
    float minEngineSoundVolume = 0.35f;
    float maxEngineSoundVolume = 1.0f;
    float milesFactor = 1.0f;      // the speed needle reads speed × this
    float gaugeMaxSpeed = 260.0f;  // speed at the needle's end
    float gaugeMaxRPM = 9000.0f;
    float needleSweep = 240.0f;  // degrees
    float lightStrength = 1.0f;  // brightness of the car's lights, set by the scene

    // --- Inputs
    float throttleInput = 0.0f;    // 0..1; below 0 drives backwards
    float brakeInput = 0.0f;       // 0..1; at a standstill an automatic car backs up on it
    float steerInput = 0.0f;       // -1 left .. 1 right
    float handbrakeInput = 0.0f;   // 0..1
    float boostInput = 1.0f;       // 1 no boost; above 1 multiplies the torque while the nitrous lasts
    bool AIController = false;     // inputs come from an AI or a bridge, never from the keyboard
    bool useKeyboardInput = true;  // without AIController, held arrow keys (and space) drive too
    bool canControl = true;        // off: no drive, brakes on
    bool engineRunning = true;
    bool repairNow = false;  // repair at the next update

    // --- State (read)
    float speed = 0.0f;  // km/h
    float engineRPM = 0.0f;
    int currentGear = 0;  // 0 is first
    int direction = 1;    // 1 forward, -1 reverse
    bool changingGear = false;
    bool driftingNow = false;
    float driftAngle = 0.0f;  // degrees between heading and travel
    bool nosActive = false;
    float turboBoost = 0.0f;  // 0..1
    bool ABSAct = false, TCSAct = false, ESPAct = false;
    bool isGrounded = false;  // all four wheels down
    bool offroad = false;
    float engineSoundPitch = 1.0f;
    float engineSoundVolume = 0.0f;
    float skidSoundVolume = 0.0f;  // 0 when the tyres grip
    float tyreSlip = 0.0f;         // the most any grounded tyre slips this step
    float damage = 0.0f;           // m/s of hard impacts since the last repair

    CarController();
    ~CarController() override;

    // The gear-change routine: no drive for gearShiftingDelay, then the target gear (-1 reverse).
    void ChangeGear(int gear);
    void KillEngine();
    void StartEngine();
    void Repair();
    void RefillNos() { nosAmount = nosTank; }
    // Every wheel re-applies its friction: drift curves while drift is set.
    void ApplyWheelFriction(bool drift);
    engine::Rigidbody* Rigid() const;
    // Front left, front right, rear left, rear right (any may be empty).
    std::array<CarWheelCollider*, 4> Wheels() const;
    bool IsWheelGrounded(int index) const;
    // The top speed of a gear, km/h.
    float GearTopSpeed(int gear) const;
    // Torque curve: share of the peak torque at this rpm.
    float TorqueCurve(float rpm) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine ChangingGear(int gear);
    void ApplyGear(int gear);
    void Drive(float dt);
    void ReadInputs();
    void Steer(float dt);
    void Helpers(float dt);
    void AntiRoll();
    void Surfaces();
    void Sound();
    // Keeps a looping sound playing at this volume while on, stopped while off.
    static void Loop(engine::AudioSource* source, bool on, float volume);

    mutable engine::Ref<engine::Rigidbody> rigid_;
    engine::RoutineHandle gearRoutine_;
    int pendingGear_ = 0;
    float steer_ = 0.0f;  // degrees the front wheels are turned
    float throttle_ = 0.0f, brake_ = 0.0f, steerIn_ = 0.0f, handbrake_ = 0.0f;  // this step's inputs
    float oldYaw_ = 0.0f;
    bool haveYaw_ = false;
    engine::Quat steeringWheelRest_{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quat speedNeedleRest_{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quat rpmNeedleRest_{1.0f, 0.0f, 0.0f, 0.0f};
    bool restCaptured_ = false;
};

}  // namespace vehicle

namespace engine {
template <>
struct EnumNames<vehicle::DriveWheels> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<vehicle::DriveWheels, std::string>> Values() {
        return {{vehicle::DriveWheels::Front, "Front"},
                {vehicle::DriveWheels::Rear, "Rear"},
                {vehicle::DriveWheels::All, "All"}};
    }
};
template <>
struct JsonTraits<vehicle::OffroadSurface> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, vehicle::OffroadSurface& v, LoadContext& c);
    static Json Write(const vehicle::OffroadSurface& v);
};
}  // namespace engine
