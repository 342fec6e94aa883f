#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/RecordFields.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/race/frontend/ZUVOSlotManager.h"

namespace engine {
struct Sprite;
}

// The course list of the widget menus: one slot per track; a press makes it the track to race.
class TrackSlotManager : public ZUVOSlotManager {
    KESTREL_COMPONENT(TrackSlotManager, ZUVOSlotManager)
public:
    struct TrackDetail {
        std::shared_ptr<engine::Sprite> logo;
        std::string name;       // shown
        std::string sceneName;  // raced
        ZUVOManager::RaceModes raceMode = ZUVOManager::RaceModes::Circuit;
        int numberOfCops = 0;
        static const engine::RecordFields<TrackDetail>& Fields();
    };

    bool disableMeAtStart = false;
    std::vector<TrackDetail> tracks;

    void SetTrackToRace(const std::string& sceneName);
    // The course of tracks[index]: its scene, race mode and cops.
    void SetCourse(int index);
    void PopulateSlots() override;
    void Start() override;
};

namespace engine {
template <>
struct JsonTraits<TrackSlotManager::TrackDetail> : engine::RecordTraits<TrackSlotManager::TrackDetail> {};
}  // namespace engine
