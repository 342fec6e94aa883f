// Steering: the aim point on the racing line (or the pit line) moved by the lateral offsets, the
// steering value towards it with the drift counter-steer, the pit-lane speed target and the stop.
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/LateralOffsets.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVORaceState.h"
#include "racing/vehicle/ZUVOWheel.h"

using engine::Mathf;
using engine::Time;
using engine::Transform;
using engine::Vec3;
using W = ZUVOWPManager;

namespace {
// A missing point yields the world origin here, and the world's right axis in RightOf, so callers
// need no null checks.
Vec3 PositionOf(const TransformList& line, int i) {
    const Transform* t = track::Point(line, i);
    return t ? t->GetPosition() : Vec3(0.0f);
}
Vec3 RightOf(const TransformList& line, int i) {
    const Transform* t = track::Point(line, i);
    return t ? t->Right() : engine::kVecRight;
}
using aioffsets::Decay;
}  // namespace

// The pit branch comes first and returns, so it also steers for a human pilot; on the racing line
// a pilot without autoSteering keeps the wheel. The pit branch also sets maxSpeedPit, which
// GetAccel and GetBrake read as their limit, and runs the stop itself.
void ZUVOCarControllerAI::SteeringCalculation(const std::vector<int>& o) {
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    if (!nav) return;
    const float dt = Time::FixedDeltaTime();
    if (nav->onPits) {
        const TransformList& pits = W::waypointsPits;
        const int P = track::Count(pits);
        const int S = W::pitStopSector;
        const float V = W::pitMaxSpeed;
        OnTrack = true;
        const int j = nav->currentWaypointPit;
        const int k = Mathf::Clamp(j - 1, 0, std::max(P - 1, 0));
        Vec3 target = PositionOf(pits, j), previous = PositionOf(pits, k);
        bool inBox = false;
        // Swings the aim out to the box and back over S points on either side. The sine is 0 at
        // myPit - S, 1 at myPit and 0 again at myPit + S; past that it turns negative and is
        // clamped to 0. With S = 4 and myPit = 20, point 18 gives 0.71. The S > 0 test guards the
        // division.
        if (!driveThroughPits && S > 0 && j + S >= myPit && j <= myPit + 2 * S) {
            const float half = 1.5707964f;
            const float f1 =
                Mathf::Clamp01(std::sin(static_cast<float>(j + S - myPit) / static_cast<float>(S) * half));
            const float f2 =
                Mathf::Clamp01(std::sin(static_cast<float>(k + S - myPit) / static_cast<float>(S) * half));
            target += RightOf(pits, j) * W::pitoffset * f1;
            previous += RightOf(pits, j) * W::pitoffset * f2;
            inBox = true;
        }
        steering = angleSteer = getSteer(target, previous, o, true, inBox);

        const float speed = GetCarSpeed();
        // Easing starts from the actual speed if that is higher than the limit, so the limit comes
        // down from what the car is really doing.
        const float vp = std::max(speed, maxSpeedPit);
        // The ordinary pit-lane limit. A value above V is taken as it is; otherwise the limit
        // eases towards V by 0.01 * dt of the gap, a hundredth of the rate used on the approach to
        // the box.
        const auto ruleF = [&] {
            const float a = overrideMaxSpeed ? Mathf::Lerp(vp, V, 0.01f * dt) : PitCornerSpeed(j) / 1.1f;
            maxSpeedPit = a > V ? a : Mathf::Lerp(vp, V, 0.01f * dt);
        };
        // Within the last S points up to the box the target falls to 8 or half of V, whichever is
        // lower; elsewhere ruleF applies.
        const auto ruleA = [&] {
            if (j + S < myPit || myPit < j)
                ruleF();
            else
                maxSpeedPit = overrideMaxSpeed ? Mathf::Lerp(vp, std::min(8.0f, V * 0.5f), dt)
                                               : PitCornerSpeed(j) / 1.5f;
        };
        if (driveThroughPits) {
            timerTyreChange = 0.0f;
            ruleF();
        } else if (j < myPit && !isPitting) {
            timerTyreChange = 0.0f;
            ruleA();
        } else {
            // A stop under way goes on where the car stands (it may settle a hair behind the point).
            const Transform* box = track::Point(pits, myPit);
            // Position of the car along the box's forward axis: zero or less means the box is not
            // reached yet. A missing box counts as reached.
            const float zBox = box ? box->InverseTransformPoint(transform()->GetPosition()).z : 1.0f;
            if (zBox <= 0.0f && !isPitting) {
                timerTyreChange = 0.0f;
                ruleA();
            } else if (alreadyPit) {
                isPitting = false;
                // Pulling out of the box at the pit lane's gentle throttle is not being stuck.
                if (j <= myPit + S) resetTimer1 = 0.0f;
                const float a = overrideMaxSpeed ? Mathf::Lerp(vp, V, dt) : PitCornerSpeed(j) / 1.5f;
                maxSpeedPit = a;
                if (a <= V) maxSpeedPit = Mathf::Lerp(a, V, dt);
            } else {
                const float angle =
                    box ? engine::QuatOps::Angle(transform()->GetLocalRotation(), box->GetLocalRotation())
                        : 0.0f;
                // Being within 3 degrees of the box starts the stop, and isPitting keeps it going
                // if the angle drifts later. pitting() stands last so that it runs only once one
                // of these conditions holds.
                if ((angle < 3.0f || isPitting || myPit < nav->currentWaypointS) && pitting()) {
                    isPitting = true;
                    // A limit of 0 makes GetAccel return no throttle. The stuck timer and flag are
                    // cleared along with it, since the car is standing on purpose.
                    maxSpeedPit = 0.0f;
                    resetTimer1 = 0.0f;
                    Stucked = false;
                }
            }
        }
        // Fades the racing-line offsets by half of what is left per second, so that the car does
        // not leave the pits with old sideways shifts.
        for (float* offset : {&overtakeOffsetX, &overtakeOffsetX1, &overtakeOffsetX2, &overtakeOffsetX3})
            *offset = Mathf::Lerp(*offset, 0.0f, 0.5f * dt);
        return;
    }
    if (carInputs && carInputs->GetCarPilot() && !autoSteering) return;
    if (copMode) CopTargetBookkeeping();
    const ZUVOCarControllerAI* target = copCurrentTarget.Get();
    // The free chase applies only while the target is off the track. In all other cases the trail
    // and the target are dropped and the car follows the line.
    if (copMode && target && !target->OnTrack) {
        CopChaseOffTrack();
        return;
    }
    copTrail.clear();
    copCurrentTarget.Reset();
    const int i = nav->currentWaypoint;
    const float s = getSteer(PositionOf(nav->waypoints, i),
                             PositionOf(nav->waypoints, nav->previousWaypointSteer), o, true, false);
    angleSteer = s;
    // A lock of 0 would divide by zero. A drift angle of 15 with a lock of 30 and a factor of 0.4
    // adds 0.2 to the steering before the final clamp.
    const float lock = maxSteerLock != 0.0f ? maxSteerLock : 1.0f;
    steering = angleSteer =
        Mathf::Clamp(s + Mathf::Clamp(driftAngle / lock, -1.0f, 1.0f) * steeringDriftFactor, -1.0f, 1.0f);
}

