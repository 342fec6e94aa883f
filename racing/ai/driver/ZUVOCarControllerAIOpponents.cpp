// Opponents: the list and per-opponent tables, the classification of each opponent, the three
// avoidance indices, the overtaking and side-step offsets and the collision-prevention brake.
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trig.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/LateralOffsets.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVORaceState.h"
#include "racing/vehicle/ZUVOSoundController.h"

using engine::Mathf;
using engine::Time;
using engine::Transform;
using engine::Trig;
using engine::Vec3;

namespace {
constexpr float kNone = std::numeric_limits<float>::max();
using aioffsets::Decay;
// No bounds check: callers must have tested the index against the list or table first.
template <class T>
typename std::vector<T>::reference At(std::vector<T>& v, int i) {
    return v[static_cast<size_t>(i)];
}
}  // namespace

// Rebuilds the list from the race manager, leaving this car out. The per-opponent tables are not
// resized here; UpdateOppQuantity or UpdateOppVarsQty has to follow before they match the new
// list.
void ZUVOCarControllerAI::getOpponents() {
    OpponentsVar.clear();
    opponentsQty = 0;
    const ZUVOManager* race = GetNavigateTWaypoints() ? GetNavigateTWaypoints()->GetManager() : nullptr;
    if (!race) race = engine::SceneObject::FindObjectOfType<ZUVOManager>();
    if (!race) return;
    for (const auto& ref : race->OpponentsVar) {
        ZUVOCarControllerAI* car = ref.Get();
        if (!car || car == this) continue;
        // Cars with neither a drivetrain nor external physics are counted but not listed, so
        // opponentsQty can exceed the size of OpponentsVar.
        if (car->drivetrain || car->isExternalCarPhysics) OpponentsVar.emplace_back(car);
        ++opponentsQty;
    }
    FindPlayer1Index();
}

void ZUVOCarControllerAI::FindPlayer1Index() {
    // The index is into OpponentsVar, the list the catch-up reads it from.
    player1IndexDAC = -1;
    for (size_t i = 0; i < OpponentsVar.size(); ++i) {
        if (OpponentsVar[i] && OpponentsVar[i]->playerNumber == 0) {
            player1IndexDAC = static_cast<int>(i);
            break;
        }
    }
}

// Takes the count from the race manager, less one for this car, and clears the tables. Times of
// recent overtakes are lost with them, so call it when the field changes and not during a chase.
void ZUVOCarControllerAI::UpdateOppQuantity() {
    const ZUVOManager* race = GetNavigateTWaypoints() ? GetNavigateTWaypoints()->GetManager() : nullptr;
    if (!race) race = engine::SceneObject::FindObjectOfType<ZUVOManager>();
    opponentsQty = race ? std::max(0, static_cast<int>(race->OpponentsVar.size()) - 1) : 0;
    // The tables follow the list the classification walks, so that no index reads past them.
    const size_t n = std::max(static_cast<size_t>(opponentsQty), OpponentsVar.size());
    for (auto* a : {&opponentInFront, &opponentInRight, &opponentInLeft, &opponentColl, &overTakeOP})
        a->assign(n, false);
    for (auto* a : {&frontDistance, &width, &oppSpeed, &sidedist, &catchdist, &lastOvertakeTime})
        a->assign(n, 0.0f);
    FindPlayer1Index();
}

// Sizes the tables by the list alone. opponentsQty is raised to match if it is smaller but is not
// lowered.
void ZUVOCarControllerAI::UpdateOppVarsQty() {
    const size_t n = OpponentsVar.size();
    for (auto* a : {&opponentInFront, &opponentInRight, &opponentInLeft, &opponentColl, &overTakeOP})
        a->assign(n, false);
    for (auto* a : {&frontDistance, &width, &oppSpeed, &sidedist, &catchdist, &lastOvertakeTime})
        a->assign(n, 0.0f);
    if (opponentsQty < static_cast<int>(n)) opponentsQty = static_cast<int>(n);
    FindPlayer1Index();
}

// With a zero pivot, as the obstacle and opponent checks use it, this is a plain rotation of the
// vector.
Vec3 ZUVOCarControllerAI::RotateAroundPoint(Vec3 point, Vec3 pivot, engine::Quat angle) {
    return pivot + angle * (point - pivot);
}

