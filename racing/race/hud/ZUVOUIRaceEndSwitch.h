#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}

// Swaps the race HUD between the race and its end: once the current car's race is over the running
// displays (times, gauges, standings, warnings) step aside for the results, and they come back when
// the race restarts or the camera follows a car still racing.
class ZUVOUIRaceEndSwitch : public engine::Component {
    KESTREL_COMPONENT(ZUVOUIRaceEndSwitch, engine::Component)
public:
    std::vector<engine::Ref<engine::SceneObject>> hideOnRaceEnd;
    std::vector<engine::Ref<engine::SceneObject>> showOnRaceEnd;

    // Whether the current car's race is over, as last applied.
    bool RaceEnded() const { return ended_; }
    void LateUpdate() override;

private:
    bool ended_ = false;
};