float ZUVOCarControllerAI::getSteer(Vec3 target, Vec3 previous, const std::vector<int>& o, bool useOvertakes,
                                    bool onPits) {
    return SteerTowards(getTargetPoint(target, previous, o, useOvertakes, onPits));
}

// Steers at a free point, without waypoint blending or lateral offsets. The aim is brought to the
// height of the car's frame so that a height difference does not distort the local coordinates.
void ZUVOCarControllerAI::SteerAtPoint(Vec3 aim) {
    const Transform* frame = wheelsCenter ? &wheelsCenter->transform() : transform();
    aim.y = frame->GetPosition().y;
    if (currentWaypointTransform) currentWaypointTransform->SetPosition(aim);
    const Vec3 local = frame->InverseTransformPoint(aim);
    steering = angleSteer = Mathf::Clamp(SteerTowards(engine::Vec2(local.x, local.z)), -1.0f, 1.0f);
}

// Steering is the sine of the angle to the aim, divided by a gain that falls with mass. With a
// mass of 2000 and LOOKAHEAD_FACTOR at 4 the gain is 0.75, so an aim of (3, 4) gives 0.6 / 0.75 =
// 0.8.
float ZUVOCarControllerAI::SteerTowards(engine::Vec2 aim) {
    const float ratio = mass > 0.0f ? 1500.0f / mass : 2.0f;
    const float gain = Mathf::Lerp(1.0f, Mathf::Clamp(ratio, 0.7f, 2.0f), LOOKAHEAD_FACTOR * 0.25f);
    const float length = glm::length(aim);
    float s = length > 0.0f ? aim.x / (length * gain) : 0.0f;
    // While the tyres slip, steerF climbs by 0.01 per call, taking 100 calls from 1 to 2, and
    // falls back at the same rate afterwards. It is stored between calls, so an extra call per
    // step would change the pace.
    if (tireSlipRatio) {
        steerF = std::min(steerF + 0.01f, 2.0f);
        s *= steerF;
    } else {
        steerF = steerF > 1.01f ? steerF - 0.01f : 1.0f;
    }
    return s;
}

