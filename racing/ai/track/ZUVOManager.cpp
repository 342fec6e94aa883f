#include "racing/ai/track/ZUVOManager.h"

#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOCheckPoints.h"
#include "racing/ai/track/ZUVOPlaceMarkers.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/standings/ZUVOStatistics.h"

using M = ZUVOManager;

KESTREL_REGISTER(ZUVOManager) {
    t.Field("roadWidth", &M::roadWidth);
    t.Field("waypointsManager", &M::waypointsManager);
    t.Field("logos", &M::logos);
    t.Field("showToolTips", &M::showToolTips);
    t.Field("script", &M::script);
    t.Field("selected", &M::selected);
    t.Field("selectedPoints", &M::selectedPoints);
    t.Field("selectedSubSettings", &M::selectedSubSettings);
    t.Field("pitEntranceExit", &M::pitEntranceExit);
    t.Field("hideGUI", &M::hideGUI);
    t.Field("stadistics", &M::stadistics);
    t.Field("initialCounter", &M::initialCounter);
    t.Field("initialCounterVars", &M::initialCounterVars);
    t.Field("showGUI", &M::showGUI);
    t.Field("markersContainer", &M::markersContainer);
    t.Field("mainManager", &M::mainManager);
    t.Field("currentTrackEdited", &M::currentTrackEdited);
    t.Field("raceModes", &M::raceModes);
    t.Field("lastManStandingIsByTime", &M::lastManStandingIsByTime);
    t.Field("lastManStandingCounterTime", &M::lastManStandingCounterTime);
    t.Field("OpponentsVar", &M::OpponentsVar);
    t.Field("checkPointStartTime", &M::checkPointStartTime);
    t.Field("editMode", &M::editMode);
    t.Field("addTrackLimitAndRacingLine", &M::addTrackLimitAndRacingLine);
    t.Field("subtrackOptions", &M::subtrackOptions);
    t.Field("markersRefreshrate", &M::markersRefreshrate);
    t.Field("showSplineControlPoints", &M::showSplineControlPoints);
    t.Field("showMoveRotateHandles", &M::showMoveRotateHandles);
    t.Field("showHandlesForSelected", &M::showHandlesForSelected);
    t.Method("OnApplicationQuit", &M::OnApplicationQuit);
}

ZUVOManager::ZUVOSubTrackData* ZUVOManager::SubTrack(int k) {
    if (k < 1 || k > static_cast<int>(mainManager.size())) return nullptr;
    return &mainManager[static_cast<size_t>(k - 1)];
}

void ZUVOManager::Awake() {
    _instance = engine::Ref<ZUVOManager>(this);
}

void ZUVOManager::Start() {
    if (raceModes != RaceModes::CheckPoints) checkPointStartTime = -1.0f;
    if (raceModes != RaceModes::LastManStanding) lastManStandingIsByTime = false;
}

namespace engine {

bool JsonTraits<ZUVOManager::ZUVOSubTrackData>::Read(const Json& j, ZUVOManager::ZUVOSubTrackData& v,
                                                     LoadContext& c) {
    if (!j.is_object()) return detail::Fail(c, "a sub-track record (an object of field names)", j);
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
