// Pits and sub-tracks: this car's pit box on the pit lane, the pit stop (fuel, tyres, the lift under
// the car), the player's pit-stop routine and the choice of the sub-track for the coming lap.
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/TrackProcessing.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVOWheel.h"

using engine::Mathf;
using engine::Transform;
using engine::Vec3;
using W = ZUVOWPManager;

namespace {
// The car stands in its box, held in place and in every rotation. (Held only in x and z, the wheel
// model's forces on a car that may not move sideways lifted it off the ground bit by bit.)
const engine::RigidbodyConstraints kPitFreeze = engine::RigidbodyConstraints::FreezeAll;
constexpr float kPitBoxDown = -50.0f;  // m: the pit box waits below its point until the car enters the lane

// Holds the car in its box, standing.
void FreezeForPit(engine::Rigidbody* body) {
    // The constraint doubles as the "already held" mark. fuelLoad() and tyreChange() call this on
    // every step of a stop, and the velocities are zeroed just on the step that first freezes the
    // body.
    if (!body || body->constraints == kPitFreeze) return;
    body->constraints = kPitFreeze;
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
}
}  // namespace

// Uniform Catmull-Rom spline. The curve runs from the second point to the last but one; the two
// outer points just shape the tangents at the ends. A caller that wants the curve to reach its end
// points has to give them twice, as getWaypointsPits() does for pts.
Vec3 ZUVOCarControllerAI::Interp(float t, const std::vector<Vec3>& points) {
    const int n = static_cast<int>(points.size());
    if (n < 4) {
        engine::Log::Error("Interp needs at least four points, got " + std::to_string(n));
        // Too few points for a segment: the second point stands in if there is one, else the
        // single point, else the origin.
        return n > 0 ? points[static_cast<size_t>(std::min(1, n - 1))] : Vec3(0.0f);
    }
    // n points make n - 3 segments. With n = 6 and t = 0.5, scaled is 1.5, so i = 1 and u = 0.5:
    // halfway between points 2 and 3.
    const float scaled = static_cast<float>(n - 3) * Mathf::Clamp01(t);
    // At t = 1 the floor would give n - 3 and d2 would be read past the end. The cap keeps the
    // last segment with u = 1, which yields the last but one point exactly.
    const int i = std::min(static_cast<int>(std::floor(scaled)), n - 4);
    const float u = scaled - static_cast<float>(i);
    const Vec3 a = points[static_cast<size_t>(i)], b = points[static_cast<size_t>(i + 1)];
    const Vec3 c2 = points[static_cast<size_t>(i + 2)], d2 = points[static_cast<size_t>(i + 3)];
    return 0.5f * ((-a + 3.0f * b - 3.0f * c2 + d2) * (u * u * u) +
                   (2.0f * a - 5.0f * b + 4.0f * c2 - d2) * (u * u) + (-a + c2) * u + 2.0f * b);
}

// Null for a car without a box, so callers need their own fallback. hasPitBox also vouches that
// myPit lies within waypointsPits.
Transform* ZUVOCarControllerAI::PitStopPoint() const {
    return hasPitBox ? track::Point(W::waypointsPits, myPit) : nullptr;
}