engine::Vec2 ZUVOCarControllerAI::getTargetPoint(Vec3 point, Vec3 previous, const std::vector<int>& o,
                                                 bool useOvertakes, bool onPits) {
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    const float L = lookAheadDistance;
    Vec3 aim = point;
    if (nav && nav->onPits) {
        const TransformList& pits = W::waypointsPits;
        const int P = track::Count(pits);
        const int j = nav->currentWaypointPit;
        const int k = Mathf::Clamp(j - 1, 0, std::max(P - 1, 0));
        const Transform* pj = track::Point(pits, j);
        const Transform* pk = track::Point(pits, k);
        const float segment = pj && pk ? pk->InverseTransformPoint(pj->GetPosition()).z : 0.0f;
        const float z = pj ? pj->InverseTransformPoint(transform()->GetPosition()).z : 0.0f;
        const float dd = onPits ? Mathf::Clamp(L / 3.0f, halfCarDepth, carDepth * 3.0f) : L;
        // Blends from the previous point to the next by look-ahead: on a segment of 10, a car 7
        // short of the point looking 5 ahead ends 2 short, so t = 0.8. A segment of zero length
        // aims at the point itself.
        const float t = segment != 0.0f ? 1.0f - std::fabs(dd + z) / segment : 1.0f;
        const Vec3 base = glm::mix(previous, point, Mathf::Clamp01(t));
        const float off = useOvertakes
                              ? overtakeOffsetX * overtakeFactor + overtakeOffsetX1 * collisionSideFactor +
                                    overtakeOffsetX2 * sideAvoidingFactor
                              : 0.0f;
        aim = base + RightOf(pits, j) * off;
    } else if (nav) {
        const int i = nav->currentWaypoint;
        const int n = track::Count(nav->waypoints);
        const int before = i == 0 ? n - 1 : i - 1;
        // For waypoint 0 the previous one is the last of the lap, so the difference is negative, t
        // rises above 1 and the clamp puts the aim on the waypoint itself.
        const float segment = track::At(nav->SegmentDistanceFromStart, i, 0.0f) -
                              track::At(nav->SegmentDistanceFromStart, before, 0.0f);
        const float z = nav->RelativeWaypointPosition.z;
        const float t = segment != 0.0f ? 1.0f - std::fabs(L + z) / segment : 1.0f;
        const Vec3 base = glm::mix(previous, point, Mathf::Clamp01(t));
        float off = 0.0f;
        if (useOvertakes) {
            // Separate locals fix the call order. getSteerCorrection can zero overtakeOffsetX2,
            // and steerSideFilter builds on that value, so it has to come afterwards.
            const float A = AvoidObstacles(o);
            const float O = opponentOvertake(o);
            const float K = steerFilterSCollition(o.size() > 1 ? o[1] : -1);
            const float C = getSteerCorrection();
            const float F = steerSideFilter();
            off =
                Mathf::Clamp(C + (A + O * overtakeFactor + K * collisionSideFactor) + F * sideAvoidingFactor,
                             globalClampL, globalClampR);
        } else {
            overtakeOffsetX3 = 0.0f;
        }
        aim = base + RightOf(nav->waypoints, i) * off;
    }
    const Transform* frame = wheelsCenter ? &wheelsCenter->transform() : transform();
    aim.y = frame->GetPosition().y;
    if (currentWaypointTransform) currentWaypointTransform->SetPosition(aim);
    const Vec3 local = frame->InverseTransformPoint(aim);
    return engine::Vec2(local.x, local.z);
}

