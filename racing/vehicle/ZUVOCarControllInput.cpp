/*
 * Turns the requests of a driver into the inputs a car really gets. Awake and Start gather the
 * parts, name the wheels by position, share the load between the axles and decide whether the car
 * can drive. After that each FixedUpdate measures the speed and runs one control step: traction
 * control and gearbox shape the throttle, the steering help and ABS shape steering and brake, and
 * WheelLoop hands the result to the wheels before the stability control overrides one of them.
 * Requests (_inputTorque, _brake) stay apart from applied values (actualInputTorque, actualBrake),
 * which are rebuilt from them in each control step. The order inside a step matters, because later
 * stages read flags and values left by earlier ones.
 */
#include "racing/vehicle/ZUVOCarControllInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Trig.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ColliderBounds.h"
#include "racing/vehicle/ZUVOAerodynamicResistance.h"
#include "racing/vehicle/ZUVOAntiRollBar.h"
#include "racing/vehicle/ZUVOCarDamage.h"
#include "racing/vehicle/ZUVOCarPilot.h"
#include "racing/vehicle/ZUVOCarVisuals.h"
#include "racing/vehicle/ZUVOClock.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVORaceState.h"
#include "racing/vehicle/ZUVOSimplePhysics.h"
#include "racing/vehicle/ZUVOSoundController.h"
#include "racing/vehicle/ZUVOWheel.h"
#include "racing/vehicle/ZUVOWing.h"

using namespace engine;

KESTREL_REGISTER(ZUVOCarControllInput) {
    KESTREL_FIELDS(ZUVOCarControllInput, wheels, ABSSlip, TCLSlip, TCLminSPD, escFactor, steerHelp, handbrake,
                   shiftSpeed, centerOfMass, inertiaFactor, inputSteer, slipVelo, carPilot, goPits, onGround,
                   topSpeed, driftAngle, carSpeed, lastShiftTime, onTrack, drivetrain, maxSteerLock,
                   controllerInputDigital, wheelRL, wheelRR, absEnable, escEnable, tclEnable, steerHelpEnable,
                   absTriggered, escTriggered, tclTriggered, steerHelpTriggered, clampFactor, inputClutch,
                   startEngine, grassSound, gravelSound, soundController, wings, carVisuals, airResistance,
                   antirollbars, carDamage, playerControls, lastEngineStart, body, bodyVelocity, auto1, auto2,
                   auto3, activateNitro, activatePoliceSiren, isTopSpeedLimited, topSpeedLimit, trailer,
                   targetGearExtarnelPhysics, rpmExternalPhysics, maxRpmExternalPhysics,
                   gearRatiosLengthExternalPhysics, gearSpeedsExternalCarPhysics, allTiresOffGround,
                   overrideBrake, isThirdPartyPhysics, actualInputTorque, actualBrake, _inputTorque, _brake,
                   useSimplePhysics, simplePhysics, frontAxleDist, rearAxleDist);
    KESTREL_METHODS(ZUVOCarControllInput, GetCarSpeed, GetTopSpeed, GetOnGround, GetOnTrack, GetThrottleInput,
                    GetBrakeInput, GetSteerInput, GetHandBrakeInput, GetClutchInput, GetCarPilot, SetCarPilot,
                    GetGoPits, SetGoPits, GetDigitalControl, SetDigitalControl, SetCarSpeed, SetTCLSlip,
                    SetABSSlip, SetTCLMinSPD, SetescFactor, SetSteerHelpFactor, SetTopSpeedExternalPhysics,
                    setThrottleInput, setBrakeInput, setHandBrakeInput, setClutchInput, setSteerInput,
                    GetMaxRpms, GetRpms, GetGearInput, StartEngine, shiftUp, shiftDown, SetCenterOfMass,
                    IsDriveable);
}

namespace {

// The position strings come from findZUVOWheelsPosition. A wheel with any other string counts for
// neither axle, so CalcMassFraction leaves its massFraction alone.
bool IsFront(const std::string& p) {
    return p == "FR" || p == "FL";
}
bool IsRear(const std::string& p) {
    return p == "RR" || p == "RL";
}

}  // namespace

