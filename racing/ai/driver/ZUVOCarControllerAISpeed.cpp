// Speed planning: the friction estimate from the tyres, the throttle target against the allowed speed,
// the brake planner over the racing line and the pit line, and the catch-up scaling.
#include <cmath>
#include <limits>

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOWheel.h"

using engine::Mathf;
using engine::Transform;
using engine::Vec3;
using W = ZUVOWPManager;

namespace {
// Marks a missing value: the default radius where a waypoint has none, the start of the minimum
// searches in getFriction, and a trail speed that GetAccel must not use.
constexpr float kNone = std::numeric_limits<float>::max();
// An index outside the cache yields a static scratch value, zeroed on each such call. A read there
// gives 0 and a write is lost, instead of touching memory outside the vector.
float& Entry(std::vector<float>& cache, int i) {
    static float scratch = 0.0f;
    if (i < 0 || i >= static_cast<int>(cache.size())) {
        scratch = 0.0f;
        return scratch;
    }
    return cache[static_cast<size_t>(i)];
}
}  // namespace

// Entry 0 of kFriction ends as the lowest non-zero lateral value, so the weakest wheel decides;
// entry 1 is the mean over the wheels present. With doitOnce set, both come from figures the
// wheels hold; otherwise they are worked out from wheel load, surface material and the wheel's
// coefficient lists.
void ZUVOCarControllerAI::getFriction() {
    if (!kFriction || kFriction->size() < 2) kFriction = track::NewArray<float>(2, 0.0f);
    std::vector<float>& k = *kFriction;
    const float lastLateral = k[0];
    k[0] = k[1] = 0.0f;
    tireSlipAngle = tireSlipRatio = false;
    tireBrakeForce = 0.0f;
    float lowestLateral = kNone, lowestGrip = kNone;
    int count = 0;
    const float bodyMass = myBody ? myBody->mass : 0.0f;
    for (const auto& ref : wheels) {
        const ZUVOWheel* w = ref.Get();
        if (!w) continue;
        ++count;
        const float u = std::fabs(w->UnitSlip() + w->UnitAngle());
        // One wheel is enough to set a flag: a sum of 0.4 sets tireSlipRatio alone, 1.2 sets both.
        // SteerTowards reads tireSlipRatio to strengthen the steering.
        if (u > 1.0f) tireSlipAngle = true;
        if (u > 0.3f) tireSlipRatio = true;
        float lateral = 0.0f;
        if (doitOnce) {
            k[1] += w->friction1;
            lateral = w->friction;
        } else {
            const float fz = w->massFraction * bodyMass * gravity * 0.001f;
            float m = 1.0f;
            const engine::WheelHit hit = w->GetHit();
            if (hit.collider && hit.collider->sharedMaterial)
                m = hit.collider->sharedMaterial->dynamicFriction;
            const auto coef = [](const std::vector<float>& v, size_t i) {
                return i < v.size() ? v[i] : 0.0f;
            };
            // A wheel without load would divide by zero, so it adds nothing here, though it still
            // counts in the mean. With m = 1, fz = 3 and coefficients -50 and 1600 the result is
            // (3 * -50 + 1600) / 1000 = 1.45.
            if (fz != 0.0f) {
                k[1] += m * fz * (fz * coef(w->b, 1) + coef(w->b, 2)) / (fz * 1000.0f);
                lateral = m * fz * (fz * coef(w->a, 1) + coef(w->a, 2)) / (fz * 1000.0f);
            }
        }
        k[0] = lateral;
        if (lateral != 0.0f && lateral < lowestLateral) lowestLateral = lateral;
        if (w->radius > 0.0f && w->inertia > 0.0f)
            tireBrakeForce +=
                w->brakeFrictionTorque / w->radius / std::max(w->radius / w->inertia / 0.09f, 0.95f);
        if (w->b.size() > 2) lowestGrip = std::min(lowestGrip, w->b[2]);
    }
    if (mass > 0.0f) tireBrakeForce /= mass;
    if (count > 0) k[1] /= static_cast<float>(count);
    // With no wheel reporting lateral grip (all airborne, or no load) the last valid coefficient holds:
    // no grip at all is not a licence for an unlimited corner speed.
    k[0] = lowestLateral < kNone ? lowestLateral : lastLateral;
    tyreWear = lowestGrip;
}

float ZUVOCarControllerAI::PitCornerSpeed(int i) const {
    return GetMaxSpeed(i, track::At(W::radiusPit, i, kNone), W::waypointsPits);
}

// Distance covered in 0.9 s at v, plus the distance to slow from v to u under a deceleration of c
// + d * speed squared, scaled by AggressivenessOnBrake. The logarithm divides by d, so a d near
// zero takes the constant-deceleration form: v = 30, u = 10, c = 10 and a scale of 1 give 27 + 800
// / 20 = 67.
float ZUVOCarControllerAI::StoppingDistance(float v, float u) const {
    const float A = AggressivenessOnBrake;
    if (d <= 1e-9f || c <= 0.0f) return 0.9f * v + A * (v * v - u * u) / (2.0f * std::max(c, 1e-3f));
    return 0.9f * v + A * std::log((c + d * v * v) / (c + d * u * u)) / (2.0f * d);
}

