/*
 * Loads one track's lines and per-point arrays at scene start, checks that they fit each other and
 * makes them available class-wide. Awake takes the serialized lines, looks up missing ones by
 * object name, rebuilds the arrays when they are marked unprocessed, and then either publishes or
 * rejects the track. The lines are put in place during Awake itself, while the arrays and pit
 * numbers follow in Publish, after the fit test. Reject and OnDestroy both empty the shared state
 * through ClearPublished.
 */
#include "racing/ai/track/ZUVOWPManager.h"

#include <algorithm>

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "racing/ai/track/TrackProcessing.h"
#include "racing/ai/track/ZUVOCheckPoints.h"
#include "racing/ai/track/ZUVOManager.h"

KESTREL_REGISTER(ZUVOWPManager) {
    KESTREL_FIELDS(ZUVOWPManager, AutoClose, pitsActive, AditionalPointsToShow, pts, numSegments,
                   waypointscreated, CalculateBanked, X, trackCenterContainer, waypointContainer,
                   waypointPitsContainer, trackRightContainer, trackLeftContainer,
                   roadCameraPositionContainer, pitEntrance1, pitExit1, numsegmentsPit1, pitoffset1,
                   pitMaxSpeed1, pitStopSector1, initalPitNumber_, finalPitNumber_, Marker, MarkerMaterial,
                   EditMode, Height, SegmentDistanceFromStart1, radius1, radiusHill1, radiusPit1,
                   bankedAngle1, currentWaypointLeft1, currentWaypointRight1, processAllData,
                   dataNotProcessed, copModeActive, waypointsSerialized, waypointsRightSerialized,
                   waypointsLeftSerialized, waypointsPitsSerialized, mainTrackInitialWaypoint,
                   mainTrackEndWaypoint, isMainTrack, myMainTrackInitial, myMainTrackEnd, trackCenter,
                   racingLine, trackLimitRight, trackLimitLeft, pitLine, manager, checkPointsContainer,
                   checkPoints, defaultCheckPointModel, dnfLayer, dnfCarsOnOtherLayer, maxHeightDifference);
    KESTREL_METHODS(ZUVOWPManager, GetPitMaxSpeed, GetNumsegments, GetLapLength, GetWaypointCount,
                    GetDistanceFromStartAt, GetRadiusAt, GetRadiusHillAt, GetRadiusPitAt, GetBankedAngleAt,
                    GetWaypointLeftAt, GetWaypointRightAt, ProcessTrackData, GetWaypoinsInitial,
                    GetTrackLimitsInitial, GetWaypoinsPitsInitial, ActivateMarkerRenderers, OnDrawGizmos,
                    OnApplicationQuit);
}

namespace {
constexpr const char* kNotProcessed =
    "Track Waypoints Data has not been pre-processed! Please go to the herarchy view and select the "
    "ZUVOManager "
    "object on the scene, this would process all the track data";

// The null test must come first, since size() is read through the pointer.
bool Missing(const TransformList& line, size_t atLeast) {
    return !line || line->size() < atLeast;
}
}  // namespace

// The lap length is the last distance entry: 0, 40, 95 gives 95. A count of zero returns 0 instead
// of indexing at -1.
float ZUVOWPManager::GetLapLength() {
    const int n = track::Count(SegmentDistanceFromStart);
    return n > 0 ? (*SegmentDistanceFromStart)[static_cast<size_t>(n - 1)] : 0.0f;
}

// The lines have to be in place before the arrays are judged, because DataFitsLines measures every
// array against the serialized line counts.
void ZUVOWPManager::Awake() {
    if (dataNotProcessed) engine::Log::Error(kNotProcessed);

    waypoints = waypointsSerialized;
    // A null list or one with fewer than two points triggers the lookup by name, which also
    // refills the serialized list that DataFitsLines counts.
    if (Missing(waypoints, 2)) GetWaypoinsInitial();
    waypointsLeft = waypointsLeftSerialized;
    waypointsRight = waypointsRightSerialized;
    // The limits are fetched as a pair, so one short side causes both to be read again.
    if (!waypointsLeft || !waypointsRight || Missing(waypointsRight, 2) || Missing(waypointsLeft, 2)) {
        GetTrackLimitsInitial();
    }
    if (pitsActive) {
        waypointsPits = waypointsPitsSerialized;
        if (Missing(waypointsPits, 2)) GetWaypoinsPitsInitial();
    }

    GatherTrackObjects();
    ProcessSubTracks();
    if (dataNotProcessed) {
        // Rebuilt from the lines at the start, as far as they go.
        ProcessTrackData();
        engine::Log::Info(
            "Track data processed at scene start: " + std::to_string(numSegments) +
            " racing-line points, lap length " +
            engine::Format::Number(track::At(SegmentDistanceFromStart1, numSegments - 1), "N1") + " m, " +
            std::to_string(numsegmentsPit1) + " pit-line points");
        // Rebuilt arrays face the same test as stored ones, since a racing line of fewer than two
        // points cannot pass it.
        if (!DataFitsLines()) {
            Reject("its lines could not be processed");
            return;
        }
    } else if (!DataFitsLines()) {
        // Stored arrays that don't match are not rebuilt here; the track is rejected instead.
        engine::Log::Error(kNotProcessed);
        Reject("its stored arrays do not cover its racing line of " +
               std::to_string(track::Count(waypointsSerialized)) + " points");
        return;
    }
    trackDataValid = true;
    Publish();
}

// Also drops the working lines that Awake has already assigned, so a rejected track leaves no
// half-filled state. The serialized members stay as they are.
void ZUVOWPManager::Reject(const std::string& why) {
    engine::Log::Error("Track \"" + gameObject()->GetName() + "\" rejected: " + why +
                       "; the cars will not drive on it");
    ClearPublished();
    trackDataValid = false;
}