// --- Requests

void ZUVOCarControllInput::setThrottleInput(float throttle) {
    // The request is limited here and not again before the traction filter, so a value written
    // through the raw inputTorque setter reaches the filter as it is.
    _inputTorque = Mathf::Clamp01(throttle);
}
void ZUVOCarControllInput::setBrakeInput(float brake1) {
    _brake = Mathf::Clamp01(brake1);
}
void ZUVOCarControllInput::setHandBrakeInput(float Hbrake) {
    handbrake = Mathf::Clamp01(Hbrake);
}
void ZUVOCarControllInput::setClutchInput(float clutch) {
    inputClutch = Mathf::Clamp01(clutch);
}
void ZUVOCarControllInput::setSteerInput(float SteerInput) {
    inputSteer = Mathf::Clamp(SteerInput, -1.0f, 1.0f);
}

float ZUVOCarControllInput::GetMaxRpms() const {
    return drivetrain ? drivetrain->maxRPM : 0.0f;
}
float ZUVOCarControllInput::GetRpms() const {
    return drivetrain ? drivetrain->rpm : 0.0f;
}
int ZUVOCarControllInput::GetGearInput() const {
    return drivetrain ? drivetrain->gear : 1;
}

void ZUVOCarControllInput::StartEngine() {
    ZUVODrivetrain* d = drivetrain.Get();
    if (!d) return;
    // A start is accepted only below 100 rpm with the engine not yet started. This sets a flag and
    // a time stamp on the drivetrain and leaves the cranking itself to it.
    if (d->rpm < 100.0f && !d->engineStarted) {
        d->startEngine = true;
        d->lastStartEngineTime = zuvo::Now();
    }
}

void ZUVOCarControllInput::shiftUp() {
    // Without an own drivetrain a shift is just a step of the target gear counter. No limit is
    // applied to the counter here, nor in shiftDown.
    if (isThirdPartyPhysics) {
        ++targetGearExtarnelPhysics;
        return;
    }
    ZUVODrivetrain* d = drivetrain.Get();
    if (!d) return;
    // The time stamp starts the throttle ramp in carController, which brings the throttle back
    // over shiftSpeed seconds.
    lastShiftTime = zuvo::Now();
    // This clears the request itself, not the applied value, so the throttle stays at 0 until a
    // driver writes it again.
    if (d->autoHeel_ToeBrakeTech) _inputTorque = 0.0f;
    d->ShiftUp();
}

void ZUVOCarControllInput::shiftDown() {
    if (isThirdPartyPhysics) {
        --targetGearExtarnelPhysics;
        return;
    }
    ZUVODrivetrain* d = drivetrain.Get();
    if (!d) return;
    lastShiftTime = zuvo::Now();
    // Gear 0 is reverse and the lowest gear there is, so gearWanted stops at 0. The time stamp
    // above is renewed even when no lower gear is left.
    if (d->gearWanted > 0) {
        --d->gearWanted;
        d->shiftingDown = true;
        d->shiftingDownSoundSignal = true;
    }
}

// --- Set-up

void ZUVOCarControllInput::Awake() {
    if (!drivetrain) drivetrain = Ref<ZUVODrivetrain>(GetComponent<ZUVODrivetrain>());
    if (!body) body = Ref<Rigidbody>(GetComponent<Rigidbody>());
    myTransform = Ref<Transform>(transform());
    // The size must be known before Start, where SetCenterOfMass derives the inertia and the
    // damage limits from it.
    carSize = CarSize();
    if (ZUVOCarControllInput* t = trailer.Get()) t->transform()->SetParent(nullptr, true);
}