// Picks a target speed for the pit line or the racing line, lowers it for cop mode and
// speedOverride, then turns the gap to the current speed into a throttle of 0 to 1. With a target
// of 40 and a margin of 5, a speed of 30 gives full throttle less any jitter, while 36 gives none.
float ZUVOCarControllerAI::GetAccel() {
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    if (!nav) return 0.0f;
    const float v = GetCarSpeed();
    float a = 0.0f;
    if (nav->onPits) {
        const int P = track::Count(W::waypointsPits);
        const int i = nav->currentWaypointPit + 1 < P ? nav->currentWaypointPit + 1 : 1;
        // Stays about 9% under the corner speed: 22 becomes 20. With overrideMaxSpeed the limit is
        // the one SteeringCalculation maintains, which is 0 during a stop.
        a = overrideMaxSpeed ? maxSpeedPit : PitCornerSpeed(i) / 1.1f;
        if (isPitting) a = maxSpeedPit;
    } else {
        const int S = nav->currentWaypointS;
        a = GetMaxSpeedEspec(S) * CorneringSpeedFactorDAC;
        // The negated test also catches NaN. The recomputed speed goes into the maxSpeed cache and
        // is used here without the catch-up factor.
        if (!(a > 0.0f)) {
            a = GetMaxSpeed(S, track::At(nav->radius, S, kNone), nav->waypoints);
            Entry(maxSpeed, S) = a;
        }
    }
    if (copMode) {
        if (copPatrolMode && a > copPatrolSpeed) {
            a = copPatrolSpeed;
        } else if (!OnTrack && copTrail.size() >= 2) {
            // Follows the trail at 1.2 times its recorded speed, so 20 becomes 24. A recorded
            // speed of 10 or less, or a missing one, falls back to 10.
            a = copTrail[1].speed > 10.0f && copTrail[1].speed < kNone ? 1.2f * copTrail[1].speed : 10.0f;
        }
    }
    if (speedOverride > 0.0f && speedOverride < a) a = speedOverride;
    const float hi = std::max(v + FullAccelMaring, 0.0f);
    const float lo = std::max(a - FullAccelMaring, 0.0f);
    if (a > hi) return Mathf::Clamp01(a - hi + engine::Random::Range(0.0f, humanError));
    if (a == 0.0f || v > lo) return 0.0f;
    return Mathf::Clamp01(engine::Random::Range(-humanError, humanError) + 1.0f - a / v);
}

