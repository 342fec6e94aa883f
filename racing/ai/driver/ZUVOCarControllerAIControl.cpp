// The driver's frame routine and physics step: start handling, estimates, the control step proper,
// gears, the pit decision, the hold before the start and the race-status checks.
#include <cmath>

#include "platform/engine/Format.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trig.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOCarPilot.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVORaceState.h"
#include "racing/vehicle/ZUVOWheel.h"

using engine::Mathf;
using engine::Time;
using engine::Trig;
using engine::Vec3;

namespace {
bool RaceStarted() {
    return ZUVORaceState::canRace;
}
}  // namespace

// Sets gear and gearWanted together, so no shift is left pending, and goes past the shift timing
// that Gears respects. In this driver gear 0 counts as reverse, 1 is held while the car must
// stand, and 2 is the gear it pulls away in. The number isn't range-checked.
void ZUVOCarControllerAI::PutInGear(int g) {
    if (drivetrain) {
        drivetrain->gear = g;
        drivetrain->gearWanted = g;
    } else if (carInputs) {
        carInputs->targetGearExtarnelPhysics = g;
    }
}

int ZUVOCarControllerAI::FlagPosition() const {
    // The race position of the car that holds the flag, as the standings give it; 0 while nobody does.
    if (haveTheFlag) return racePosition;
    for (const auto& other : OpponentsVar)
        if (other && other->haveTheFlag) return other->racePosition;
    // With 0 the test racePosition < FlagPosition() in controllerAI can't hold for a real
    // position, so nobody is slowed while the flag is free.
    return 0;
}

void ZUVOCarControllerAI::Update() {
    ZUVOCarControllInput* hub = carInputs.Get();
    if (Time::TimeScale() == 0.0f || !hub || (!drivetrain && !isExternalCarPhysics)) return;
    // Covers only a piloted car with neither throttle nor steering aid; the other cars are held at
    // the end of controllerAI instead.
    if (hub->GetCarPilot() && !autoThrottle && !autoSteering) {
        if (hub->GetGoPits() && GetCarSpeed() > ZUVOWPManager::pitMaxSpeed) throttle = 0.0f;
        if (!RaceStarted()) {
            // Also makes FixedUpdate run controllerAI for the player's car during the wait. The
            // start block below puts the saved value back.
            autoBrake = true;
            if (!drivetrain || drivetrain->gear != 1) PutInGear(1);
            hub->handbrake = 1.0f;
            hub->brake(1.0f);
        }
    }
    // The latch lets this block run once, on the first unpaused frame that sees the race started.
    // It undoes the hold above: handbrake, brake and the forced autoBrake.
    if (!justOnceTimeStart && RaceStarted()) {
        if (isPlayer && !endRace) hub->SetCarPilot(true);
        autoBrake = originalAutoBrake;
        justOnceTimeStart = true;
        hub->handbrake = 0.0f;
        resetTimer = resetTimer1 = 0.0f;
        hub->brake(0.0f);
        hub->setThrottleInput(1.0f);
        speedOverride = 0.0f;
        // A piloted car with a manual gearbox and no throttle aid stays in the gear it was held
        // in, so the player engages the first one. A rolling start keeps the gear it is already
        // driving in.
        if ((!hub->GetCarPilot() || autoThrottle || (drivetrain && drivetrain->automatic)) && !rollingStart)
            PutInGear(2);
        onRaceStart.Invoke();
    }
}

// On track means the left edge point has x >= 0 and the right one x <= 0: 3 and -2 pass, -0.5 and
// -5 don't. Without a navigator the last result stands.
void ZUVOCarControllerAI::VerifyOnTrack() {
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    if (!nav) return;
    OnTrack =
        nav->RelativeWaypointPositionLeftOnCar.x >= 0.0f && nav->RelativeWaypointPositionRightOnCar.x <= 0.0f;
}