// This car's side of the opponent checks of one step. It does not change while the opponents are
// checked, so it is read once; the parts only close opponents need are made on the first of them.
struct ZUVOCarControllerAI::OpponentScan {
    // Stays null for external physics or a car without inputs, and is tested before use.
    ZUVOSoundController* sound = nullptr;
    const Transform* own = nullptr;  // this car's centre
    const ZUVONavigateTWaypoints* nav = nullptr;
    float now = 0.0f;
    // Taken from the last entry of SegmentDistanceFromStart, zero without a navigator.
    float lapLength = 0.0f;  // m
    // This car's waypoint cursor, compared with the opponent's to tell how the gap wraps at the
    // lap end.
    int ownS = 0;
    float speed = 0.0f;  // m/s
    // Torque input in effect; from 0.9 upwards the catching test below treats the car as already
    // at full effort.
    float applied = 0.0f;
    // Each flag tells whether the matching part below has been computed in this scan.
    bool haveToOwn = false, haveForward = false, haveTurn = false;
    engine::Mat4 toOwn{1.0f};                   // world to the centre's space
    Vec3 forward{0.0f};                         // along the track at this car's progress cursor
    engine::Quat turn{1.0f, 0.0f, 0.0f, 0.0f};  // the steering's rotation of the pair vector
};

// Stand-alone form for one opponent: the navigator is the one part of the scan the calculation
// needs from outside.
void ZUVOCarControllerAI::getOpponentWidth(int i) {
    OpponentScan scan;
    scan.nav = navigateToWaypoints.Get();
    getOpponentWidth(i, scan);
}

// Stores how wide the opponent appears across the track. A car 2 wide and 5 deep takes 2 when
// aligned with the track and 5 when standing across it.
void ZUVOCarControllerAI::getOpponentWidth(int i, OpponentScan& scan) {
    if (!scan.haveForward) {
        const ZUVONavigateTWaypoints* nav = scan.nav;
        // The direction comes from this car's waypoint; without one its own heading stands in.
        const Transform* wp = nav ? track::Point(nav->waypoints, nav->currentWaypointS) : nullptr;
        scan.forward = wp ? wp->Forward() : transform()->Forward();
        scan.haveForward = true;
    }
    const ZUVOCarControllerAI& opp = *At(OpponentsVar, i);
    const float a = std::fabs(glm::dot(scan.forward, opp.transform()->Forward()));
    At(width, i) = std::fabs(a * opp.carWidth + (1.0f - a) * opp.carDepth);
}