// Measures the box around the car's solid colliders in its own frame. The car is put at the origin
// without rotation for the duration, so that world-space bounds line up with its axes, and is then
// put back. The box starts as a point at the origin, so it includes the car's own origin and has
// size 0 when there is no solid collider.
Bounds ZUVOCarControllInput::CarSize() {
    Transform& t = *transform();
    const Quat rotation = t.GetRotation();
    const Vec3 position = t.GetPosition();
    t.SetPositionAndRotation(kVecZero, QuatOps::Identity());
    Bounds box{t.GetPosition(), Vec3(0.0f)};
    for (const Collider* c : gameObject()->GetComponentsInChildren<Collider>()) {
        if (!c->isTrigger) box.Encapsulate(WorldBounds(*c));
    }
    t.SetPositionAndRotation(position, rotation);
    return box;
}

void ZUVOCarControllInput::Start() {
    const std::string where = "ZUVOCarControllInput on \"" + gameObject()->GetName() + "\": ";
    if (wheels.empty()) {
        for (ZUVOWheel* w : gameObject()->GetComponentsInChildren<ZUVOWheel>()) wheels.emplace_back(w);
    }
    if (!soundController) soundController = Ref<ZUVOSoundController>(GetComponent<ZUVOSoundController>());

    // No drivetrain means that another physics controller moves the car. Such a car is driveable
    // at once, skips the checks below, and gets a top speed of 10 if none was configured.
    if (!drivetrain) {
        if (topSpeed == 0.0f) topSpeed = 10.0f;
        isThirdPartyPhysics = true;
        driveable_ = true;
        return;
    }

    simplePhysics = Ref<ZUVOSimplePhysics>(GetComponent<ZUVOSimplePhysics>());
    if (wings.empty()) {
        for (ZUVOWing* w : gameObject()->GetComponents<ZUVOWing>()) wings.emplace_back(w);
    }
    if (!carVisuals) carVisuals = Ref<ZUVOCarVisuals>(GetComponent<ZUVOCarVisuals>());
    if (!airResistance)
        airResistance = Ref<ZUVOAerodynamicResistance>(GetComponent<ZUVOAerodynamicResistance>());
    if (antirollbars.empty()) {
        for (ZUVOAntiRollBar* a : gameObject()->GetComponents<ZUVOAntiRollBar>())
            antirollbars.emplace_back(a);
    }
    if (!carDamage) carDamage = Ref<ZUVOCarDamage>(GetComponent<ZUVOCarDamage>());
    if (!playerControls) playerControls = Ref<ZUVOCarPilot>(GetComponent<ZUVOCarPilot>());

    // What a car of its own physics cannot drive without.
    if (!body) {
        // Each of these early returns leaves driveable_ false, so FixedUpdate goes on measuring
        // the speed but never runs a control step.
        Log::Error(where + "the car has no Rigidbody; it cannot drive");
        return;
    }
    if (wheels.empty() || !wheels[0] || !(wheels[0]->radius > 0.0f)) {
        Log::Error(where + "the car needs wheels, the first with a radius above 0; it cannot drive");
        return;
    }
    if (drivetrain->gearRatios.empty()) {
        Log::Error(where + "the drivetrain has no gear ratios; the car cannot drive");
        return;
    }
    if (!centerOfMass) Log::Warning(where + "no centre-of-mass marker; the body keeps its computed centre");
    if (!carVisuals) Log::Warning(where + "no ZUVOCarVisuals on the car");
    if (!soundController)
        Log::Warning(where + "no ZUVOSoundController on the car; it drives without a skid signal");

    // The order counts: CalcMassFraction groups the wheels by the position strings written here,
    // and escFilter later uses the rear wheel indices found in the same pass.
    findZUVOWheelsPosition();
    CalcMassFraction();
    if (drivetrain->automatic && !drivetrain->automaticClucth) drivetrain->automaticClucth = true;
    SetCenterOfMass();
    for (const Ref<ZUVOWheel>& w : wheels) {
        // When wheels have different steering angles, the last one that is not 0 sets the lock.
        // SteerHelp uses it to scale its counter-steering.
        if (w && w->maxSteeringAngle != 0.0f) maxSteerLock = w->maxSteeringAngle;
    }
    // The last ratio is the top gear. Top speed is the wheel's turning rate at maxRPM times its
    // circumference, in km/h. With a radius of 0.3 m, 7000 rpm, a final drive of 4 and a top ratio
    // of 0.8, the wheel turns 2187.5 times a minute, which gives about 247 km/h.
    const float g = drivetrain->gearRatios.back();
    topSpeed = wheels[0]->radius * (drivetrain->maxRPM / (drivetrain->finalDriveRatio * g)) * 2.0f *
               Mathf::kPi * 60.0f / 1000.0f;
    if (carVisuals) carVisuals->useSimplePhysics = useSimplePhysics;
    drivetrain->useSimplePhysics = useSimplePhysics;
    driveable_ = true;
}

