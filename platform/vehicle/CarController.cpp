/*
 * Simulates a four-wheel car on top of a Rigidbody and wheel colliders. Each physics step measures
 * the speed, copies the inputs, then steers, drives, applies the helpers, sets the grip of the
 * surfaces and adds anti-roll and downforce; slip, drift and sound come last, so Helpers and
 * Surfaces work with the drift values of the step before. Gear changes pass through ChangeGear,
 * which can wait in a coroutine while the drive torque is cut, and ApplyGear, which sets direction
 * and gear. Update handles repair requests and turns the steering wheel and needles from values
 * the physics step left.
 */
#include "platform/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Particles.h"
#include "platform/vehicle/VehicleSettings.h"

namespace engine {

bool JsonTraits<vehicle::OffroadSurface>::Read(const Json& j, vehicle::OffroadSurface& v, LoadContext& c) {
    if (!j.is_object()) return detail::Fail(c, "an object with name, forwardGrip, sidewaysGrip", j);
    // Works on a copy, so a failing key leaves v as it was and absent keys keep their present
    // values.
    vehicle::OffroadSurface out = v;
    if (j.contains("name") && !JsonTraits<std::string>::Read(j["name"], out.name, c)) return false;
    if (j.contains("forwardGrip") && !JsonTraits<float>::Read(j["forwardGrip"], out.forwardGrip, c))
        return false;
    if (j.contains("sidewaysGrip") && !JsonTraits<float>::Read(j["sidewaysGrip"], out.sidewaysGrip, c))
        return false;
    if (j.contains("particleMaterial") &&
        !JsonTraits<std::shared_ptr<Material>>::Read(j["particleMaterial"], out.particleMaterial, c)) {
        return false;
    }
    v = out;
    return true;
}

Json JsonTraits<vehicle::OffroadSurface>::Write(const vehicle::OffroadSurface& v) {
    return Json{{"name", v.name},
                {"forwardGrip", v.forwardGrip},
                {"sidewaysGrip", v.sidewaysGrip},
                {"particleMaterial", JsonTraits<std::shared_ptr<Material>>::Write(v.particleMaterial)}};
}

}  // namespace engine

