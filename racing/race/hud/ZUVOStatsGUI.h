#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "racing/race/hud/ZUVOUIStatsListener.h"

namespace ui {
class Canvas;
}

// Keeps the race HUD's canvas hidden until the count-down begins, then reveals it.
class ZUVOStatsGUI : public ZUVOUIStatsListener {
    KESTREL_COMPONENT(ZUVOStatsGUI, ZUVOUIStatsListener)
public:
    engine::Ref<ui::Animator> UIAnimator;
    engine::Ref<ui::Canvas> mainUICanvas;
    std::string showUIAnimation = "Shown";
    std::string hideUIAnimation = "Hiden";
    std::string raceEndedAnimation = "endRace";
    std::string raceNotEndedAnimation = "notEndRace";

    void OnStartingInitialCount();
    void Start() override;

protected:
    void Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks) override;

private:
    bool revealed_ = false;  // the count-down began before the first frame
};
