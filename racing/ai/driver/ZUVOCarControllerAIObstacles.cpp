// Obstacles: the list the sensor fills, the description of each obstacle relative to the car, the
// grouping of obstacles too close together to pass between, the obstacle and side-obstacle offsets of
// the aim point and the obstacle brake.
#include <cmath>
#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "racing/ai/driver/LateralOffsets.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/driver/ZUVOObstacle.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"

using engine::Mathf;
using engine::Transform;
using engine::Vec3;

namespace {
// Start value of the minimum searches, so that the first candidate wins, and the fully open state
// of the lateral limits.
constexpr float kNone = std::numeric_limits<float>::max();
using aioffsets::Decay;
// Zero counts as positive, so a step multiplied by the result does not vanish.
float Sign(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}
}  // namespace

// A second entry for the same obstacle would produce a second record and could be grouped with
// itself, hence the search before adding.
void ZUVOCarControllerAI::AddObstacle(ZUVOObstacle* obstacle) {
    if (!obstacle) return;
    for (const auto& known : obstacleVars)
        if (known == obstacle) return;
    obstacleVars.emplace_back(obstacle);
}

// References whose obstacle is gone are dropped in the same sweep.
void ZUVOCarControllerAI::RemoveObstacle(const ZUVOObstacle* obstacle) {
    std::erase_if(obstacleVars,
                  [&](const engine::Ref<ZUVOObstacle>& o) { return !o || o.Get() == obstacle; });
}

// Rebuilds the obstacle picture for one step; AvoidObstacles and GetObstacleCollisionPrevent read
// what it leaves. The order matters: dead references must go first because CheckObstacleState
// dereferences the entries unchecked, and MergeObstacles needs the records and
// nearestObstacleIndex made there.
void ZUVOCarControllerAI::GetObstacleAvoidance() {
    obstaclesInRange.clear();
    // Obstacles destroyed since the last step leave the list.
    std::erase_if(obstacleVars, [](const engine::Ref<ZUVOObstacle>& o) { return !o; });
    CheckObstacleState();
    MergeObstacles();
}

// Pushes one record per entry of obstacleVars in the same order, so an index into one list is
// valid for the other. Without a centre the records stay empty and the nearest index stays -1.
void ZUVOCarControllerAI::CheckObstacleState() {
    nearestObstacleIndex = -1;
    const Transform* own = GetCenter();
    if (!own) return;
    float bx = kNone, bs = kNone;
    // Turning an obstacle's position against the steering angle makes its x the sideways distance
    // from where the car is being steered, not from where its nose points.
    const engine::Quat turn = engine::QuatOps::AngleAxis(-(steering * maxSteerLock), engine::kVecUp);
    for (size_t k = 0; k < obstacleVars.size(); ++k) {
        ZUVOObstacle* o = obstacleVars[k].Get();
        const Vec3 r = own->InverseTransformPoint(o->Center()->GetPosition());
        // Straight-line distance that carries the sign of z, so obstacles behind the car count as
        // negative.
        const float s = glm::length(r) * (r.z < 0.0f ? -1.0f : 1.0f);
        const Vec3 rr = RotateAroundPoint(r, Vec3(0.0f), turn);
        // A candidate must beat the current one both sideways and in distance, and its centre must
        // lie beyond the car's nose. After one at x 1 and distance 20, another at x 3 and distance
        // 10 does not replace it.
        if (std::fabs(r.x) < bx && s < bs && r.z > halfCarDepth) {
            nearestObstacleIndex = static_cast<int>(k);
            bx = std::fabs(r.x);
            bs = s;
        }
        ZUVOobstaclesInRange rec;
        rec.distanceWeight = s;
        rec.vars = engine::Ref<ZUVOObstacle>(o);
        rec.obstacleDistance = r;
        // The alignment of the two headings blends width and depth into the extent seen from this
        // car. An obstacle 2 wide and 4 deep is 2 wide when parallel, 4 when crosswise, and 3 at
        // 60 degrees, where the factor is 0.5.
        const float a = std::fabs(glm::dot(transform()->Forward(), o->transform()->Forward()));
        rec.width = std::fabs(a * o->CarWidth() + (1.0f - a) * o->CarDepth());
        rec.depth = std::fabs(a * o->CarDepth() + (1.0f - a) * o->CarWidth());
        // Anything further back keeps just its distance and size, with no side or front flags.
        if (s > -halfCarDepth) {
            rec.sideWeight = r.x;
            const float dd = o->CarDepth() * 0.5f + halfCarDepth;
            const float s1 = s - dd;
            // With both 4 deep, dd is 4, so a signed distance of 2 or more counts as in front and
            // less than that as beside.
            if (s1 >= -halfCarDepth) {
                rec.inFront = rec.freeSpaceOnLeft = rec.freeSpaceOnRight = true;
                // On a collision course when the centre is ahead and, after the steering is taken
                // into account, the two widths overlap.
                rec.coll = r.z > 0.0f && std::fabs(rr.x) < halfCarWidth + rec.width * 0.5f;
            } else if (s1 >= -2.0f * dd) {
                rec.inLeft = r.x < 0.0f;
                rec.inRight = r.x > 0.0f;
            }
        }
        obstaclesInRange.push_back(rec);
    }
}

