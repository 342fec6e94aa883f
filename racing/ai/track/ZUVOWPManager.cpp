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

using W = ZUVOWPManager;

KESTREL_REGISTER(ZUVOWPManager) {
    t.Field("AutoClose", &W::AutoClose);
    t.Field("pitsActive", &W::pitsActive);
    t.Field("AditionalPointsToShow", &W::AditionalPointsToShow);
    t.Field("pts", &W::pts);
    t.Field("numSegments", &W::numSegments);
    t.Field("waypointscreated", &W::waypointscreated);
    t.Field("CalculateBanked", &W::CalculateBanked);
    t.Field("X", &W::X);
    t.Field("trackCenterContainer", &W::trackCenterContainer);
    t.Field("waypointContainer", &W::waypointContainer);
    t.Field("waypointPitsContainer", &W::waypointPitsContainer);
    t.Field("trackRightContainer", &W::trackRightContainer);
    t.Field("trackLeftContainer", &W::trackLeftContainer);
    t.Field("roadCameraPositionContainer", &W::roadCameraPositionContainer);
    t.Field("pitEntrance1", &W::pitEntrance1);
    t.Field("pitExit1", &W::pitExit1);
    t.Field("numsegmentsPit1", &W::numsegmentsPit1);
    t.Field("pitoffset1", &W::pitoffset1);
    t.Field("pitMaxSpeed1", &W::pitMaxSpeed1);
    t.Field("pitStopSector1", &W::pitStopSector1);
    t.Field("initalPitNumber_", &W::initalPitNumber_);
    t.Field("finalPitNumber_", &W::finalPitNumber_);
    t.Field("Marker", &W::Marker);
    t.Field("MarkerMaterial", &W::MarkerMaterial);
    t.Field("EditMode", &W::EditMode);
    t.Field("Height", &W::Height);
    t.Field("SegmentDistanceFromStart1", &W::SegmentDistanceFromStart1);
    t.Field("radius1", &W::radius1);
    t.Field("radiusHill1", &W::radiusHill1);
    t.Field("radiusPit1", &W::radiusPit1);
    t.Field("bankedAngle1", &W::bankedAngle1);
    t.Field("currentWaypointLeft1", &W::currentWaypointLeft1);
    t.Field("currentWaypointRight1", &W::currentWaypointRight1);
    t.Field("processAllData", &W::processAllData);
    t.Field("dataNotProcessed", &W::dataNotProcessed);
    t.Field("copModeActive", &W::copModeActive);
    t.Field("waypointsSerialized", &W::waypointsSerialized);
    t.Field("waypointsRightSerialized", &W::waypointsRightSerialized);
    t.Field("waypointsLeftSerialized", &W::waypointsLeftSerialized);
    t.Field("waypointsPitsSerialized", &W::waypointsPitsSerialized);
    t.Field("mainTrackInitialWaypoint", &W::mainTrackInitialWaypoint);
    t.Field("mainTrackEndWaypoint", &W::mainTrackEndWaypoint);
    t.Field("isMainTrack", &W::isMainTrack);
    t.Field("myMainTrackInitial", &W::myMainTrackInitial);
    t.Field("myMainTrackEnd", &W::myMainTrackEnd);
    t.Field("trackCenter", &W::trackCenter);
    t.Field("racingLine", &W::racingLine);
    t.Field("trackLimitRight", &W::trackLimitRight);
    t.Field("trackLimitLeft", &W::trackLimitLeft);
    t.Field("pitLine", &W::pitLine);
    t.Field("manager", &W::manager);
    t.Field("checkPointsContainer", &W::checkPointsContainer);
    t.Field("checkPoints", &W::checkPoints);
    t.Field("defaultCheckPointModel", &W::defaultCheckPointModel);
    t.Field("dnfLayer", &W::dnfLayer);
    t.Field("dnfCarsOnOtherLayer", &W::dnfCarsOnOtherLayer);
    t.Field("maxHeightDifference", &W::maxHeightDifference);
    t.Method("GetPitMaxSpeed", &W::GetPitMaxSpeed);
    t.Method("GetNumsegments", &W::GetNumsegments);
    t.Method("GetLapLength", &W::GetLapLength);
    t.Method("GetWaypointCount", &W::GetWaypointCount);
    t.Method("GetDistanceFromStartAt", &W::GetDistanceFromStartAt);
    t.Method("GetRadiusAt", &W::GetRadiusAt);
    t.Method("GetRadiusHillAt", &W::GetRadiusHillAt);
    t.Method("GetRadiusPitAt", &W::GetRadiusPitAt);
    t.Method("GetBankedAngleAt", &W::GetBankedAngleAt);
    t.Method("GetWaypointLeftAt", &W::GetWaypointLeftAt);
    t.Method("GetWaypointRightAt", &W::GetWaypointRightAt);
    t.Method("ProcessTrackData", &W::ProcessTrackData);
    t.Method("GetWaypoinsInitial", &W::GetWaypoinsInitial);
    t.Method("GetTrackLimitsInitial", &W::GetTrackLimitsInitial);
    t.Method("GetWaypoinsPitsInitial", &W::GetWaypoinsPitsInitial);
    t.Method("ActivateMarkerRenderers", &W::ActivateMarkerRenderers);
    t.Method("OnDrawGizmos", &W::OnDrawGizmos);
    t.Method("OnApplicationQuit", &W::OnApplicationQuit);
}

