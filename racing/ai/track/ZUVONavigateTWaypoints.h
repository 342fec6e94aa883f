#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "racing/ai/track/TrackArrays.h"

class ZUVOCarControllerAI;
class ZUVOCarControllInput;
class ZUVOCheckPoints;
class ZUVOManager;
class ZUVOWPManager;

// The per-car waypoint navigator. Each physics step it works out where the car stands on the track:
// a steering cursor a look-ahead in front of the car, a progress cursor just in front of it and a lap
// cursor that only advances when the car passes a point closely; the matching limit points; the pit
// line while pitting; laps and lap times; switches between the main track and its sub-tracks; the
// corner-speed table a fifth of a lap ahead; respawns off the limits; driving the wrong way. Each
// frame it turns the progress cursor into the car's race position value (lower is further ahead).
//
// Geometry is in the points' local frames: X relative to a point is X in that point's frame (x to its
// right, y up, z along its forward direction), so a positive z means past the point.
class ZUVONavigateTWaypoints : public engine::Component {
    KESTREL_COMPONENT(ZUVONavigateTWaypoints, engine::Component)

public:
    bool debugMode = false;
    int currentWaypoint = 0;                      // steering cursor, on the current racing line
    engine::Vec3 RelativeWaypointPosition{0.0f};  // car rel. the steering point (the pit point while pitting)
    engine::Vec3 RelativeWaypointPositionRight{0.0f}, RelativeWaypointPositionLeft{0.0f};
    engine::Vec3 RelativeWaypointPositionRightOnCar{0.0f}, RelativeWaypointPositionLeftOnCar{0.0f};
    engine::Vec3 RelativeWaypointPositionSideways{0.0f};              // car rel. the progress point
    engine::Vec3 RelativeWaypointPositionLaps{0.0f};                  // car centre rel. the lap-cursor point
    engine::Vec3 relativeRWPosition{0.0f}, relativeLWPosition{0.0f};  // target rel. the limits, kept inside
    int currentWaypointRight = 0, currentWaypointLeft = 0;            // limits at the steering cursor
    int currentWaypointRightOnCar = 0, currentWaypointLeftOnCar = 0;  // limits at the progress cursor
    int currentWaypointS = 0;     // progress cursor (a pit-line index while onPits)
    int currentWaypointLaps = 0;  // lap cursor
    int currentWaypointB = 0;     // set by the AI; not used here
    int currentWaypointPit = 0;   // pit steering cursor
    int previousWaypoint = 0;     // progress point last passed
    int previousWaypointSteer = 0;
    float waypointTimer = 0.0f;  // not used
    engine::Ref<ZUVOCarControllerAI> carControllerAI;
    engine::Ref<ZUVOCarControllInput> carInputs;
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<ZUVOManager> manager;
    int currentWaypointsForSpeed = 0;  // the corner-speed table is filled up to here (excluded)
    int lastWaypointsForSpeed = 0;     // ... and was up to here in the previous step
    int currentTrack = 0;              // 0 the main track, k sub-track k
    int nextTrack = 0;                 // sub-track chosen next (0 none)
    std::vector<int> nextTrackPath;    // sub-tracks still to enter, the next to enter last
    TransformList waypoints, waypointsRight, waypointsLeft;  // of the current track
    FloatArray SegmentDistanceFromStart;
    IntArray managerCurrentWaypointLeft, managerCurrentWaypointRight;
    FloatArray radius, radiusHill, bankedAngle;
    engine::Vec3 RelativeWaypointPositionPrevious{0.0f};  // car centre rel. the previous progress point
    float clampOffsetL = 0.0f, clampOffsetR = 0.0f;       // m from the steering point to its limit points
    float lapCounterWidth = 50.0f;                        // m, half-width of the lap gate; 0 means no gate
    bool onPits = false;                                  // the progress cursor indexes the pit line
    bool countedLapOnPits = false;                        // this pit stop's lap was counted in the pit lane

    ZUVOManager* GetManager() const;
    void SetManager(ZUVOManager* val);

    // The set-up step: links the managers and takes the main track.
    void Awake() override;
    void FixedUpdate() override;
    // The progress step of each frame (and, while the game is paused, the physics-step work).
    void Update() override;

    // Back to the state of a new race: main track, cursors 0, no pit state, empty path.
    void Initialize();
    void NavigateToWaypoints();
    void CheckWrongWay();
    // Turns the progress cursor into myDistance and the race position value.
    void ProgressStep();
    // Moves the car onto sub-track trackToNumber (0: the main track) at wpNumber (-1: the junction).
    bool SwitchTrack(int trackToNumber, bool returningFromSubtrack, int wpNumber);
    void AddNextTrackToPath();

private:
    ZUVOWPManager* TrackManager() const;
    bool AutoClose() const;
    bool HeadingThroughPits() const;
    engine::Vec3 CarPosition() const;
    engine::Vec3 CentrePosition() const;
    engine::Vec3 TargetPosition() const;
    void FillSpeedEntry(int i);
    void RefreshProgress();
    void RefreshSteering();
    void CountLapTime(bool lapInPits);
    void PitLaneStep();
    void LeavePitLane();
    // The progress cursor and the point before it, from pit-line indices onto the main racing line.
    void PitToRacingLine(int s, int q, int& outS, int& outQ) const;
    void TakeMainTrack(bool fromInstance);
    void SetCursors(int wpNumber);
};