// Picks the nearest obstacle on a collision course and one at the side, and grows a group around
// the nearest obstacle out of those that leave no gap the car fits through. AvoidObstacles then
// passes the group as a whole, using its left and right edge members.
void ZUVOCarControllerAI::MergeObstacles() {
    nearestCollObstacleIndex = nearestSideObstacleIndex = -1;
    if (obstaclesInRange.empty()) return;
    const int n = static_cast<int>(obstaclesInRange.size());
    const int N = nearestObstacleIndex;
    if (N != -1) {
        ZUVOobstaclesInRange& near = obstaclesInRange[static_cast<size_t>(N)];
        // The group starts as this obstacle alone; -1 stands for the obstacle itself being the
        // edge member.
        near.obstacleToLeftIndex = near.obstacleToRightIndex = -1;
        near.rightMostObstacleDinstance = near.obstacleDistance.x + near.width * 0.5f;
        near.leftMostObstacleDinstance = near.obstacleDistance.x - near.width * 0.5f;
    }
    float bestColl = kNone, bestSide = kNone;
    for (int k = 0; k < n; ++k) {
        const ZUVOobstaclesInRange& rec = obstaclesInRange[static_cast<size_t>(k)];
        if (rec.coll && rec.distanceWeight < bestColl) {
            bestColl = rec.distanceWeight;
            nearestCollObstacleIndex = k;
        }
        if ((rec.inLeft || rec.inRight) && rec.sideWeight < bestSide) {
            bestSide = rec.sideWeight;
            nearestSideObstacleIndex = k;
        }
        // The two picks above must run for each record, so the grouping is skipped here and not
        // earlier.
        if (k == N || N == -1) continue;
        ZUVOobstaclesInRange& near = obstaclesInRange[static_cast<size_t>(N)];
        const Vec3 nz = near.obstacleDistance, kz = rec.obstacleDistance;
        const float dz = nz.z - kz.z, dx = nz.x - kz.x;
        // The gap is taken from the present edge on that side, which lets a row chain up. With
        // widths of 2 at x 0, 4 and 8, the third is 2 away from the second and joins, although it
        // is 6 away from the first.
        const int edgeIndex = dx > 0.0f ? near.obstacleToLeftIndex : near.obstacleToRightIndex;
        const ZUVOobstaclesInRange& edge =
            edgeIndex == -1 ? near : obstaclesInRange[static_cast<size_t>(edgeIndex)];
        // Far ends are compared when k lies further ahead than the nearest obstacle, near ends
        // otherwise.
        const float sg = dz < 0.0f ? 1.0f : -1.0f;
        const float longitudinal = (kz.z + sg * rec.depth * 0.5f) - (nz.z + sg * near.depth * 0.5f);
        // The gap between k and the group's edge member on k's side.
        const float lateral = dx > 0.0f
                                  ? (edge.obstacleDistance.x - edge.width * 0.5f) - (kz.x + rec.width * 0.5f)
                                  : (kz.x - rec.width * 0.5f) - (edge.obstacleDistance.x + edge.width * 0.5f);
        // A gap of a car width plus sideMargin or more is left open, so that the car may drive
        // between.
        if (longitudinal < 2.0f * carDepth && lateral < carWidth + sideMargin) {
            if (dx <= 0.0f) {
                const float right = kz.x + rec.width * 0.5f;
                // The edge moves outwards only; a member hidden within the group's span changes
                // nothing.
                if (right > near.rightMostObstacleDinstance) {
                    near.rightMostObstacleDinstance = right;
                    near.obstacleToRightIndex = k;
                }
            } else {
                const float left = kz.x - rec.width * 0.5f;
                if (left < near.leftMostObstacleDinstance) {
                    near.leftMostObstacleDinstance = left;
                    near.obstacleToLeftIndex = k;
                }
            }
        }
    }
}