namespace {
constexpr const char* kNotProcessed =
    "Track Waypoints Data has not been pre-processed! Please go to the herarchy view and select the "
    "ZUVOManager "
    "object on the scene, this would process all the track data";

bool Missing(const TransformList& line, size_t atLeast) {
    return !line || line->size() < atLeast;
}
}  // namespace

float ZUVOWPManager::GetLapLength() {
    const int n = track::Count(SegmentDistanceFromStart);
    return n > 0 ? (*SegmentDistanceFromStart)[static_cast<size_t>(n - 1)] : 0.0f;
}

void ZUVOWPManager::Awake() {
    if (dataNotProcessed) engine::Log::Error(kNotProcessed);

    waypoints = waypointsSerialized;
    if (Missing(waypoints, 2)) GetWaypoinsInitial();
    waypointsLeft = waypointsLeftSerialized;
    waypointsRight = waypointsRightSerialized;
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
        if (!DataFitsLines()) {
            Reject("its lines could not be processed");
            return;
        }
    } else if (!DataFitsLines()) {
        engine::Log::Error(kNotProcessed);
        Reject("its stored arrays do not cover its racing line of " +
               std::to_string(track::Count(waypointsSerialized)) + " points");
        return;
    }
    trackDataValid = true;
    Publish();
}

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

void ZUVOWPManager::OnDestroy() {
    // The class-wide track ends with the scene that published it.
    if (publishedBy == this) {
        ClearPublished();
        trackDataValid = false;
    }
}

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

bool ZUVOWPManager::DataFitsLines() const {
    const int n = track::Count(waypointsSerialized);
    if (n < 2 || numSegments != n) return false;
    for (const FloatArray* a : {&SegmentDistanceFromStart1, &radius1, &radiusHill1, &bankedAngle1}) {
        if (track::Count(*a) < n) return false;
    }
    const int left = track::Count(waypointsLeftSerialized), right = track::Count(waypointsRightSerialized);
    auto fits = [n](const IntArray& a, int limitCount) {
        if (track::Count(a) < n) return false;
        return std::all_of(a->begin(), a->begin() + n,
                           [&](int k) { return k >= 0 && (k < limitCount || limitCount == 0); });
    };
    if (!fits(currentWaypointLeft1, left) || !fits(currentWaypointRight1, right)) return false;
    if (pitsActive) {
        const int p = track::Count(waypointsPitsSerialized);
        if (numsegmentsPit1 != p || track::Count(radiusPit1) < p) return false;
        if (p > 0 && (pitEntrance1 < 0 || pitEntrance1 >= n || pitExit1 < 0 || pitExit1 >= n)) return false;
    }
    return true;
}

engine::SceneObject* ZUVOWPManager::TrackChild(const std::string& name) const {
    const engine::Transform* parent = transform()->Parent();
    if (!parent) return nullptr;
    for (engine::Transform* c : parent->Children()) {
        if (c->gameObject()->GetName() == name) return c->gameObject();
    }
    return nullptr;
}

void ZUVOWPManager::GetWaypoinsInitial() {
    if (engine::SceneObject* container = TrackChild("RacingLine")) {
        waypoints = waypointsSerialized = track::PointsBelow(container->transform());
    } else {
        engine::Log::Error("No racing line found, please Add the racing line on ZUVOManager Object");
    }
}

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

void ZUVOWPManager::GetWaypoinsPitsInitial() {
    if (engine::SceneObject* container = TrackChild("PitLine_Track")) {
        waypointsPits = waypointsPitsSerialized = track::PointsBelow(container->transform());
    } else {
        engine::Log::Error("No Pit line found, please Add the Pit line on ZUVOManager Object");
    }
}
