/*
 * Guides one car along the racing line by moving separate index cursors for steering, progress,
 * laps and the pit lane, mostly one point a physics step. The car keeps the lines and arrays of
 * the track it is on, and SwitchTrack replaces them together with the cursors whenever it enters
 * or leaves a sub-track. NavigateToWaypoints moves the cursors and hands over to PitLaneStep while
 * the car is in the pits. ProgressStep then turns the progress cursors and their offsets into the
 * value that ranks the cars, so it relies on offsets left by the last navigation step.
 */
#include "racing/ai/track/ZUVONavigateTWaypoints.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/EditorView.h"
#include "racing/ai/track/ZUVOCheckPoints.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

using engine::Mathf;
using engine::Vec3;
using track::At;
using track::Count;
using track::Relative;
using N = ZUVONavigateTWaypoints;
using W = ZUVOWPManager;

KESTREL_REGISTER(ZUVONavigateTWaypoints) {
    KESTREL_FIELDS(ZUVONavigateTWaypoints, debugMode, currentWaypoint, RelativeWaypointPosition,
                   RelativeWaypointPositionSideways, RelativeWaypointPositionLaps, currentWaypointRight,
                   currentWaypointLeft, currentWaypointRightOnCar, currentWaypointLeftOnCar, currentWaypointS,
                   currentWaypointLaps, currentWaypointB, currentWaypointPit, previousWaypoint,
                   previousWaypointSteer, manager, currentWaypointsForSpeed, lastWaypointsForSpeed,
                   currentTrack, nextTrack, nextTrackPath, clampOffsetL, clampOffsetR, lapCounterWidth,
                   onPits, countedLapOnPits);
    KESTREL_METHODS(ZUVONavigateTWaypoints, Initialize, SwitchTrack, AddNextTrackToPath);
}

ZUVOManager* ZUVONavigateTWaypoints::GetManager() const {
    return manager.Get();
}
void ZUVONavigateTWaypoints::SetManager(ZUVOManager* val) {
    manager = engine::Ref<ZUVOManager>(val);
}

// Null when either the manager or its link to the track manager is missing, so callers have to
// check it.
ZUVOWPManager* ZUVONavigateTWaypoints::TrackManager() const {
    return manager ? manager->waypointsManager.Get() : nullptr;
}

// Without a track manager the line counts as closed, so a cursor moving back from point 0 goes to
// the last point.
bool ZUVONavigateTWaypoints::AutoClose() const {
    const ZUVOWPManager* m = TrackManager();
    return m ? m->AutoClose : true;
}

// Also called by Initialize, so links already found are kept and only missing ones are searched
// for. The main track is taken only when both managers exist, because TakeMainTrack(true)
// dereferences the track manager without a check.
void ZUVONavigateTWaypoints::Awake() {
    if (!manager) manager = engine::Ref<ZUVOManager>(engine::SceneObject::FindObjectOfType<ZUVOManager>());
    if (manager && !manager->waypointsManager) {
        manager->waypointsManager =
            engine::Ref<ZUVOWPManager>(engine::SceneObject::FindObjectOfType<ZUVOWPManager>());
    }
    myTransform = engine::Ref<engine::Transform>(transform());
    carControllerAI = engine::Ref<ZUVOCarControllerAI>(GetComponent<ZUVOCarControllerAI>());
    carInputs = engine::Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
    if (manager && manager->waypointsManager) TakeMainTrack(true);
}

namespace {
// The stored lines and arrays of a track: the track manager's own, or a sub-track record's, which carry
// the same names.
template <class Source>
void TakeStoredTrack(ZUVONavigateTWaypoints& nav, const Source& t) {
    nav.waypoints = t.waypointsSerialized;
    nav.waypointsRight = t.waypointsRightSerialized;
    nav.waypointsLeft = t.waypointsLeftSerialized;
    nav.SegmentDistanceFromStart = t.SegmentDistanceFromStart1;
    nav.managerCurrentWaypointLeft = t.currentWaypointLeft1;
    nav.managerCurrentWaypointRight = t.currentWaypointRight1;
    nav.radius = t.radius1;
    nav.radiusHill = t.radiusHill1;
    nav.bankedAngle = t.bankedAngle1;
}
}  // namespace

// With fromInstance the lines come from the track manager's stored fields and a track manager must
// exist; otherwise they come from the static arrays of ZUVOWPManager, which need no instance.
void ZUVONavigateTWaypoints::TakeMainTrack(bool fromInstance) {
    if (fromInstance) {
        TakeStoredTrack(*this, *TrackManager());
        return;
    }
    waypoints = W::waypoints;
    waypointsRight = W::waypointsRight;
    waypointsLeft = W::waypointsLeft;
    SegmentDistanceFromStart = W::SegmentDistanceFromStart;
    managerCurrentWaypointLeft = W::currentWaypointLeft;
    managerCurrentWaypointRight = W::currentWaypointRight;
    radius = W::radius;
    radiusHill = W::radiusHill;
    bankedAngle = W::bankedAngle;
}