// Classifies one opponent as in front, on a collision course, left or right, and as a candidate
// for overtaking. Results go into the tables at index i, so they must be sized beforehand. An
// early return leaves the flags cleared, while width, speed and side distance keep their values
// from an earlier step.
void ZUVOCarControllerAI::checkOpponentState(int i, OpponentScan& scan) {
    At(opponentColl, i) = At(opponentInLeft, i) = At(opponentInRight, i) = At(opponentInFront, i) = false;
    At(overTakeOP, i) = false;
    ZUVOSoundController* sound = scan.sound;
    if (sound)
        sound->avoiding = sound->avoidingLeft = sound->avoidingRight = sound->overtaking =
            sound->overtakingLeft = sound->overtakingRight = false;
    const auto overtakingSound = [&](bool on) {
        if (sound) sound->overtaking = on;
    };
    ZUVOCarControllerAI& opp = *At(OpponentsVar, i);
    const Transform* oppCenter = opp.GetCenter();
    const Transform* own = scan.own;
    if (!oppCenter || !own) {
        engine::Log::Warning("Null center");
        return;
    }
    // The gap along the track first: most opponents are out of reach by it, and those need nothing
    // else (the distance in the car's own space only replaces the gap off the track or on another one).
    const ZUVONavigateTWaypoints* nav = scan.nav;
    const ZUVONavigateTWaypoints* oppNav = opp.GetNavigateTWaypoints();
    const float L = scan.lapLength;
    float gap;
    // Gap along the lap, positive when the opponent is ahead, taking the shorter way round. The
    // signs need myDistance to fall as a car advances: on a lap of 1000, with 10 left here and 990
    // left for an opponent already past the line, a is 980 and b is 20, so the gap is 20.
    const int ownS = scan.ownS, oppS = oppNav ? oppNav->currentWaypointS : 0;
    if (ownS < oppS) {
        const float x = L + opp.myDistance - myDistance, y = myDistance - opp.myDistance;
        gap = x < y ? -x : y;
    } else {
        const float a = opp.myDistance - myDistance, b = L + myDistance - opp.myDistance;
        gap = a < b ? -a : b;
    }
    // Distances along the lap cannot be compared between different tracks or from off the track,
    // so the direct distance takes over.
    const bool byPlace = (nav && oppNav && nav->currentTrack != oppNav->currentTrack) || !OnTrack;
    if (!byPlace && !(gap > -backCollDist && gap < frontCollDist)) {
        At(frontDistance, i) = gap;
        return;
    }
    // The matrix is made for the first opponent close enough to need it and reused for the rest.
    if (!scan.haveToOwn) {
        scan.toOwn = own->WorldToLocalMatrix();
        scan.haveToOwn = true;
    }
    const Vec3 r = Vec3(scan.toOwn * engine::Vec4(oppCenter->GetPosition(), 1.0f));
    const float len = glm::length(r);
    // Direct distance, negative for an opponent behind.
    const float m = len * (r.z >= 0.0f ? 1.0f : -1.0f);
    if (byPlace) gap = m;
    At(frontDistance, i) = gap;
    // A second filter, for cars near by lap distance yet too far away in a straight line.
    if (m > frontCollDist || m < -backCollDist) return;
    const float now = scan.now;
    // An overtake is remembered for two seconds, so that the flag does not flicker when the
    // conditions briefly fail.
    const bool held = now - At(lastOvertakeTime, i) <= 2.0f;
    if (!(gap > -backCollDist && gap < frontCollDist)) {
        if (!held) {
            At(overTakeOP, i) = false;
            overtakingSound(false);
        }
        return;
    }
    // A racer within reach ends the patrol that GetOpponentsAvoidance assumed before the scan.
    if (copMode && !opp.copMode) {
        copPatrolMode = false;
        if (carInputs) carInputs->activatePoliceSiren = true;
    }
    const float dd = opp.carDepth * 0.5f + halfCarDepth;
    At(sidedist, i) = r.x;
    At(oppSpeed, i) = opp.GetCarSpeed();
    // From here on the distance is bumper to bumper instead of centre to centre: a gap of 12
    // between two cars 4 deep becomes 8.
    At(frontDistance, i) -= dd;
    getOpponentWidth(i, scan);

    const float v = scan.speed, vo = At(oppSpeed, i);
    // Speed advantage beyond the required difference, with a floor of 1.5 so that the distances
    // below do not shrink to nothing for a car that is barely faster.
    const float k = std::max(v - (vo + overtakeSpeedDiference), 1.5f);
    // Distance to slow to the opponent's speed at the rate c, plus a margin that grows with the
    // advantage. From 30 to 20 with c 10 the first part is 500 / 20 = 25.
    const float D = (currentSpeedSqr - vo * vo) / (2.0f * std::max(c, 1e-3f)) + k * LENGTH_MARGIN;
    const float Dmin = v < 5.0f ? 20.0f : LENGTH_MARGIN * std::max(1.5f, k);
    // A nearly stationary opponent asks for no minimum speed, so even a crawling car may go round
    // it.
    const float s = vo < 2.0f ? 0.0f : vo + overtakeSpeedDiference;
    // The opponent's limit is this car's own permitted speed at the opponent's waypoint, or 1
    // while the opponent is in the pits.
    const float vl = oppNav && oppNav->onPits ? 1.0f : GetMaxSpeedEspec(oppS);
    const float applied = scan.applied;
    const float f0 = At(frontDistance, i);
    // The opponent must be ahead and within either distance. Then it is enough to be fast enough
    // already, or to have effort in reserve while this car can still gain speed or the opponent is
    // below its limit; at full effort the last condition alone decides.
    const bool caught =
        f0 > 0.0f && (f0 < D || f0 < Dmin) &&
        (v >= s || (applied < 0.9f && (GetMaxSpeedEspec(GetCurrentWaypoint()) > v || vo <= vl)) ||
         (applied >= 0.9f && vo <= vl));
    const bool oppHuman = opp.carInputs && opp.carInputs->GetCarPilot();
    if (caught) {
        // During the first ten seconds of the opening lap a computer-driven opponent is not marked
        // for overtaking, though it still counts as in front.
        if (now - startTime > 10.0f || Lap > 1 || oppHuman) {
            At(overTakeOP, i) = true;
            overtakingSound(true);
        }
        At(opponentInFront, i) = true;
        At(lastOvertakeTime, i) = now;
        // catchdist keeps the sideways distance in length units, which the side-step and cop code
        // read later.
        At(catchdist, i) = At(sidedist, i);
    } else {
        if (!held) {
            At(overTakeOP, i) = false;
            overtakingSound(false);
        }
        At(opponentInFront, i) = false;
    }

    const float f = At(frontDistance, i);
    // Still in front until the gap falls to minus half this car's depth. This overrides the result
    // of the catching test, which can fail for a car that is plainly ahead.
    if (f >= -halfCarDepth) {
        At(opponentInFront, i) = true;
        if (!scan.haveTurn) {
            scan.turn = engine::QuatOps::AngleAxis(-(steering * maxSteerLock), engine::kVecUp);
            scan.haveTurn = true;
        }
        const Vec3 rr = RotateAroundPoint(r, Vec3(0.0f), scan.turn);
        // On a collision course if ahead and, with the steering taken into account, overlapping in
        // width.
        if (len > 0.0f && r.z / len > 0.0f && std::fabs(rr.x) < halfCarWidth + At(width, i) * 0.5f) {
            // The direct distance replaces the one along the track, because the brake needs the
            // real room to the car in the way.
            At(frontDistance, i) = m - dd;
            At(opponentColl, i) = true;
            // At less than three length margins a way round is wanted even if the opponent was not
            // caught by the test above.
            if (At(frontDistance, i) < 3.0f * LENGTH_MARGIN) {
                At(overTakeOP, i) = true;
                overtakingSound(true);
                At(lastOvertakeTime, i) = now;
            }
            return;
        }
        At(opponentColl, i) = false;
        if (!held) At(overTakeOP, i) = false;
    } else if (f < -2.0f * dd) {
        At(opponentColl, i) = At(opponentInFront, i) = false;
        // Left behind entirely, below -8 for two cars 4 deep. Not in front but marked for
        // overtaking is the combination GetOpponentsAvoidance looks for in cars behind.
        At(overTakeOP, i) = true;
    } else {
        At(overTakeOP, i) = true;
        // Copied before sidedist is overwritten, since from the next line sidedist is a ratio and
        // no length. At x 3 and z -4 catchdist becomes 3 and sidedist 0.6.
        At(catchdist, i) = At(sidedist, i);
        At(sidedist, i) = len > 0.0f ? r.x / len : 0.0f;
        // Exactly zero belongs to neither side, so no side flag is set.
        if (At(sidedist, i) < 0.0f) {
            At(opponentInLeft, i) = true;
            At(opponentInRight, i) = false;
            if (sound) sound->avoidingRight = sound->avoiding = true;
        } else if (At(sidedist, i) > 0.0f) {
            At(opponentInLeft, i) = false;
            At(opponentInRight, i) = true;
            if (sound) sound->avoidingLeft = sound->avoiding = true;
        }
    }
}