namespace vehicle {

using namespace engine;

KESTREL_REGISTER(CarController) {
    KESTREL_FIELDS(
        CarController, chassis, frontLeftWheelCollider, frontRightWheelCollider, rearLeftWheelCollider,
        rearRightWheelCollider, COM, steeringWheel, speedNeedle, rpmNeedle, driveWheels, engineTorque,
        maxSpeed, maxReverseSpeed, minEngineRPM, maxEngineRPM, peakTorqueRPM, totalGears, gearShiftingDelay,
        gearShiftUpRPM, gearShiftDownRPM, engineBraking, engineInertia, brakeTorque, handbrakeTorque,
        steerAngle, highspeedSteerAngle, highspeedSteerAngleAtSpeed, steeringSpeed, steeringWheelAngle,
        steeringHelper, steerHelperLinearVelStrength, steerHelperAngularVelStrength, tractionHelper,
        tractionHelperStrength, ABS, TCS, ESP, ABSThreshold, TCSThreshold, TCSStrength, ESPThreshold,
        ESPStrength, useNOS, nosAmount, nosTank, nosConsumption, useTurbo, turboLevelMultiplier, turboTorque,
        downForce, antiRollFrontHorizontal, antiRollRearHorizontal, driftSlipThreshold, offroadSurfaces,
        defaultOffroadParticle, defaultOffroadParticleMaterial, offroadEmissionRate, offroadSound,
        engineSound, skidSound, nosSound, crashSound, skidSlipThreshold, crashMinImpact, minEngineSoundPitch,
        maxEngineSoundPitch, minEngineSoundVolume, maxEngineSoundVolume, milesFactor, gaugeMaxSpeed,
        gaugeMaxRPM, needleSweep, lightStrength, throttleInput, brakeInput, steerInput, handbrakeInput,
        boostInput, AIController, useKeyboardInput, canControl, engineRunning, repairNow, speed, engineRPM,
        currentGear, direction, changingGear, driftingNow, driftAngle, nosActive, isGrounded, offroad,
        engineSoundPitch, engineSoundVolume, skidSoundVolume, tyreSlip, damage);
    KESTREL_METHODS(CarController, ChangeGear, KillEngine, StartEngine, Repair, RefillNos,
                    ApplyWheelFriction);
}

namespace {
constexpr float kMsToKmh = 3.6f;
constexpr float kIdleHoldTorque = 200.0f;   // N·m per wheel holding a car at rest with no pedal
constexpr float kRollingResistance = 8.0f;  // N·m per wheel
constexpr float kTorqueWheels = 2.0f;       // engineTorque is per wheel of a two-wheel drive
}  // namespace

CarController::CarController() = default;
CarController::~CarController() = default;

Rigidbody* CarController::Rigid() const {
    return GetComponent<Rigidbody>();
}

// The order is relied on elsewhere: 0 and 1 are front left and right, 2 and 3 rear left and right.
// Entries are null for wheels that are not assigned.
std::array<CarWheelCollider*, 4> CarController::Wheels() const {
    return {frontLeftWheelCollider.Get(), frontRightWheelCollider.Get(), rearLeftWheelCollider.Get(),
            rearRightWheelCollider.Get()};
}

bool CarController::IsWheelGrounded(int index) const {
    if (index < 0 || index > 3) return false;
    const CarWheelCollider* w = Wheels()[static_cast<size_t>(index)];
    return w && w->isGrounded();
}

// Top speed of a zero-based gear in km/h. With five gears and maxSpeed 200, the first reaches 220
// * 0.2^0.7, about 71, the fourth about 188 and the fifth 220.
float CarController::GearTopSpeed(int gear) const {
    const int n = std::max(1, totalGears);
    const int g = std::clamp(gear, 0, n - 1);
    // Close ratios at the top, and the last gear a little past the top speed so the limiter, not the
    // redline, holds the car there.
    return std::max(1.0f, maxSpeed) * 1.1f *
           std::pow(static_cast<float>(g + 1) / static_cast<float>(n), 0.7f);
}

float CarController::TorqueCurve(float rpm) const {
    const float lo = minEngineRPM;
    // The limits keep idle, peak and redline at least 1 rpm apart even with odd settings, so
    // neither division below meets a zero.
    const float peak = std::clamp(peakTorqueRPM, lo + 1.0f, std::max(lo + 2.0f, maxEngineRPM) - 1.0f);
    const float hi = std::max(peak + 1.0f, maxEngineRPM);
    // Rises from 0.55 at idle to 1 at the peak, then falls to 0.65 at the redline.
    if (rpm <= peak) return 0.55f + 0.45f * Mathf::SmoothStep(0.0f, 1.0f, (rpm - lo) / (peak - lo));
    const float t = std::clamp((rpm - peak) / (hi - peak), 0.0f, 1.0f);
    return 1.0f - 0.35f * t * t;
}

void CarController::Awake() {
    engineRPM = engineRunning ? minEngineRPM : 0.0f;
}

void CarController::Start() {
    // The marker's world position is converted because the body takes its centre of mass in local
    // space. This happens at Start, so a marker moved later is not picked up here.
    if (SceneObject* com = COM.Get()) {
        if (Rigidbody* rb = Rigid())
            rb->SetCenterOfMass(transform()->InverseTransformPoint(com->transform().GetPosition()));
    }
}

void CarController::OnEnable() {
    // Forgets the heading from before the component was disabled; Helpers would otherwise take the
    // difference for one step's turn and swing the velocity round.
    haveYaw_ = false;
}

void CarController::OnDisable() {
    // The coroutine will not finish the shift, so the gear it was waiting for is engaged now.
    if (changingGear) {
        StopCoroutine(gearRoutine_);
        ApplyGear(pendingGear_);
        changingGear = false;
    }
    // A disabled controller drives nothing.
    for (CarWheelCollider* w : Wheels()) {
        if (!w) continue;
        w->motorTorque = 0.0f;
        w->brakeTorque = 0.0f;
        w->drivelineInertia = 0.0f;  // clutch out
    }
}

// Any negative gear means reverse, which has no gears of its own and leaves currentGear at 0; 0 is
// also the first forward gear.
void CarController::ApplyGear(int gear) {
    if (gear < 0) {
        direction = -1;
        currentGear = 0;
    } else {
        direction = 1;
        currentGear = std::clamp(gear, 0, std::max(0, totalGears - 1));
    }
}

void CarController::ChangeGear(int gear) {
    gear = std::clamp(gear, -1, std::max(0, totalGears - 1));
    // The latest request wins: a shift under way is dropped, not completed first.
    if (changingGear) StopCoroutine(gearRoutine_);
    changingGear = false;
    // With no delay, or on a component that is not active, the gear is engaged before the call
    // returns.
    if (gearShiftingDelay <= 0.0f || !IsActiveAndEnabled()) {
        ApplyGear(gear);
        return;
    }
    pendingGear_ = gear;
    changingGear = true;
    gearRoutine_ = StartCoroutine(ChangingGear(gear));
    // Without a coroutine nothing would clear changingGear, and the torque would stay cut.
    if (!gearRoutine_) {
        ApplyGear(gear);
        changingGear = false;
    }
}

Routine CarController::ChangingGear(int gear) {
    co_await WaitSeconds{gearShiftingDelay};
    ApplyGear(gear);
    changingGear = false;
}

void CarController::KillEngine() {
    engineRunning = false;
}
void CarController::StartEngine() {
    engineRunning = true;
}

void CarController::Repair() {
    damage = 0.0f;
    // Cleared here, or Update would repair the car again each frame.
    repairNow = false;
}

void CarController::ApplyWheelFriction(bool drift) {
    for (CarWheelCollider* w : Wheels()) {
        if (w) w->ApplyFriction(drift);
    }
}

void CarController::OnCollisionEnter(const Collision& collision) {
    const float impact = glm::length(collision.relativeVelocity);
    // Only the part above 5 m/s counts, and it adds up until Repair: a hit at 12 m/s adds 7.
    if (impact > 5.0f) damage += impact - 5.0f;
    AudioSource* crash = crashSound.Get();
    // The volume goes from 0.25 at crashMinImpact to full at four times that.
    if (crash && impact >= crashMinImpact && crash->IsActiveAndEnabled()) {
        // A harder hit is louder; a new hit restarts the clip.
        crash->SetVolume(std::clamp(impact / (crashMinImpact * 4.0f), 0.25f, 1.0f));
        crash->Play();
    }
}

// ---------------------------------------------------------------------------------------------------

void CarController::FixedUpdate() {
    Rigidbody* rb = Rigid();
    if (!rb) return;
    const float dt = Time::FixedDeltaTime();
    const Vec3 velocity = rb->GetVelocity();
    speed = glm::length(velocity) * kMsToKmh;
    const auto wheels = Wheels();
    // Demands all four wheels, so one unassigned or lifted wheel makes it false; downforce below
    // asks for just one on the ground.
    isGrounded = std::all_of(wheels.begin(), wheels.end(),
                             [](const CarWheelCollider* w) { return w && w->isGrounded(); });

    // Steer and Drive read the copies made here, and Helpers needs the steer_ that Steer has just
    // set.
    ReadInputs();
    Steer(dt);
    Drive(dt);
    Helpers(dt);
    Surfaces();
    AntiRoll();
    const bool anyGrounded = std::any_of(wheels.begin(), wheels.end(),
                                         [](const CarWheelCollider* w) { return w && w->isGrounded(); });
    if (anyGrounded && !VehicleSettings::dontApplyDownforce && downForce > 0.0f) {
        // Grows with the square of the speed: downForce 2 at 30 m/s presses with 1800 along the
        // car's own down axis.
        const float v = glm::length(velocity);
        rb->AddForce(-transform()->Up() * (downForce * v * v));
    }

    // A drift: the rear tyres slide sideways at speed.
    float rearSlip = 0.0f;
    for (CarWheelCollider* w : {wheels[2], wheels[3]}) {
        WheelHit hit;
        if (w && w->GetGroundHit(hit)) rearSlip = std::max(rearSlip, std::fabs(hit.sidewaysSlip));
    }
    tyreSlip = 0.0f;
    for (CarWheelCollider* w : wheels) {
        WheelHit hit;
        if (w && w->GetGroundHit(hit)) {
            tyreSlip = std::max({tyreSlip, std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip)});
        }
    }
    const Vec3 flat(velocity.x, 0.0f, velocity.z);
    const Vec3 fwd = transform()->Forward();
    // Below 1.5 m/s the direction of travel means little, so the angle is zero there.
    driftAngle =
        glm::length(flat) > 1.5f ? VecOps::SignedAngle(Vec3(fwd.x, 0.0f, fwd.z), flat, kVecUp) : 0.0f;
    driftingNow = speed > 15.0f && rearSlip > driftSlipThreshold;