// The order matters: the track test, lookahead and friction come before GeneralCalculations, and
// the G-force must be ready before controllerAI, which cuts the throttle by it. CheckRaceStatus
// comes last and also runs for network cars and for players without aids.
void ZUVOCarControllerAI::FixedUpdate() {
    pitStepLength = Time::FixedDeltaTime();
    ZUVOCarControllInput* hub = carInputs.Get();
    if (waypointscharged && !ZUVOWPManager::trackDataValid) {
        // A rejected track: the car stands.
        if (hub && !hub->GetCarPilot()) {
            hub->inputTorque(0.0f);
            hub->brake(1.0f);
            hub->inputSteer = 0.0f;
        }
        throttle = steering = 0.0f;
        brake = 1.0f;
        return;
    }
    if (!hub) {
        lookAheadDistance = GetLookahead();
        return;
    }
    // ThrottleAid sets overrideAutoBrake while it controls auto1 itself for reversing; writing
    // here then would undo its choice on the next step.
    if (!overrideAutoBrake) hub->auto1 = autoBrake;
    hub->overrideBrake = autoBrake;
    hub->auto2 = autoSteering;
    hub->auto3 = autoThrottle;
    VerifyOnTrack();
    lookAheadDistance = GetLookahead();
    if (!isExternalCarPhysics) {
        if (!drivetrain) return;
        getFriction();
    }
    GeneralCalculations();

    const float dt = Time::FixedDeltaTime();
    const Vec3 v = hub->bodyVelocity;
    // Takes a fraction of the velocity change since the last step: with dt 0.02 the factor is 0.2,
    // so a change of 0.5 becomes 0.1 before the division by gravity. lastVelocity may be updated
    // only after both axes are read.
    float gx = Mathf::Lerp(0.0f, v.x - lastVelocity.x, 10.0f * dt) / gravity;
    float gz = Mathf::Lerp(0.0f, v.z - lastVelocity.z, 10.0f * dt) / gravity;
    totalGForce = engine::Vec2(std::isnan(gx) ? 0.0f : gx, std::isnan(gz) ? 0.0f : gz);
    lastVelocity = v;
    if (respawn) Check_If_Car_Is_Flipped();
    // Angle in degrees between the velocity and the z axis: x = 1, z = 1 gives 45, and pure
    // backward motion gives 180.
    driftAngle = Trig::Atan2(v.x, v.z) * 57.29578f;

    if ((!hub->GetCarPilot() || autoBrake || autoSteering || autoThrottle) && !isNetworkCar) {
        if (drivetrain && !drivetrain->engineStarted && drivetrain->rpm < 10.0f && !autoBrake)
            hub->startEngine = true;
        controllerAI();
    }
    CheckRaceStatus();
}

void ZUVOCarControllerAI::Gears(float speed) {
    ZUVOCarControllInput& hub = *carInputs;
    if (ZUVODrivetrain* dt = drivetrain.Get()) {
        const int g = dt->gear;
        // A gear outside the table gets a huge limit, so the upshift test isn't met by a real
        // speed, while the downshift test is and leads back into the table.
        const auto S = [&](int k) {
            return k >= 0 && k < static_cast<int>(dt->gearSpeed.size())
                       ? dt->gearSpeed[static_cast<size_t>(k)]
                       : std::numeric_limits<float>::max();
        };
        const float sinceShift = Time::Now() - dt->lastTimeShifted;
        if (speed >= S(g) * shiftUpFactor && g != 0 && g < static_cast<int>(dt->gearRatios.size()) - 1 &&
            sinceShift > dt->ShiftSpeed) {
            // Two ways down: a light throttle below shifFactor of the gear's speed, or any
            // throttle below 40 % of it. With a gear speed of 100 and shifFactor 0.7, a car at 60
            // shifts down only on light throttle, at 40 regardless.
            hub.shiftUp();
        } else if (((hub.actualInputTorque < dt->maxThrottleToShiftDown && speed <= S(g) * shifFactor) ||
                    speed <= S(g) * 0.4f) &&
                   g >= 1) {
            // Finds the final gear in one go instead of shifting step by step. With speeds 100,
            // 150 and 200 for gears 3 to 5, shifFactor 0.7 and a car at 90, gear 5 drops to 4 (90
            // <= 140), then 3 (90 <= 105), and stops there as 90 > 70.
            int target = g;
            while (target > 2 && speed <= S(target) * shifFactor) --target;
            if (sinceShift > dt->ShiftSpeed && target != g) dt->changeGearToTarget(target, dt->ShiftSpeed);
        }
    } else {
        // A reference, so the changes below go straight into the hub. This branch has no shift
        // delay: one gear up per step, or several down.
        int& g = hub.targetGearExtarnelPhysics;
        const auto& table = hub.gearSpeedsExternalCarPhysics;
        const auto S = [&](int k) {
            return k >= 0 && k < static_cast<int>(table.size()) ? table[static_cast<size_t>(k)]
                                                                : std::numeric_limits<float>::max();
        };
        if (speed >= S(g) * shiftUpFactor && g != 0 && g < hub.gearRatiosLengthExternalPhysics - 1) {
            ++g;
        } else if (speed <= S(g) * shifFactor && g >= 3) {
            while (g >= 3 && speed <= S(g) * shifFactor) --g;
        }
    }
}