// Names each wheel by the signs of its x and z in the car's frame: negative x is left, positive z
// is front. A wheel exactly on an axis matches no case and keeps the name it had. If several
// wheels share a rear corner, the last one gives the index.
void ZUVOCarControllInput::findZUVOWheelsPosition() {
    for (size_t i = 0; i < wheels.size(); ++i) {
        ZUVOWheel* w = wheels[i].Get();
        if (!w) continue;
        const Vec3 p = myTransform->InverseTransformPoint(w->transform()->GetPosition());
        if (p.x < 0.0f && p.z > 0.0f) {
            w->wheelPosition = "FL";
        } else if (p.x > 0.0f && p.z > 0.0f) {
            w->wheelPosition = "FR";
        } else if (p.x < 0.0f && p.z < 0.0f) {
            w->wheelPosition = "RL";
            wheelRL = static_cast<int>(i);
        } else if (p.x > 0.0f && p.z < 0.0f) {
            w->wheelPosition = "RR";
            wheelRR = static_cast<int>(i);
        }
    }
}

// Splits the load by the lever rule: the axle nearer to the centre of mass carries more. With the
// front axle 1.2 m and the rear 1.8 m away, the distances become 0.4 and 0.6 of the whole, so two
// front wheels get 0.6 / 2 = 0.3 each and two rear wheels 0.2 each, together 1.
void ZUVOCarControllInput::CalcMassFraction() {
    if (!drivetrain) return;
    frontAxleDist = rearAxleDist = 0.0f;
    int n = 0, m = 0;
    for (const Ref<ZUVOWheel>& ref : wheels) {
        ZUVOWheel* w = ref.Get();
        if (!w) continue;
        const Vec3 at = w->transform()->GetPosition();
        // Distances are taken from the marker if there is one, otherwise from the body's own
        // centre. Wheels of one axle overwrite each other's distance, so the last one counts.
        const Vec3 q = centerOfMass ? centerOfMass->InverseTransformPoint(at)
                                    : myTransform->InverseTransformPoint(at) -
                                          (body ? body->GetCenterOfMass() : kVecZero);
        if (IsFront(w->wheelPosition)) {
            frontAxleDist = std::fabs(q.z);
            ++n;
        } else if (IsRear(w->wheelPosition)) {
            rearAxleDist = std::fabs(q.z);
            ++m;
        }
    }
    const float s = frontAxleDist + rearAxleDist;
    if (n == 0 || m == 0 || !(s > 0.0f)) {
        Log::Error("ZUVOCarControllInput on \"" + gameObject()->GetName() +
                   "\": the load share needs front and rear wheels apart from the centre of mass; keeping "
                   "the configured shares");
        // SetSuspension runs on this path too, so the wheels are set up even when no share could
        // be computed.
        for (const Ref<ZUVOWheel>& w : wheels) {
            if (w) w->SetSuspension();
        }
        return;
    }
    frontAxleDist /= s;
    rearAxleDist /= s;
    for (const Ref<ZUVOWheel>& ref : wheels) {
        ZUVOWheel* w = ref.Get();
        if (!w) continue;
        if (IsFront(w->wheelPosition)) {
            w->massFraction = rearAxleDist / static_cast<float>(n);
        } else if (IsRear(w->wheelPosition)) {
            w->massFraction = frontAxleDist / static_cast<float>(m);
        }
        // This has to follow the new massFraction, so that the suspension is set up with the share
        // just computed.
        w->SetSuspension();
    }
}