int ZUVOCarControllerAI::WaypointLevelWith(Vec3 position) const {
    // From the progress point along the line to the last point the position is not behind, then the
    // nearer of that point and the next one.
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    if (!nav) return 0;
    const int n = track::Count(nav->waypoints);
    if (n == 0) return 0;
    // The stored cursor may lie outside the list, and the walk needs a valid starting point.
    int i = Mathf::Clamp(nav->currentWaypointS, 0, n - 1);
    // Zero or more means the position is level with or past point k, below zero that the point is
    // still ahead of it.
    const auto z = [&](int k) { return track::Relative(nav->waypoints, k, position).z; };
    const int dir = z(i) >= 0.0f ? 1 : -1;
    // At most one lap is walked, so the loop ends even if no point satisfies the test.
    for (int walked = 0; walked < n; ++walked) {
        const int next = (i + dir + n) % n;
        // With points at 0, 10 and 20 and a position at 13, a walk from the first stops at the
        // second, because the third gives -7; 3 is less than 7, so the second is returned. A
        // backward walk from the third ends with the same answer.
        if (dir > 0 ? z(next) < 0.0f : z(i) >= 0.0f) {
            if (dir < 0) return std::fabs(z(i)) <= std::fabs(z((i + 1) % n)) ? i : (i + 1) % n;
            return std::fabs(z(i)) <= std::fabs(z(next)) ? i : next;
        }
        i = next;
    }
    return i;
}

