/*
 * Builds one slot per entry of `tracks` and, on a press, hands that entry's scene, race mode and
 * cop count to the race settings object. Slots are created before they are filled, and the
 * finished list is then hidden if a championship system exists or disableMeAtStart is set.
 */
#include "racing/race/frontend/TrackSlotManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Graphic.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/frontend/ZUVOSlotDetail.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"

using Track = TrackSlotManager::TrackDetail;

KESTREL_REGISTER(TrackSlotManager) {
    KESTREL_FIELDS(TrackSlotManager, disableMeAtStart, tracks);
    KESTREL_METHODS(TrackSlotManager, SetTrackToRace, SetCourse);
}

const engine::RecordFields<Track>& Track::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(Track, logo, name, sceneName, raceMode, numberOfCops);
    return fields;
}

// Passes on the scene name alone, without a race mode or cop count; the slots use SetCourse, which
// hands over all three.
void TrackSlotManager::SetTrackToRace(const std::string& sceneName) {
    if (ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance())
        s->trackToRace = sceneName;
    else
        engine::Log::Warning("No race settings object to take the track " + sceneName);
}

void TrackSlotManager::SetCourse(int index) {
    // With four tracks, 0 to 3 pass; -1 or 4 logs a warning and leaves the settings as they were.
    if (index < 0 || index >= static_cast<int>(tracks.size())) {
        engine::Log::Warning("There is no course " + std::to_string(index) + " of " + std::to_string(tracks.size()));
        return;
    }
    const Track& track = tracks[static_cast<size_t>(index)];
    if (ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance())
        s->SetCourse(track.sceneName, track.raceMode, track.numberOfCops);
    else
        engine::Log::Warning("No race settings object to take the track " + track.sceneName);
}

void TrackSlotManager::PopulateSlots() {
    for (size_t i = 0; i < tracks.size() && i < slots.size(); ++i) {
        ZUVOSlotDetail* slot = slots[i].Get();
        // An empty slot is skipped without shifting the rest, so slot i stands for tracks[i] and
        // the index bound below is valid for SetCourse.
        if (!slot) continue;
        const Track& track = tracks[i];
        if (auto* part = slot->GetSlotComponent("trackname")) part->SetText(track.name);
        if (auto* part = slot->GetSlotComponent("logo")) part->SetImage(track.logo);
        const int index = static_cast<int>(i);
        const engine::Ref<TrackSlotManager> self(this);
        BindPress(*slot, [self, index] {
            if (self) self->SetCourse(index);
        });
    }
}

void TrackSlotManager::Start() {
    InitSlots(static_cast<int>(tracks.size()));
    PopulateSlots();
    // The check comes last because the slots are built even for a hidden list.
    if (disableMeAtStart || ChampionShipSystem::Instance()) gameObject()->SetActive(false);
}