void ZUVOCarControllInput::SetCenterOfMass() {
    Rigidbody* b = body.Get();
    if (!b) return;
    if (centerOfMass) {
        const Vec3 c = centerOfMass->GetLocalPosition();
        const Vec3 k = transform()->GetLocalScale();
        // The marker's local position does not contain the car's scale, so it is multiplied in for
        // each axis.
        b->SetCenterOfMass(Vec3(c.x * k.x, c.y * k.y, c.z * k.z));
    }
    const Vec3 size = carSize.Size();
    // Start looks up carDamage before calling this method. The three sizes limit how far
    // OnTransformForce may push a part from its parent's origin.
    if (ZUVOCarDamage* d = carDamage.Get()) {
        d->carDepth = size.z;
        d->carWidth = size.x;
        d->carHeight = size.y;
    }
    const float m = b->mass;
    // Inertia of a solid box with the car's size. For 1200 kg and 2 x 1.5 x 4 m this gives 1825
    // about x, 2000 about y and 625 about z, before inertiaFactor scales it.
    const Vec3 inertia(m / 12.0f * (size.y * size.y + size.z * size.z),
                       m / 12.0f * (size.x * size.x + size.z * size.z),
                       m / 12.0f * (size.x * size.x + size.y * size.y));
    b->SetInertiaTensor(inertia * inertiaFactor);
}

// --- Physics step

void ZUVOCarControllInput::FixedUpdate() {
    if (Rigidbody* b = body.Get()) {
        bodyVelocity = transform()->InverseTransformDirection(b->GetVelocity());
        // The sign is dropped, so reversing at 5 m/s also reads 5. Code that needs the direction
        // looks at bodyVelocity.z.
        carSpeed = std::fabs(bodyVelocity.z);
    } else {
        carSpeed = 0.0f;
    }
    if (!driveable_) return;
    if (drivetrain) {
        carController();
    } else {
        carControllerExternal();
    }
}

// --- Control step: driving aids and gear control

bool ZUVOCarControllInput::MayAutoShift() const {
    // Automatic gear changes are held back in one case: the AI drives and the race state does not
    // yet allow racing. The standstill choice of reverse or first gear is held back with them.
    const ZUVOCarPilot* pc = playerControls.Get();
    return !(pc && pc->isAISystemActive && !ZUVORaceState::canRace);
}