    Sound();
}

// Fills private copies, so keyboard input does not end up in the public fields that other code
// writes.
void CarController::ReadInputs() {
    throttle_ = throttleInput;
    brake_ = brakeInput;
    steerIn_ = steerInput;
    handbrake_ = handbrakeInput;
    if (AIController || !useKeyboardInput) return;
    // A player at a keyboard: held keys drive on top of what the on-screen controls wrote.
    const float vertical = Input::HasAxis("Vertical") ? Input::GetAxis("Vertical") : 0.0f;
    const float horizontal = Input::HasAxis("Horizontal") ? Input::GetAxis("Horizontal") : 0.0f;
    // Pedals take the stronger of key and field, while a steering key replaces the field outright.
    if (vertical > 0.0f) throttle_ = std::max(throttle_, vertical);
    if (vertical < 0.0f) brake_ = std::max(brake_, -vertical);
    if (horizontal != 0.0f) steerIn_ = horizontal;
    if (Input::HasAxis("Jump") && Input::GetButton("Jump")) handbrake_ = 1.0f;
}

void CarController::Steer(float dt) {
    const float input = canControl ? std::clamp(steerIn_, -1.0f, 1.0f) : 0.0f;
    // The reachable angle moves from steerAngle towards highspeedSteerAngle as speed grows, and
    // the wheels get there at a limited rate: 100 degrees per second allows 2 in a 0.02 s step.
    const float lock =
        Mathf::Lerp(steerAngle, highspeedSteerAngle, speed / std::max(1.0f, highspeedSteerAngleAtSpeed));
    steer_ = Mathf::MoveTowards(steer_, input * lock, std::max(1.0f, steeringSpeed) * dt);
    if (CarWheelCollider* w = frontLeftWheelCollider.Get()) w->steerAngle = steer_;
    if (CarWheelCollider* w = frontRightWheelCollider.Get()) w->steerAngle = steer_;
}

