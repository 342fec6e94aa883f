#pragma once

#include <string>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "racing/ai/track/TrackArrays.h"
#include "racing/vehicle/ZUVOMonobehaviorSingleton.h"

namespace engine {
class BoxCollider;
class SceneObject;
}  // namespace engine
class ZUVOCarControllerAI;
class ZUVOCheckPoints;
class ZUVOPlaceMarkers;
class ZUVOWPManager;

// The race manager: one per race scene, on the root of the track hierarchy. It holds the race mode and
// its parameters, every car of the race, the link to the track manager and the sub-track records. Most
// other fields are settings of the track-editing tool and do nothing in a race.
class ZUVOManager : public ZUVOMonobehaviorSingleton<ZUVOManager> {
    KESTREL_COMPONENT(ZUVOManager, ZUVOMonobehaviorSingleton<ZUVOManager>)

public:
    enum class RaceModes : int {
        Circuit = 0,          // laps of a closed track
        LastManStanding = 1,  // elimination by position, by time or by laps
        CheckPoints = 2,      // a clock that checkpoints passed in order wind up
        CaptureTheFlag = 3,   // one car holds the flag
        SpeedTrap = 4,        // speeds at the checkpoints score
        Sprint = 5,           // start to finish without laps
    };

    // An alternative route that branches off the main racing line (or another sub-track) and rejoins it.
    struct ZUVOSubTrackData {
        int numSegments = 1000;  // points of its racing line
        engine::Ref<engine::SceneObject> trackCenterContainer, racingLine, trackCenter, waypointContainer,
            trackRightContainer, trackLeftContainer, subTrackContainer, checkPointsContainer;
        FloatArray SegmentDistanceFromStart1, radius1, radiusHill1, radiusPit1, bankedAngle1;
        IntArray currentWaypointLeft1, currentWaypointRight1;
        bool processAllData = false;
        bool dataNotProcessed = true;
        TransformList waypointsSerialized, waypointsRightSerialized, waypointsLeftSerialized,
            waypointsPitsSerialized;       // the pit list is not used for sub-tracks
        int mainTrackInitialWaypoint = 0;  // junction where it starts, on the track it branches from
        int mainTrackEndWaypoint = 0;      // junction where it ends, on the track it rejoins
        bool isMainTrack = false;          // not consulted
        int myMainTrackInitial = 0;        // track it branches from: 0 main, k sub-track k
        int myMainTrackEnd = 0;            // track it rejoins: 0 main, k sub-track k
        engine::Color redLineColor{1.0f, 0.0f, 0.0f, 1.0f};
        engine::Color trackLimitsColor{1.0f, 0.92f, 0.016f, 1.0f};
        bool isOpen = true;                           // cars may enter it
        float totalSubTrackDisance = 0.0f;            // not consulted
        float avarageRadiusForSpeedSubTrack = 0.0f;   // m
        float avarageRadiusForSpeedMainTrack = 0.0f;  // m
        int myRealMainTrackInitialWaypoint = 0;
        int myRealMainTrackEndWaypoint = 0;
        float myTotalDistance = 0.0f;                 // m, length of the route through it
        engine::Ref<engine::BoxCollider> myEntrance;  // entry trigger
        int myEntrancePlace = 0;                      // not consulted
        int copEntranceWP = 0;
        int myEntranceWP = 0;
        std::vector<engine::Ref<ZUVOCheckPoints>> checkPoints;

        // Every scene-data field once, by name (for reading and writing the record).
        template <class Self, class F>
        static void VisitFields(Self& s, F&& f);
    };

    float roadWidth = 0.0f;
    engine::Ref<ZUVOWPManager> waypointsManager;  // filled by the first navigator when missing
    std::vector<engine::Ref<engine::SceneObject>> logos;
    bool showToolTips = true;
    engine::Ref<ZUVOPlaceMarkers> script;
    int selected = 100, selectedPoints = 100, selectedSubSettings = 100;
    std::vector<engine::Ref<engine::BoxCollider>> pitEntranceExit;
    bool hideGUI = true;
    engine::Ref<engine::Component> stadistics;            // not consulted in a race
    engine::Ref<engine::SceneObject> initialCounter;      // the count-down text; not consulted in a race
    engine::Ref<engine::SceneObject> initialCounterVars;  // the count-down display; not consulted in a race
    bool showGUI = false;
    engine::Ref<engine::SceneObject> markersContainer;
    std::vector<ZUVOSubTrackData> mainManager;  // sub-track k is entry k - 1
    int currentTrackEdited = 0;
    RaceModes raceModes = RaceModes::Circuit;
    bool lastManStandingIsByTime = false;
    float lastManStandingCounterTime = 25.0f;                    // s
    std::vector<engine::Ref<ZUVOCarControllerAI>> OpponentsVar;  // every car of the race
    float checkPointStartTime = 50.0f;                           // s on a car's checkpoint clock at the start
    bool editMode = false, addTrackLimitAndRacingLine = false;
    int subtrackOptions = 100;
    float markersRefreshrate = 0.2f;
    bool showSplineControlPoints = true, showMoveRotateHandles = true, showHandlesForSelected = true;

