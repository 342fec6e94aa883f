#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOPlaceCars;

// Keyboard restarts: R restarts the race (with the preview), Space logs the grid and places, Y puts the
// cars back on the grid where they are and restarts the statistics.
class RestartRace : public engine::Component {
    KESTREL_COMPONENT(RestartRace, engine::Component)
public:
    engine::Ref<ZUVOPlaceCars> placeCars;

    void Start() override;
    void Update() override;
};