// Besides returning the brake value, this moves the navigator's currentWaypointB and cuts throttle
// when a slower point ahead demands braking. Both branches look along their line until a point
// needs braking now or lies beyond the horizon L.
float ZUVOCarControllerAI::GetBrake() {
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    ZUVOCarControllInput* hub = carInputs.Get();
    if (!nav || !hub) return 0.0f;
    // At a standstill the planner works with 1 m/s; the hub's own speed is left alone.
    const float v = std::max(GetCarSpeed(), 1.0f);
    const int n = track::Count(nav->waypoints);
    if (n == 0) return 0.0f;
    int& B = nav->currentWaypointB;
    const int S = nav->currentWaypointS;
    B = S < n ? S : 0;
    // Caps the planned brake at the share of tyre brake force that c supports: c = 9 against 12
    // gives 0.75. External physics, or no tyre figure, leaves the cap at 1.
    const float bmax =
        isExternalCarPhysics || tireBrakeForce <= 0.0f ? 1.0f : std::min(1.0f, c / tireBrakeForce);
    const Transform* origin = GetCenter() ? GetCenter() : transform();
    const auto zOf = [&](const TransformList& line, int i) {
        const Transform* p = track::Point(line, i);
        return p ? origin->InverseTransformPoint(p->GetPosition()).z : 0.0f;
    };
    const float L = 0.9f * v + AggressivenessOnBrake * currentSpeedSqr / (2.0f * std::max(c, 1e-3f));
    const auto banked = [&](int i) {
        return GetMaxSpeed(i, track::At(nav->radius, i, kNone), nav->waypoints, nav->bankedAngle);
    };

    if (nav->onPits) {
        const int P = track::Count(W::waypointsPits);
        const int j = nav->currentWaypointPit;
        const int T = W::pitStopSector;
        const int i = j + 1 < P ? j + 1 : 1;
        float a = PitCornerSpeed(i) / 1.1f;
        if (overrideMaxSpeed) a = std::min(a, maxSpeedPit);
        if (isPitting) a = maxSpeedPit;
        if (!driveThroughPits && j + T >= myPit && j <= myPit) a = std::min(8.0f, a * 0.5f);
        if (v > a) return 2.0f * (1.0f - a / v);
        if (zOf(W::waypointsPits, i) >= L) return 0.0f;
        int m = i;
        // The index stops at the last pit point instead of wrapping, so the pass count is what
        // guarantees an end.
        for (int pass = 0; pass < P; ++pass) {
            m = std::min(m + 1, P - 1);
            float u;
            if (!driveThroughPits && m + T >= myPit && m < myPit + T)
                u = std::min(8.0f, W::pitMaxSpeed * 0.5f);
            else
                u = overrideMaxSpeed ? W::pitMaxSpeed : PitCornerSpeed(m) / 1.1f;
            const float x = zOf(W::waypointsPits, m);
            const float D = StoppingDistance(v, u);
            if (v >= u && D >= x) {
                const float b = Mathf::Clamp01(std::fabs(0.5f * (v - u)) * (x > 0.0f ? D / x : 1.0f));
                throttle = Mathf::Clamp01(throttle * (1.0f - b));
                return std::min(b, bmax);
            }
            if (x >= L) return 0.0f;
        }
        return 0.0f;
    }

    float w;
    if (S + 1 < n) {
        w = GetMaxSpeedEspec(S + 1);
    } else {
        B = 1 % n;
        w = GetMaxSpeedEspec(1);
    }
    Entry(maxSpeed, S) = w;
    if (!(w > 0.0f)) w = Entry(maxSpeed, S) = banked(S);
    if (speedOverride > 0.0f && speedOverride < w) w = speedOverride;
    // Already too fast for the next point, so no scan is needed. The brake may exceed the usual
    // cap by 0.1.
    if (v >= w) {
        const float b = std::min(Mathf::Clamp01(std::fabs(v - GetMaxSpeedEspec(B)) * 0.5f), bmax + 0.1f);
        throttle *= 1.0f - b;
        return b;
    }
    if (zOf(nav->waypoints, B) >= L) return 0.0f;
    const float lapLength = track::At(nav->SegmentDistanceFromStart, n - 1, 0.0f);
    int k = 0;
    // Samples every fifth waypoint and wraps at the end of the lap: with n = 102, index 100 is
    // followed by 3.
    for (int pass = 0; pass < n; ++pass) {
        B += 5;
        if (B >= n) B -= n;
        float u = GetMaxSpeedEspec(B);
        if (!(u > 0.0f)) u = Entry(maxSpeed, B) = banked(B);
        if (speedOverride > 0.0f && speedOverride < u) u = speedOverride;
        float x;
        // Once the scan passes the pit entrance on the way to a stop, it walks the pit line point
        // by point from its start. If that line runs out, the current brake value is kept.
        if (hub->GetGoPits() && B > W::pitEntrance && W::waypointsPits) {
            if (k >= track::Count(W::waypointsPits)) return brake;
            u = PitCornerSpeed(k) / 1.1f;
            x = zOf(W::waypointsPits, k);
            ++k;
        } else {
            // Distance along the line. When the scan has crossed the start, S is greater than B
            // and the lap length is added: from 950 to 20 on a lap of 1000 is 70.
            x = track::At(nav->SegmentDistanceFromStart, B, 0.0f) -
                track::At(nav->SegmentDistanceFromStart, S, 0.0f);
            if (S > B) x += lapLength;
        }
        const float D = StoppingDistance(v, u);
        if (v >= u && D >= x) {
            // Braking grows as the point comes nearer: v = 22, u = 20, D = 24 and x = 18 give 1 *
            // 0.25 = 0.25.
            const float b = Mathf::Clamp01(std::fabs(0.5f * (v - u)) * (1.0f - x / D));
            throttle = Mathf::Clamp01(throttle * (1.0f - b));
            return std::min(b, bmax);
        }
        if (x >= L) return 0.0f;
    }
    return 0.0f;
}

// Turns the gap to the chosen player into s, which blends braking and cornering between their
// limits. With a threshold of 10, a gap 4 above the target gives 0.7 and 4 below gives 0.3.
// Without a valid player the cornering factor returns to 1 and the braking factor keeps its last
// value.
void ZUVOCarControllerAI::DoDac() {
    const int p = player1IndexDAC;
    if (p < 0 || p >= static_cast<int>(frontDistance.size()) || p >= static_cast<int>(OpponentsVar.size()) ||
        !OpponentsVar[static_cast<size_t>(p)]) {
        CorneringSpeedFactorDAC = 1.0f;
        return;
    }
    const ZUVOCarControllerAI& Q = *OpponentsVar[static_cast<size_t>(p)];
    const float f = frontDistance[static_cast<size_t>(p)];
    const float t = targetDistanceFromPlayer;
    const float w2 = 2.0f * targetDistanceFromPlayerThreshold;
    float s;
    if (f >= t &&
        ((racePosition >= Q.racePosition && t >= 0.0f) || (racePosition <= Q.racePosition && t < 0.0f)))
        s = (f - t) / w2 + 0.5f;
    else if (f < t)
        s = 0.5f - std::fabs((f - t) / w2);
    else
        s = Lap < Q.Lap ? 1.0f : 0.0f;
    AggressivenessOnBrake = Mathf::Lerp(maxAgressivenesOnBrakeDAC, minAgressivenesOnBrakeDAC, s);
    CorneringSpeedFactorDAC = Mathf::Lerp(minCorneringSpeedFactorDAC, maxCorneringSpeedFactorDAC, s);
}