void CarController::Drive(float dt) {
    Rigidbody* rb = Rigid();
    const auto wheels = Wheels();
    const float forwardKmh = glm::dot(rb->GetVelocity(), transform()->Forward()) * kMsToKmh;

    // Pedals. A negative throttle asks to go backwards, like the brake pedal at a standstill.
    float pedalForward = std::max(0.0f, std::min(throttle_, 1.0f));
    float pedalBack = std::clamp(std::max(brake_, -throttle_), 0.0f, 1.0f);
    float handbrake = std::clamp(handbrake_, 0.0f, 1.0f);
    if (!canControl) {
        pedalForward = 0.0f;
        pedalBack = 1.0f;
    }
    // Forward gives way to reverse below 3 km/h, and reverse to forward above -3. With no shift
    // delay ChangeGear has already flipped direction when the pedals are assigned below.
    if (canControl && VehicleSettings::automaticGear && !changingGear) {
        if (direction == 1 && forwardKmh < 3.0f && pedalBack > 0.1f && pedalForward < 0.05f)
            ChangeGear(-1);
        else if (direction == -1 && forwardKmh > -3.0f && pedalForward > 0.1f)
            ChangeGear(0);
    }
    // In reverse the pedals swap: the back pedal drives and the forward one brakes.
    const float motorPedal = !canControl ? 0.0f : (direction == 1 ? pedalForward : pedalBack);
    const float brakePedal = !canControl ? 1.0f : (direction == 1 ? pedalBack : pedalForward);

    // Driven wheels and the road speed they turn at.
    std::vector<CarWheelCollider*> driven;
    if (driveWheels != DriveWheels::Rear) {
        for (CarWheelCollider* w : {wheels[0], wheels[1]})
            if (w) driven.push_back(w);
    }
    if (driveWheels != DriveWheels::Front) {
        for (CarWheelCollider* w : {wheels[2], wheels[3]})
            if (w) driven.push_back(w);
    }
    float wheelKmh = 0.0f;
    // Rim speed from rpm: 600 rpm on a 0.35 m wheel is 22 m/s, about 79 km/h. The sum becomes an
    // average over the driven wheels.
    for (CarWheelCollider* w : driven)
        wheelKmh += std::fabs(w->rpm()) * 2.0f * Mathf::kPi * w->radius / 60.0f * kMsToKmh;
    if (!driven.empty()) wheelKmh /= static_cast<float>(driven.size());

    // Engine speed: from the wheels through the gear, never below what the clutch lets it rev to.
    const float gearTop = direction == 1 ? GearTopSpeed(currentGear) : std::max(1.0f, maxReverseSpeed) * 1.1f;
    const float span = std::max(1.0f, maxEngineRPM - minEngineRPM);
    float targetRPM = 0.0f;
    // With 1000 to 7000 rpm, half the gear's top speed gives 4000, and the full top speed gives
    // the redline.
    const float fromWheels = minEngineRPM + span * wheelKmh / gearTop;
    if (engineRunning) {
        // At a standstill a slipping clutch lets full pedal reach 35% of the range, 3100 rpm with
        // those limits; while shifting the wheels have no say.
        const float clutch = minEngineRPM + span * 0.35f * motorPedal;
        targetRPM = changingGear ? minEngineRPM + span * 0.5f * motorPedal : std::max(fromWheels, clutch);
        targetRPM = std::min(targetRPM, maxEngineRPM * 1.02f);
    }
    engineRPM = Mathf::Lerp(engineRPM, targetRPM, std::min(1.0f, dt * 12.0f));

    // Automatic shifting by road speed, so a spinning wheel does not shift.
    if (VehicleSettings::automaticGear && !changingGear && direction == 1 && canControl && isGrounded) {
        const float roadRPM = minEngineRPM + span * std::max(0.0f, forwardKmh) / GearTopSpeed(currentGear);
        // Up at the shift point of the wheels, unless they are only spinning.
        const bool upShift =
            (roadRPM >= gearShiftUpRPM) || (fromWheels >= gearShiftUpRPM && roadRPM >= 0.8f * gearShiftUpRPM);
        // The gap between the shift points must exceed the drop of an upshift. From first to
        // second at 6000, in a range of 1000 to 7000 rpm, the road share shrinks by 0.5^0.7, which
        // gives about 4080 rpm; a gearShiftDownRPM above that would shift straight back.
        if (currentGear < totalGears - 1 && upShift && motorPedal > 0.1f) {
            ChangeGear(currentGear + 1);
        } else if (currentGear > 0 && roadRPM < gearShiftDownRPM) {
            ChangeGear(currentGear - 1);
        }
    }

    // Nitrous and turbo.
    nosActive = useNOS && boostInput > 1.0f && nosAmount > 0.0f && motorPedal > 0.5f && direction == 1 &&
                engineRunning && canControl;
    // Consumption is per second; once the amount reaches zero the next step finds nosActive false.
    if (nosActive) nosAmount = std::max(0.0f, nosAmount - nosConsumption * dt);
    const float rpmShare = std::clamp((engineRPM - minEngineRPM) / span, 0.0f, 1.0f);
    // Builds up and falls at up to 2 per second, so a full boost takes half a second; with the
    // engine off it is gone at once.
    turboBoost =
        useTurbo && engineRunning ? Mathf::MoveTowards(turboBoost, motorPedal * rpmShare, dt * 2.0f) : 0.0f;

    // Drive torque, faded out at the speed limit.
    const float gearFactor =
        direction == 1 ? GearTopSpeed(0) / gearTop : 0.5f;  // torque multiplication of the gear
    // Total for all driven wheels, since engineTorque is meant for each of two. gearFactor is 1 in
    // first gear and shrinks as the gears get longer: about 0.32 in fifth of five.
    float torque = kTorqueWheels * engineTorque * TorqueCurve(engineRPM) * gearFactor * motorPedal;
    if (nosActive) torque *= boostInput;
    if (useTurbo) torque *= 1.0f + turboTorque * turboBoost * turboLevelMultiplier;
    const float limit =
        direction == 1 ? maxSpeed * (nosActive ? 1.0f + 0.25f * (boostInput - 1.0f) : 1.0f) : maxReverseSpeed;
    const float along = direction == 1 ? forwardKmh : -forwardKmh;
    // Fades over the last 2% of the limit: at 198 of 200 km/h half the torque is left, and none
    // from 200 on.
    torque *= std::clamp((limit - along) / std::max(1.0f, limit * 0.02f), 0.0f, 1.0f);
    if (!engineRunning || changingGear) torque = 0.0f;
    if (fromWheels >= maxEngineRPM) torque = 0.0f;  // rev limiter: the wheels turn no faster than the redline

    // ESP picks a wheel to brake and eases the throttle.
    int espWheel = -1;
    ESPAct = false;
    if (ESP && speed > 20.0f && handbrake < 0.1f) {
        auto slipOf = [](const CarWheelCollider* w) {
            WheelHit hit;
            return w && w->GetGroundHit(hit) ? std::fabs(hit.sidewaysSlip) : 0.0f;
        };
        // Axle averages, with a wheel in the air counting as no slip, tell whether the rear or the
        // front is sliding more.
        const float front = 0.5f * (slipOf(wheels[0]) + slipOf(wheels[1]));
        const float rear = 0.5f * (slipOf(wheels[2]) + slipOf(wheels[3]));
        const bool turningRight = rb->GetAngularVelocity().y > 0.0f;
        if (rear - front > ESPThreshold)
            espWheel = turningRight ? 0 : 1;  // oversteer: outer front
        else if (front - rear > ESPThreshold)
            espWheel = turningRight ? 3 : 2;  // understeer: inner rear
        if (espWheel >= 0) {
            ESPAct = true;
            torque *= 0.5f;
        }
    }

    const bool atRest = speed < 1.0f && motorPedal < 0.05f;
    TCSAct = false;
    ABSAct = false;
    for (size_t i = 0; i < 4; ++i) {
        CarWheelCollider* w = wheels[i];
        if (!w) continue;
        WheelHit hit;
        const bool grounded = w->GetGroundHit(hit);
        const bool isDriven = std::find(driven.begin(), driven.end(), w) != driven.end();
        float motor = 0.0f;
        if (isDriven && !driven.empty()) {
            // Split evenly, so four driven wheels get half of what two would each get.
            motor = torque / static_cast<float>(driven.size()) * static_cast<float>(direction);
            if (TCS && grounded && hit.forwardSlip * static_cast<float>(direction) > TCSThreshold) {
                // An excess of 0.2 at strength 1 leaves 1 - 0.4 = 60% of the torque.
                const float excess = hit.forwardSlip * static_cast<float>(direction) - TCSThreshold;
                motor *= std::clamp(1.0f - excess * TCSStrength * 2.0f, 0.0f, 1.0f);
                TCSAct = true;
            }
        }
        // Order matters: ABS may clear the pedal's share, while handbrake, ESP and rolling
        // resistance are added afterwards and stay.
        float brake = brakeTorque * brakePedal;
        if (ABS && grounded && brake > 0.0f && speed > 10.0f &&
            hit.forwardSlip * static_cast<float>(direction) < -ABSThreshold) {
            brake = 0.0f;  // let the locking wheel turn again for a step
            ABSAct = true;
        }
        if (i >= 2) brake += handbrakeTorque * handbrake;
        if (static_cast<int>(i) == espWheel) brake += brakeTorque * ESPStrength;
        brake += kRollingResistance;
        if (isDriven && motorPedal < 0.05f && engineRunning && !changingGear && !driven.empty()) {
            brake +=
                engineBraking * kTorqueWheels * engineTorque * gearFactor / static_cast<float>(driven.size());
        }
        if (atRest && canControl) brake = std::max(brake, kIdleHoldTorque);
        // The engine turns with the driven wheels while the clutch is closed.
        float driveline = 0.0f;
        if (isDriven && engineRunning && !changingGear && !driven.empty()) {
            // Engine inertia felt at the wheel grows with the square of the ratio. For a gear
            // topping out at 72 km/h on 0.4 m wheels that is 50 rad/s; 6000 rpm is 628 rad/s, so
            // the ratio is 12.6 and an inertia of 0.1 counts as 15.8, shared by the driven wheels.
            const float wheelAtTop = gearTop / kMsToKmh / std::max(0.05f, w->radius);  // rad/s
            const float ratio = maxEngineRPM * 2.0f * Mathf::kPi / 60.0f / std::max(1.0f, wheelAtTop);
            driveline = std::max(0.0f, engineInertia) * ratio * ratio / static_cast<float>(driven.size());
        }
        // Written on each step for each assigned wheel, zeros included, so no value from an
        // earlier step lingers.
        w->drivelineInertia = driveline;
        w->motorTorque = motor;
        w->brakeTorque = brake;
    }
}

