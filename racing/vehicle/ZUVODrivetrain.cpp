/*
 * Simulates a car's engine, clutch, gearbox, differential, turbo and fuel, and turns the powered
 * wheels. Awake stores the tuned values and checks the setup; until that succeeds, FixedUpdate
 * does nothing. Each step handles starting and shifting first, then clutch and boost, then torque,
 * and finally derives rpm from engineAngularVelo. With the clutch open the engine spins alone,
 * otherwise it and the wheels pull on each other. Gear 0 is reverse, 1 neutral and 2 the first
 * forward gear; ShiftUp and ShiftDown only change gearWanted, and the gear follows through
 * neutral.
 */
#include "racing/vehicle/ZUVODrivetrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOClock.h"
#include "racing/vehicle/ZUVOWheel.h"

using namespace engine;

KESTREL_REGISTER(ZUVODrivetrain) {
    KESTREL_FIELDS(
        ZUVODrivetrain, fuelTank, fuelConsume, poweredZUVOWheels, gearRatios, finalDriveRatio, minRPM, maxRPM,
        maxTorque, torqueRPM, PSI, turboRPM, turboAirPresure, lastTurboAirPresure, maxPower, powerRPM,
        engineInertia, engineBaseFriction, engineRPMFriction, engineOrientation, differentialLockCoefficient,
        throttle, throttleInput, automatic, gear, rpm, lastRpm, slipRatio, currentPower, originalPower,
        shiftUpRpmPercent, shiftDownRpmPercent, automaticClucth, clutchInput, gearWanted, lastTimeShifted,
        ShiftSpeed, lastStartEngineTime, startEngine, engineStartingTime, engineCrankTime,
        fuelConsumptionMultiplier, nitroFuel, nitroBoostDurability, useNitro, engineTorque, gearSpeed,
        engineVacuumFriction, engineVacuumRPMFriction, engineShakeAmount, engineMaxShake, baseShake,
        idleRPMRoughness, engineVertical, engineRevUpToqrueMultiplier, shiftingDown, shiftingUp,
        autoHeel_ToeBrakeTech, isShiftting, engineStarted, revLimiterRPM, autoThrottleForShifting,
        shiftingDownSoundSignal, shiftingUpSoundSignal, shiftingSoundSignal, heel_toeRPMPercent,
        heel_toeMinThrottle, heel_toeMaxThrottle, autoThrottleForShiftingSpeed, maxThrottleToShiftDown,
        minThrottleToShiftup, minRPMPercentageToShiftDown, maxRPMPercentageToShiftUp, throttlePlatePosition,
        fuelTankBody, useSimplePhysics, engineCanTurnOff);
    KESTREL_METHODS(ZUVODrivetrain, GetRPM, GetGear, SetGear, GetAutomatic, SetAutomatic, GetCurrentPower,
                    GetMaxPowerWithTurbo, GetMaxTorqueWithTurbo, SetDifferentialLockCoefficient, SetMinRPM,
                    SetMaxPower, SetMaxTorque, TurnOff, StartEngine, ShiftUp, ShiftDown, changeGearToTarget,
                    SetDrivetrain, GetDrivetrain, CalcEngineTorque, CalcTurbo);
}