// Puts the car back at point 0 of the main track with no sub-tracks queued. Awake comes last
// because it reloads the main track's lines, which have to match currentTrack being 0.
void ZUVONavigateTWaypoints::Initialize() {
    onPits = countedLapOnPits = false;
    currentTrack = nextTrack = currentWaypoint = 0;
    RelativeWaypointPosition = RelativeWaypointPositionRight = RelativeWaypointPositionLeft = Vec3(0.0f);
    RelativeWaypointPositionRightOnCar = RelativeWaypointPositionLeftOnCar = Vec3(0.0f);
    RelativeWaypointPositionSideways = RelativeWaypointPositionLaps = Vec3(0.0f);
    relativeRWPosition = relativeLWPosition = Vec3(0.0f);
    currentWaypointRight = currentWaypointLeft = currentWaypointRightOnCar = currentWaypointLeftOnCar = 0;
    currentWaypointS = currentWaypointLaps = currentWaypointB = currentWaypointPit = 0;
    previousWaypoint = previousWaypointSteer = 0;
    waypointTimer = 0.0f;
    nextTrackPath.clear();
    Awake();
}

void ZUVONavigateTWaypoints::FixedUpdate() {
    // Rejected data stops the cursors only when there is a track manager; without one the step
    // goes on and NavigateToWaypoints returns by itself if the line is empty.
    if (TrackManager() && !ZUVOWPManager::trackDataValid) return;  // a rejected track
    NavigateToWaypoints();
    CheckWrongWay();
}

void ZUVONavigateTWaypoints::Update() {
    // Paused: no physics steps run, so the navigator keeps up here.
    if (engine::Time::TimeScale() == 0.0f && carControllerAI) {
        carControllerAI->GetLookahead();
        NavigateToWaypoints();
        CheckWrongWay();
    }
    // Runs on each frame, paused or not, and works from the offsets the latest navigation step
    // left behind.
    ProgressStep();
}

Vec3 ZUVONavigateTWaypoints::CarPosition() const {
    return myTransform ? myTransform->GetPosition() : Vec3(0.0f);
}

Vec3 ZUVONavigateTWaypoints::CentrePosition() const {
    const engine::Transform* c = carControllerAI ? carControllerAI->GetCenter() : nullptr;
    return c ? c->GetPosition() : CarPosition();
}

// A target point set on the driver comes before the steering cursor's own point, and the car's
// position is the last resort, so the limit offsets can still be computed.
Vec3 ZUVONavigateTWaypoints::TargetPosition() const {
    if (carControllerAI && carControllerAI->currentWaypointTransform) {
        return carControllerAI->currentWaypointTransform->GetPosition();
    }
    const engine::Transform* t = track::Point(waypoints, currentWaypoint);
    return t ? t->GetPosition() : CarPosition();
}

// The steering cursor has to stand exactly on the pit entrance of the main track. It then stays
// there, since NavigateToWaypoints returns right after PitLaneStep, and this remains true through
// the lane until LeavePitLane moves the cursor to the exit and clears goPits.
bool ZUVONavigateTWaypoints::HeadingThroughPits() const {
    if (!carInputs || !carControllerAI) return false;
    return (carInputs->drivetrain || carControllerAI->isExternalCarPhysics) && carInputs->goPits &&
           currentWaypoint == W::pitEntrance && currentTrack == 0;
}

// Under a yellow flag only the restricted points are rewritten. With firstWaypointSpdRest 900 and
// lastWaypointSpdRest 50, points from 901 on and points 0 to 49 get the limit, while 50 to 900
// keep their earlier speed.
void ZUVONavigateTWaypoints::FillSpeedEntry(int i) {
    ZUVOCarControllerAI& ai = *carControllerAI;
    if (i < 0 || i >= static_cast<int>(ai.maxSpeed.size())) return;
    float& entry = ai.maxSpeed[static_cast<size_t>(i)];
    if (!ai.yellowFlag)
        entry = ai.GetMaxSpeed(i, At(radius, i), waypoints, bankedAngle);
    else if (i > ai.firstWaypointSpdRest || i < ai.lastWaypointSpdRest)
        entry = ai.spdLimit;
}