// Sets up the car's pit data in three steps: turn the lane points towards their successors,
// collect the control points pts from entrance to exit, then find the lane segment myPit that
// belongs to pitNumber. Each early return leaves the car without the later steps.
void ZUVOCarControllerAI::getWaypointsPits() {
    engine::SceneObject* root = engine::SceneObject::Find("WaypointsPit");
    if (!root) {
        engine::Log::Warning("No \"WaypointsPit\" object on the track: " + gameObject()->GetName() +
                             " has no pit box and will not pit");
        return;
    }
    // Entry 0 is the root itself, so the lane points start at index 1. The loops below stop at L -
    // 2, because an entry needs a successor to aim at.
    std::vector<Transform*> T{&root->transform()};
    const TransformList below = track::PointsBelow(root->transform());
    for (const auto& p : *below) T.push_back(p.Get());
    const int L = static_cast<int>(T.size());
    for (int i = 1; i <= L - 2; ++i) {
        const Vec3 to =
            T[static_cast<size_t>(i + 1)]->GetPosition() - T[static_cast<size_t>(i)]->GetPosition();
        // Two points on the same spot give no direction to look along; such a point keeps its
        // rotation.
        if (glm::length(to) > 1e-4f)
            T[static_cast<size_t>(i)]->SetRotation(engine::QuatOps::LookRotation(to));
    }
    const ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    // The car's own navigator may follow a different line from the shared one, and the entrance
    // and exit indices are looked up on whichever line applies.
    const TransformList& line = nav ? nav->waypoints : W::waypoints;
    const Transform* entrance = track::Point(line, W::pitEntrance);
    const Transform* exit = track::Point(line, W::pitExit);
    pts.clear();
    if (entrance && exit) {
        // The entrance goes in twice here and the exit twice below, so that a spline through pts
        // starts and ends exactly on the main line. If either point is absent, pts stays empty.
        pts.assign(2, entrance->GetPosition());
        for (int i = 1; i <= L - 2; ++i) pts.push_back(T[static_cast<size_t>(i)]->GetPosition());
        pts.push_back(exit->GetPosition());
        pts.push_back(exit->GetPosition());
    }
    const int n = W::numsegmentsPit;
    bool found = false;
    // Finds the first of the n lane segments that falls in span pitNumber of the L - 1 spans
    // between entries. With n = 16, L = 5 and pitNumber = 2, j = 8 gives t = 0.5 and 0.5 * 4 = 2,
    // so myPit = 8. The cap at L - 2 mirrors the one in Interp().
    for (int j = 0; j < n && L >= 2; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(n);
        if (std::min(static_cast<int>(std::floor(t * static_cast<float>(L - 1))), L - 2) == pitNumber) {
            myPit = j;
            found = true;
            break;
        }
    }
    // The segment count and the list of points are separate data, so the index is checked against
    // the list before PitStopPoint() may use it.
    hasPitBox = found && myPit >= 0 && myPit < track::Count(W::waypointsPits);
    if (!hasPitBox) {
        engine::Log::Warning(gameObject()->GetName() + ": pit number " + std::to_string(pitNumber) +
                             " has no box on the pit lane; the car will not pit");
        return;
    }
    // A car without a pilot gets no trigger, so pitBox can be null even when hasPitBox is true.
    if (carInputs && carInputs->GetCarPilot()) {
        Transform* point = PitStopPoint();
        auto* box = point->gameObject()->AddComponent<engine::BoxCollider>();
        box->size = Vec3(carWidth, carHeight, carDepth);
        box->center = Vec3(waypointscharged ? waypointscharged->pitoffset1 : W::pitoffset, kPitBoxDown, 0.0f);
        box->isTrigger = true;
        pitBox = engine::Ref<engine::BoxCollider>(box);
    }
}

// Advances the stop by one step of pitStepLength and returns true while the car has to stay. With
// the built-in physics it ends once both fuel and tyres are done. With external physics it returns
// true on every call, so that stop ends through FinishPitting().
bool ZUVOCarControllerAI::pitting() {
    bool fuelling = false;
    if (chargeFuel) {
        if (isExternalCarPhysics) {
            fuelling = !fuelLoad();
        } else if (drivetrain && drivetrain->fuelTankBody && !pitTankFilled) {
            // Once full the tank counts as full for the rest of the stop: the idling engine burns a
            // little all the while, and topping that up again would keep the car in its box for ever.
            engine::Rigidbody& tank = *drivetrain->fuelTankBody;
            // fuelLoad() reports false even on the step that fills the tank, so that step still
            // counts as fuelling and the stop can end on the next one at the earliest.
            if (tank.mass < fuelTankCapacity) fuelling = !fuelLoad();
            if (tank.mass >= fuelTankCapacity) pitTankFilled = true;
        }
    }
    if (isExternalCarPhysics) {
        alreadyPit = false;
        return true;
    }
    // Has to be stored before tyreChange(), which reads it to decide whether the car may be
    // released.
    pitFuelling = fuelling;
    const bool tyresDone = tyreChange();
    if (fuelling || !tyresDone) {
        alreadyPit = false;
        return true;
    }
    // alreadyPit makes PitStopRoutine() leave its loop, and clearing pitTankFilled lets the next
    // stop fuel again.
    alreadyPit = true;
    pitTankFilled = false;
    if (myBody) myBody->constraints = engine::RigidbodyConstraints::None;
    return false;
}

