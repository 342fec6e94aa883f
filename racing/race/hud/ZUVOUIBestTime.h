#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "racing/race/hud/ZUVOUIStatsListener.h"

class ZUVOCarControllerAI;

// A lap time of the current car, refreshed when it completes a lap; the animation plays only when the
// text changed.
class ZUVOUILapTimeReadout : public ZUVOUIStatsListener {
    KESTREL_COMPONENT(ZUVOUILapTimeReadout, ZUVOUIStatsListener)
public:
    bool playAnimation = false;
    engine::Ref<ui::Animator> UIAnimator;

    void OnCurrentCarLapCompleted(int lap);
    void Start() override;

protected:
    void Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks) override;
    virtual float Seconds(const ZUVOCarControllerAI& car) const = 0;
    virtual engine::Ref<ui::Text>& Widget() = 0;
    virtual const std::string& Animation() const = 0;
};

// The current car's best lap.
class ZUVOUIBestTime : public ZUVOUILapTimeReadout {
    KESTREL_COMPONENT(ZUVOUIBestTime, ZUVOUILapTimeReadout)
public:
    std::string bestTimeChangeAnimation;
    engine::Ref<ui::Text> playerBestLapTime;

protected:
    float Seconds(const ZUVOCarControllerAI& car) const override;
    engine::Ref<ui::Text>& Widget() override { return playerBestLapTime; }
    const std::string& Animation() const override { return bestTimeChangeAnimation; }
};

// The current car's last completed lap.
class ZUVOUILastLapTime : public ZUVOUILapTimeReadout {
    KESTREL_COMPONENT(ZUVOUILastLapTime, ZUVOUILapTimeReadout)
public:
    std::string lapTimeChangeAnimation;
    engine::Ref<ui::Text> playerLapTime;

protected:
    float Seconds(const ZUVOCarControllerAI& car) const override;
    engine::Ref<ui::Text>& Widget() override { return playerLapTime; }
    const std::string& Animation() const override { return lapTimeChangeAnimation; }
};
