/*
 * Declares an event-driven place readout: Hook connects OnCurrentCarPositionChange to the
 * statistics, and the settings here shape the text it writes.
 */
#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "racing/race/hud/ZUVOUIStatsListener.h"

// The current car's place, e.g. "2/6".
class ZUVOUIPosition : public ZUVOUIStatsListener {
    KESTREL_COMPONENT(ZUVOUIPosition, ZUVOUIStatsListener)
public:
    bool playAnimation = false;
    std::string posChangeAnimation;
    bool useTotalDrivers = true;
    std::string totalDriversSeparator = "/";
    engine::Ref<ui::Animator> UIAnimator;
    // Start replaces an assigned value with the result of OwnText.
    engine::Ref<ui::Text> playerPosition;

    void OnCurrentCarPositionChange(int newPosition);
    void Start() override;

protected:
    void Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks) override;
};