// Freezes the car and adds one step of fuel. The result doesn't tell whether the tank is full: it
// is true for external physics and false otherwise, and pitting() judges by the tank's mass.
bool ZUVOCarControllerAI::fuelLoad() {
    FreezeForPit(myBody.Get());
    if (isExternalCarPhysics) return true;
    if (drivetrain && drivetrain->fuelTankBody) {
        engine::Rigidbody& tank = *drivetrain->fuelTankBody;
        // Fills at 8 mass units per second: a step of 0.02 s adds 0.16. The fill stops at the
        // capacity, while a tank already above it keeps its mass instead of being cut down.
        tank.mass = std::min(tank.mass + 8.0f * pitStepLength, std::max(fuelTankCapacity, tank.mass));
    }
    return false;
}

// One step of the tyre change; true once the timer has passed pitsTime. The timer runs at four
// times real time, so the marks 1 and 3 are reached after 0.25 s and 0.75 s, and a pitsTime of 20
// means 5 s.
bool ZUVOCarControllerAI::tyreChange() {
    timerTyreChange += 4.0f * pitStepLength;
    const Transform* point = PitStopPoint();
    const float pointY = point ? point->GetPosition().y : transform()->GetPosition().y;
    const Vec3 body = GetCenter() ? GetCenter()->GetPosition() : transform()->GetPosition();
    engine::SceneObject* lift = carup.Get();
    engine::BoxCollider* liftBox = lift ? lift->GetComponent<engine::BoxCollider>() : nullptr;
    // First phase: the lift is put back to its low start under the car on each step, so its real
    // climb begins when this phase ends.
    if (timerTyreChange < 1.0f) {
        FreezeForPit(myBody.Get());
        if (lift) {
            lift->transform().SetPositionAndRotation(Vec3(body.x, pointY - 0.8f, body.z),
                                                     transform()->GetRotation());
            if (liftBox) liftBox->SetEnabled(true);
        }
    }
    if (timerTyreChange < 3.0f && lift) {
        const float wheelRadius = !wheels.empty() && wheels.front() ? wheels.front()->radius : 0.3f;
        Transform& t = lift->transform();
        // With a wheel radius of 0.3 the climb stops once the lift reaches the height of the pit
        // point.
        if (t.GetPosition().y < pointY - 0.5f + wheelRadius + 0.2f) {
            Vec3 p = t.GetPosition() + t.Up() * 0.05f;
            // The lift's up axis leans with the car; restoring x and z keeps it from creeping
            // sideways as it rises.
            p.x = body.x;
            p.z = body.z;
            t.SetPosition(p);
        }
    }
    // From here on the code repeats on every step while fuel is still running, so it must give the
    // same result each time.
    if (timerTyreChange <= pitsTime) return false;
    if (!isExternalCarPhysics) {
        for (const auto& ref : wheels) {
            ZUVOWheel* w = ref.Get();
            if (!w || w->wheelPosition.empty()) continue;
            const bool front = w->wheelPosition[0] == 'F', rear = w->wheelPosition[0] == 'R';
            if (!((front && changeFrontTires) || (rear && changeRearTires))) continue;
            // Computed from the stored original, not from the current value, so repeated steps
            // don't shrink it further: an original of 1000 stays at 800.
            if (w->b.size() > 2) w->b[2] = 0.8f * w->originalB2;
            w->tyreTemp = 0.0f;
            w->tyreHot = 0.0f;
        }
    }
    // While the fuel still runs the car stays held; the stop's end releases it.
    if (myBody && !pitFuelling) myBody->constraints = engine::RigidbodyConstraints::None;
    // The lift is parked at the origin with its collider off; the first phase of the next stop
    // places it and switches it on again.
    if (lift) {
        lift->transform().SetPosition(Vec3(0.0f));
        if (liftBox) liftBox->SetEnabled(false);
    }
    return true;
}

// Ends a running stop from outside. Nothing happens unless isPitting is set; the routine sees
// alreadyPit on its next pass and cleans up itself.
void ZUVOCarControllerAI::FinishPitting() {
    if (!isPitting) return;
    alreadyPit = true;
    pitTankFilled = false;
    if (myBody) myBody->constraints = engine::RigidbodyConstraints::None;
}

// alreadyPit has to be false beforehand, or the routine ends on its first pass without a stop.
void ZUVOCarControllerAI::StartPitting() {
    StartCoroutine(PitStopRoutine());
}

