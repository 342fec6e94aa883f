#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOManager;
class ZUVOStatistics;
class ZUVOWPManager;

// Stops every car whose race is over: its AI driver is switched off and the car brakes to a halt.
class EndRaceForceStop : public engine::Component {
    KESTREL_COMPONENT(EndRaceForceStop, engine::Component)
public:
    float lapCountWidth = 20.0f;
    engine::Ref<ZUVOStatistics> statistics;
    engine::Ref<ZUVOWPManager> manager;  // not used
    engine::Ref<ZUVOManager> mainManager;

    void Start() override;
    void FixedUpdate() override;
};