// Maintains overtakeOffsetX3, the shift that is worked off step by step to bring the car back to
// the line. Before the start it equals the car's own sideways position. With all tyres off the
// ground it is set again to that position less the other three offsets, so their sum still matches
// where the car is.
float ZUVOCarControllerAI::getSteerCorrection() {
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    if (!nav || nav->onPits) return overtakeOffsetX3;
    const float lateral = nav->RelativeWaypointPositionSideways.x;
    if (!ZUVORaceState::canRace && !rollingStart) {
        overtakeOffsetX3 = lateral;
    } else {
        if (carInputs && carInputs->allTiresOffGround)
            overtakeOffsetX3 = lateral - overtakeOffsetX - overtakeOffsetX1 - overtakeOffsetX2;
        // On the track, a value under 0.02 snaps to 0; otherwise the fixed steps could keep
        // swinging around it.
        if (OnTrack && std::fabs(overtakeOffsetX3 * 0.5f) < 0.01f)
            overtakeOffsetX3 = 0.0f;
        else if (overtakeOffsetX3 > overtakeOffsetIncrementMin)
            overtakeOffsetX3 -= backToLineIncrement;
        else
            overtakeOffsetX3 += backToLineIncrement;
    }
    // Must follow the airborne case above, which still needs these offsets.
    if (!OnTrack) overtakeOffsetX = overtakeOffsetX1 = overtakeOffsetX2 = 0.0f;
    return overtakeOffsetX3;
}

// Pushes the aim right, as a positive offset, when something on the left is closer than m, and
// left for the right side. The left is tested first, so it wins when both are too close. The final
// clamp keeps repeated steps within the navigator's limits.
float ZUVOCarControllerAI::steerSideFilter() {
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    if (!nav) return overtakeOffsetX2;
    const float m = sideMargin + halfCarWidth;
    if (!ZUVORaceState::canRace && !rollingStart) {
        overtakeOffsetX2 = 0.0f;
    } else if (nav->RelativeWaypointPositionLeftOnCar.x < m) {
        overtakeOffsetX2 += overtakeOffsetIncrement;
    } else if (nav->RelativeWaypointPositionRightOnCar.x > -m) {
        overtakeOffsetX2 -= overtakeOffsetIncrement;
    } else if (nav->relativeLWPosition.x < m) {
        overtakeOffsetX2 += overtakeOffsetIncrement;
    } else if (nav->relativeRWPosition.x > -m) {
        overtakeOffsetX2 -= overtakeOffsetIncrement;
    } else {
        Decay(overtakeOffsetX2, backToLineIncrement);
    }
    overtakeOffsetX2 = Mathf::Clamp(overtakeOffsetX2, -nav->clampOffsetL, nav->clampOffsetR);
    return overtakeOffsetX2;
}
