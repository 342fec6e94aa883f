/*
 * Declares an event-driven lap readout: Hook connects OnCurrentCarLapCompleted to the statistics,
 * and that handler builds the text from the settings here.
 */
#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "racing/race/hud/ZUVOUIStatsListener.h"

// The current car's lap, e.g. "3/5".
class ZUVOUILap : public ZUVOUIStatsListener {
    KESTREL_COMPONENT(ZUVOUILap, ZUVOUIStatsListener)
public:
    bool playAnimation = false;
    std::string lapChangeAnimation;
    bool useTotalLap = true;
    std::string totalLapSeparator = "/";
    engine::Ref<ui::Animator> UIAnimator;
    // Start replaces an assigned value with the result of OwnText.
    engine::Ref<ui::Text> playerLap;

    void OnCurrentCarLapCompleted(int lap);
    void Start() override;

protected:
    void Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks) override;
};