namespace {

float Lerp(float a, float b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
float SmoothStep(float a, float b, float t) {
    const float u = Mathf::Clamp01(t);
    return a + (b - a) * (3.0f * u * u - 2.0f * u * u * u);
}
float Sign(float x) {
    return x >= 0.0f ? 1.0f : -1.0f;
}
// A whole step towards the target (it may pass it); a value already at the target goes to the middle.
float StepTowards(float value, float target, float step) {
    if (value < target) return value + step;
    if (value > target) return value - step;
    return 0.5f;
}
bool NotANumber(Vec3 v) {
    // A NaN in any component makes the sum NaN, so one test covers all three.
    return std::isnan(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

// --- Settings

void ZUVODrivetrain::SetDifferentialLockCoefficient(float v) {
    differentialLockCoefficient = Mathf::Clamp(v, 0.0f, 100.0f);
}

void ZUVODrivetrain::SetMinRPM(float v) {
    // Once awake, FixedUpdate rewrites minRPM, maxPower and maxTorque from the stored originals,
    // so a value written to the plain field would be lost. Before that the plain field is right,
    // since Awake copies it. The next two setters follow the same rule.
    if (IsAwake()) {
        originalRPM = v;
    } else {
        minRPM = v;
    }
}
void ZUVODrivetrain::SetMaxPower(float v) {
    if (IsAwake()) {
        originalPower = v;
    } else {
        maxPower = v;
    }
}
void ZUVODrivetrain::SetMaxTorque(float v) {
    if (IsAwake()) {
        originalTorque = v;
    } else {
        maxTorque = v;
    }
}
float ZUVODrivetrain::GetMaxPowerWithTurbo() const {
    // Boost scales power by absolute pressure over atmospheric pressure: a PSI equal to
    // kAtmospherePsi doubles it, and 0 leaves it as it is.
    return (PSI + kAtmospherePsi) / kAtmospherePsi * (IsAwake() ? originalPower : maxPower);
}
float ZUVODrivetrain::GetMaxTorqueWithTurbo() const {
    return (PSI + kAtmospherePsi) / kAtmospherePsi * (IsAwake() ? originalTorque : maxTorque);
}

// --- Engine and gearbox requests

void ZUVODrivetrain::TurnOff() {
    // Both must be cleared: rpm is recomputed from engineAngularVelo at each step, so zeroing rpm
    // alone would not last.
    rpm = 0.0f;
    engineAngularVelo = 0.0f;
}

void ZUVODrivetrain::StartEngine() {
    // Accepted only for an engine that is nearly still and not started. The time stored here is
    // the base for both phases in CheckStartEngine.
    if (rpm < 100.0f && !engineStarted) {
        startEngine = true;
        lastStartEngineTime = zuvo::Now();
    }
}

void ZUVODrivetrain::ShiftUp() {
    // Only the target moves; DoGearShifting changes the gear itself. With six ratios the highest
    // index is 5, and requests beyond it are ignored.
    if (gearWanted < static_cast<int>(gearRatios.size()) - 1) {
        ++gearWanted;
        shiftingUp = shiftingUpSoundSignal = true;
    }
}

void ZUVODrivetrain::ShiftDown() {
    if (gearWanted > 0) {
        --gearWanted;
        shiftingDown = shiftingDownSoundSignal = true;
    }
}

void ZUVODrivetrain::changeGearToTarget(int wantedGear, float shiftSpeed) {
    // The target is not checked against gearRatios here; FixedUpdate clamps the gear when it looks
    // up the ratio.
    gearWanted = wantedGear;
    if (gear == gearWanted) return;
    const float now = zuvo::Now();
    if (gear == 1) {
        // From neutral the wanted gear goes in only after shiftSpeed seconds and with the clutch
        // open. A caller going from gear 4 to 3 therefore needs two calls: the first drops to
        // neutral, a later one engages 3.
        if (now - lastTimeShifted > shiftSpeed && (automaticClucth || clutchInput < 0.3f)) {
            gear = gearWanted;
            if (!isShiftting) {
                isShiftting = shiftingSoundSignal = true;
                shiftingUp = shiftingUpSoundSignal = true;
            }
            lastTimeShifted = now;
        }
        return;
    }
    if (wantedGear < gear) {
        shiftingDown = shiftingDownSoundSignal = true;
    } else {
        shiftingUp = shiftingUpSoundSignal = true;
    }
    // Any other gear goes to neutral first, and the time stored below starts the wait before the
    // next one can engage.
    gear = 1;
    isShiftting = shiftingSoundSignal = true;
    lastTimeShifted = now;
}

std::string ZUVODrivetrain::SetDrivetrain(int pos) {
    const ZUVOCarControllInput* hub = GetComponent<ZUVOCarControllInput>();
    if (!hub) return "Not Asigned!";
    std::vector<Ref<ZUVOWheel>> front, rear, all;
    for (const Ref<ZUVOWheel>& w : hub->wheels) {
        if (!w) continue;
        const std::string& p = w->wheelPosition;
        if (p == "FR" || p == "FL") {
            front.push_back(w);
            all.push_back(w);
        } else if (p == "RR" || p == "RL") {
            rear.push_back(w);
            all.push_back(w);
        }
    }
    // An unknown position leaves the powered wheels as they were.
    switch (pos) {
        case 0:
            poweredZUVOWheels = front;
            return "FWD";
        case 1:
            poweredZUVOWheels = rear;
            return "RWD";
        case 2:
            poweredZUVOWheels = all;
            return "AWD/4x4";
        default:
            return "Not Asigned!";
    }
}

std::string ZUVODrivetrain::GetDrivetrain() const {
    int f = 0, r = 0;
    for (const Ref<ZUVOWheel>& w : poweredZUVOWheels) {
        if (!w) continue;
        const std::string& p = w->wheelPosition;
        if (p == "FR" || p == "FL") ++f;
        if (p == "RR" || p == "RL") ++r;
    }
    // Only the wheels in the list count, so an empty list, or one without the four known
    // positions, is reported as not assigned.
    if (r == 0 && f > 0) return "FWD";
    if (r >= 1 && f == 0) return "RWD";
    if (r >= 1 && f >= 1) return "AWD/4x4";
    return "Not Asigned!";
}

// --- Torque curves

float ZUVODrivetrain::CalcEngineTorque() {
    // Calling this has side effects: it burns nitro and fuel and updates currentPower, so an extra
    // call per step would use them up faster.
    float T;
    if (rpm < torqueRPM) {
        // Torque climbs along a parabola that peaks at torqueRPM: at half that speed it is 1 -
        // 0.25 = 75% of maxTorque.
        T = maxTorque * (1.0f - Sqr(rpm / torqueRPM - 1.0f));
    } else {
        // Tp is the torque that yields maxPower at powerRPM, and the fall is fitted so that the
        // curve passes through it. With peaks at 4000 and 6000 rpm, d is -4,000,000; a drop of 40
        // gives a fall of 0.00001, which takes off exactly 40 at 6000 rpm.
        const float Tp = maxPower / (2.0f * Mathf::kPi * powerRPM / 60.0f);
        const float k = std::max(maxTorque - Tp, 0.0f);
        const float d = 2.0f * torqueRPM * powerRPM - powerRPM * powerRPM - torqueRPM * torqueRPM;
        // With the power peak at the torque peak the curve has no fall to fit: it stays flat.
        const float fall = d != 0.0f ? std::fabs(k / d) : 0.0f;
        T = std::max(maxTorque - fall * Sqr(rpm - torqueRPM), 0.0f);
    }
    // No torque past the limiter or in an engine that is almost still, so a stopped engine cannot
    // pull itself up without the starter.
    if (rpm > revLimiterRPM || rpm <= 10.0f) T = 0.0f;
    const float dt = Time::FixedDeltaTime();
    if (useNitro && nitroFuel > 0.0f) {
        // A nitroBoostDurability of 0.5 multiplies torque by 1.5; small values still give at least
        // 1.1. Consumption grows with the boosted torque.
        T *= std::max(3.0f * nitroBoostDurability, 1.1f);
        nitroFuel -= T * fuelConsuption * dt * std::max(nitroBoostDurability, 0.1f) * 10.0f;
    }
    // Torque times angular speed gives watts, and the last divisor turns them into horsepower: 100
    // N m at 3000 rpm is about 42.
    currentPower = rpm * 2.0f * Mathf::kPi * T / 60.0f / 745.6999f;
    if (Rigidbody* tank = fuelTankBody.Get(); tank && fuelTank && tank->mass >= 0.001f && fuelConsume) {
        // Fuel is the mass of the tank's Rigidbody, so the car gets lighter as it burns. The floor
        // of 0.0001 keeps that mass positive while lying below the 0.001 that FixedUpdate treats
        // as empty.
        tank->mass = std::max(tank->mass - currentPower * std::max(throttleInput, throttle) * fuelConsuption *
                                               dt * fuelConsumptionMultiplier,
                              0.0001f);
    }
    // The last step can use more nitro than was left, so the remainder is brought back to zero.
    if (nitroFuel < 0.0f) nitroFuel = 0.0f;
    return T;
}

float ZUVODrivetrain::CalcTurbo() const {
    if (rpm < 0.0f) return 0.0f;
    if (rpm > maxRPM) return PSI < 0.0f ? 0.0f : PSI;
    // Boost builds along the same kind of parabola as torque: half of turboRPM gives 75% of PSI.
    if (rpm < turboRPM) return PSI * (1.0f - Sqr(rpm / turboRPM - 1.0f));
    return PSI > 0.0f ? PSI : 0.0f;
}

// --- Creation

void ZUVODrivetrain::Awake() {
    // A limiter of 0 means unset: a maxRPM of 7000 then gives 7500.
    if (revLimiterRPM == 0.0f) revLimiterRPM = maxRPM + 500.0f;
    gearWanted = gear;
    // Only this comparison uses the authored vector; from then on FixedUpdate rebuilds it from the
    // flag.
    if (engineOrientation == kVecForward) engineVertical = true;
    if (!fuelTank) {
        if (Transform* child = transform()->Find("FuelTank")) {
            fuelTank = Ref<Transform>(child);
            fuelTankBody = Ref<Rigidbody>(child->gameObject()->GetComponent<Rigidbody>());
        }
    }
    body = Ref<Rigidbody>(GetComponent<Rigidbody>());
    // The tuned values are kept apart because the boosted ones overwrite maxPower and maxTorque at
    // each step.
    originalPower = maxPower;
    originalTorque = maxTorque;
    originalRPM = minRPM;
    rpm = 0.0f;

    const std::string where = "ZUVODrivetrain on \"" + gameObject()->GetName() + "\": ";
    if (gearRatios.size() < 3) {
        Log::Error(where + "gearRatios needs reverse, neutral and at least one forward gear");
        // Returning here leaves configured_ false, which keeps FixedUpdate from running at all.
        // The errors further down about the fuel tank and the Rigidbody only report.
        return;
    }
    if (poweredZUVOWheels.empty() || !poweredZUVOWheels[0]) {
        Log::Error(where + "no powered wheels");
        return;
    }
    if (!fuelTank || !fuelTankBody)
        Log::Error(where + "no fuel tank (a child \"FuelTank\" with a Rigidbody); the engine will not run");
    if (!body) Log::Error(where + "no Rigidbody on the car");
    const float r = poweredZUVOWheels[0]->radius;
    gearSpeed.assign(gearRatios.size(), 0.0f);
    // gearSpeed is the road speed at maxRPM in m/s. A 0.3 m wheel at 6000 rpm with a total ratio
    // of 4 turns at 1500 rpm, which is about 170 km/h or 47 m/s. A ratio of 0 divides by zero, so
    // the infinite result becomes the largest float.
    for (size_t i = 0; i < gearRatios.size(); ++i) {
        const float s =
            r * (maxRPM / (finalDriveRatio * gearRatios[i])) * 2.0f * Mathf::kPi * 60.0f / 1000.0f / 3.6f;
        gearSpeed[i] = std::isfinite(s) ? s : std::numeric_limits<float>::max();
    }
    configured_ = true;
}

void ZUVODrivetrain::Start() {
    for (const Ref<ZUVOWheel>& w : poweredZUVOWheels) {
        if (w) w->isPoweredWheel = true;
    }
}

void ZUVODrivetrain::OnCollisionEnter(const Collision&) {
    // A car held kinematic is handed over to physics as soon as something hits it.
    if (Rigidbody* b = body.Get(); b && b->isKinematic) b->isKinematic = false;
}

// --- Physics step

float ZUVODrivetrain::FuelMass() const {
    const Rigidbody* tank = fuelTankBody.Get();
    return tank ? tank->mass : 0.0f;
}

void ZUVODrivetrain::FixedUpdate() {
    if (!configured_) return;
    const float dt = Time::FixedDeltaTime();
    // The torque axis is in world space, so it has to be refreshed as the car turns.
    engineOrientation = engineVertical ? transform()->Forward() : transform()->Right();
    CheckStartEngine();
    if (!fuelTank || !fuelTankBody) return;
    const float fuel = FuelMass();

    throttle = Mathf::Clamp01(throttle);
    // Shifting may override the throttle, so it runs after the clamp and before the plate
    // position, the engine load and the torque read the result.
    DoGearShifting();
    throttlePlatePosition = throttle;

    // Without fuel, or stalled, the engine is shut down. minRPM goes to 0 with it, so the idle
    // logic below has no speed to hold; the other branch restores it, undoing what the previous
    // step added for gears 0 and 2.
    if (fuel < 0.001f || (rpm < 10.0f && engineCanTurnOff)) {
        throttle = 0.0f;
        rpm = 0.0f;
        engineStarted = false;
        minRPM = 0.0f;
    } else {
        minRPM = originalRPM;
    }
    GetEngineLoad();

    if (automaticClucth) {
        // The clutch closes by 0.05 per step, about 20 steps from open to fully closed. It is
        // opened near idle, so that the wheels do not stall the engine, and at excessive revs.
        clutchInput += 0.05f;
        const float L = revLimiterRPM > maxRPM ? revLimiterRPM : 1.3f * maxRPM;
        // With a minRPM of 1000 the clutch opens at 1100 rpm or less, and already at 1200 when the
        // throttle is shut.
        if (rpm <= 1.1f * minRPM || rpm > 1.3f * maxRPM || (rpm <= 1.2f * minRPM && throttle == 0.0f) ||
            (rpm >= L && throttle < maxThrottleToShiftDown)) {
            clutchInput = 0.0f;
        }
        // 0.29 lies just under the 0.3 that counts as engaged. The engine stays free during a
        // shift, and the next step's increment to 0.34 couples it again at once.
        if (isShiftting) clutchInput = 0.29f;
        clutchInput = Mathf::Clamp01(clutchInput);
    }

    // Turbo.
    wastegate = Mathf::Clamp01(wastegate < throttle ? wastegate + 0.05f : wastegate - 0.05f);
    turboAirPresure = Lerp(0.0f, CalcTurbo(), wastegate);
    lastTurboAirPresure = std::max(lastTurboAirPresure, turboAirPresure);
    lastRpm = std::max(lastRpm, rpm);
    // Boost is applied to the stored originals, so it does not compound from step to step.
    // CalcEngineTorque reads the scaled values, so this must come before it.
    const float boost = (turboAirPresure + kAtmospherePsi) / kAtmospherePsi;
    maxPower = boost * originalPower;
    maxTorque = boost * originalTorque;

    // Torques.
    const float R =
        gearRatios[static_cast<size_t>(std::clamp(gear, 0, static_cast<int>(gearRatios.size()) - 1))] *
        finalDriveRatio;
    // The vacuum part acts only as the throttle closes: at full throttle it is zero, with the
    // throttle shut it counts in full and gives engine braking.
    const float Tf = engineBaseFriction + rpm * engineRPMFriction +
                     (engineVacuumFriction + rpm * engineVacuumRPMFriction) * (1.0f - throttle);
    // The larger of the driver's throttle and throttleInput is used, so the idle control can keep
    // the engine turning without the driver.
    engineTorque = CalcEngineTorque() * std::max(throttle, throttleInput);
    slipRatio = 0.0f;
    Rigidbody* b = body.Get();

    auto revLimiter = [&] {
        if (engineAngularVelo * kRadToRpm > revLimiterRPM && !isShiftting) {
            // The limiter drops the speed to 95%, 7500 to 7125 rpm for example, so that it cuts
            // and recovers in pulses instead of sitting at the limit.
            engineAngularVelo = revLimiterRPM / kRadToRpm * 0.95f;
        }
    };
    // In neutral or with the clutch below 0.3 the engine spins alone, changed only by its torque
    // and friction.
    if (R == 0.0f || clutchInput < 0.3f) {
        revLimiter();
        engineAngularVelo += (engineTorque - Tf) / engineInertia * dt;
        // Friction stops an engine that is not running; it does not turn it backwards.
        if (!engineStarted) engineAngularVelo = std::max(engineAngularVelo, 0.0f);
        for (const Ref<ZUVOWheel>& ref : poweredZUVOWheels) {
            if (ZUVOWheel* w = ref.Get())
                w->drivetrainInertia = w->driveFrictionTorque = w->driveTorque = 0.0f;
        }
        const Vec3 v = -engineOrientation * engineTorque;
        if (b && !NotANumber(v)) b->AddTorque(engineRevUpToqrueMultiplier * v);
    } else {
        // Speed is compared squared. At 1 m/s or less without throttle the idle torque is dropped,
        // so a waiting car does not creep.
        if (b && glm::dot(b->GetVelocity(), b->GetVelocity()) <= 1.0f && throttle == 0.0f)
            engineTorque = 0.0f;
        int n = 0;
        float w0 = 0.0f;
        for (const Ref<ZUVOWheel>& ref : poweredZUVOWheels) {
            if (const ZUVOWheel* w = ref.Get()) {
                w0 += w->angularVelocity;
                ++n;
            }
        }
        float w1 = 0.0f;
        if (n > 0) {
            // The average is taken before any wheel changes, so the differential pulls them all
            // towards the same speed regardless of their order.
            w0 /= static_cast<float>(n);
            const float nf = static_cast<float>(n);
            const float c = clutchInput;
            const float k = c == 0.3f ? (automaticClucth ? 0.1f : 0.3f) : c;
            for (const Ref<ZUVOWheel>& ref : poweredZUVOWheels) {
                ZUVOWheel* w = ref.Get();
                if (!w) continue;
                const float I = w->GetInertia();
                // Seen from the wheels, engine inertia grows with the square of the ratio: 0.3
                // through a total ratio of 14, shared by two wheels with the clutch closed, adds
                // 0.3 * 196 / 2 = 29.4 to each.
                w->drivetrainInertia = engineInertia * R * R / nf * k;
                w->driveFrictionTorque = R * Tf / nf * k * (1.0f - throttle);
                // Three torques act on the wheel: the differential lock pulling it to the average,
                // its share of the engine torque, and the engine drag. The drivetrain inertia in
                // the divisor makes low gears speed up more slowly per unit of torque.
                w->angularVelocity += ((w0 - w->angularVelocity) * differentialLockCoefficient * I +
                                       R * engineTorque / nf - w->driveFrictionTorque) *
                                      c * dt / (I + w->drivetrainInertia);
                slipRatio += w->slipRatio / nf;
                // Summed after the update, so w1 is the new average that the engine is matched to
                // below.
                w1 += w->angularVelocity / nf;
            }
        }
        if (useSimplePhysics) {
            // Both callbacks are optional. They receive the engine speed before it is limited and
            // blended below.
            if (onEngineTorqueUpdate) onEngineTorqueUpdate(engineTorque, R);
            if (onEngineSpeedUpdate) onEngineSpeedUpdate(w1, engineAngularVelo);
        }
        revLimiter();
        // SmoothStep at 0.25 covers about 15.6% of the gap: an engine at 400 rad/s with the wheels
        // asking for 500 moves to about 416. This softens the jump when a gear engages.
        engineAngularVelo = SmoothStep(engineAngularVelo, R * w1, 0.25f);
    }

    // Common tail.
    slipRatio *= Sign(R);
    rpm = engineAngularVelo * kRadToRpm;
    // In reverse and first gear the idle floor rises with the throttle, by 2000 rpm at full
    // throttle for a maxRPM of 6000, which keeps the engine from bogging down when pulling away.
    if (gear == 0 || gear == 2) minRPM += throttle * maxRPM / 3.0f;
    if (rpm >= 10.0f || automaticClucth) {
        // Idle control gives more throttle the further rpm is below minRPM: 5% under gives about
        // 0.5, 10% under gives full throttle, and above it the value clamps to 0. The random part
        // makes the idle uneven.
        throttleInput = (Random::Range(-idleRPMRoughness, idleRPMRoughness) + 1.0f - rpm / minRPM) * 10.0f;
    } else {
        rpm = 0.0f;
    }
    // A shut-down engine has both rpm and minRPM at 0, and 0 / 0 is NaN. It is replaced before the
    // clamp, which cannot be relied on to remove it.
    if (std::isnan(throttleInput)) throttleInput = 0.0f;
    throttleInput = Mathf::Clamp01(throttleInput);

    if (!useSimplePhysics) {
        if (!isShiftting && engineStarted && fuel >= 0.001f && rpm < minRPM &&
            (automaticClucth || throttle > 0.5f)) {
            // Only rpm is lifted; engineAngularVelo keeps its value, and the next step derives rpm
            // from it again.
            rpm = Lerp(rpm, minRPM, 0.5f);
        }
    } else if (!isShiftting && engineStarted && rpm < 1.3f * minRPM && (automaticClucth || throttle > 0.5f)) {
        // The simple model aims higher in forward gears, at half of maxRPM, but moves only 10% of
        // the way per step.
        const float target = (gear == 0 || gear == 1) ? minRPM : 0.5f * maxRPM;
        rpm = Lerp(rpm, target, 0.1f);
    }
    if (rpm <= 0.0f) {
        // An engine that may not turn off is put back to minRPM instead of stalling, here and in
        // the branch below.
        if (engineCanTurnOff) {
            rpm = 0.0f;
            engineStarted = false;
        } else {
            rpm = minRPM;
        }
    } else if (!engineCanTurnOff && rpm < minRPM) {
        rpm = minRPM;
    }

    const float l = Mathf::Clamp01(engineTorque / maxTorque);
    // The rpm part weighs twice as much without load as at full load.
    const float x = Random::Range(-engineMaxShake, engineMaxShake) - (2.0f - l) * rpm;
    engineShakeAmount =
        idleRPMRoughness *
        (x / maxRPM + (Random::Range(-baseShake, baseShake) + throttle * baseShake) / maxRPM) * 10.0f;
    const Vec3 shake = -engineOrientation * engineShakeAmount * maxTorque * Sign(lastRpm - rpm);
    // A NaN torque would spread into the body's motion, so it is dropped, as is a zero one.
    if (b && !NotANumber(shake) && shake != kVecZero) b->AddTorque(shake);
}

void ZUVODrivetrain::CheckStartEngine() {
    if (!startEngine || engineStarted) return;
    const float e = zuvo::Now() - lastStartEngineTime;
    // With a crank time of 1 s and a starting time of 0.5 s, the first second only rocks the car,
    // the next half second spins the engine up, and from 1.5 s on it counts as started.
    if (e < engineCrankTime) {
        const Vec3 v = -engineOrientation * Random::Range(-10.0f * maxTorque, 10.0f * maxTorque);
        if (Rigidbody* b = body.Get(); b && !NotANumber(v)) b->AddTorque(engineRevUpToqrueMultiplier * v);
    } else if (e >= engineCrankTime + engineStartingTime) {
        startEngine = false;
        engineStarted = true;
    } else {
        // Speed rises by 10 rad/s per step and stops at 2.5 times the idle speed, so a long
        // starting phase cannot overrev the engine.
        engineAngularVelo = Mathf::Clamp(engineAngularVelo + 10.0f, 0.0f, originalRPM * 2.5f / kRadToRpm);
        throttleInput += 0.25f;
    }
}

void ZUVODrivetrain::DoGearShifting() {
    const float now = zuvo::Now();
    // Taken before the shift, so the step that engages the gear still leaves the shifting flags
    // set; they are cleared one step later.
    const bool engagedAtStart = gear == gearWanted;
    // A shift has two halves, each needing more than ShiftSpeed seconds since the last change and
    // an open clutch: the old gear to neutral, then neutral to the wanted gear.
    if (now - lastTimeShifted > ShiftSpeed && gear != gearWanted && (automaticClucth || clutchInput < 0.3f)) {
        if (gear == 1) {
            if (!isShiftting) {
                isShiftting = shiftingSoundSignal = true;
                // From neutral there is no previous gear to compare with, so reverse counts as a
                // downshift and the rest as upshifts.
                if (gearWanted <= 0) {
                    shiftingDown = shiftingDownSoundSignal = true;
                } else {
                    shiftingUp = shiftingUpSoundSignal = true;
                }
            }
            gear = gearWanted;
        } else {
            gear = 1;
            isShiftting = shiftingSoundSignal = true;
        }
        lastTimeShifted = now;
    }
    if (engagedAtStart) shiftingDown = shiftingUp = isShiftting = false;

    const bool heelToe = autoHeel_ToeBrakeTech && shiftingDown && gear == 1 && gearWanted != 1;
    if (heelToe) {
        // While a downshift passes through neutral, the throttle is blipped until rpm reaches the
        // set share of maxRPM, then capped at the minimum, so the engine is already turning faster
        // when the lower gear engages.
        if (rpm <= maxRPM * heel_toeRPMPercent) {
            throttle = heel_toeMaxThrottle;
        } else {
            throttle = std::min(throttle, heel_toeMinThrottle);
        }
    }
    // The zero check also protects the division below. The cut is left out while heel-and-toe
    // handles a downshift, as it would cancel the blip.
    if (autoThrottleForShiftingSpeed != 0.0f && !(autoHeel_ToeBrakeTech && shiftingDown) &&
        autoThrottleForShifting && isShiftting && throttle > 0.0f) {
        // With a ShiftSpeed of 0.4 s and a factor of 2 the throttle is fully cut after 0.2 s; at
        // 0.1 s it is halved.
        throttle =
            Lerp(throttle, 0.0f, (now - lastTimeShifted) / (ShiftSpeed / autoThrottleForShiftingSpeed));
    }
}

void ZUVODrivetrain::GetEngineLoad() {
    const float dt = Time::FixedDeltaTime();
    // Changes are centred on 0.5: steady rpm gives 0.5, rising rpm more and falling rpm less. The
    // throttle ratio below works the same way.
    const float r = Mathf::Clamp01((rpm - previousRpm) / dt / (2.0f * maxRPM) + 0.5f);
    // The ratios move by a fixed step per call, so a single jump in rpm or throttle reaches the
    // load only gradually.
    tempRPMRatio = StepTowards(tempRPMRatio, r, 0.03f);
    const float t = Mathf::Clamp01((throttle - previousThrottle) / dt + 0.5f);
    tempThrottleRatio = StepTowards(tempThrottleRatio, t, 0.05f);
    const float f = throttle < 0.6f ? 0.5f : 0.8f;
    const float target = tempThrottleRatio * f + tempRPMRatio * 0.5f + throttle * 0.25f;
    // SmoothStep at 0.5 is exactly 0.5, so the load covers half the gap to its target at each
    // step.
    engineLoad = Mathf::Clamp01(SmoothStep(engineLoad, target, 0.5f));
    // Holding H replaces the smoothed load with the raw throttle.
    if (Input::GetKey(KeyCode::H)) engineLoad = throttle;
    // Stored last, since the differences above need the values of the previous step.
    previousThrottle = throttle;
    previousRpm = rpm;
}