void CarController::Helpers(float dt) {
    Rigidbody* rb = Rigid();
    const auto wheels = Wheels();
    const Vec3 up = transform()->Up();
    const float yaw = transform()->GetEulerAngles().y;
    const bool sliding = handbrake_ > 0.1f;
    // Needs a heading from the step before, and stays out of handbrake turns so that it does not
    // undo them.
    if (steeringHelper && isGrounded && haveYaw_ && !sliding && speed > 5.0f) {
        const float turn = Mathf::DeltaAngle(oldYaw_, yaw);
        // A jump of 10 degrees or more in one step is not taken as a normal turn, and the velocity
        // keeps its direction.
        if (std::fabs(turn) < 10.0f) {
            // The velocity follows part of the car's turn.
            const Quat follow =
                QuatOps::AngleAxis(turn * std::clamp(steerHelperLinearVelStrength, 0.0f, 1.0f), up);
            rb->SetVelocity(follow * rb->GetVelocity());
        }
        if (!driftingNow && steerHelperAngularVelStrength > 0.0f) {
            // Yaw rate pulled towards what the steering asks for.
            const CarWheelCollider* fl = wheels[0];
            const CarWheelCollider* rl = wheels[2];
            const float wheelbase = fl && rl ? std::max(0.5f, glm::distance(fl->transform()->GetPosition(),
                                                                            rl->transform()->GetPosition()))
                                             : 2.5f;
            const float forwardSpeed = glm::dot(rb->GetVelocity(), transform()->Forward());
            // Yaw rate of a car rolling without slip: 20 m/s with 5 degrees of steering and a 2.5
            // m wheelbase gives 20 * 0.0875 / 2.5 = 0.7 rad/s.
            const float wanted = forwardSpeed * std::tan(steer_ * Mathf::kDeg2Rad) / wheelbase;
            Vec3 w = rb->GetAngularVelocity();
            const float yawRate = glm::dot(w, up);
            const float pull = std::clamp(steerHelperAngularVelStrength * dt * 10.0f, 0.0f, 1.0f);
            // Only the part of the spin about the car's up axis changes, leaving pitch and roll.
            w += up * ((wanted - yawRate) * pull);
            rb->SetAngularVelocity(w);
        }
    }
    // Stored even when the helper was skipped, so the next difference spans a single step.
    oldYaw_ = yaw;
    haveYaw_ = true;
}

