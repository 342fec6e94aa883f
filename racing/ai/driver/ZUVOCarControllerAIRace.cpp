// Race progress: the per-step estimates with the lap and open-track finishes, the race end, the
// eliminations of the checkpoint and last-man-standing races, and taking an eliminated car out of view.
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVORaceState.h"
#include "racing/vehicle/ZUVOSoundController.h"

using engine::Mathf;
using engine::Time;
using Modes = ZUVOManager::RaceModes;

// Checks for the finish first and computes the driving estimates afterwards, because
// RaceEndHandOver() lowers CorneringSpeedFactor and mu should reflect that in the same step.
void ZUVOCarControllerAI::GeneralCalculations() {
    const float speed = GetCarSpeed();
    // The step shrinks with speed: at 20 m/s it is 1 / 216, about 0.0046, before the limits. At a
    // standstill the quotient is infinite and the clamp turns it into the maximum.
    overtakeOffsetIncrement =
        Mathf::Clamp(1.0f / (speed * 3.6f * 3.0f), overtakeOffsetIncrementMin, overtakeOffsetIncrementMax);
    const ZUVOWPManager* track = waypointscharged.Get();
    // The hand-over sets endRace, so the finish and its event happen once per car.
    if (Lap > ZUVORaceState::totalLaps && !endRace) {
        RaceEndHandOver();
        const ZUVOManager* race = GetManager();
        if (race && race->raceModes == Modes::CaptureTheFlag && haveTheFlag) {
            // The holder's finish ends the race of everyone chasing it, with the same hand-over.
            for (auto& ref : OpponentsVar) {
                ZUVOCarControllerAI* other = ref.Get();
                // Cars that have already finished are passed over, so their end time stays and
                // their event isn't sent twice.
                if (!other || other->endRace) continue;
                other->RaceEndHandOver();
                other->onRaceEnd.Invoke();
            }
        }
        ZUVORaceState::StandingsChanged();
        onRaceEnd.Invoke();
    } else if (track && !track->AutoClose && Lap >= 2 && !endRace) {
        RaceEndHandOver();
        ZUVORaceState::StandingsChanged();
        onRaceEnd.Invoke();
    }
    const float f0 = track::At(kFriction, 0, 1.0f), f1 = track::At(kFriction, 1, 1.0f);
    mu = f0 * CorneringSpeedFactor;
    c = f1 * gravity;
    if (!isExternalCarPhysics) {
        // A positive tireBrakeForce below the friction limit takes over. With f1 = 1.1 and gravity
        // 9.81 the limit is 10.79, and a tireBrakeForce of 9 makes c = 9. Zero leaves the friction
        // limit in force.
        if (tireBrakeForce > 0.0f && tireBrakeForce < c) c = tireBrakeForce;
        mass = myBody ? myBody->mass : 0.0f;
        // The fuel tank is a body of its own, so its mass comes on top of the car's and follows
        // the fuel level from step to step.
        if (drivetrain && drivetrain->fuelTankBody) mass += drivetrain->fuelTankBody->mass;
    } else if (mass <= 0.0f && myBody) {
        mass = myBody->mass;
    }
    d = mass > 0.0f ? (CW + CA * (c / gravity)) / mass : 0.0f;
    // Zero gravity makes c / gravity 0 / 0, and the NaN would spread into whatever uses d.
    if (!std::isfinite(d)) d = 0.0f;
    currentSpeedSqr = speed * speed;
}

// Turns a finishing car over to the AI. Standings and onRaceEnd are left to the caller, which
// sends them once the state here is complete.
void ZUVOCarControllerAI::RaceEndHandOver() {
    CorneringSpeedFactor = 0.8f;
    // Takes back the lap counted beyond the finish, so the car doesn't show one lap too many.
    Lap = ZUVORaceState::totalLaps;
    // Has to come before SetCarPilot(false), which clears the very flag tested here. The player's
    // sideways place is taken over as the offset, so the AI starts from where the car is.
    if (carInputs && carInputs->GetCarPilot()) {
        if (const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get())
            overtakeOffsetX3 = nav->RelativeWaypointPositionSideways.x;
    }
    if (carInputs) {
        carInputs->SetCarPilot(false);
        carInputs->SetGoPits(false);
    }
    autoBrake = autoSteering = autoThrottle = false;
    endRace = true;
    raceEndTime = Time::Now();
    AfterRaceEnd();
}

// Shared by the finish and the elimination. It touches the built-in drivetrain and sound, so cars
// with external physics are left alone.
void ZUVOCarControllerAI::AfterRaceEnd() {
    if (isExternalCarPhysics) return;
    if (drivetrain) {
        drivetrain->automaticClucth = true;
        drivetrain->automatic = false;
    }
    if (ZUVOSoundController* sound = carInputs ? carInputs->GetSoundController() : nullptr)
        sound->raceEnded = true;
}

// Unlike RaceEndHandOver(), this keeps the lap, the cornering factor and the pilot flag. An
// eliminated player therefore still counts as piloted, and CheckRaceStatus() goes on to hold the
// car.
void ZUVOCarControllerAI::Eliminate() {
    endRace = true;
    raceEndTime = Time::Now();
    AfterRaceEnd();
}

// Throttle and foot brake are both zero; the handbrake alone holds the car. CheckRaceStatus()
// repeats this on each call for a car that is out.
void ZUVOCarControllerAI::Hold() {
    autoBrake = autoThrottle = true;
    brake = throttle = 0.0f;
    if (ZUVOCarControllInput* hub = carInputs.Get()) {
        hub->inputTorque(0.0f);
        hub->brake(0.0f);
        hub->handbrake = 1.0f;
    }
}