engine::Routine ZUVOCarControllerAI::PitStopRoutine() {
    for (;;) {
        // The player's stop runs once a frame, so it advances by the frame's own time.
        pitStepLength = engine::Time::DeltaTime();
        // alreadyPit is tested first, so no further step of fuel or tyres runs after
        // FinishPitting().
        const bool going = !alreadyPit && pitting();
        // Put back straight after the call, so the frame time applies to this one pitting() step.
        pitStepLength = engine::Time::FixedDeltaTime();
        if (!going) break;
        isPitting = true;
        co_await engine::NextFrame{};
    }
    isPitting = false;
    if (pitBox) pitBox->center = Vec3(pitBox->center.x, kPitBoxDown, 0.0f);
}

// Sets nextTrack: 0 is the main track, i + 1 is entry i of the manager's list. The three comparing
// modes pick a sub-track just while the car is on the main track; from a sub-track they lead back
// to 0.
void ZUVOCarControllerAI::SubTrackChoose() {
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    const ZUVOManager* race = GetManager();
    if (!nav || !race) return;
    const auto& subs = race->mainManager;
    const int count = static_cast<int>(subs.size());
    const bool onMain = nav->currentTrack == 0;
    const ZUVOWPManager* track = waypointscharged.Get();
    const auto mainAt = [&](int i) {
        return track ? track::At(track->SegmentDistanceFromStart1, i)
                     : track::At(W::SegmentDistanceFromStart, i);
    };
    const float mainLength = track ? mainAt(track->numSegments - 1) : W::GetLapLength();
    int mode = static_cast<int>(subTrackChoosedMode);
    // All is settled into one concrete mode per call, before the switch; a number without a case
    // of its own lands in the random default.
    if (mode == static_cast<int>(SubTrackChooseModes::All)) mode = engine::Random::RangeInclusive(0, 3);
    int chosen = 0;
    switch (mode) {
        case static_cast<int>(SubTrackChooseModes::Fastest): {
            if (!onMain) break;
            // The smallest positive float as the start means a radius of zero can't win.
            float best = std::numeric_limits<float>::denorm_min();
            for (int i = 0; i < count; ++i) {
                const auto& s = subs[static_cast<size_t>(i)];
                // A sub-track has to beat both the main track and the best so far. With 40 on the
                // main track and 50, 60, 60 on the subs, chosen is 2, since a tie keeps the
                // earlier one.
                if (s.avarageRadiusForSpeedSubTrack > best &&
                    s.avarageRadiusForSpeedSubTrack > s.avarageRadiusForSpeedMainTrack) {
                    chosen = i + 1;
                    best = s.avarageRadiusForSpeedSubTrack;
                }
            }
            break;
        }
        case static_cast<int>(SubTrackChooseModes::Shortest): {
            if (!onMain) break;
            float best = std::numeric_limits<float>::max();
            for (int i = 0; i < count; ++i) {
                const auto& s = subs[static_cast<size_t>(i)];
                if (s.myTotalDistance < best && s.myTotalDistance < mainLength) {
                    chosen = i + 1;
                    best = s.myTotalDistance;
                }
            }
            break;
        }
        case static_cast<int>(SubTrackChooseModes::Fastest_and_Shortest): {
            if (!onMain) break;
            float best = std::numeric_limits<float>::max();
            for (int i = 0; i < count; ++i) {
                const auto& s = subs[static_cast<size_t>(i)];
                // Length over radius, lower is better. A sub-track of 300 with radius 60 scores 5;
                // a main stretch from 1000 to 1350 with radius 50 scores 7, so the sub-track is
                // taken.
                const float q = s.myTotalDistance / s.avarageRadiusForSpeedSubTrack;
                const float qMain =
                    (mainAt(s.myRealMainTrackEndWaypoint) - mainAt(s.myRealMainTrackInitialWaypoint)) /
                    s.avarageRadiusForSpeedMainTrack;
                if (q < best && q < qMain) {
                    chosen = i + 1;
                    best = track::At(s.SegmentDistanceFromStart1, s.numSegments - 1) /
                           s.avarageRadiusForSpeedSubTrack;
                }
            }
            break;
        }
        default:
            // Both ends count: two sub-tracks give 0, 1 or 2, and an empty list gives the main
            // track.
            chosen = engine::Random::RangeInclusive(0, count);
            break;
    }
    nav->nextTrack = chosen;
}