void CarController::Surfaces() {
    const auto wheels = Wheels();
    // While sliding, the front tyres give up some side grip so that the car does not spin on them.
    float frontSideGrip = 1.0f;
    // At a drift angle of 15 degrees and strength 0.5 the front keeps 1 - 0.25 = 0.75 of its side
    // grip; it never drops below half.
    if (tractionHelper && isGrounded && speed > 20.0f) {
        frontSideGrip = 1.0f - std::clamp(std::fabs(driftAngle) * tractionHelperStrength / 30.0f, 0.0f, 0.5f);
    }
    const OffroadSurface* surfaceSeen = nullptr;
    for (size_t i = 0; i < 4; ++i) {
        CarWheelCollider* w = wheels[i];
        if (!w) continue;
        float forwardGrip = 1.0f, sidewaysGrip = i < 2 ? frontSideGrip : 1.0f;
        WheelHit hit;
        if (w->GetGroundHit(hit) && hit.collider && !offroadSurfaces.empty()) {
            const std::string& material = hit.collider->Material().name;
            const std::string& tag = hit.collider->gameObject()->tag;
            for (const OffroadSurface& s : offroadSurfaces) {
                // Matches the collider's material name or its object's tag; the first entry in the
                // list wins.
                if (!s.name.empty() && (s.name == material || s.name == tag)) {
                    forwardGrip *= s.forwardGrip;
                    sidewaysGrip *= s.sidewaysGrip;
                    if (!surfaceSeen) surfaceSeen = &s;
                    break;
                }
            }
        }
        // Set on each step even with no match, which brings the grip back after leaving a surface.
        w->SetGrip(forwardGrip, sidewaysGrip);
    }
    offroad = surfaceSeen != nullptr;
    const float intensity = offroad ? std::clamp(speed / 50.0f, 0.0f, 1.0f) : 0.0f;
    if (ParticleSystem* ps = defaultOffroadParticle.Get()) {
        ps->emission.rateOverTime = offroadEmissionRate * intensity;
        if (offroad) {
            const auto& wanted = surfaceSeen->particleMaterial ? surfaceSeen->particleMaterial
                                                               : defaultOffroadParticleMaterial;
            if (wanted) ps->material = wanted;
        }
    }
    if (AudioSource* sound = offroadSound.Get()) {
        const bool on = offroad && speed > 5.0f;
        if (sound->gameObject()->ActiveSelf() != on) sound->gameObject()->SetActive(on);
        if (on) sound->SetVolume(intensity);
    }
}