// Later blocks overrule earlier ones: normal driving first, then recovery after being stuck, then
// the hold before the start or after the finish. The hub is written only after all of them, so a
// new rule belongs before that point.
void ZUVOCarControllerAI::controllerAI() {
    ZUVOCarControllInput& hub = *carInputs;
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    const float dt = Time::FixedDeltaTime();
    const float speed = GetCarSpeed();
    const bool started = RaceStarted();

    if (enableDAC && !endRace)
        DoDac();
    else
        CorneringSpeedFactorDAC = 1.0f;

    const std::vector<int> o = GetOpponentsAvoidance();
    GetObstacleAvoidance();
    if (!hub.GetCarPilot() || (autoThrottle && autoBrake)) CheckDirection();

    if (!Stucked) {
        inputTorque = Mathf::Clamp01(GetAccel());
        const ZUVOManager* race = GetManager();
        // Cars placed ahead of the flag holder get half throttle: first place is slowed when the
        // holder is third. The holder itself isn't, since its position equals FlagPosition().
        if (race && race->raceModes == ZUVOManager::RaceModes::CaptureTheFlag &&
            racePosition < FlagPosition())
            inputTorque *= 0.5f;
        // The throttle is capped at 1, so a target of 2 always stays above it. A target of exactly
        // 1 would count as reached at full throttle and trigger the release in the next lines.
        if (inputTorque == 1.0f) inputTorque = 2.0f;
        const bool inPits = nav && nav->onPits;
        // Seconds from closed to full throttle. With dt 0.02 a step adds 0.1, or 0.01 in the pits;
        // the negative value subtracts 2, so the throttle shuts within one step once the target is
        // reached or exceeded.
        const float k = inputTorque > throttle ? (inPits ? 2.0f : 0.2f) : -0.01f;
        throttle += dt / k;
        brake = Mathf::Clamp01(GetObstacleCollisionPrevent(collisionPreventBrakeFilter(GetBrake(), o)));
        const float g = glm::length(totalGForce);
        const float grip =
            kFriction && kFriction->size() >= 2 ? ((*kFriction)[0] + (*kFriction)[1]) * 0.5f : 1.0f;
        // This cut and the tyre slip cut below can both apply in one step. A smaller
        // driftingThrotleFactor closes the throttle faster.
        if (g > grip && speed > 2.0f) throttle -= dt / driftingThrotleFactor;
        if (tireSlipAngle) throttle -= dt / driftingThrotleFactor;
        // The throttle carries over between steps, so this compounds: with a factor of 0.5 and a
        // ramp of 0.1 per step it settles near 0.1, not at half.
        if (!OnTrack && !copMode) throttle *= offTrackThrottleMulpilier;
        if (!hub.GetOnGround() && started) {
            // Renewed on each airborne step, so jumpThrottleTime counts from the landing, and the
            // reduction applies after touchdown, not in the air.
            jumpThrottleTimer = Time::Now();
            wasJumping = true;
        } else if (wasJumping) {
            if (Time::Now() - jumpThrottleTimer < jumpThrottleTime)
                throttle *= jumpThrottleMulpilier;
            else
                wasJumping = false;
        }
        // Must follow all the cuts above, which can push the value well below 0.
        throttle = Mathf::Clamp01(throttle);
        if ((started || rollingStart) && !hub.GetCarPilot()) Gears(speed);
        SteeringCalculation(o);
    }

    // Pit decision.
    const ZUVOWPManager* track = waypointscharged.Get();
    if (!isExternalCarPhysics && (!hub.GetCarPilot() || (autoSteering && pitsAutopilot)) && track &&
        track->pitsActive && drivetrain && hasPitBox) {
        const engine::Rigidbody* tank = drivetrain->fuelTankBody.Get();
        const ZUVOWheel* first = wheels.empty() ? nullptr : wheels.front().Get();
        const bool lowFuel = tank && tank->mass < fuelTankCapacity * fuelloadPorcentage;
        // tyreWear falls as the tyre wears, and only the first wheel's originalB2 is the
        // reference. The request is only ever raised here, not withdrawn, and not raised on the
        // last lap.
        const bool worn = first && tyreWear < first->originalB2 * tyrechangePorcentage;
        if ((lowFuel || worn) && Lap != ZUVORaceState::totalLaps) hub.SetGoPits(true);
    }

    if (justUnstucked) {
        resetTimer1 += dt;
        brake = 1.0f;
        throttle = steering = 0.0f;
        // With resetTime1 at 3 the car stands braked for 2 seconds before it gets gear 2 and
        // drives normally again.
        if (resetTimer1 > resetTime1 / 1.5f) {
            justUnstucked = Stucked = false;
            resetTimer1 = brake = 0.0f;
            PutInGear(2);
        }
    } else {
        steering = Mathf::Clamp(steering, -1.0f, 1.0f);
    }

    const bool closed = track ? track->AutoClose : true;
    // After the finish a car stops only on an open track; on a closed one, or with no track set,
    // it drives on. Before the start the throttle is kept, so the engine can rev against the full
    // brake in gear 1.
    if (!rollingStart && (!started || (endRace && !closed))) {
        if (endRace) throttle = 0.0f;
        brake = 1.0f;
        steering = 0.0f;
        PutInGear(1);
        resetTimer1 = 0.0f;
        Stucked = false;
    }

    // Nothing that is not a number goes into the hub.
    for (float* out : {&throttle, &brake, &steering})
        if (!std::isfinite(*out)) *out = 0.0f;
    if (!hub.GetCarPilot()) {
        hub.inputSteer = steering;
        hub.brake(brake);
        hub.inputTorque(throttle);
    } else {
        // Each aid writes only its own control, leaving the others to the player. Throttle aid
        // without brake aid goes through ThrottleAid, which has to share the pedals with the
        // player.
        if (autoSteering) hub.inputSteer = steering;
        if (autoBrake) hub.brake(brake);
        if (autoThrottle && (autoBrake || isExternalCarPhysics))
            hub.inputTorque(throttle);
        else if (autoThrottle)
            ThrottleAid(hub, started, GetCarSpeed());
    }
    if (!overrideNitroInput)
        hub.activateNitro = !hub.GetCarPilot() && throttle >= 1.0f && started && racePosition != 1;
}