// Moves obstacleAvoidOffset a step per call and adds the side-obstacle offset.
// GetObstacleAvoidance must have run in this step, and o is the result of GetOpponentsAvoidance,
// of which the opponent alongside, o[1], is used.
float ZUVOCarControllerAI::AvoidObstacles(const std::vector<int>& o) {
    const float frame = engine::Time::DeltaTime();
    // The limits drift back open by the frame's share of the way, so a limit set elsewhere does
    // not last unless it is renewed.
    globalClampR = Mathf::Lerp(globalClampR, kNone, frame);
    globalClampL = Mathf::Lerp(globalClampL, -kNone, frame);
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    // The offset is held within the room on both sides of the line before the side offset is
    // added. That call advances its own accumulator, so finish must run once per step.
    const auto finish = [&] {
        if (nav)
            obstacleAvoidOffset = Mathf::Clamp(obstacleAvoidOffset, -nav->clampOffsetL, nav->clampOffsetR);
        return obstacleAvoidOffset + steerFilterSideObstacleCollision();
    };
    // With nothing ahead the car eases back to its line instead of jumping there.
    if (!nav || obstaclesInRange.empty() || nearestObstacleIndex == -1) {
        Decay(obstacleAvoidOffset, backToLineIncrement);
        return finish();
    }
    ZUVOobstaclesInRange& N = obstaclesInRange[static_cast<size_t>(nearestObstacleIndex)];
    const ZUVOobstaclesInRange& leftMost =
        N.obstacleToLeftIndex == -1 ? N : obstaclesInRange[static_cast<size_t>(N.obstacleToLeftIndex)];
    const ZUVOobstaclesInRange& rightMost =
        N.obstacleToRightIndex == -1 ? N : obstaclesInRange[static_cast<size_t>(N.obstacleToRightIndex)];
    const auto centre = [](const ZUVOobstaclesInRange& r) { return r.vars->Center()->GetPosition(); };
    // The limits and the obstacle have to be measured at the same place along the track, so the
    // waypoint level with the obstacle is found first.
    N.waypointIndex = WaypointLevelWith(centre(N));
    const int w = N.waypointIndex;
    const float p = track::Relative(nav->waypoints, w, centre(N)).x;
    const int wr = track::At(nav->managerCurrentWaypointRight, w),
              wl = track::At(nav->managerCurrentWaypointLeft, w);
    // The room beside the group: from its rightmost member to the right limit and from its leftmost
    // member to the left limit.
    const float mR = track::Relative(nav->waypointsRight, wr, centre(rightMost)).x;
    // Inside the limits mR is negative and mL positive. If an edge member's centre lies on or
    // beyond a limit, the offset just eases back.
    const float mL = track::Relative(nav->waypointsLeft, wl, centre(leftMost)).x;
    if (mR >= 0.0f || mL <= 0.0f) {
        Decay(obstacleAvoidOffset, backToLineIncrement);
        return finish();
    }
    const float h = N.width * 0.5f;
    // Room left once half the obstacle and the margin are taken off. With h 1 and sideMargin 0.5,
    // mL 6 leaves 4.5 on the left, while mR -1.2 leaves nothing on the right.
    const float RL = std::max(0.0f, mL - (h + sideMargin));
    const float RR = std::fabs(std::min(0.0f, mR + h + sideMargin));
    const float v = GetCarSpeed();
    // The step grows as the obstacle nears and as the car slows. At distance 50 and speed 25 it is
    // four times the base increment, before the limits apply.
    const float st = Mathf::Clamp(overtakeOffsetIncrement * (100.0f / N.distanceWeight) * 50.0f / v,
                                  overtakeOffsetIncrementMin, overtakeOffsetIncrementMax);
    // An obstacle marked hitObject is aimed at: the offset grows towards its lateral position and
    // stops there, less overtakeOffsetX3. The result leaves without the clamp and without the side
    // offset.
    if (N.vars->hitObject) {
        obstacleAvoidOffset += st * Sign(p);
        const float q = p - overtakeOffsetX3;
        if (std::fabs(obstacleAvoidOffset) > std::fabs(q)) obstacleAvoidOffset = q;
        return obstacleAvoidOffset;
    }
    const float need = h + halfCarWidth + SIDE_MARGIN;
    const float rel = p - nav->RelativeWaypointPositionSideways.x;
    // The first test holds while the obstacle is less than twice need to the side. With both half
    // widths 1 and SIDE_MARGIN 0.5, need is 2.5 and the car reacts within 5.
    if (std::fabs(rel) - need < need || std::fabs(leftMost.sideWeight) < need ||
        std::fabs(rightMost.sideWeight) < need) {
        const float b = 1.5f * halfCarWidth + SIDE_MARGIN;
        const int k1 = o.size() > 1 ? o[1] : -1;
        // A side with the neighbouring opponent on it counts as busy; an index outside the table
        // counts as free.
        const auto sideBusy = [&](const std::vector<uint8_t>& side) {
            return k1 >= 0 && k1 < static_cast<int>(side.size()) && side[static_cast<size_t>(k1)];
        };
        const bool rightFree = RR > b && !sideBusy(opponentInRight);
        const bool leftFree = RL > b && !sideBusy(opponentInLeft);
        const float u = rel + rightMost.sideWeight;
        int side = 0;
        // Preference goes to the side away from the obstacles. A roomy side without an opponent
        // comes first, then the other such side, then a roomy side despite the opponent; with no
        // room at all the offset stays as it is.
        if (u <= 0.0f)
            side = rightFree ? 1 : leftFree ? -1 : RR > b ? 1 : RL > b ? -1 : 0;
        else
            side = leftFree ? -1 : rightFree ? 1 : RL > b ? -1 : RR > b ? 1 : 0;
        // While the offset still points to the other side the step is at least the maximum
        // increment, so a change of side is not slowed by small steps.
        if (side < 0)
            obstacleAvoidOffset -=
                obstacleAvoidOffset >= 0.0f ? std::max(st, overtakeOffsetIncrementMax) : st;
        else if (side > 0)
            obstacleAvoidOffset +=
                obstacleAvoidOffset <= 0.0f ? std::max(st, overtakeOffsetIncrementMax) : st;
    }
    return finish();
}