void ZUVOWPManager::ClearPublished() {
    waypoints.reset();
    waypointsRight.reset();
    waypointsLeft.reset();
    waypointsPits.reset();
    for (FloatArray* a : {&SegmentDistanceFromStart, &radius, &radiusHill, &radiusPit, &bankedAngle})
        a->reset();
    currentWaypointLeft.reset();
    currentWaypointRight.reset();
    pitStopSector = initalPitNumber = finalPitNumber = pitEntrance = pitExit = numsegmentsPit = 0;
    pitoffset = pitMaxSpeed = 0.0f;
    publishedBy = nullptr;
}

// Only the publishing instance clears. If another instance has published since, publishedBy points
// to that one and its data survives.
void ZUVOWPManager::OnDestroy() {
    // The class-wide track ends with the scene that published it.
    if (publishedBy == this) {
        ClearPublished();
        trackDataValid = false;
    }
}

// Checks nothing itself, so DataFitsLines must have passed first. The lines are not assigned here
// because Awake has already set them.
void ZUVOWPManager::Publish() {
    publishedBy = this;
    SegmentDistanceFromStart = SegmentDistanceFromStart1;
    radius = radius1;
    radiusHill = radiusHill1;
    radiusPit = radiusPit1;
    currentWaypointLeft = currentWaypointLeft1;
    currentWaypointRight = currentWaypointRight1;
    bankedAngle = bankedAngle1;
    initalPitNumber = initalPitNumber_;
    finalPitNumber = finalPitNumber_;
    pitMaxSpeed = pitMaxSpeed1;
    pitEntrance = pitEntrance1;
    pitStopSector = pitStopSector1;
    pitExit = pitExit1;
    numsegmentsPit = numsegmentsPit1;
    pitoffset = pitoffset1;
}

// numSegments must equal the racing-line count exactly, while the arrays may be longer: with 200
// points, arrays of 200 or 250 entries pass and 199 fails.
bool ZUVOWPManager::DataFitsLines() const {
    const int n = track::Count(waypointsSerialized);
    if (n < 2 || numSegments != n) return false;
    for (const FloatArray* a : {&SegmentDistanceFromStart1, &radius1, &radiusHill1, &bankedAngle1}) {
        if (track::Count(*a) < n) return false;
    }
    const int left = track::Count(waypointsLeftSerialized), right = track::Count(waypointsRightSerialized);
    // Each racing-line point stores an index into a limit line. With 150 limit points, 0 to 149
    // pass; with none, the upper bound is dropped and only negative indices fail. The count test
    // comes first so that begin() + n stays inside the array.
    auto fits = [n](const IntArray& a, int limitCount) {
        if (track::Count(a) < n) return false;
        return std::all_of(a->begin(), a->begin() + n,
                           [&](int k) { return k >= 0 && (k < limitCount || limitCount == 0); });
    };
    if (!fits(currentWaypointLeft1, left) || !fits(currentWaypointRight1, right)) return false;
    if (pitsActive) {
        const int p = track::Count(waypointsPitsSerialized);
        if (numsegmentsPit1 != p || track::Count(radiusPit1) < p) return false;
        // Entrance and exit are indices on the racing line, hence the comparison with n and not p.
        // An empty pit line skips this test.
        if (p > 0 && (pitEntrance1 < 0 || pitEntrance1 >= n || pitExit1 < 0 || pitExit1 >= n)) return false;
    }
    return true;
}

// Searches the siblings of this object, direct children of the same parent only, and returns the
// first name match. Without a parent or a match the result is null, which callers must handle.
engine::SceneObject* ZUVOWPManager::TrackChild(const std::string& name) const {
    const engine::Transform* parent = transform()->Parent();
    if (!parent) return nullptr;
    for (engine::Transform* c : parent->Children()) {
        if (c->gameObject()->GetName() == name) return c->gameObject();
    }
    return nullptr;
}

// Fills the working and the serialized list together; if the container is missing, both keep their
// former contents.
void ZUVOWPManager::GetWaypoinsInitial() {
    if (engine::SceneObject* container = TrackChild("RacingLine")) {
        waypoints = waypointsSerialized = track::PointsBelow(container->transform());
    } else {
        engine::Log::Error("No racing line found, please Add the racing line on ZUVOManager Object");
    }
}

// Both containers are looked up before either list is replaced, so a missing left side leaves both
// point lists unchanged, although trackLimitRight already refers to the object found.
void ZUVOWPManager::GetTrackLimitsInitial() {
    engine::SceneObject* right = TrackChild("trackLimitRight");
    if (!right) {
        engine::Log::Error("No trackLimitRight line found, please Add the racing line on ZUVOManager Object");
        return;
    }
    trackLimitRight = engine::Ref<engine::SceneObject>(right);
    engine::SceneObject* left = TrackChild("trackLimitLeft");
    if (!left) {
        engine::Log::Error("No trackLimitLeft line found, please Add the racing line on ZUVOManager Object");
        return;
    }
    trackLimitLeft = engine::Ref<engine::SceneObject>(left);
    waypointsRight = waypointsRightSerialized = track::PointsBelow(right->transform());
    waypointsLeft = waypointsLeftSerialized = track::PointsBelow(left->transform());
}

// A missing container is only logged here. DataFitsLines accepts a pit line without points as long
// as numsegmentsPit1 is 0 as well.
void ZUVOWPManager::GetWaypoinsPitsInitial() {
    if (engine::SceneObject* container = TrackChild("PitLine_Track")) {
        waypointsPits = waypointsPitsSerialized = track::PointsBelow(container->transform());
    } else {
        engine::Log::Error("No Pit line found, please Add the Pit line on ZUVOManager Object");
    }
}
