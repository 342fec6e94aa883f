#pragma once

#include "platform/engine/Ref.h"
#include "racing/race/hud/ZUVOUIStatsListener.h"

// The current car's running lap time, every frame ("00.00.00" before the go).
class ZUVOUILapTime : public ZUVOUIStatsListener {
    KESTREL_COMPONENT(ZUVOUILapTime, ZUVOUIStatsListener)
public:
    engine::Ref<ui::Text> lapTimer;

    void Start() override;
    void Update() override;
};

// The current car's running race time, every frame ("00.00.00" before the go).
class ZUVOUITotalTime : public ZUVOUIStatsListener {
    KESTREL_COMPONENT(ZUVOUITotalTime, ZUVOUIStatsListener)
public:
    engine::Ref<ui::Text> raceTimer;

    void Start() override;
    void Update() override;
};