void CarController::AntiRoll() {
    Rigidbody* rb = Rigid();
    const auto wheels = Wheels();
    auto pair = [&](CarWheelCollider* left, CarWheelCollider* right, float stiffness) {
        if (!left || !right || stiffness <= 0.0f) return;
        // Travel is 1 for a fully extended or airborne wheel and 0 for a fully compressed one. 0.4
        // left and 0.8 right at stiffness 5000 give -2000: the left side is pushed up and the
        // right pulled down by that amount, against the roll.
        auto travel = [](const CarWheelCollider* w) {
            return w->isGrounded() && w->suspensionDistance > 0.0f
                       ? 1.0f - w->compression() / w->suspensionDistance
                       : 1.0f;
        };
        const float force = (travel(left) - travel(right)) * stiffness;
        if (left->isGrounded())
            rb->AddForceAtPosition(left->transform()->Up() * -force, left->transform()->GetPosition());
        if (right->isGrounded())
            rb->AddForceAtPosition(right->transform()->Up() * force, right->transform()->GetPosition());
    };
    pair(wheels[0], wheels[1], antiRollFrontHorizontal);
    pair(wheels[2], wheels[3], antiRollRearHorizontal);
}

void CarController::Sound() {
    const float rpmShare =
        std::clamp((engineRPM - minEngineRPM) / std::max(1.0f, maxEngineRPM - minEngineRPM), 0.0f, 1.0f);
    const float pedal = direction == 1 ? std::max(0.0f, throttle_) : std::max(brake_, -throttle_);
    engineSoundPitch = Mathf::Lerp(minEngineSoundPitch, maxEngineSoundPitch, rpmShare);
    engineSoundVolume = engineRunning ? Mathf::Lerp(minEngineSoundVolume,
                                                    std::max(minEngineSoundVolume, maxEngineSoundVolume),
                                                    std::clamp(pedal, 0.0f, 1.0f))
                                      : 0.0f;
    engineSoundVolume = std::min(engineSoundVolume, std::clamp(maxEngineSoundVolume, 0.0f, 1.0f));
    // The engine note runs while the engine does, also after its source was switched off and on again
    // (a pause, a challenge's count-down).
    if (AudioSource* s = engineSound.Get()) s->pitch = engineSoundPitch;
    Loop(engineSound.Get(), engineRunning, engineSoundVolume);
    // The squeal rises from the threshold to full at twice the threshold, and only at speed.
    const float threshold = std::max(0.01f, skidSlipThreshold);
    skidSoundVolume =
        speed > 10.0f && !offroad ? std::clamp((tyreSlip - threshold) / threshold, 0.0f, 1.0f) : 0.0f;
    Loop(skidSound.Get(), skidSoundVolume > 0.0f, skidSoundVolume);
    Loop(nosSound.Get(), nosActive, 1.0f);
}

