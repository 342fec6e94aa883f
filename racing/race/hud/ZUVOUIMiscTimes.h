#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "racing/race/hud/ZUVOUIStatsListener.h"

// The race mode's own readout of the current car: the knock-out time left, the checkpoint time left,
// or the speed-trap score.
class ZUVOUIMiscTimes : public ZUVOUIStatsListener {
    KESTREL_COMPONENT(ZUVOUIMiscTimes, ZUVOUIStatsListener)
public:
    enum class DigitalOdometerType : int { KPH = 0, MPH = 1 };

    bool showKnockoutTime = false;
    bool showCheckPointTime = false;
    bool showSpeedForSpeedTrap = false;
    DigitalOdometerType speedType = DigitalOdometerType::KPH;
    engine::Ref<ui::Text> myText;
    std::string timeCounter;

    // Whether this readout has something to show in a race mode (the mode number of the race manager).
    bool ShowsInMode(int raceMode) const;
    // "mm:ss:hh", or "hh:mm:ss:hh" from one hour on; kept in timeCounter.
    std::string TimeFormat(float seconds);
    void Start() override;
    void Update() override;
};

namespace engine {
template <>
struct EnumNames<ZUVOUIMiscTimes::DigitalOdometerType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOUIMiscTimes::DigitalOdometerType, const char*>> Values() {
        return {{ZUVOUIMiscTimes::DigitalOdometerType::KPH, "KPH"},
                {ZUVOUIMiscTimes::DigitalOdometerType::MPH, "MPH"}};
    }
};
}  // namespace engine