void ZUVOCarControllerAI::ThrottleAid(ZUVOCarControllInput& hub, bool started, float speed) {
    // The AI's throttle while the player's pedals rest; the player's own pedals otherwise.
    const ZUVOCarPilot* pilot = hub.GetPlayerControls();
    const float b = pilot ? pilot->PilotBrake() : 0.0f;
    const float t = pilot ? pilot->PilotThrottle() : 0.0f;
    const bool none = t == 0.0f && b == 0.0f;
    hub.inputTorque(none ? throttle : 0.0f);
    if (!started && !rollingStart) return;
    bool reversing = false;
    if (drivetrain && drivetrain->automatic && drivetrain->gear == 0) {
        hub.inputTorque(t);
        // In reverse with the pedals at rest, the AI's throttle acts as brake. Once the car is
        // below speed 1, the last block here engages gear 2 and it can pull forward.
        hub.brake(none ? throttle : b);
        reversing = true;
    }
    // Runs only on a change of direction and only if the brake aid was off originally. Raising
    // overrideAutoBrake stops FixedUpdate from resetting auto1 until reversing ends.
    if (!originalAutoBrake && hub.auto1 != reversing) {
        hub.auto1 = reversing;
        overrideAutoBrake = reversing;
    }
    if (drivetrain && drivetrain->automatic && none && drivetrain->gear < 2 && throttle > 0.0f &&
        speed < 1.0f)
        PutInGear(2);
}

void ZUVOCarControllerAI::EnableSpeedRestriction(int first, int last, bool flag, float limit) {
    firstWaypointSpdRest = first;
    lastWaypointSpdRest = last;
    yellowFlag = flag;
    spdLimit = limit;
}

void ZUVOCarControllerAI::DisableSpeedRestriction() {
    EnableSpeedRestriction(0, 0, false, 0.0f);
}

// The fallback of 1 keeps a division by the result defined when there is no drivetrain.
float ZUVOCarControllerAI::GetMaxRpms() const {
    return drivetrain ? drivetrain->maxRPM : 1.0f;
}

// Runs with the clock until endRace, then returns the stored lap time, so the display freezes at
// the finish.
float ZUVOCarControllerAI::GetCurrentLapTime() const {
    return endRace ? ellapsedTime : Time::Now() - startTime;
}

float ZUVOCarControllerAI::GetCurrentTotalRaceTime() const {
    return endRace ? totalTime : Time::Now() - raceStartTime;
}

// 75.5 gives "01:15:50". From one hour on there are five fields with a constant "00" in front:
// 3675.5 gives "00:01:01:15:50". Every part is rounded down, so seconds don't show as 60 or
// hundredths as 100.
std::string ZUVOCarControllerAI::timeFormat(float t) {
    const int hours = static_cast<int>(std::floor(t / 3600.0f));
    t -= 3600.0f * static_cast<float>(hours);
    const int minutes = static_cast<int>(std::floor(t / 60.0f));
    t -= 60.0f * static_cast<float>(minutes);
    const int seconds = static_cast<int>(std::floor(t));
    const int hundredths = static_cast<int>(std::floor((t - static_cast<float>(seconds)) * 100.0f));
    const auto two = [](int v) { return engine::Format::Number(v, "00"); };
    if (hours != 0)
        return "00:" + two(hours) + ":" + two(minutes) + ":" + two(seconds) + ":" + two(hundredths);
    return two(minutes) + ":" + two(seconds) + ":" + two(hundredths);
}