    // Sub-track k (1-based), or nullptr when there is none of that number.
    ZUVOSubTrackData* SubTrack(int k);

    // Registers this object as the instance; the last one created wins.
    void Awake() override;
    // Keeps only the settings of the active race mode.
    void Start() override;
};

template <class Self, class F>
void ZUVOManager::ZUVOSubTrackData::VisitFields(Self& s, F&& f) {
    f("numSegments", s.numSegments);
    f("trackCenterContainer", s.trackCenterContainer);
    f("racingLine", s.racingLine);
    f("trackCenter", s.trackCenter);
    f("waypointContainer", s.waypointContainer);
    f("trackRightContainer", s.trackRightContainer);
    f("trackLeftContainer", s.trackLeftContainer);
    f("subTrackContainer", s.subTrackContainer);
    f("checkPointsContainer", s.checkPointsContainer);
    f("SegmentDistanceFromStart1", s.SegmentDistanceFromStart1);
    f("radius1", s.radius1);
    f("radiusHill1", s.radiusHill1);
    f("radiusPit1", s.radiusPit1);
    f("bankedAngle1", s.bankedAngle1);
    f("currentWaypointLeft1", s.currentWaypointLeft1);
    f("currentWaypointRight1", s.currentWaypointRight1);
    f("processAllData", s.processAllData);
    f("dataNotProcessed", s.dataNotProcessed);
    f("waypointsSerialized", s.waypointsSerialized);
    f("waypointsRightSerialized", s.waypointsRightSerialized);
    f("waypointsLeftSerialized", s.waypointsLeftSerialized);
    f("waypointsPitsSerialized", s.waypointsPitsSerialized);
    f("mainTrackInitialWaypoint", s.mainTrackInitialWaypoint);
    f("mainTrackEndWaypoint", s.mainTrackEndWaypoint);
    f("isMainTrack", s.isMainTrack);
    f("myMainTrackInitial", s.myMainTrackInitial);
    f("myMainTrackEnd", s.myMainTrackEnd);
    f("redLineColor", s.redLineColor);
    f("trackLimitsColor", s.trackLimitsColor);
    f("isOpen", s.isOpen);
    f("totalSubTrackDisance", s.totalSubTrackDisance);
    f("avarageRadiusForSpeedSubTrack", s.avarageRadiusForSpeedSubTrack);
    f("avarageRadiusForSpeedMainTrack", s.avarageRadiusForSpeedMainTrack);
    f("myRealMainTrackInitialWaypoint", s.myRealMainTrackInitialWaypoint);
    f("myRealMainTrackEndWaypoint", s.myRealMainTrackEndWaypoint);
    f("myTotalDistance", s.myTotalDistance);
    f("myEntrance", s.myEntrance);
    f("myEntrancePlace", s.myEntrancePlace);
    f("copEntranceWP", s.copEntranceWP);
    f("myEntranceWP", s.myEntranceWP);
    f("checkPoints", s.checkPoints);
}

namespace engine {
template <>
struct EnumNames<ZUVOManager::RaceModes> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOManager::RaceModes, std::string>> Values() {
        using M = ZUVOManager::RaceModes;
        return {{M::Circuit, "Circuit"},         {M::LastManStanding, "LastManStanding"},
                {M::CheckPoints, "CheckPoints"}, {M::CaptureTheFlag, "CaptureTheFlag"},
                {M::SpeedTrap, "SpeedTrap"},     {M::Sprint, "Sprint"}};
    }
};

// A sub-track record reads from a JSON object of its field names; missing fields keep their defaults,
// unknown ones are reported and ignored.
template <>
struct JsonTraits<ZUVOManager::ZUVOSubTrackData> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, ZUVOManager::ZUVOSubTrackData& v, LoadContext& c);
    static Json Write(const ZUVOManager::ZUVOSubTrackData& v);
};
}  // namespace engine
