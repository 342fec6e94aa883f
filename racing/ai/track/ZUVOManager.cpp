/*
 * Keeps the race manager's startup state and translates sub-track records to and from JSON.
 * Reading and writing both walk VisitFields, so a field listed there is handled in both directions
 * under one name. Awake publishes the instance, and Start then switches off settings that belong
 * to other race modes.
 */
#include "racing/ai/track/ZUVOManager.h"

#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOCheckPoints.h"
#include "racing/ai/track/ZUVOPlaceMarkers.h"
#include "racing/ai/track/ZUVOWPManager.h"

KESTREL_REGISTER(ZUVOManager) {
    KESTREL_FIELDS(ZUVOManager, roadWidth, waypointsManager, logos, showToolTips, script, selected,
                   selectedPoints, selectedSubSettings, pitEntranceExit, hideGUI, stadistics, initialCounter,
                   initialCounterVars, showGUI, markersContainer, mainManager, currentTrackEdited, raceModes,
                   lastManStandingIsByTime, lastManStandingCounterTime, OpponentsVar, checkPointStartTime,
                   editMode, addTrackLimitAndRacingLine, subtrackOptions, markersRefreshrate,
                   showSplineControlPoints, showMoveRotateHandles, showHandlesForSelected);
    KESTREL_METHODS(ZUVOManager, OnApplicationQuit);
}

// Number 0 is the main track and gives nullptr, while 1 gives entry 0. The pointer goes into
// mainManager, so it must not be kept across a resize of that vector.
ZUVOManager::ZUVOSubTrackData* ZUVOManager::SubTrack(int k) {
    if (k < 1 || k > static_cast<int>(mainManager.size())) return nullptr;
    return &mainManager[static_cast<size_t>(k - 1)];
}

void ZUVOManager::Awake() {
    _instance = engine::Ref<ZUVOManager>(this);
}

// A checkpoint start time of -1 marks every mode except CheckPoints.
void ZUVOManager::Start() {
    if (raceModes != RaceModes::CheckPoints) checkPointStartTime = -1.0f;
    if (raceModes != RaceModes::LastManStanding) lastManStandingIsByTime = false;
}

namespace engine {

bool JsonTraits<ZUVOManager::ZUVOSubTrackData>::Read(const Json& j, ZUVOManager::ZUVOSubTrackData& v,
                                                     LoadContext& c) {
    if (!j.is_object()) return detail::Fail(c, "a sub-track record (an object of field names)", j);
    // Fields land in a fresh record, so a failed read leaves v untouched and absent fields keep
    // their defaults.
    ZUVOManager::ZUVOSubTrackData out;
    std::set<std::string> known;
    bool ok = true;
    ZUVOManager::ZUVOSubTrackData::VisitFields(out, [&](const char* name, auto& field) {
        known.insert(name);
        if (!ok || !j.contains(name)) return;
        if (!JsonTraits<std::decay_t<decltype(field)>>::Read(j[name], field, c)) {
            c.error = std::string("sub-track field \"") + name + "\": " + c.error;
            ok = false;
        }
    });
    if (!ok) return false;
    // Runs only after a successful read, since known is complete only then.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!known.count(it.key()))
            Log::Error(c.where + ": unknown sub-track field \"" + it.key() + "\" (ignored)");
    }
    v = std::move(out);
    return true;
}

Json JsonTraits<ZUVOManager::ZUVOSubTrackData>::Write(const ZUVOManager::ZUVOSubTrackData& v) {
    Json out = Json::object();
    ZUVOManager::ZUVOSubTrackData::VisitFields(v, [&](const char* name, const auto& field) {
        out[name] = JsonTraits<std::decay_t<decltype(field)>>::Write(field);
    });
    return out;
}

}  // namespace engine