// Scans the opponents and returns three indices, -1 for none: the nearest on a collision course,
// the nearest alongside and the one to overtake. They feed collisionPreventBrakeFilter,
// steerFilterSCollition and opponentOvertake, which also read the tables filled here, so this runs
// before them.
std::vector<int> ZUVOCarControllerAI::GetOpponentsAvoidance() {
    std::vector<int> o{-1, -1, -1};
    if (copMode) {
        // Patrol is assumed until the scan meets a racer within reach.
        copPatrolMode = true;
    } else {
        copPatrolMode = false;
        if (carInputs) carInputs->activatePoliceSiren = false;
    }
    if (opponentsQty == 0) return o;
    // List and tables can differ in size after getOpponents, so the shorter one sets the bound.
    const int n =
        std::min<int>(static_cast<int>(OpponentsVar.size()), static_cast<int>(frontDistance.size()));
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    const ZUVOWPManager* track = waypointscharged.Get();
    OpponentScan scan;
    scan.sound = !isExternalCarPhysics && carInputs ? carInputs->GetSoundController() : nullptr;
    scan.own = GetCenter();
    scan.nav = nav;
    scan.now = Time::Now();
    scan.lapLength =
        nav ? track::At(nav->SegmentDistanceFromStart, track::Count(nav->SegmentDistanceFromStart) - 1, 0.0f)
            : 0.0f;
    scan.ownS = nav ? nav->currentWaypointS : 0;
    scan.speed = GetCarSpeed();
    scan.applied = carInputs ? carInputs->actualInputTorque : 0.0f;
    // Whether this car is in the pit lane or heading for it, for the pit-lane checks below.
    const bool inPitLane = track && track->pitsActive && nav && nav->onPits;
    const bool headingForPits = nav && nav->currentWaypointPit > 0 && carInputs && carInputs->goPits;
    float best0 = kNone, best1 = kNone, best2 = kNone;
    const float v = scan.speed;
    // One pass: an opponent's entries are final once its own checks are done, and the picks only
    // read that opponent's entries.
    for (int i = 0; i < n; ++i) {
        const ZUVOCarControllerAI* const oppPtr = At(OpponentsVar, i).Get();
        if (!oppPtr) continue;
        const ZUVOCarControllerAI& opp = *oppPtr;
        checkOpponentState(i, scan);
        const ZUVONavigateTWaypoints* oppNav = opp.GetNavigateTWaypoints();
        // In the pit lane the opponent's position in this car's own space replaces the result of
        // the track check.
        if (inPitLane && oppNav && oppNav->onPits && opp.GetCenter()) {
            const Vec3 q = transform()->InverseTransformPoint(opp.GetCenter()->GetPosition());
            At(frontDistance, i) = q.z;
            const float w = halfCarWidth + opp.halfCarWidth + 1.0f;
            const float bearing = Trig::Atan2(q.x, q.z) * 57.29578f;
            // The corridor is both half widths plus 1 to either side and 100 long. Beyond carDepth
            // + 10 the opponent must also lie within 60 degrees of the nose; nearer than that the
            // angle says little and is ignored.
            const bool ahead = q.z > 0.0f && q.z < 100.0f && std::fabs(q.x) < w &&
                               (std::fabs(bearing) <= 60.0f || q.z < carDepth + 10.0f);
            At(opponentInFront, i) = At(opponentColl, i) = ahead;
            if (ahead) resetTimer1 = 0.0f;
        } else if (headingForPits) {
            // Clearing the flag keeps cars ahead out of the collision pick and the overtaking pick
            // while this car makes for the pits.
            At(opponentInFront, i) = false;
        }
        const bool inFront = At(opponentInFront, i), overtake = At(overTakeOP, i);
        const bool beside = At(opponentInLeft, i) || At(opponentInRight, i);
        // Most opponents are out of reach, and none of the picks can take them.
        if (!inFront && !overtake && !beside) continue;
        // The smallest distance wins, since the first car in line limits the braking.
        if (inFront && At(opponentColl, i) && At(frontDistance, i) < best0) {
            best0 = At(frontDistance, i);
            o[0] = i;
        }
        // Nearness to the side is compared by size, so left and right count alike.
        if (beside && std::fabs(At(catchdist, i)) < best1) {
            best1 = std::fabs(At(catchdist, i));
            o[1] = i;
        }
        // The speed is a divisor further down, so zero is replaced by a tiny value.
        const float vo = At(oppSpeed, i) == 0.0f ? 0.001f : At(oppSpeed, i);
        float value = kNone;
        bool behind = false;
        if (inFront && overtake && !yellowFlag) {
            // A low value wins, which favours near and slow cars. At speed 29 an opponent 20 ahead
            // doing 10 scores 6.7 and beats one 10 ahead doing 30, which scores 10.
            value = At(frontDistance, i) * vo / (v + 1.0f);
        } else if ((blueFlag || (copMode && !opp.copMode)) && !inFront && overtake &&
                   (Lap < opp.Lap || copMode)) {
            value = At(frontDistance, i) * (v + 1.0f) / vo;
            behind = true;
        }
        if (value < best2) {
            best2 = value;
            o[2] = i;
            opponentToOvertake = true;
            // Remains set until collisionPreventBrakeFilter clears it; opponentOvertake reads it
            // in between, so the three must run in that order.
            if (behind) copTargetBehind = copMode && OnTrack;
        }
    }
    return o;
}