// Called on each step: it starts the clip only if it is not playing, so a running loop is not
// restarted, and a source that was switched off starts again once it is back.
void CarController::Loop(AudioSource* source, bool on, float volume) {
    if (!source || !source->IsActiveAndEnabled()) return;
    if (on) {
        source->SetVolume(volume);
        if (!source->IsPlaying()) source->Play();
    } else if (source->IsPlaying()) {
        source->Stop();
    }
}

void CarController::Update() {
    if (repairNow) Repair();
    // Rest poses are taken once, before this method first turns anything; the rotations below are
    // built on them and so do not add up from frame to frame.
    if (!restCaptured_) {
        if (SceneObject* o = steeringWheel.Get()) steeringWheelRest_ = o->transform().GetLocalRotation();
        if (SceneObject* o = speedNeedle.Get()) speedNeedleRest_ = o->transform().GetLocalRotation();
        if (SceneObject* o = rpmNeedle.Get()) rpmNeedleRest_ = o->transform().GetLocalRotation();
        restCaptured_ = true;
    }
    const float lock = std::max(1.0f, steerAngle);
    if (SceneObject* o = steeringWheel.Get()) {
        o->transform().SetLocalRotation(steeringWheelRest_ *
                                        QuatOps::AngleAxis(-steer_ / lock * steeringWheelAngle, kVecForward));
    }
    if (SceneObject* o = speedNeedle.Get()) {
        // A reading of 120 on a 240 gauge with a sweep of 270 degrees turns the needle by 135.
        const float share = std::clamp(speed * milesFactor / std::max(1.0f, gaugeMaxSpeed), 0.0f, 1.0f);
        o->transform().SetLocalRotation(speedNeedleRest_ *
                                        QuatOps::AngleAxis(-share * needleSweep, kVecForward));
    }
    if (SceneObject* o = rpmNeedle.Get()) {
        const float share = std::clamp(engineRPM / std::max(1.0f, gaugeMaxRPM), 0.0f, 1.0f);
        o->transform().SetLocalRotation(rpmNeedleRest_ *
                                        QuatOps::AngleAxis(-share * needleSweep, kVecForward));
    }
}

}  // namespace vehicle
