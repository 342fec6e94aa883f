#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

class ZUVOWheel;

// Engine, clutch, gearbox, differential, turbo, nitro and fuel of a racing car on its own physics.
// Gear positions: 0 reverse, 1 neutral, 2 first and up; gearRatios has one entry per position.
// The car's input hub writes throttle, clutch, nitro and gear requests; each physics step the
// drivetrain turns the engine, couples it to the powered wheels and burns fuel out of the fuel tank.
class ZUVODrivetrain : public engine::Component {
    KESTREL_COMPONENT(ZUVODrivetrain, engine::Component)
public:
    // kg of fuel per horsepower per second at full throttle; also the nitro burn factor.
    static constexpr float fuelConsuption = 6.929883e-05f;
    static constexpr float kRadToRpm = 9.549296f;
    static constexpr float kAtmospherePsi = 14.7f;

    using OnEngineTorque = std::function<void(float engineTorque, float ratio)>;
    using OnEngineSpeedUpdate = std::function<void(float& wheelsAngularVelocity, float engineAngularVelo)>;

    engine::Ref<engine::Transform> fuelTank;  // carries the fuel-tank body; default the child "FuelTank"
    bool fuelConsume = true;
    std::vector<engine::Ref<ZUVOWheel>> poweredZUVOWheels;
    std::vector<float> gearRatios;
    float finalDriveRatio = 3.23f;
    float minRPM = 800.0f;  // idle, recomputed each step
    float maxRPM = 6400.0f;
    float maxTorque = 664.0f;  // N·m, recomputed each step from originalTorque and the boost
    float torqueRPM = 4000.0f;
    float PSI = 15.0f;  // full boost, psi
    float turboRPM = 7000.0f;
    float turboAirPresure = 0.0f;      // psi
    float lastTurboAirPresure = 0.0f;  // highest boost since the car sound last cleared it
    float maxPower = 317000.0f;        // W, recomputed each step from originalPower and the boost
    float powerRPM = 5000.0f;
    float engineInertia = 0.3f;                            // kg·m²
    float engineBaseFriction = 25.0f;                      // N·m
    float engineRPMFriction = 0.02f;                       // N·m per rpm
    engine::Vec3 engineOrientation = engine::kVecForward;  // crank axis; world space after each step
    float differentialLockCoefficient = 0.0f;              // 0..100
    float throttle = 0.0f;                                 // 0..1, written by the hub
    float throttleInput = 0.0f;                            // 0..1, idle controller and starter
    bool automatic = true;
    int gear = 2;
    float rpm = 0.0f;
    float lastRpm = 0.0f;  // highest rpm since the car sound last cleared it
    float slipRatio = 0.0f;
    float currentPower = 0.0f;   // hp
    float originalPower = 0.0f;  // W
    float shiftUpRpmPercent = 1.0f;
    float shiftDownRpmPercent = 0.5f;
    bool automaticClucth = true;
    float clutchInput = 0.0f;  // 0 open .. 1 closed
    int gearWanted = 2;
    float lastTimeShifted = 0.0f;  // s
    float ShiftSpeed = 0.3f;       // s per stage of a gear change
    float lastStartEngineTime = 0.0f;
    bool startEngine = false;
    float engineStartingTime = 0.5f;  // s
    float engineCrankTime = 0.6f;     // s
    float fuelConsumptionMultiplier = 1.0f;
    float nitroFuel = 100.0f;
    float nitroBoostDurability = 0.5f;
    bool useNitro = false;
    float engineTorque = 0.0f;     // N·m
    std::vector<float> gearSpeed;  // m/s at maxRPM per gear position
    float engineVacuumFriction = 0.0f;
    float engineVacuumRPMFriction = 0.0f;
    float engineShakeAmount = 0.0f;
    float engineMaxShake = 0.0f;
    float baseShake = 0.0f;
    float idleRPMRoughness = 0.0f;
    bool engineVertical = false;
    float engineRevUpToqrueMultiplier = 1.0f;
    bool shiftingDown = false;
    bool shiftingUp = false;
    bool autoHeel_ToeBrakeTech = false;
    bool isShiftting = false;
    bool engineStarted = false;
    float revLimiterRPM = 0.0f;
    bool autoThrottleForShifting = false;
    // One-shot signals for the car sound, which clears them.
    bool shiftingDownSoundSignal = false;
    bool shiftingUpSoundSignal = false;
    bool shiftingSoundSignal = false;
    float heel_toeRPMPercent = 0.85f;
    float heel_toeMinThrottle = 0.5f;
    float heel_toeMaxThrottle = 1.0f;
    float autoThrottleForShiftingSpeed = 5.0f;
    float maxThrottleToShiftDown = 0.5f;
    float minThrottleToShiftup = 0.5f;
    float minRPMPercentageToShiftDown = 0.4f;
    float maxRPMPercentageToShiftUp = 1.2f;
    float throttlePlatePosition = 0.0f;
    engine::Ref<engine::Rigidbody> fuelTankBody;  // its mass is the fuel on board, kg
    bool useSimplePhysics = false;
    bool engineCanTurnOff = true;
    // Hooks of the simple physics model, called each step while useSimplePhysics is set.
    OnEngineTorque onEngineTorqueUpdate;
    OnEngineSpeedUpdate onEngineSpeedUpdate;