// Called after the progress cursor moves, so that the offsets belong to the new index. The limit
// indices are looked up first because the two limit offsets below depend on them.
void ZUVONavigateTWaypoints::RefreshProgress() {
    const Vec3 centre = CentrePosition();
    RelativeWaypointPositionSideways = Relative(waypoints, currentWaypointS, centre);
    currentWaypointLeftOnCar = At(managerCurrentWaypointLeft, currentWaypointS);
    currentWaypointRightOnCar = At(managerCurrentWaypointRight, currentWaypointS);
    RelativeWaypointPositionLeftOnCar = Relative(waypointsLeft, currentWaypointLeftOnCar, centre);
    RelativeWaypointPositionRightOnCar = Relative(waypointsRight, currentWaypointRightOnCar, centre);
    RelativeWaypointPositionPrevious = Relative(waypoints, previousWaypoint, centre);
}

// Measures two different things against the limits nearest the steering point: the
// relativeLWPosition pair places the target, the RelativeWaypointPositionLeft pair places the car.
// The clamp offsets are the sideways distances from the steering point itself to each limit.
void ZUVONavigateTWaypoints::RefreshSteering() {
    const Vec3 car = CarPosition(), target = TargetPosition();
    currentWaypointLeft = At(managerCurrentWaypointLeft, currentWaypoint);
    currentWaypointRight = At(managerCurrentWaypointRight, currentWaypoint);
    relativeLWPosition = Relative(waypointsLeft, currentWaypointLeft, target);
    relativeRWPosition = Relative(waypointsRight, currentWaypointRight, target);
    RelativeWaypointPosition = Relative(waypoints, currentWaypoint, car);
    RelativeWaypointPositionRight = Relative(waypointsRight, currentWaypointRight, car);
    RelativeWaypointPositionLeft = Relative(waypointsLeft, currentWaypointLeft, car);
    const engine::Transform* steer = track::Point(waypoints, currentWaypoint);
    const Vec3 steerAt = steer ? steer->GetPosition() : car;
    clampOffsetL = std::fabs(Relative(waypointsLeft, currentWaypointLeft, steerAt).x);
    clampOffsetR = std::fabs(Relative(waypointsRight, currentWaypointRight, steerAt).x);
}

// The lap clock at the line: the lap time, a new lap start, and for a car still racing the total,
// the fastest lap and, when the lap counts, the lap itself with its events.
void ZUVONavigateTWaypoints::CountLapTime(bool lapCounts) {
    ZUVOCarControllerAI& ai = *carControllerAI;
    // The elapsed time must be taken before TimerStart begins the next lap, or the finished lap's
    // time would be lost.
    ai.getEllapsedTime();
    ai.TimerStart();
    if (ai.GetEndRace()) return;
    ai.SetTotalTime(ai.GetTotalTime() + ai.GetEllapsedTime());
    // A fastest time of 0 means no lap has been timed yet, so the first lap is taken whatever its
    // length.
    if (ai.GetEllapsedTime() < ai.fastestLapTime || ai.fastestLapTime == 0.0f)
        ai.fastestLapTime = ai.GetEllapsedTime();
    if (!lapCounts) return;
    ai.SetLap(ai.GetLap() + 1);
    // The race position is worked out again with the new lap number before listeners of the lap
    // event run.
    ProgressStep();
    ai.TriggerOnLapCompleted();
}

