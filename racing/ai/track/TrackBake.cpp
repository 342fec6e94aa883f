/*
 * Runs the track processing on the live scene and copies the results into the scene's JSON.
 * BakeTrack takes the figures from the loaded manager objects, then finds the matching component
 * entries by type name with ForEachComponent and overwrites their fields. The live objects and the
 * JSON must therefore describe the same scene.
 */
#include "racing/ai/track/TrackBake.h"

#include <functional>

#include "platform/engine/JsonTraits.h"
#include "platform/engine/SceneObject.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVOWPManager.h"

namespace track {

namespace {

// Naming the shared-pointer trait makes a missing array come out as JSON null, which reads back as
// no array.
template <class T>
engine::Json Array(const std::shared_ptr<std::vector<T>>& a) {
    return engine::JsonTraits<std::shared_ptr<std::vector<T>>>::Write(a);
}

// Every component entry of the given type in the scene data, in any object at any depth.
void ForEachComponent(engine::Json& node, const std::string& type,
                      const std::function<void(engine::Json&)>& f) {
    if (node.is_array()) {
        for (engine::Json& e : node) ForEachComponent(e, type, f);
        return;
    }
    // Anything that is neither array nor object ends the recursion, so an "objects" or "children"
    // key with an unexpected value does no harm.
    if (!node.is_object()) return;
    if (auto c = node.find("components"); c != node.end() && c->is_array()) {
        for (engine::Json& comp : *c)
            if (comp.is_object() && comp.value("type", "") == type) f(comp);
    }
    for (const char* key : {"objects", "children"})
        if (auto k = node.find(key); k != node.end()) ForEachComponent(*k, type, f);
}

}  // namespace

bool BakeTrack(engine::Json& scene, std::string& report) {
    ZUVOWPManager* m = engine::SceneObject::FindObjectOfType<ZUVOWPManager>();
    if (!m) {
        report = "the scene has no track manager";
        return false;
    }
    ZUVOManager* race = m->RaceManager();
    // Done before ProcessTrackData, so that the sub-tracks enter it as unprocessed even when the
    // scene had been baked before and was loaded with the flag cleared.
    if (race)
        for (auto& sub : race->mainManager) sub.dataNotProcessed = true;
    m->ProcessTrackData();
    // Two points make the shortest line with a segment. The test comes before any writing, so a
    // failure here leaves the JSON as it was.
    if (track::Count(m->waypointsSerialized) < 2) {
        report = "the track has no racing line of two points or more";
        return false;
    }
    int managers = 0;
    ForEachComponent(scene, "ZUVOWPManager", [&](engine::Json& c) {
        ++managers;
        c["numSegments"] = m->numSegments;
        c["numsegmentsPit1"] = m->numsegmentsPit1;
        c["pitEntrance1"] = m->pitEntrance1;
        c["pitExit1"] = m->pitExit1;
        c["SegmentDistanceFromStart1"] = Array(m->SegmentDistanceFromStart1);
        c["radius1"] = Array(m->radius1);
        c["radiusHill1"] = Array(m->radiusHill1);
        c["radiusPit1"] = Array(m->radiusPit1);
        c["bankedAngle1"] = Array(m->bankedAngle1);
        c["currentWaypointLeft1"] = Array(m->currentWaypointLeft1);
        c["currentWaypointRight1"] = Array(m->currentWaypointRight1);
        c["dataNotProcessed"] = false;
    });
    // The entries are counted while they are written, so with two managers both already hold the
    // new values when this returns false.
    if (managers != 1) {
        report = "the scene data hold " + std::to_string(managers) + " track managers; one is needed";
        return false;
    }
    int subs = 0;
    if (race) {
        ForEachComponent(scene, "ZUVOManager", [&](engine::Json& c) {
            auto list = c.find("mainManager");
            if (list == c.end() || !list->is_array()) return;
            // Records are paired by position and the shorter list sets the end: three records in
            // the JSON against two in the loaded manager give two written and the third untouched.
            for (size_t i = 0; i < list->size() && i < race->mainManager.size(); ++i) {
                const ZUVOManager::ZUVOSubTrackData& sub = race->mainManager[i];
                engine::Json& e = (*list)[i];
                e["numSegments"] = sub.numSegments;
                e["SegmentDistanceFromStart1"] = Array(sub.SegmentDistanceFromStart1);
                e["radius1"] = Array(sub.radius1);
                e["radiusHill1"] = Array(sub.radiusHill1);
                e["bankedAngle1"] = Array(sub.bankedAngle1);
                e["currentWaypointLeft1"] = Array(sub.currentWaypointLeft1);
                e["currentWaypointRight1"] = Array(sub.currentWaypointRight1);
                e["dataNotProcessed"] = false;
                // Counts records actually written, which is the number the report gives.
                ++subs;
            }
        });
    }
    report = std::to_string(m->numSegments) + " racing-line points, " + std::to_string(m->numsegmentsPit1) +
             " pit-line points (entrance " + std::to_string(m->pitEntrance1) + ", exit " +
             std::to_string(m->pitExit1) + "), " + std::to_string(subs) + " sub-tracks";
    return true;
}

}  // namespace track