void ZUVOCarControllInput::carController() {
    ZUVODrivetrain& d = *drivetrain;
    const float now = zuvo::Now();
    const float v = carSpeed;

    // 1-2. Brake, engine start.
    actualBrake = _brake;
    // A start request waits until the crank and starting times since the last one have passed. It
    // is then consumed even if the engine already runs.
    if (startEngine && now - lastEngineStart > d.engineCrankTime + d.engineStartingTime) {
        if (d.rpm < 100.0f && !d.engineStarted) {
            d.startEngine = true;
            d.lastStartEngineTime = now;
        }
        startEngine = false;
        lastEngineStart = now;
    }

    // 3. Traction control.
    const float f = tractionFilter(_inputTorque);
    // Applies 85% of the cut the filter asks for. With a request of 1.0 and a filter result of 0.4
    // the throttle is 1.0 - 0.85 * 0.6 = 0.49. If the filter changes nothing, the request passes
    // unchanged apart from the clamp.
    actualInputTorque = Mathf::Clamp01(_inputTorque - 0.85f * (_inputTorque - f));

    // 4. Automatic gearbox.
    if (d.automatic) {
        // In reverse the pedals swap roles: the brake request drives the car backwards and the
        // throttle request slows it. Both are taken raw, so the traction control result is
        // replaced.
        if (d.gear == 0) {
            actualInputTorque = _brake;
            actualBrake = _inputTorque;
        }
        if (MayAutoShift()) {
            const int g = d.gear;
            const int top = static_cast<int>(d.gearRatios.size()) - 1;
            // A gear without an entry in gearSpeed gets the largest float as its speed, a value
            // the car cannot reach, so it gives no reason to shift up.
            auto S = [&](int gear) {
                return gear >= 0 && gear < static_cast<int>(d.gearSpeed.size())
                           ? d.gearSpeed[static_cast<size_t>(gear)]
                           : std::numeric_limits<float>::max();
            };
            // There are two reasons to shift up: enough throttle near the gear's shift speed, or a
            // speed past the hard limit whatever the throttle. For a gear speed of 20 m/s and a
            // shiftUpRpmPercent of 0.9 the first applies from 17.82 m/s.
            const bool wantUp =
                (_inputTorque > d.minThrottleToShiftup && v >= S(g) * 0.99f * d.shiftUpRpmPercent) ||
                v >= S(g) * d.maxRPMPercentageToShiftUp;
            if (wantUp && g != 0 && g < top && now - d.lastTimeShifted > d.ShiftSpeed) {
                shiftUp();
            } else {
                if (g == 1 && now - d.lastTimeShifted < d.ShiftSpeed) actualInputTorque *= 0.6f;
                const bool wantDown =
                    (_inputTorque < d.maxThrottleToShiftDown && v <= S(g) * d.shiftDownRpmPercent) ||
                    v <= S(g) * d.minRPMPercentageToShiftDown;
                // Skips several gears in one request. With gear speeds of 30, 40 and 50 m/s for
                // gears 3 to 5 and a shiftDownRpmPercent of 0.6, a car in gear 5 at 20 m/s passes
                // 5 (limit 30) and 4 (limit 24) and stops at 3 (limit 18). The result is never
                // below 2, the first forward gear.
                if (wantDown && g >= 3) {
                    int w = g;
                    while (w >= 3 && v <= S(w) * d.shiftDownRpmPercent) --w;
                    if (now - d.lastTimeShifted > d.ShiftSpeed) d.changeGearToTarget(w, d.ShiftSpeed);
                }
                // The throttle grows from 0 to full over shiftSpeed seconds after a gear request:
                // 0.2 s into the default 0.8 s gives a quarter. Gears below 3 are exempt, so
                // pulling away is not weakened.
                const float c = Mathf::Clamp01((now - lastShiftTime) / shiftSpeed);
                if (d.gear >= 3) actualInputTorque *= c;
            }
            // Standstill: the brake pedal selects reverse, the throttle first gear.
            if (d.gear >= 1 && _brake > 0.1f && v < 1.0f) d.gear = d.gearWanted = 0;
            // This comes after the reverse test, so with both pedals pressed at a standstill the
            // throttle wins and the car ends up in gear 2.
            if (d.gear <= 1 && _inputTorque > 0.1f && v < 1.0f) d.gear = d.gearWanted = 2;
        }
    }

    // 5-7. Limiter, throttle and nitro, clutch.
    if (isTopSpeedLimited && v > topSpeedLimit) actualInputTorque = 0.0f;
    // All cuts to the throttle must be made before this line, because the drivetrain gets its copy
    // here.
    d.throttle = actualInputTorque;
    d.useNitro = activateNitro;
    if (!d.automaticClucth) {
        // A manual clutch follows the driver's request. An automatic one is held at 0.3 while
        // either brake is on and is otherwise left to the drivetrain.
        d.clutchInput = inputClutch;
    } else if (actualBrake != 0.0f || handbrake != 0.0f) {
        d.clutchInput = 0.3f;
    }

    // 8-10. Steering help and ABS, then the wheels.
    const float s = SteerHelp(inputSteer);
    // Reset only now, because SteerHelp above still needs onGround from the previous step.
    // WheelLoop can clear onGround and allTiresOffGround but does not set them.
    onGround = true;
    allTiresOffGround = true;
    onTrack = false;
    bool skid = false;
    // The simple model has no per-wheel contact here, so the car counts as on the ground, and slip
    // and skid come from the model's own contact data.
    if (useSimplePhysics) {
        if (const ZUVOSimplePhysics* sp = simplePhysics.Get()) {
            skid = sp->contactMaterial && sp->contactMaterial->dynamicFriction == 1.0f;
            slipVelo = (sp->longSlip + sp->lateralSlip) * 10.0f;
        }
        allTiresOffGround = false;
    } else {
        WheelLoop(s);
        skid = onTrack;  // a wheel on the track surface
    }

    // 11-13. Trailer, skid signal, hook.
    if (ZUVOCarControllInput* t = trailer.Get()) {
        // The trailer receives the applied throttle and brake, after gearbox and ABS, as its own
        // requests. Its steering is the driver's request without the steering help.
        t->_brake = actualBrake;
        t->handbrake = handbrake;
        t->_inputTorque = actualInputTorque;
        t->inputSteer = inputSteer;
    }
    if (ZUVOSoundController* sc = soundController.Get()) {
        sc->isSkid = skid;
    } else if (!warnedNoSound_) {
        warnedNoSound_ = true;
        Log::Error("ZUVOCarControllInput on \"" + gameObject()->GetName() +
                   "\": no ZUVOSoundController for the skid signal");
    }
    if (onInputsUpdate) onInputsUpdate(inputSteer, actualInputTorque, actualBrake, handbrake);
}