// Steers overtakeOffsetX past the chosen opponent, a step per call, on the side with room. Cops
// head for their target's line instead. With no target the offset returns towards zero.
float ZUVOCarControllerAI::opponentOvertake(const std::vector<int>& o) {
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    copHitBrakes = false;
    if (!nav) return overtakeOffsetX;
    const int j = o.size() > 2 ? o[2] : -1;
    // These can be narrowed further down; finish applies whichever is tighter, they or the track's
    // own room.
    float lo = -nav->clampOffsetL, hi = nav->clampOffsetR;
    const auto finish = [&] {
        overtakeOffsetX =
            Mathf::Clamp(overtakeOffsetX, std::max(-nav->clampOffsetL, lo), std::min(nav->clampOffsetR, hi));
        return overtakeOffsetX;
    };
    // The return stops within one increment of zero, so that it does not swing from side to side.
    if (opponentsQty == 0 || j == -1 || j >= static_cast<int>(OpponentsVar.size()) || !At(OpponentsVar, j)) {
        if (!(threeWideStyle && startTime >= 10.0f) && std::fabs(overtakeOffsetX) > backToLineIncrement)
            overtakeOffsetX -= backToLineIncrement * (overtakeOffsetX > 0.0f ? 1.0f : -1.0f);
        return finish();
    }
    const ZUVOCarControllerAI& opp = *At(OpponentsVar, j);
    const ZUVONavigateTWaypoints* oppNav = opp.GetNavigateTWaypoints();
    // The flag is a request valid for one step: the pick sets it and it is cleared below once
    // used. Without it, or before racing is allowed, the offset fades.
    if (!opponentToOvertake || !ZUVORaceState::canRace) {
        Decay(overtakeOffsetX, backToLineIncrement);
        if (overtakeOffsetX == 0.0f) opponentToOvertake = false;
        return finish();
    }
    if ((!opp.OnTrack && !copMode) || !oppNav) return finish();
    const float h = At(width, j) * 0.5f;
    // Room between the opponent and each limit, positive on the left and negative on the right.
    // Limits at 5 and -5 with h 1 leave 4 and -4.
    const float roomL = std::max(0.0f, oppNav->RelativeWaypointPositionLeftOnCar.x - h);
    const float roomR = std::min(0.0f, oppNav->RelativeWaypointPositionRightOnCar.x + h);
    opponentToOvertake = false;
    float inc = overtakeOffsetIncrement;
    const float vo = At(oppSpeed, j);
    // A very slow opponent is approached quickly, so the step is larger: five times at standstill,
    // unchanged at speed 4, and at most twice the usual maximum.
    if (vo < 5.0f)
        inc = Mathf::Clamp(inc * 5.0f / (vo + 1.0f), overtakeOffsetIncrementMin,
                           2.0f * overtakeOffsetIncrementMax);
    // Cops ram the car they chase instead of passing it, and brake when it is just behind in line.
    bool ram = false;
    if (copMode && !opp.copMode) {
        // CopTargetBookkeeping and CopChaseOffTrack work on the target stored here.
        copCurrentTarget = engine::Ref<ZUVOCarControllerAI>(At(OpponentsVar, j));
        if (GetCarSpeed() > vo + 5.0f) {
            ram = true;
            resetTimer1 = 0.0f;
            inc *= copAgressivenessMultiplier;
        }
    } else if (copTargetBehind) {
        resetTimer1 = 0.0f;
        inc *= copAgressivenessMultiplier;
    }
    if (copMode) {
        const float f = At(frontDistance, j);
        // Requests braking when the target is behind within copBrakeRange, lined up within half a
        // car width and moving. collisionPreventBrakeFilter carries it out and clears the request.
        copHitBrakes = f > -copBrakeRange && f < 0.0f && std::fabs(At(catchdist, j)) < halfCarWidth &&
                       vo > 5.0f && OnTrack;
    }
    if (ram || copTargetBehind) {
        // Takes over the target's lateral position at once, without steps and without the clamp in
        // finish.
        overtakeOffsetX = oppNav->RelativeWaypointPositionSideways.x;
        return overtakeOffsetX;
    }
    // The larger of the apparent and the real half width, so the passing distance is not less than
    // the opponent's own half width.
    const float oh = std::max(h, opp.halfCarWidth);
    const float need = halfCarWidth + SIDE_MARGIN + oh;
    const float rel = oppNav->RelativeWaypointPositionSideways.x - nav->RelativeWaypointPositionSideways.x;
    const float gap = std::fabs(rel) - need;
    const bool overlap = gap < 0.0f;
    // No further step once both the lines and the measured sideways distance leave enough room.
    if (!(gap >= halfCarWidth && need <= std::fabs(At(catchdist, j)))) {
        const float dside = halfCarWidth + sideMargin, eside = sideMargin + carDepth;
        // A side is open if the opponent leaves more than a car length plus the margin there and
        // this car is itself clear of that limit in both measurements.
        const bool right = std::fabs(roomR) > eside && nav->relativeRWPosition.x < -dside &&
                           nav->RelativeWaypointPositionRightOnCar.x < -dside;
        const bool left = roomL > eside && nav->relativeLWPosition.x > dside &&
                          nav->RelativeWaypointPositionLeftOnCar.x > dside;
        int side = 0;
        // The side away from the opponent is tried first; if neither is open the offset stays
        // where it is.
        if (rel <= 0.0f)
            side = right ? 1 : (left ? -1 : 0);
        else
            side = left ? -1 : (right ? 1 : 0);
        ZUVOSoundController* sound =
            !isExternalCarPhysics && carInputs ? carInputs->GetSoundController() : nullptr;
        if (side > 0) {
            // Coming from the other side of the line behind a slow car, the step is at least the
            // maximum increment.
            overtakeOffsetX +=
                (overtakeOffsetX <= 0.0f && vo < 5.0f) ? std::max(inc, overtakeOffsetIncrementMax) : inc;
            if (sound) sound->overtakingRight = true;
        } else if (side < 0) {
            overtakeOffsetX -=
                (overtakeOffsetX >= 0.0f && vo < 5.0f) ? std::max(inc, overtakeOffsetIncrementMax) : inc;
            if (sound) sound->overtakingLeft = true;
        }
    }
    const float oppX = oppNav->RelativeWaypointPositionSideways.x;
    if (overlap && vo >= 5.0f) {
        // Holds the offset to what passing needs. With the opponent at 1, width 2, a half width of
        // 1 and a margin of 0.5 the window runs from -1.5 to 3.5.
        lo = oppX - (At(width, j) * 0.5f + halfCarWidth) - SIDE_MARGIN;
        hi = oppX + (At(width, j) * 0.5f + halfCarWidth) + SIDE_MARGIN;
    }
    const int k = o.size() > 1 ? o[1] : -1;
    // A car alongside widens the window by a car width on its side; finish still applies the
    // track's limits.
    if (k != -1 && At(opponentInLeft, k)) lo -= carWidth;
    if (k != -1 && At(opponentInRight, k)) hi += carWidth;
    return finish();
}