    float GetRPM() const { return rpm; }
    float Rpm() const { return rpm; }
    float GetCurrentPower() const { return currentPower; }
    float GetOriginalPower() const { return originalPower; }
    int GetGear() const { return gear; }
    float GetMaxPower() const { return maxPower; }
    float GetPowerRPM() const { return powerRPM; }
    float GetPSI() const { return PSI; }
    const std::vector<float>& GetGearRatios() const { return gearRatios; }
    float GetFinalDriveRatio() const { return finalDriveRatio; }
    float GetMaxRPM() const { return maxRPM; }
    float GetMaxTorque() const { return maxTorque; }
    float GetOriginalTorque() const { return originalTorque; }
    float GetMinRPM() const { return minRPM; }
    float GetOriginalMinRPM() const { return originalRPM; }
    float GetEngineBaseFriction() const { return engineBaseFriction; }
    float GetEngineRPMFriction() const { return engineRPMFriction; }
    engine::Vec3 GetEngineOrientation() const { return engineOrientation; }
    float GetDifferentialLockCoefficient() const { return differentialLockCoefficient; }
    float GetEngineInertia() const { return engineInertia; }
    float GetTurboAirPresure() const { return turboAirPresure; }
    float GetTurboRPM() const { return turboRPM; }
    bool GetFuelConsume() const { return fuelConsume; }
    float GetTorqueRPM() const { return torqueRPM; }
    bool GetAutomatic() const { return automatic; }
    float EngineLoad() const { return engineLoad; }

    void SetEngineBaseFriction(float v) { engineBaseFriction = v; }
    void SetEngineRPMFriction(float v) { engineRPMFriction = v; }
    void SetEngineOrientation(engine::Vec3 v) { engineOrientation = v; }
    void SetEngineInertia(float v) { engineInertia = v; }
    void SetTurboRPM(float v) { turboRPM = v; }
    void SetFuelConsume(bool v) { fuelConsume = v; }
    void SetTorqueRPM(float v) { torqueRPM = v; }
    void SetMaxRPM(float v) { maxRPM = v; }
    void SetFinalDriveRatio(float v) { finalDriveRatio = v; }
    void SetTurboPSI(float v) { PSI = v; }
    void SetPowerRPM(float v) { powerRPM = v; }
    void SetAutomatic(bool v) { automatic = v; }
    // Engages the gear at once, without passing through neutral; gearWanted is left alone.
    void SetGear(int v) { gear = v; }
    void SetDifferentialLockCoefficient(float v);
    // A copy; the gear speeds are not rebuilt.
    void SetGearRatios(const std::vector<float>& ratios) { gearRatios = ratios; }
    // While the car runs these set the base values each step derives the current ones from.
    void SetMinRPM(float v);
    void SetMaxPower(float v);
    void SetMaxTorque(float v);
    float GetMaxPowerWithTurbo() const;
    float GetMaxTorqueWithTurbo() const;

    void TurnOff();
    void StartEngine();
    void ShiftUp();
    void ShiftDown();
    // A gear change through neutral to wantedGear, each stage taking shiftSpeed seconds.
    void changeGearToTarget(int wantedGear, float shiftSpeed);
    // Powered wheels from the hub's wheels: 0 front, 1 rear, 2 all; returns the layout's name.
    std::string SetDrivetrain(int pos);
    std::string GetDrivetrain() const;

    // Engine torque at the current rpm before the throttle, N·m (also burns nitro and fuel).
    float CalcEngineTorque();
    // Boost at the current rpm, psi.
    float CalcTurbo() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void CheckStartEngine();
    void DoGearShifting();
    void GetEngineLoad();
    static float Sqr(float x) { return x * x; }
    float FuelMass() const;

    float wastegate = 0.0f;
    float engineAngularVelo = 0.0f;  // rad/s
    float originalTorque = 0.0f;
    float originalRPM = 0.0f;
    engine::Ref<engine::Rigidbody> body;
    float engineLoad = 0.0f;
    float previousThrottle = 0.0f;
    float previousRpm = 0.0f;
    float tempRPMRatio = 0.0f;
    float tempThrottleRatio = 0.0f;
    bool configured_ = false;  // the creation step found everything it needs
};