void ZUVONavigateTWaypoints::NavigateToWaypoints() {
    if (!carControllerAI || !myTransform) return;
    ZUVOCarControllerAI& ai = *carControllerAI;
    // Comes before the empty-line and pit checks, so a requested sub-track is queued even on steps
    // that go no further.
    AddNextTrackToPath();
    const int n = Count(waypoints);
    if (n == 0) return;  // no track to work on
    if (HeadingThroughPits()) {
        PitLaneStep();
        return;
    }
    const Vec3 car = CarPosition(), centre = CentrePosition(), target = TargetPosition();

    RelativeWaypointPosition = Relative(waypoints, currentWaypoint, car);
    relativeRWPosition = Relative(waypointsRight, currentWaypointRight, target);
    relativeLWPosition = Relative(waypointsLeft, currentWaypointLeft, target);
    RelativeWaypointPositionRightOnCar = Relative(waypointsRight, currentWaypointRightOnCar, centre);
    RelativeWaypointPositionLeftOnCar = Relative(waypointsLeft, currentWaypointLeftOnCar, centre);
    RelativeWaypointPositionSideways = Relative(waypoints, currentWaypointS, car);
    RelativeWaypointPositionLaps = Relative(waypoints, currentWaypointLaps, centre);

    // Too far outside a limit: back onto the track.
    const float outside = ai.respawnOutOfLimitMaxDistance;
    // A distance of 0 turns the respawn off. With 5, an x of -6 against the left limit or 6
    // against the right one triggers it.
    if (outside != 0.0f &&
        (RelativeWaypointPositionLeftOnCar.x < -outside || RelativeWaypointPositionRightOnCar.x > outside)) {
        ai.FlipCar();
    }

    // Corner-speed table: one point a step until it runs a fifth of a lap ahead of the car.
    int& c = currentWaypointsForSpeed;
    int& l = lastWaypointsForSpeed;
    // The entries from l up to but not including c are still to be filled. When c has wrapped, the
    // range runs over the end of the line: with 1000 points, l at 998 and c at 2, entries 998,
    // 999, 0 and 1 are filled.
    if (c != l) {
        if (c >= n) c = 0;
        if (l >= n) l = 0;
        if (c < l) {
            for (int i = l; i < n; ++i) FillSpeedEntry(i);
            for (int i = 0; i < c; ++i) FillSpeedEntry(i);
        } else {
            for (int i = l; i < c; ++i) FillSpeedEntry(i);
        }
    }
    // The lead is counted around the line: with 1000 points, the car at 990 and c at 10, it is 20.
    // That is below 200, so c moves on, and since l took the old c first, the next step fills just
    // that one entry.
    const int lead = currentWaypointS <= c ? c - currentWaypointS : c + n - currentWaypointS;
    l = c;
    if (lead < n / 5) ++c;

    RelativeWaypointPositionPrevious = Relative(waypoints, previousWaypoint, centre);

    // Progress cursor.
    if (RelativeWaypointPositionSideways.z > 0.0f) {
        previousWaypoint = currentWaypointS;
        if (++currentWaypointS >= n) currentWaypointS = 0;
        if (previousWaypoint >= n) previousWaypoint = 0;
        RefreshProgress();
    } else if (RelativeWaypointPositionPrevious.z < 0.0f && (currentTrack == 0 || currentWaypointS > 0)) {
        previousWaypoint = --currentWaypointS;
        if (currentWaypointS < 0) currentWaypointS = previousWaypoint = AutoClose() ? n - 1 : 0;
        RefreshProgress();
    }

    // Lap cursor: through the gate only, and never while driving the wrong way.
    const Vec3 laps = RelativeWaypointPositionLaps;
    // The sideways test applies at each point, not just at the finish, so a car that cuts the
    // track leaves this cursor behind and cannot complete the lap. A lapCounterWidth of 0 switches
    // the test off.
    if (laps.z > 0.0f && !ai.wrongWay && (std::fabs(laps.x) < lapCounterWidth || lapCounterWidth == 0.0f)) {
        if (++currentWaypointLaps > n - 1) {
            currentWaypointLaps = 0;
            // CountLapTime may run ProgressStep, which reads the progress offsets, so they are
            // measured again for the cursors as they stand now.
            if (!ai.GetEndRace()) {
                RelativeWaypointPositionPrevious = Relative(waypoints, previousWaypoint, centre);
                RelativeWaypointPositionSideways = Relative(waypoints, currentWaypointS, centre);
                RelativeWaypointPosition = Relative(waypoints, currentWaypoint, car);
            }
            CountLapTime(true);
        }
    }

    // Steering cursor forward, within the look-ahead of the car.
    if (RelativeWaypointPosition.z > -ai.lookAheadDistance) {
        // The speed table is filled well ahead of the car, so points near it may still hold speeds
        // from before the flag; the entries under both cursors are overwritten here.
        if (ai.yellowFlag &&
            (currentWaypoint > ai.firstWaypointSpdRest || currentWaypoint < ai.lastWaypointSpdRest)) {
            for (int i : {currentWaypoint, currentWaypointS}) {
                if (i >= 0 && i < static_cast<int>(ai.maxSpeed.size()))
                    ai.maxSpeed[static_cast<size_t>(i)] = ai.spdLimit;
            }
        }
        previousWaypointSteer = currentWaypoint;
        if (++currentWaypoint >= n) {
            // The main line starts over, while the end of a sub-track leads onto the track it
            // rejoins, with -1 asking SwitchTrack for the junction from the record. If there is no
            // record, the cursor stays on the last point.
            if (currentTrack == 0) {
                currentWaypoint = 0;
            } else if (const ZUVOManager::ZUVOSubTrackData* sub =
                           manager ? manager->SubTrack(currentTrack) : nullptr) {
                SwitchTrack(sub->myMainTrackEnd, true, -1);
            } else {
                currentWaypoint = n - 1;
            }
        }
        // SwitchTrack may have replaced the line, so n can be out of date and the points are
        // counted again from here on.
        if (previousWaypointSteer >= Count(waypoints)) previousWaypointSteer = 0;
        // The last entry of the path is the next sub-track to enter. The cursor must stand exactly
        // on its junction, which it meets because it moves point by point. After the switch the
        // track to be rejoined becomes nextTrack, and 0 for the main track queues nothing.
        if (!nextTrackPath.empty() && nextTrackPath.back() > 0 && manager) {
            const int t = nextTrackPath.back();
            const ZUVOManager::ZUVOSubTrackData* sub = manager->SubTrack(t);
            if (sub && currentWaypoint == sub->mainTrackInitialWaypoint && SwitchTrack(t, false, -1)) {
                nextTrack = manager->SubTrack(currentTrack)->myMainTrackEnd;
            }
        }
        RefreshSteering();
    }

    // Steering cursor back, when the car has fallen well behind it.
    if (RelativeWaypointPosition.z < -2.0f * ai.lookAheadDistance &&
        (currentTrack == 0 || currentWaypoint > 0)) {
        previousWaypointSteer = currentWaypoint;
        if (--currentWaypoint < 0) currentWaypoint = AutoClose() ? Count(waypoints) - 1 : 0;
        RefreshSteering();
    }

    if (debugMode) {
        const Vec3 yellow = Vec3(1.0f, 0.92f, 0.016f);
        auto line = [](const TransformList& l, int i, Vec3 from, engine::Color color) {
            if (const engine::Transform* t = track::Point(l, i))
                EditorView::DrawLine(from, t->GetPosition(), color);
        };
        line(waypointsRight, currentWaypointRightOnCar, car, engine::Color(yellow, 1.0f));
        line(waypointsLeft, currentWaypointLeftOnCar, car, engine::Color(yellow, 1.0f));
        line(waypointsRight, currentWaypointRight, target, engine::Color(1.0f));
        line(waypointsLeft, currentWaypointLeft, target, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    }

    // The target never lies outside the limits.
    if (relativeLWPosition.x < 0.0f) relativeLWPosition.x = 0.0f;
    if (relativeRWPosition.x > 0.0f) relativeRWPosition.x = 0.0f;
}

// Maps pit indices onto the racing line for a lane that crosses the finish, where the exit index
// is below the entrance index. With 1000 points, entrance 899, exit 100 and 200 pit points, b is
// 100 and f is 0.5, so the lane meets the line at u = 100. Pit point 50 then maps to 949 and pit
// point 150 to 50. Since s and q are passed by value, the caller may use the same variables for
// the results.
void ZUVONavigateTWaypoints::PitToRacingLine(int s, int q, int& outS, int& outQ) const {
    const int N = Count(TrackManager() ? TrackManager()->waypointsSerialized : waypoints);
    const float pits = static_cast<float>(W::numsegmentsPit);
    const float b = static_cast<float>(N - (W::pitEntrance + 1));
    const float f = b / (b + static_cast<float>(W::pitExit));
    const int u = Mathf::RoundToInt(f * pits);
    const float last = static_cast<float>(W::numsegmentsPit - 1);
    if (s < u) {
        const float span = f * pits;
        outS = Mathf::RoundToInt(
            Mathf::Lerp(static_cast<float>(W::pitEntrance), static_cast<float>(N - 1), s / span));
        outQ = Mathf::RoundToInt(Mathf::Lerp(static_cast<float>(W::pitEntrance), static_cast<float>(N - 1),
                                             Mathf::Clamp(static_cast<float>(q), 0.0f, last) / span));
    } else {
        const float span = static_cast<float>(W::pitExit) / (b + static_cast<float>(W::pitExit)) * pits;
        outS = Mathf::RoundToInt(Mathf::Lerp(0.0f, static_cast<float>(W::pitExit), (s - u) / span));
        // A previous point still before the finish gives a negative q - u, which is clamped to 0
        // so that the result stays on this side of the line.
        outQ = Mathf::RoundToInt(Mathf::Lerp(0.0f, static_cast<float>(W::pitExit),
                                             Mathf::Clamp(static_cast<float>(q - u), 0.0f, last) / span));
    }
}

// Steering follows the pit points from the start, but the progress cursor first finishes the
// racing line up to the entrance. Only then does onPits make currentWaypointS an index into the
// pit line, so each use of it here has to know which line it refers to.
void ZUVONavigateTWaypoints::PitLaneStep() {
    ZUVOCarControllerAI& ai = *carControllerAI;
    const TransformList& pit = W::waypointsPits;
    const int p = Count(pit);
    const Vec3 car = CarPosition(), centre = CentrePosition();
    RelativeWaypointPosition = Relative(pit, currentWaypointPit, car);
    RelativeWaypointPositionSideways =
        onPits ? Relative(pit, currentWaypointS, centre) : Relative(waypoints, currentWaypointS, centre);

    // In its own stopping zone the car closes right up on the pit points.
    float advance = -ai.lookAheadDistance;
    if (!ai.driveThroughPits && std::abs(currentWaypointPit - ai.GetMyPit()) <= W::pitStopSector) {
        // A third of the look-ahead, held between half and three car depths. With a look-ahead of
        // 12 and a depth of 4 the threshold is -4 instead of -12; with a look-ahead of 3 it would
        // be -1 and is held at -2.
        advance = Mathf::Clamp(ai.lookAheadDistance / -3.0f, ai.carDepth * -3.0f, ai.carDepth * -0.5f);
    }
    if (RelativeWaypointPosition.z > advance) {
        if (++currentWaypointPit >= p) LeavePitLane();
        RelativeWaypointPosition = Relative(pit, currentWaypointPit, car);
    }

    // LeavePitLane clears goPits, so on the step that leaves the lane this return keeps the
    // progress cursor where it was just placed on the racing line.
    if (!carInputs->goPits || !(RelativeWaypointPositionSideways.z > 0.0f)) return;
    previousWaypoint = currentWaypointS;
    ++currentWaypointS;
    if (!onPits) {
        // The racing-line part is done: progress restarts at pit point 0, and its offset is
        // measured again because the index now refers to the pit line.
        if (currentWaypointS >= W::pitEntrance) {
            currentWaypointS = previousWaypoint = 0;
            onPits = true;
            RelativeWaypointPositionSideways = Relative(pit, 0, centre);
        }
        return;
    }
    // Past the last pit point before the pit steering has left the lane: the cursor waits there.
    if (currentWaypointS >= p) currentWaypointS = std::max(p - 1, 0);
    if (previousWaypoint >= p) previousWaypoint = std::max(p - 1, 0);
    const int n = Count(waypoints);
    const float b = static_cast<float>(n - (W::pitEntrance + 1));
    // The same split as u in PitToRacingLine: with 1000 points, entrance 899, exit 100 and 200 pit
    // points, the finish lies at pit point 100.
    const int lapLine =
        Mathf::RoundToInt(b / (b + static_cast<float>(W::pitExit)) * static_cast<float>(W::numsegmentsPit));
    // Comparing with previousWaypoint keeps a cursor that waits on the last pit point from
    // counting the lap again on each step.
    if (currentWaypointS == lapLine && currentWaypointS != previousWaypoint) {
        const bool crossesLine = W::pitExit < W::pitEntrance;
        // Tells LeavePitLane that this lap is already counted.
        if (crossesLine && !ai.GetEndRace()) countedLapOnPits = true;
        CountLapTime(crossesLine);
    }
    RelativeWaypointPositionSideways = Relative(pit, currentWaypointS, centre);
}

// Hands the car back to the racing line at the pit exit. All cursors are set before the limit
// indices and offsets are looked up, because those are derived from them.
void ZUVONavigateTWaypoints::LeavePitLane() {
    ZUVOCarControllerAI& ai = *carControllerAI;
    ai.alreadyPit = false;
    currentWaypointPit = 0;
    currentWaypoint = previousWaypointSteer = W::pitExit;
    if (W::pitExit < W::pitEntrance) {
        PitToRacingLine(currentWaypointS, previousWaypoint, currentWaypointS, previousWaypoint);
        // The lap cursor stood still in the lane, behind the lap line: left there it would run on
        // through the line and count the lap the lane has already counted.
        currentWaypointLaps = currentWaypointS;
    } else {
        // This lane does not cross the finish, so progress resumes at the entrance and catches up
        // with the car point by point.
        currentWaypointS = previousWaypoint = W::pitEntrance;
    }
    currentWaypointLeftOnCar = At(managerCurrentWaypointLeft, currentWaypointS);
    currentWaypointRightOnCar = At(managerCurrentWaypointRight, currentWaypointS);
    currentWaypointLeft = At(managerCurrentWaypointLeft, currentWaypoint);
    currentWaypointRight = At(managerCurrentWaypointRight, currentWaypoint);
    const Vec3 centre = CentrePosition();
    RelativeWaypointPositionSideways = Relative(W::waypoints, currentWaypointS, centre);
    RelativeWaypointPositionLeftOnCar = Relative(waypointsLeft, currentWaypointLeftOnCar, centre);
    RelativeWaypointPositionRightOnCar = Relative(waypointsRight, currentWaypointRightOnCar, centre);
    // Both flags are cleared before the lap is counted, so a ProgressStep run from CountLapTime
    // uses the racing-line cursors rather than the pit ones.
    carInputs->goPits = false;
    onPits = false;
    // Steering can reach the end of the lane before the progress cursor reaches the finish point
    // in it; the lap is then counted here. A lane that does not cross the finish only restarts the
    // lap clock.
    if (!countedLapOnPits) CountLapTime(W::pitExit < W::pitEntrance);
    countedLapOnPits = false;
    ai.ResetOvertakeOffsets();
}

void ZUVONavigateTWaypoints::CheckWrongWay() {
    if (!carControllerAI) return;
    const engine::Transform* point = track::Point(waypoints, currentWaypointS);
    const engine::Rigidbody* body = carInputs ? carInputs->body.Get() : nullptr;
    if (!point || !body) return;
    const Vec3 velocity = engine::VecOps::Normalized(body->GetVelocity());
    // A dot product below -0.5 means the car moves more than 120 degrees away from the point's
    // forward direction, so sliding sideways does not count. The result is passed on either way,
    // true or false.
    carControllerAI->TriggerOnWrongWayEvent(glm::dot(point->Forward(), velocity) < -0.5f);
}

// Computes a ranking value that falls as the car advances, so the lower value is ahead. Positions
// on sub-tracks and in the pits are first mapped to main-line indices, which makes all cars
// comparable on one distance table.
void ZUVONavigateTWaypoints::ProgressStep() {
    if (!carControllerAI) return;
    ZUVOCarControllerAI& ai = *carControllerAI;
    const ZUVOWPManager* m = TrackManager();
    if (!m) return;
    const float sz = RelativeWaypointPositionSideways.z, pz = RelativeWaypointPositionPrevious.z;
    // The share of the segment still ahead of the car. With sz -3 and pz 1 it is 0.75; if the
    // points are at 96 and 100, myDistance becomes 0.75 * 4 - 100 = -97. Equal offsets, as after a
    // step back, give 0 instead of a division by zero.
    const float f = sz - pz == 0.0f ? 0.0f : sz / (sz - pz);
    int s = currentWaypointS, q = previousWaypoint;
    float base = 0.0f;
    if (currentTrack != 0) {
        if (const ZUVOManager::ZUVOSubTrackData* sub = manager->SubTrack(currentTrack)) {
            const float from = static_cast<float>(sub->mainTrackInitialWaypoint);
            const float to = static_cast<float>(sub->mainTrackEndWaypoint);
            const float count = static_cast<float>(sub->numSegments);
            // Spreads the sub-track evenly between its two junctions: with junctions 200 and 300
            // and 1000 segments, point 500 counts as main-line point 250.
            s = Mathf::RoundToInt(Mathf::Lerp(from, to, currentWaypointS / count));
            q = Mathf::RoundToInt(Mathf::Lerp(from, to, previousWaypoint / count));
            if (currentWaypointS == 0) base = sz;
        }
    }
    if (onPits && HeadingThroughPits()) {
        int g = 0;
        if (W::pitExit < W::pitEntrance) {
            PitToRacingLine(currentWaypointS, previousWaypoint, s, q);
            g = currentWaypointS;
        } else {
            const float pits = static_cast<float>(W::numsegmentsPit);
            const float in = static_cast<float>(W::pitEntrance), out = static_cast<float>(W::pitExit);
            // Here the lane lies between entrance and exit without crossing the finish, so a plain
            // share is enough: from 100 to 200 with 50 pit points, pit point 25 counts as 150.
            s = Mathf::RoundToInt(Mathf::Lerp(in, out, currentWaypointPit / pits));
            q = Mathf::RoundToInt(Mathf::Lerp(
                in, out, Mathf::Clamp(static_cast<float>(currentWaypointPit), 0.0f, pits - 1.0f) / pits));
            g = currentWaypointPit;
        }
        if (g == 0) base = RelativeWaypointPosition.z;
    }
    const FloatArray& D = m->SegmentDistanceFromStart1;
    const float ds = At(D, s);
    // When q is not below s, as just after the wrap to point 0, there is no segment to interpolate
    // and the distance of s is used alone.
    ai.myDistance = q < s ? base + f * (ds - At(D, q)) - ds : base - ds;
    if (ai.GetEndRace()) return;
    const float lap = At(D, m->numSegments - 1);
    // The laps completed, uncapped: on the step a car crosses the finish its last lap counts, so the
    // value it keeps from then on stays ahead of every car still on that lap (and a one-lap race's
    // finisher is not taken for a car still behind the line at the start).
    ai.SetPosition(ai.myDistance + static_cast<float>(ai.Lap - 1) * -1.5f * lap + ai.GetCarDepth() * -0.5f);
    // A car on lap 1 whose lap cursor has not passed point 0 gets its plain distance to that
    // point. This is positive, so a car 8 m away ranks ahead of one at 16 m, and both rank behind
    // cars with negative values.
    if (currentWaypointLaps == 0 && ai.Lap == 1)
        ai.SetPosition(glm::length(RelativeWaypointPositionLaps));
}

// The limit indices only get a starting value here; RefreshSteering and RefreshProgress replace
// them with looked-up ones when a cursor next moves.
void ZUVONavigateTWaypoints::SetCursors(int wpNumber) {
    currentWaypointLaps = currentWaypointLeft = currentWaypointRight = wpNumber;
    currentWaypointLeftOnCar = currentWaypointRightOnCar = wpNumber;
    previousWaypointSteer = previousWaypoint = currentWaypointS = currentWaypoint = wpNumber;
}

namespace {
// The first checkpoint at or after the point, in race order; -1 when none is.
int NextCheckPoint(const std::vector<engine::Ref<ZUVOCheckPoints>>& checkPoints, int wpNumber) {
    // With checkpoints at 100, 400 and 800, point 450 gives 2 and point 900 gives -1, on which the
    // callers leave the current checkpoint as it is.
    for (size_t k = 0; k < checkPoints.size(); ++k) {
        if (checkPoints[k] && checkPoints[k]->myCheckPointWaypoint >= wpNumber) return static_cast<int>(k);
    }
    return -1;
}
}  // namespace

bool ZUVONavigateTWaypoints::SwitchTrack(int trackToNumber, bool returningFromSubtrack, int wpNumber) {
    if (!manager || !carControllerAI) return false;
    const bool junction = wpNumber == -1;
    // Read before currentTrack changes, because the junction to land on when rejoining is stored
    // in the record of the track being left. It is null on the main track.
    const ZUVOManager::ZUVOSubTrackData* leaving = manager->SubTrack(currentTrack);
    if (trackToNumber != 0) {
        const ZUVOManager::ZUVOSubTrackData* to = manager->SubTrack(trackToNumber);
        if (!to) {
            engine::Log::Error("No sub-track " + std::to_string(trackToNumber) + " on \"" +
                               manager->gameObject()->GetName() + "\"; the car stays on its track");
            nextTrackPath.clear();
            return false;
        }
        // A closed sub-track refuses cars that branch into it but still takes those that rejoin it
        // from another one. Refusal drops the whole queue and happens before any line is replaced,
        // so the car simply drives on.
        if (!to->isOpen && !returningFromSubtrack) {
            nextTrackPath.clear();
            return false;
        }
        TakeStoredTrack(*this, *to);
        if (returningFromSubtrack) {
            if (junction) wpNumber = leaving ? leaving->mainTrackEndWaypoint : 0;
            SetCursors(wpNumber);
            currentWaypointsForSpeed = lastWaypointsForSpeed = wpNumber;
            if (const int k = NextCheckPoint(to->checkPoints, wpNumber); k >= 0)
                carControllerAI->currentCheckPoint = k;
        } else {
            std::erase(nextTrackPath, trackToNumber);
            SetCursors(junction ? 0 : wpNumber);
            currentWaypointsForSpeed = lastWaypointsForSpeed = junction ? 0 : wpNumber;
            carControllerAI->currentCheckPoint = 0;
        }
        // The two speed cursors are equal now, so the next navigation step fills nothing; the
        // landing point gets its speed here, from the new track's radii.
        if (currentWaypoint >= 0 && currentWaypoint < static_cast<int>(carControllerAI->maxSpeed.size())) {
            carControllerAI->maxSpeed[static_cast<size_t>(currentWaypoint)] = carControllerAI->GetMaxSpeed(
                currentWaypoint, At(radius, currentWaypoint), waypoints, bankedAngle);
        }
        currentTrack = trackToNumber;
        return true;
    }
    nextTrackPath.clear();
    TakeMainTrack(false);
    if (junction) wpNumber = leaving ? leaving->mainTrackEndWaypoint : 0;
    SetCursors(wpNumber);
    // Starts the refill 15 points behind the landing point, wrapping when needed: landing at 500
    // gives 485, and landing at 10 on a line of 1000 points gives 985.
    lastWaypointsForSpeed = wpNumber - 15 >= 1 ? wpNumber - 15 : Count(waypoints) - 15;
    currentTrack = 0;
    if (const ZUVOWPManager* m = TrackManager()) {
        if (const int k = NextCheckPoint(m->checkPoints, wpNumber); k >= 0)
            carControllerAI->currentCheckPoint = k;
    }
    return true;
}

// Turns a requested sub-track into a path by following the tracks it branches from back to the
// main one. If 3 branches off 2 and 2 off the main track, 3 and then 2 are pushed, so 2 is at the
// back and is entered first. The loop leaves nextTrack at 0, so a request is expanded once.
void ZUVONavigateTWaypoints::AddNextTrackToPath() {
    std::vector<int> expanded;
    while (nextTrack > 0) {
        const ZUVOManager::ZUVOSubTrackData* sub = manager ? manager->SubTrack(nextTrack) : nullptr;
        // Sub-tracks that branch off each other in a circle would never end the path.
        if (!sub || std::find(expanded.begin(), expanded.end(), nextTrack) != expanded.end()) {
            engine::Log::Error(
                "Sub-track " + std::to_string(nextTrack) +
                (sub ? " branches off itself through the sub-tracks before it" : " does not exist") +
                "; the path stops there");
            // Clearing the request keeps the error from being logged again on each step;
            // sub-tracks already pushed stay in the path.
            nextTrack = 0;
            return;
        }
        expanded.push_back(nextTrack);
        nextTrackPath.push_back(nextTrack);
        nextTrack = sub->myMainTrackInitial;
    }
}