// Side step away from the opponent alongside, whose index is o[1] of GetOpponentsAvoidance. The
// offset persists between calls and fades when nobody is alongside.
float ZUVOCarControllerAI::steerFilterSCollition(int o) {
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    if (!nav) return overtakeOffsetX1;
    if (opponentsQty == 0) {
        overtakeOffsetX1 = 0.0f;
    } else if (o < 0 || o >= static_cast<int>(OpponentsVar.size()) || !At(OpponentsVar, o) ||
               (!ZUVORaceState::canRace && !rollingStart)) {
        Decay(overtakeOffsetX1, backToLineIncrement);
    } else {
        // A reference, so the table entry itself changes from centre distance to flank clearance:
        // 2.6 with half widths of 1 becomes 0.6. A second call in the same step would take the
        // widths off again.
        float& clearance = At(catchdist, o);
        clearance = std::max(0.0f, std::fabs(clearance) - (halfCarWidth + At(width, o) * 0.5f));
        // The step grows as the clearance shrinks: half of SIDE_MARGIN doubles it, and contact
        // takes the maximum.
        const float step = Mathf::Clamp(
            overtakeOffsetIncrement * std::fabs(clearance > 0.0f ? SIDE_MARGIN / clearance : kNone),
            overtakeOffsetIncrementMin, overtakeOffsetIncrementMax);
        const ZUVOCarControllerAI& opp = *At(OpponentsVar, o);
        const Vec3 ownV = myBody ? myBody->GetVelocity() : Vec3(0.0f);
        const Vec3 oppV = opp.myBody ? opp.myBody->GetVelocity() : Vec3(0.0f);
        // The sign tells how the paths cross. Moving at (0, 0, 10) beside a car moving at (-1, 0,
        // 10) gives -10, a drift to the left, which closes in if that car is on the right.
        const float g = glm::cross(ownV, oppV).y;
        const float m = sideMargin + halfCarWidth;
        const ZUVOWPManager* track = waypointscharged.Get();
        if (copMode && !opp.copMode && track && track->copModeActive) {
            // A cop leans on the car beside it.
            if (At(opponentInRight, o))
                overtakeOffsetX1 += step * copAgressivenessMultiplier;
            else if (At(opponentInLeft, o))
                overtakeOffsetX1 -= step * copAgressivenessMultiplier;
        } else if (At(opponentInRight, o) && nav->relativeLWPosition.x > m &&
                   (g < -5.0f || clearance < SIDE_MARGIN) && nav->RelativeWaypointPositionLeftOnCar.x > m) {
            // Reached when the paths converge or the flanks are too close, provided the left limit
            // is far enough away in both measurements.
            overtakeOffsetX1 -= step;
        } else if (At(opponentInLeft, o) && (g > 5.0f || clearance < SIDE_MARGIN) &&
                   nav->relativeRWPosition.x < -m && nav->RelativeWaypointPositionRightOnCar.x < -m) {
            overtakeOffsetX1 += step;
        }
    }
    overtakeOffsetX1 = Mathf::Clamp(overtakeOffsetX1, -nav->clampOffsetL, nav->clampOffsetR);
    return overtakeOffsetX1;
}