// Applies the elimination rules of the current race mode. Once endRace is set, the later calls
// take the holding branches, so each elimination is announced once.
void ZUVOCarControllerAI::CheckRaceStatus() {
    const ZUVOManager* race = GetManager();
    if (!race) return;
    ZUVOCarControllInput* hub = carInputs.Get();
    const bool piloted = hub && hub->GetCarPilot();
    const bool started = ZUVORaceState::canRace;
    const float now = Time::Now();
    // Runs after Eliminate(), so listeners already find endRace set.
    const auto out = [&] {
        ZUVORaceState::StandingsChanged();
        onRaceEnd.Invoke();
    };
    switch (race->raceModes) {
        case Modes::CheckPoints:
            if (piloted && !endRace && started) {
                // The player's clock counts from the race start; AI cars have none.
                checkPointTimeLeft = checkPointTimer - (now - raceStartTime);
                if (checkPointTimeLeft <= 0.0f) {
                    checkPointTimeLeft = 0.0f;
                    Eliminate();
                    out();
                }
                return;
            }
            if (!started) checkPointTimeLeft = race->checkPointStartTime;
            // A player whose clock ran out is held where it stopped.
            if (piloted && started) Hold();
            return;
        case Modes::LastManStanding: {
            if (endRace) {
                lastManStandingTimeLeft = 0.0f;
                // First place at the end is the winner: a player's car goes over to the AI and
                // drives on, while the others are held.
                if (racePosition <= 1) {
                    if (piloted) {
                        hub->SetCarPilot(false);
                        if (const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get())
                            overtakeOffsetX3 = nav->RelativeWaypointPositionSideways.x;
                    }
                } else {
                    Hold();
                }
                return;
            }
            if (!started) return;
            // The standings as the race gives them: every racer of the race manager by its place.
            const int n = static_cast<int>(race->OpponentsVar.size());
            bool eliminated = false;
            if (race->lastManStandingIsByTime) {
                const float period = race->lastManStandingCounterTime;
                // k counts the full periods since the start. With 6 cars and a period of 30, 65
                // seconds give k = 2, so places 5 and 6 are out. A period of zero gives k = 0.
                const int k =
                    period > 0.0f ? static_cast<int>(std::floor((now - raceStartTime) / period)) : 0;
                if (piloted) {
                    // A countdown kept for the player that starts over each period; the
                    // elimination itself goes by k.
                    lastManStandingTimeLeft -= Time::FixedDeltaTime();
                    if (lastManStandingTimeLeft <= 0.0f) lastManStandingTimeLeft = period;
                }
                // The second part ends the race for the leader once one place is left.
                eliminated = racePosition > n - k || (racePosition == 1 && n - k == 1);
            } else {
                const int r = racePosition;
                const ZUVOCarControllerAI* ahead = nullptr;
                for (const auto& car : race->OpponentsVar)
                    if (car && car->racePosition == r - 1) ahead = car.Get();
                // Place r is out when the car ahead gets past lap n - r + 1. With 6 cars, the last
                // goes as the fifth enters lap 2, and the fifth as the fourth enters lap 3. Second
                // place also needs the leader to have finished, and the leader is never put out by
                // this rule.
                if (ahead && r >= 3)
                    eliminated = r + ahead->Lap - n > 1 || ahead->endRace;
                else if (ahead && r == 2)
                    eliminated = r + ahead->Lap - n >= 1 && ahead->endRace;
            }
            if (eliminated) {
                Eliminate();
                const ZUVOWPManager* track = waypointscharged.Get();
                if (track && track->dnfCarsOnOtherLayer) MakeMeInvisible();
                out();
            }
            return;
        }
        default:
            return;
    }
}

// Takes the car out of its opponents' lists, then moves its whole object tree to another layer.
// Without a track the second part is skipped.
void ZUVOCarControllerAI::MakeMeInvisible() {
    for (auto& ref : OpponentsVar) {
        ZUVOCarControllerAI* other = ref.Get();
        if (!other) continue;
        // Changes the other car's list while this car's own list is being walked, so a car must
        // not stand in its own OpponentsVar.
        std::erase_if(other->OpponentsVar,
                      [&](const engine::Ref<ZUVOCarControllerAI>& o) { return o.Get() == this; });
        other->UpdateOppVarsQty();
    }
    const ZUVOWPManager* track = waypointscharged.Get();
    if (!track) return;
    // The setting is a layer mask; the car goes onto the lowest layer it selects.
    int layer = 0;
    for (int bit = 0; bit < 32; ++bit) {
        // A mask of 0x300 has bits 8 and 9 set and gives layer 8; an empty mask leaves layer 0.
        // The unsigned cast keeps the shift well defined for bit 31.
        if ((static_cast<unsigned>(track->dnfLayer) >> bit) & 1u) {
            layer = bit;
            break;
        }
    }
    // The layer is set object by object, so the walk has to reach every descendant; an explicit
    // stack replaces recursion.
    std::vector<engine::SceneObject*> todo{gameObject()};
    while (!todo.empty()) {
        engine::SceneObject* o = todo.back();
        todo.pop_back();
        o->layer = layer;
        for (engine::Transform* c : o->transform().Children()) todo.push_back(c->gameObject());
    }
}
