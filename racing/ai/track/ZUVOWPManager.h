#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "racing/ai/track/TrackArrays.h"
#include "racing/vehicle/ZUVOMonobehaviorSingleton.h"

namespace engine {
class Material;
class Mesh;
class SceneObject;
}  // namespace engine
class ZUVOCheckPoints;
class ZUVOManager;
class ZUVOMarker;

// The track manager: one per race scene, holding the processed track. Four point lines (racing line,
// right and left limits, pit line) and per-point arrays (distance from the start, curve, crest and pit
// radii, bank angle, matching limit points). When it is created it publishes them class-wide, where
// every navigator, AI driver, the race-line display and the player controls read the track. A track
// whose data were not processed ahead is processed then, from the point lines under the track root.
class ZUVOWPManager : public ZUVOMonobehaviorSingleton<ZUVOWPManager> {
    KESTREL_COMPONENT(ZUVOWPManager, ZUVOMonobehaviorSingleton<ZUVOWPManager>)

public:
    static constexpr float kNoLimit = std::numeric_limits<float>::max();

    // Scene data, in declaration order.
    bool AutoClose = true;   // the racing line is a closed loop
    bool pitsActive = true;  // the track has a pit lane
    std::vector<engine::Ref<engine::Transform>> AditionalPointsToShow;
    std::vector<engine::Vec3> pts;  // not consulted
    int numSegments = 1000;         // racing-line points covered by the processed arrays
    bool waypointscreated = false, CalculateBanked = false;  // not consulted
    int X = 0;                                               // redraws of the editing view
    engine::Ref<engine::SceneObject> trackCenterContainer, waypointContainer, waypointPitsContainer,
        trackRightContainer, trackLeftContainer, roadCameraPositionContainer;
    int pitEntrance1 = 1990;     // racing-line index where the pit lane leaves the track
    int pitExit1 = 60;           // racing-line index where it rejoins
    int numsegmentsPit1 = 25;    // pit-line points
    float pitoffset1 = 1.5f;     // m sideways from the pit line to a car's own pit box
    float pitMaxSpeed1 = 10.0f;  // m/s
    int pitStopSector1 = 25;     // pit-line points either side of a pit box that count as its stopping zone
    int initalPitNumber_ = 0, finalPitNumber_ = 0;  // pit boxes available to cars
    std::shared_ptr<engine::Mesh> Marker;
    std::shared_ptr<engine::Material> MarkerMaterial;
    bool EditMode = false;
    float Height = 0.0f;                                   // not consulted
    FloatArray SegmentDistanceFromStart1;                  // m along the racing line from point 0
    FloatArray radius1;                                    // m, curve radius
    FloatArray radiusHill1;                                // m, crest radius; kNoLimit for none
    FloatArray radiusPit1;                                 // m, per pit-line point
    FloatArray bankedAngle1;                               // degrees
    IntArray currentWaypointLeft1, currentWaypointRight1;  // matching limit point per racing-line point
    bool processAllData = false;                           // not consulted
    bool dataNotProcessed = true;
    bool copModeActive = false;  // written by the car placer
    TransformList waypointsSerialized = std::make_shared<std::vector<engine::Ref<engine::Transform>>>();
    TransformList waypointsRightSerialized = std::make_shared<std::vector<engine::Ref<engine::Transform>>>();
    TransformList waypointsLeftSerialized = std::make_shared<std::vector<engine::Ref<engine::Transform>>>();
    TransformList waypointsPitsSerialized = std::make_shared<std::vector<engine::Ref<engine::Transform>>>();
    int mainTrackInitialWaypoint = 0, mainTrackEndWaypoint = 0;  // not consulted for the main track
    bool isMainTrack = false;
    int myMainTrackInitial = 0, myMainTrackEnd = 0;
    engine::Ref<engine::SceneObject> trackCenter, racingLine, trackLimitRight, trackLimitLeft, pitLine;
    engine::Ref<ZUVOManager> manager;
    engine::Ref<engine::SceneObject> checkPointsContainer;
    std::vector<engine::Ref<ZUVOCheckPoints>> checkPoints;    // main-track checkpoints in race order
    engine::Ref<engine::SceneObject> defaultCheckPointModel;  // not consulted
    int dnfLayer = 0;                                         // layer mask for cars out of the race
    bool dnfCarsOnOtherLayer = false;
    float maxHeightDifference = 3.0f;  // not consulted