// Returns the brake input, raised for the car on a collision course at o[0], and adjusts throttle
// on the way. It also carries out the braking that cops ask for and clears those requests, so it
// comes after opponentOvertake.
float ZUVOCarControllerAI::collisionPreventBrakeFilter(float brakeIn, const std::vector<int>& o) {
    if (opponentsQty == 0) return brakeIn;
    const auto valid = [&](int k) {
        return k >= 0 && k < static_cast<int>(OpponentsVar.size()) && OpponentsVar[static_cast<size_t>(k)];
    };
    const int t = o.size() > 2 ? o[2] : -1;
    const float v = GetCarSpeed();
    // A cop that is faster than a target behind it brakes fully to let the target come up.
    const bool targetBehind = valid(t) && copMode && !At(OpponentsVar, t)->copMode && copTargetBehind &&
                              t < static_cast<int>(oppSpeed.size()) && v > At(oppSpeed, t) && OnTrack;
    if (targetBehind || copHitBrakes) {
        throttle = 0.0f;
        copTargetBehind = copHitBrakes = false;
        resetTimer1 = 0.0f;
        return 1.0f;
    }
    copTargetBehind = false;
    const int j = o.empty() ? -1 : o[0];
    if (!valid(j)) return brakeIn;
    const ZUVOCarControllerAI& opp = *At(OpponentsVar, j);
    const ZUVOWPManager* track = waypointscharged.Get();
    // While cop mode is active on the track, cops and racers do not brake for each other.
    if (track && track->copModeActive && copMode != opp.copMode) return brakeIn;
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    const bool inPits = nav && nav->onPits;
    const float vo = opp.GetCarSpeed();
    float vo2 = opp.currentSpeedSqr;
    // A third of the squared speed is about 58 percent of the speed, so the car plans to slow
    // below the one in front.
    if (inPits && overrideMaxSpeed) vo2 /= 3.0f;
    float L = NeededDistance(vo2);
    // Extra distance when closing fast or nearing a slow car: at speed 40 it is half of 40, so 20.
    if (v - vo > 10.0f || (vo < 10.0f && v > 1.0f)) L += Mathf::Clamp01(v / 80.0f) * v;
    // Behind a car that is not pitting the reserve shrinks as the speeds match: with both at 10
    // the factor is 0.8, which gives 1.4 car depths.
    if (inPits && !opp.isPitting)
        L += Mathf::Lerp(3.0f * carDepth, carDepth,
                         vo / std::max(1.0f, v) - Mathf::Clamp(2.0f / std::max(1.0f, v), 0.0f, 0.5f));
    const float f = At(frontDistance, j);
    // Either there is room enough, or the opponent is so much faster that no distance is needed.
    if (f > L || L <= 0.0f) return brakeIn;
    float e = 1.0f - f / L + (v == 0.0f ? 1.0f : vo);
    if (vo < 5.0f && v > 10.0f) e *= 2.0f;
    throttle = Mathf::Clamp01(throttle / (10.0f * e));
    // When closing by less than 5 the throttle adjustment is enough and the brake stays as it came
    // in.
    if (v - vo < 5.0f) return brakeIn;
    return Mathf::Clamp(std::max(brakeIn, e), 0.0f, BrakeCeiling());
}

// The flag is also set for cars alongside and behind, so true does not have to mean that a pass is
// under way.
bool ZUVOCarControllerAI::GetIsOvertaking() const {
    for (const bool b : overTakeOP)
        if (b) return true;
    return false;
}
// Reflects the last scan and covers both sides.
bool ZUVOCarControllerAI::GetIsAvoidingOpponentSideways() const {
    for (const bool b : opponentInLeft)
        if (b) return true;
    for (const bool b : opponentInRight)
        if (b) return true;
    return false;
}
// Tells that some opponent was on a collision course in the last scan, whether or not the brake
// was applied.
bool ZUVOCarControllerAI::GetIsBrakingOnOpponent() const {
    for (const bool b : opponentColl)
        if (b) return true;
    return false;
}
