#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/Mesh.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

class ZUVOWheel;
class ZUVODrivetrain;
class ZUVOSoundController;
class ZUVOWing;
class ZUVOCarVisuals;
class ZUVOAerodynamicResistance;
class ZUVOAntiRollBar;
class ZUVOCarDamage;
class ZUVOCarPilot;
class ZUVOSimplePhysics;

// The input hub of a racing car. Drivers (the AI, the player controls) write their requests into it;
// each physics step it measures the car's speed and its control step turns the requests into the
// inputs actually applied, after the driving aids and the gearbox, to the drivetrain and the wheels
// (or, on a car without a drivetrain, keeps them for the bridge to the vehicle-physics controller).
// Everything else reads the car's state and its parts through it.
class ZUVOCarControllInput : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarControllInput, engine::Component)
public:
    using OnInputsUpdate = std::function<void(float steering, float throttle, float brake, float handBrake)>;

    std::vector<engine::Ref<ZUVOWheel>> wheels;  // empty: every wheel on the car, in hierarchy order
    float ABSSlip = 0.45f;                       // 0 switches ABS off
    float TCLSlip = 0.8f;                        // 0 switches traction control off
    float TCLminSPD = 0.001f;                    // m/s
    float escFactor = 0.5f;                      // brake input of the stability control; 0 switches it off
    float steerHelp = 0.5f;                      // 0 switches the steering help off
    float handbrake = 0.0f;                      // request, 0..1
    float shiftSpeed = 0.8f;  // s over which the throttle ramps back in after a gear request
    engine::Ref<engine::Transform> centerOfMass;  // marker of the centre of mass
    float inertiaFactor = 1.0f;
    float inputSteer = 0.0f;  // request, -1 left .. 1 right
    float slipVelo = 0.0f;    // smoothed wheel slip velocity, m/s
    bool carPilot = false;    // a human drives
    bool goPits = false;
    bool onGround = true;
    float topSpeed = 0.0f;    // km/h on own physics (see GetTopSpeed)
    float driftAngle = 0.0f;  // degrees between the car's heading and its velocity
    engine::Ref<engine::Transform> myTransform;
    float carSpeed = 0.0f;  // m/s, the forward component's size
    float lastShiftTime = 0.0f;
    bool onTrack = true;
    engine::Ref<ZUVODrivetrain> drivetrain;
    float maxSteerLock = 0.0f;  // degrees
    bool controllerInputDigital = false;
    int wheelRL = 0;
    int wheelRR = 0;
    bool absEnable = true;
    bool escEnable = true;
    bool tclEnable = true;
    bool steerHelpEnable = true;
    bool absTriggered = false;
    bool escTriggered = false;
    bool tclTriggered = false;
    bool steerHelpTriggered = false;
    float clampFactor = 0.0f;
    float inputClutch = 0.0f;  // request, 0..1 (1 released), for a manual clutch
    bool startEngine = false;  // one-shot request, consumed by the control step
    bool grassSound = false;
    bool gravelSound = false;
    engine::Ref<ZUVOSoundController> soundController;
    std::vector<engine::Ref<ZUVOWing>> wings;
    engine::Ref<ZUVOCarVisuals> carVisuals;
    engine::Ref<ZUVOAerodynamicResistance> airResistance;
    std::vector<engine::Ref<ZUVOAntiRollBar>> antirollbars;
    engine::Ref<ZUVOCarDamage> carDamage;
    engine::Ref<ZUVOCarPilot> playerControls;
    float lastEngineStart = -100.0f;
    engine::Ref<engine::Rigidbody> body;
    engine::Vec3 bodyVelocity{0.0f};  // m/s in the car's frame
    bool auto1 = false;               // the AI writes the brake while a human drives
    bool auto2 = false;               // the steering
    bool auto3 = false;               // the throttle
    bool activateNitro = false;
    bool activatePoliceSiren = false;
    bool isTopSpeedLimited = false;
    float topSpeedLimit = 100.0f;  // m/s
    engine::Ref<ZUVOCarControllInput> trailer;
    engine::Bounds carSize;  // in the car's own frame
    int targetGearExtarnelPhysics = 0;
    float rpmExternalPhysics = 0.0f;
    float maxRpmExternalPhysics = 0.0f;
    int gearRatiosLengthExternalPhysics = 0;
    std::vector<float> gearSpeedsExternalCarPhysics;  // m/s
    bool allTiresOffGround = false;
    bool overrideBrake = false;
    bool isThirdPartyPhysics = false;
    float actualInputTorque = 0.0f;  // throttle applied in the last physics step
    float actualBrake = 0.0f;        // brake applied in the last physics step
    float _inputTorque = 0.0f;       // throttle request
    float _brake = 0.0f;             // brake request
    bool useSimplePhysics = false;
    OnInputsUpdate onInputsUpdate;  // called at the end of each control step (simple physics model)
    engine::Ref<ZUVOSimplePhysics> simplePhysics;
    float frontAxleDist = 0.0f;
    float rearAxleDist = 0.0f;

    // --- Accessors
    bool GetOnGround() const { return onGround; }
    bool GetOnTrack() const { return onTrack; }
    float GetTopSpeed() const { return topSpeed; }
    float GetCarSpeed() const { return carSpeed; }
    float CarSpeed() const { return carSpeed; }
    float GetTCLSlip() const { return TCLSlip; }
    float GetABSSlip() const { return ABSSlip; }
    float GetTCLMinSPD() const { return TCLminSPD; }
    float GetescFactor() const { return escFactor; }
    float GetSteerHelpFactor() const { return steerHelp; }
    bool GetDigitalControl() const { return controllerInputDigital; }
    float GetSlipVelo() const { return slipVelo; }
    float GetLastShiftTime() const { return lastShiftTime; }
    bool GetCarPilot() const { return carPilot; }
    bool GetGoPits() const { return goPits; }
    float GetSteerInput() const { return inputSteer; }
    float GetHandBrakeInput() const { return handbrake; }
    float GetClutchInput() const { return inputClutch; }
    ZUVODrivetrain* GetDrivetrain() const { return drivetrain.Get(); }
    const std::vector<engine::Ref<ZUVOWheel>>& GetZUVOWheels() const { return wheels; }
    ZUVOSoundController* GetSoundController() const { return soundController.Get(); }
    const std::vector<engine::Ref<ZUVOWing>>& GetWings() const { return wings; }
    ZUVOCarVisuals* GetCarVisuals() const { return carVisuals.Get(); }
    ZUVOAerodynamicResistance* GetAerodynamicResistance() const { return airResistance.Get(); }
    const std::vector<engine::Ref<ZUVOAntiRollBar>>& GetAntiRollBars() const { return antirollbars; }
    ZUVOCarDamage* GetCarDamage() const { return carDamage.Get(); }
    ZUVOCarPilot* GetPlayerControls() const { return playerControls.Get(); }
    // The applied values of the last physics step, not the requests.
    float GetThrottleInput() const { return actualInputTorque; }
    float GetBrakeInput() const { return actualBrake; }
    float inputTorque() const { return actualInputTorque; }
    float brake() const { return actualBrake; }
    // Raw requests, not clamped.
    void inputTorque(float value) { _inputTorque = value; }
    void brake(float value) { _brake = value; }

    void setThrottleInput(float throttle);
    void setBrakeInput(float brake1);
    void setHandBrakeInput(float Hbrake);
    void setClutchInput(float clutch);
    void setSteerInput(float SteerInput);
    void SetCarSpeed(float value) { carSpeed = value; }
    void SetTCLSlip(float value) { TCLSlip = value; }
    void SetABSSlip(float value) { ABSSlip = value; }
    void SetTCLMinSPD(float value) { TCLminSPD = value; }
    void SetescFactor(float value) { escFactor = value; }
    void SetSteerHelpFactor(float value) { steerHelp = value; }
    void SetDigitalControl(bool value) { controllerInputDigital = value; }
    void SetCarPilot(bool value) { carPilot = value; }
    void SetGoPits(bool value) { goPits = value; }
    void SetTopSpeedExternalPhysics(float value) { topSpeed = value; }

    // Only for a car with a drivetrain (0 otherwise).
    float GetMaxRpms() const;
    float GetRpms() const;
    int GetGearInput() const;
    void StartEngine();

    void shiftUp();
    void shiftDown();
    void SetCenterOfMass();

    // The set-up found everything a car of its kind needs.
    bool IsDriveable() const { return driveable_; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Bounds CarSize();
    void findZUVOWheelsPosition();
    void CalcMassFraction();
    void carController();
    void carControllerExternal();
    float tractionFilter(float accel);
    float SteerHelp(float steer);
    void escFilter();
    void WheelLoop(float steer);
    bool MayAutoShift() const;

    bool driveable_ = false;
    bool warnedNoSound_ = false;
};