    // Class-wide: the published track, live for every car until the next track manager publishes.
    static inline TransformList waypoints, waypointsRight, waypointsLeft, waypointsPits;
    static inline engine::Vec3 waypointsDistanceLeft{0.0f}, waypointsDistanceRight{0.0f};  // not consulted
    static inline float trackWidth = 25.0f;                                                // not consulted
    static inline FloatArray SegmentDistanceFromStart, radius, radiusHill, radiusPit, bankedAngle;
    static inline IntArray currentWaypointLeft, currentWaypointRight;
    static inline FloatArray SegmentDistance;   // per point: arc of the 5-segment window starting there
    static inline FloatArray SegmentDistanceC;  // per point: chord of that window
    static inline FloatArray SegmentDistanceHill, SegmentDistanceHillC;  // descent profile length and chord
    static inline IntArray segmentsInCurve, segmentsInSTR;               // not consulted
    static inline BoolArray segmentsIsCurve;
    static inline StringArray isHill;  // "DOWN" starts a descent, "STR" ends it
    static inline int pitStopSector = 0, initalPitNumber = 0, finalPitNumber = 0, pitEntrance = 0,
                      pitExit = 0, numsegmentsPit = 0;
    static inline float pitoffset = 0.0f, pitMaxSpeed = 0.0f;
    static inline FloatArray currentWaypointLeftLimit, currentWaypointRightLimit;  // not consulted
    // The published track can be driven on: its arrays cover its lines. False until a track is
    // published and after a bad one was rejected; the cars stand still while it is false.
    static inline bool trackDataValid = false;

    // Accessors.
    static float GetPitMaxSpeed() { return pitMaxSpeed; }
    int GetNumsegments() const { return numSegments; }
    static TransformList GetWaypointsList() { return waypoints; }
    static TransformList GetWaypointsPitsList() { return waypointsPits; }
    // Read-outs for tools, scripts and tests: the published lap length (m), the racing-line point count
    // and single entries of the published arrays (0 where there is none).
    static float GetLapLength();
    static int GetWaypointCount() { return track::Count(waypoints); }
    static float GetDistanceFromStartAt(int i) { return track::At(SegmentDistanceFromStart, i); }
    static float GetRadiusAt(int i) { return track::At(radius, i); }
    static float GetRadiusHillAt(int i) { return track::At(radiusHill, i); }
    static float GetRadiusPitAt(int i) { return track::At(radiusPit, i); }
    static float GetBankedAngleAt(int i) { return track::At(bankedAngle, i); }
    static int GetWaypointLeftAt(int i) { return track::At(currentWaypointLeft, i); }
    static int GetWaypointRightAt(int i) { return track::At(currentWaypointRight, i); }

    // The creation hook: publishes the track (processing it first when it was not processed ahead).
    void Awake() override;
    // Clears the class-wide track this manager published.
    void OnDestroy() override;

    // Rebuilds of the stored lines from the containers under the track root.
    void GetWaypoinsInitial();
    void GetTrackLimitsInitial();
    void GetWaypoinsPitsInitial();

    // Processes the track from its stored lines: every per-point array, the point counts, the matching
    // limit points, checkpoints from their container, and pit indices where they do not fit the line.
    // Clears dataNotProcessed. Also used for the sub-tracks of the race manager.
    void ProcessTrackData();
    // Fills what a processed track does not store: the checkpoint lists and the sub-tracks' lines from
    // their containers; marks sub-tracks whose arrays do not fit their lines for processing.
    void GatherTrackObjects();
    // Processes the sub-tracks marked as not processed.
    void ProcessSubTracks();
    ZUVOManager* RaceManager() const;

    // Editing operations: the pieces the processing is made of.
    static void GetDistanceOfSegments(int i, const TransformList& Waypoints, FloatArray& SegmentDistance);
    static void GetDistanceOfSegmentsHill(int i);
    static void GetSegmentIsCurve(int i, const TransformList& waypointsSerialized,
                                  BoolArray& segmentsIsCurve);
    static FloatArray GetRadius(const TransformList& Waypoints, int numsegment,
                                const FloatArray& segmentDistance, const FloatArray& segmentDistanceC);
    static void GetRadiusHill(FloatArray& radiusHill1, const TransformList& waypoints);
    static float GetForwardAngle(const engine::Transform& waypointFirst,
                                 const engine::Transform& waypointSecond);
    static int GetNearWaytpointTrackLimit(const engine::Transform& waypoint,
                                          const TransformList& waypointTrackLimit, bool checkIfAreParallel);
    static int GetNearWaytpointTrackLimit(const engine::Transform& waypoint,
                                          const std::vector<engine::Ref<ZUVOMarker>>& waypointTrackLimit);
    void ActivateMarkerRenderers();
    void activateMeshWaypoints(const std::vector<engine::Transform*>& waypointsToActivate, bool activate,
                               bool fromDrawGizmos);
    // The drawing of the track in the editing view (see EditorView).
    void OnDrawGizmos();

private:
    engine::SceneObject* TrackChild(const std::string& name) const;
    void Publish();
    void Reject(const std::string& why);
    static void ClearPublished();
    static inline const ZUVOWPManager* publishedBy = nullptr;
    bool DataFitsLines() const;
};