// Without a drivetrain there is no traction control and no gear logic, and requests become applied
// values directly. SteerHelp still runs, so ABS can cut the brake before the wheels get it.
void ZUVOCarControllInput::carControllerExternal() {
    actualBrake = _brake;
    actualInputTorque = _inputTorque;
    if (wheels.empty()) return;
    const float s = SteerHelp(inputSteer);
    onGround = true;
    allTiresOffGround = true;
    onTrack = false;
    if (useSimplePhysics) return;
    WheelLoop(s);
}

void ZUVOCarControllInput::WheelLoop(float steer) {
    int count = 0;
    for (const Ref<ZUVOWheel>& ref : wheels) {
        ZUVOWheel* w = ref.Get();
        if (!w) continue;
        ++count;
        w->brake = actualBrake;
        w->handbrake = handbrake;
        w->steering = Mathf::Clamp(steer, -1.0f, 1.0f);
        // The sum starts from the previous step's result, which smooths the value. With four
        // wheels slipping at 2 m/s and an old value of 4, the new one is (4 + 8) / 4 = 3.
        slipVelo += w->slipVelo;
        if (w->materialFriction == 1.0f) onTrack = true;
        // A compression of 0 means the wheel hangs in the air. One such wheel clears onGround,
        // while one loaded wheel is enough to clear allTiresOffGround.
        if (w->compression == 0.0f) {
            onGround = false;
        } else {
            allTiresOffGround = false;
        }
    }
    // Must follow the loop, which would otherwise overwrite the single wheel brake set by the
    // stability control.
    escFilter();
    if (count > 0) slipVelo /= static_cast<float>(count);
}

float ZUVOCarControllInput::tractionFilter(float accel) {
    tclTriggered = false;
    const ZUVODrivetrain* d = drivetrain.Get();
    if (carSpeed < TCLminSPD || TCLSlip == 0.0f || !tclEnable || !d || d->gear == 1) return accel;
    float a = -std::numeric_limits<float>::max();
    for (const Ref<ZUVOWheel>& ref : d->poweredZUVOWheels) {
        const ZUVOWheel* w = ref.Get();
        if (!w) continue;
        a = std::max(a,
                     std::max(std::fabs(w->slipRatio / w->maxSlip), std::fabs(w->slipAngle / w->maxAngle)));
    }
    a *= 1.0f - TCLSlip;
    if (a > 1.0f) {
        tclTriggered = true;
        return Mathf::Clamp01(1.5f - a);
    }
    return accel;
}