// Keeps its own offset between calls: no obstacles at all clears it at once, none alongside lets
// it fade, and one alongside pushes it away while there is room on the opposite side.
float ZUVOCarControllerAI::steerFilterSideObstacleCollision() {
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    if (obstaclesInRange.empty()) {
        obstacleSidesAvoidOffset = 0.0f;
        return 0.0f;
    }
    if (nearestSideObstacleIndex == -1) {
        Decay(obstacleSidesAvoidOffset, backToLineIncrement);
    } else if (nav) {
        const ZUVOobstaclesInRange& S = obstaclesInRange[static_cast<size_t>(nearestSideObstacleIndex)];
        const float side = std::fabs(S.sideWeight);
        // Gap between the two flanks: centres 2.4 apart with half widths of 1 leave 0.4.
        const float clearance = std::max(0.0f, side - (halfCarWidth + S.width * 0.5f));
        // Closer means a larger step, and a sideways distance of zero takes the largest one
        // instead of dividing by zero.
        const float st =
            Mathf::Clamp(overtakeOffsetIncrement * std::fabs(side > 0.0f ? SIDE_MARGIN / side : kNone),
                         overtakeOffsetIncrementMin, overtakeOffsetIncrementMax);
        const float m = sideMargin + halfCarWidth;
        // The car moves away only if the limit on the free side is further than its half width
        // plus the margin in both measurements; otherwise it would be pushed off the track.
        if (S.inRight && nav->relativeLWPosition.x > m && clearance < SIDE_MARGIN &&
            nav->RelativeWaypointPositionLeftOnCar.x > m)
            obstacleSidesAvoidOffset -= st;
        else if (S.inLeft && clearance < SIDE_MARGIN && nav->relativeRWPosition.x < -m &&
                 nav->RelativeWaypointPositionRightOnCar.x < -m)
            obstacleSidesAvoidOffset += st;
    }
    if (nav)
        obstacleSidesAvoidOffset =
            Mathf::Clamp(obstacleSidesAvoidOffset, -nav->clampOffsetL, nav->clampOffsetR);
    return obstacleSidesAvoidOffset;
}

// Distance to get from the current to the target squared speed under a deceleration of c plus d
// times the squared speed, plus LENGTH_MARGIN. A target faster than the car lowers the result,
// possibly below zero, which is why callers test for that.
float ZUVOCarControllerAI::NeededDistance(float targetSpeedSqr) const {
    // The floor keeps the divisions and the logarithm defined when c is zero.
    const float cc = std::max(c, 1e-3f);
    if (d > 1e-9f)
        return LENGTH_MARGIN + std::log((cc + d * targetSpeedSqr) / (cc + d * currentSpeedSqr)) / (-2.0f * d);
    // With d practically zero the logarithm form would divide by it, so the constant-deceleration
    // form is used. From 900 to 100 with c 10 this gives 800 / 20 = 40 plus the margin.
    return LENGTH_MARGIN + (currentSpeedSqr - targetSpeedSqr) / (2.0f * cc);
}

// Share of the full brake force that c amounts to, for example 0.8 for c 8 and a force of 10.
// External physics or a zero force leaves the brake unlimited up to 1.
float ZUVOCarControllerAI::BrakeCeiling() const {
    return tireBrakeForce > 0.0f && !isExternalCarPhysics ? c / tireBrakeForce : 1.0f;
}

// Returns the brake input, raised if the car cannot slow to the obstacle's speed in the room left,
// and adjusts throttle as a side effect. Reads the records of the last GetObstacleAvoidance.
float ZUVOCarControllerAI::GetObstacleCollisionPrevent(float brakeIn) {
    if (obstaclesInRange.empty() || nearestCollObstacleIndex == -1) return brakeIn;
    const ZUVOobstaclesInRange& rec = obstaclesInRange[static_cast<size_t>(nearestCollObstacleIndex)];
    if (!rec.coll || !rec.vars) return brakeIn;
    const float vz = rec.vars->Speed().z;
    const float L = NeededDistance(vz * vz);
    // The room between the car's nose and the obstacle, as for an opponent (centre to centre the
    // car would touch anything deeper than the margin before it braked).
    const float gap = rec.distanceWeight - (halfCarDepth + rec.depth * 0.5f);
    if (gap > L || L <= 0.0f) return brakeIn;
    // Demand rises as room runs out: a gap of 10 where 40 are needed gives 0.75, and an overlap
    // gives more than 1.
    const float e = 1.0f - gap / L;
    throttle = Mathf::Clamp01(throttle / (10.0f * e));
    // The incoming brake is not weakened by the obstacle, but the ceiling applies to it as well.
    return Mathf::Clamp(std::max(brakeIn, e), 0.0f, BrakeCeiling());
}