float ZUVOCarControllInput::SteerHelp(float steer) {
    // With a wheel in the air in the previous step neither ABS nor steering help acts, and their
    // trigger flags keep their last values.
    if (!onGround) return steer;
    steerHelpTriggered = false;
    absTriggered = false;
    float sum = 0.0f;
    int count = 0;
    for (const Ref<ZUVOWheel>& ref : wheels) {
        const ZUVOWheel* w = ref.Get();
        if (!w) continue;
        ++count;
        const float u = w->UnitSlip() + w->UnitAngle();
        // One slipping wheel releases the brake of the whole car for this step, since actualBrake
        // is shared. With ABSSlip 0.45 the limit is 1 / 0.55, about 1.82 times maxSlip. The next
        // step starts again from the request, so the brake pulses while the slip lasts.
        if (ABSSlip != 0.0f && absEnable && actualBrake != 0.0f &&
            std::fabs(w->slipRatio / w->maxSlip) * (1.0f - ABSSlip) > 1.0f && carSpeed > 6.0f &&
            actualBrake > 0.0f) {
            absTriggered = true;
            actualBrake = 0.0f;
        }
        sum += u;
    }
    const ZUVODrivetrain* d = drivetrain.Get();
    // This exit stands after the loop so that ABS works even with the steering help off or in
    // reverse.
    if (steerHelp == 0.0f || !steerHelpEnable || (d && d->gear == 0)) return Mathf::Clamp(steer, -1.0f, 1.0f);

    const float a = std::fabs(sum / static_cast<float>(std::max(count, 1))) * (1.0f - steerHelp);
    if (steer > 0.0f && a > 1.0f) {
        // While the tyres slip, the correction grows by 0.01 a step against the driver, but never
        // past zero steering. From 0, a steering of 0.5 is down to 0.3 after 20 steps. Once the
        // slip ends it fades by 0.1 a step.
        clampFactor -= 0.01f;
        if (clampFactor + steer < 0.0f) clampFactor = -steer;
    } else if (steer < 0.0f && a > 1.0f) {
        clampFactor += 0.01f;
        if (clampFactor + steer > 0.0f) clampFactor = -steer;
    } else if (clampFactor > 0.1f) {
        clampFactor -= 0.1f;
    } else if (clampFactor < -0.1f) {
        clampFactor += 0.1f;
    } else {
        clampFactor = 0.0f;
    }
    clampFactor = Mathf::Clamp(clampFactor, -1.0f, 1.0f);
    driftAngle = Trig::Atan2(bodyVelocity.x, bodyVelocity.z) * 57.29578f;
    steer = clampFactor + steer;
    // Steers towards the slide while the car moves forward faster than 3 m/s. At a drift of 10
    // degrees, a lock of 30 and steerHelp 0.5 it adds 10 / 60 * 0.5, about 0.08.
    if (std::fabs(driftAngle) > 1.0f && bodyVelocity.z > 0.0f && carSpeed > 3.0f) {
        steer += Mathf::Clamp(driftAngle / (2.0f * maxSteerLock), -1.0f, 1.0f) * (1.0f - steerHelp);
    }
    return Mathf::Clamp(steer, -1.0f, 1.0f);
}

void ZUVOCarControllInput::escFilter() {
    escTriggered = false;
    // Computed again because SteerHelp can return before it updates the angle. A positive angle
    // means the car moves towards its right side.
    driftAngle = Trig::Atan2(bodyVelocity.x, bodyVelocity.z) * 57.29578f;
    if (escFactor == 0.0f || !escEnable || carSpeed <= 8.0f) return;
    auto brakeWheel = [&](int index) {
        if (index < 0 || index >= static_cast<int>(wheels.size())) return;
        ZUVOWheel* w = wheels[static_cast<size_t>(index)].Get();
        if (!w) return;
        // Replaces the wheel's normal brake. The cap keeps the braking torque at 2000 or less:
        // with a brakeFrictionTorque of 5000 the cap is 0.4, below the default escFactor of 0.5.
        w->brake = Mathf::Clamp(escFactor, 0.0f, 2000.0f / w->brakeFrictionTorque);
        escTriggered = true;
    };
    // Braking the rear wheel on the side the car slides to turns the nose back towards the
    // direction of travel. Within 3 degrees either way nothing is braked.
    if (driftAngle > 3.0f) {
        brakeWheel(wheelRR);
    } else if (driftAngle < -3.0f) {
        brakeWheel(wheelRL);
    }
}
