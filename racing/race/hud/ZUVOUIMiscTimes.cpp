/*
 * Shows the one figure that belongs to the race mode: knock-out time, checkpoint time or
 * speed-trap score, each only if its flag is on. Update polls the manager's mode and the current
 * car every frame. ShowsInMode applies the same pairing of mode and flag for ZUVOUIModeReadout, so
 * a new mode must be added in both places.
 */
#include "racing/race/hud/ZUVOUIMiscTimes.h"

#include <cmath>

#include "platform/engine/Format.h"
#include "platform/engine/ui/Graphic.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/race/standings/ZUVOStatistics.h"

using Modes = ZUVOManager::RaceModes;

KESTREL_REGISTER(ZUVOUIMiscTimes) {
    KESTREL_FIELDS(ZUVOUIMiscTimes, showKnockoutTime, showCheckPointTime, showSpeedForSpeedTrap, speedType,
                   myText, timeCounter);
    KESTREL_METHODS(ZUVOUIMiscTimes, TimeFormat);
}

void ZUVOUIMiscTimes::Start() {
    myText = engine::Ref<ui::Text>(OwnText());
}

bool ZUVOUIMiscTimes::ShowsInMode(int raceMode) const {
    switch (static_cast<Modes>(raceMode)) {
        case Modes::LastManStanding: return showKnockoutTime;
        case Modes::CheckPoints: return showCheckPointTime;
        case Modes::SpeedTrap: return showSpeedForSpeedTrap;
        default: return false;
    }
}

std::string ZUVOUIMiscTimes::TimeFormat(float t) {
    // Each larger unit is floored and taken off before the next. 3725.5 s gives 1 h, leaving
    // 125.5, then 2 min, leaving 5.5, then 5 s and 50 hundredths: "01:02:05:50". 75.25 s has no
    // hours and gives "01:15:25".
    const int hours = static_cast<int>(std::floor(t / 3600.0f));
    const float afterHours = t - 3600.0f * static_cast<float>(hours);
    const int minutes = static_cast<int>(std::floor(afterHours / 60.0f));
    const float rest = afterHours - 60.0f * static_cast<float>(minutes);
    const int seconds = static_cast<int>(std::floor(rest));
    const int hundredths = static_cast<int>(std::floor((rest - static_cast<float>(seconds)) * 100.0f));
    const auto two = [](int v) { return engine::Format::Number(v, "00"); };
    timeCounter = hours != 0 ? two(hours) + ":" + two(minutes) + ":" + two(seconds) + ":" + two(hundredths)
                             : two(minutes) + ":" + two(seconds) + ":" + two(hundredths);
    return timeCounter;
}

void ZUVOUIMiscTimes::Update() {
    if (!myText) return;
    const ZUVOManager* race = ZUVOManager::Instance();
    // Without a manager the mode counts as Circuit, which has no figure here.
    const Modes mode = race ? race->raceModes : Modes::Circuit;
    if (!ZUVOStatistics::canRace) {
        // Before the go a speed readout shows "0" and a time readout shows zeros, even with no
        // current car.
        myText->text = showSpeedForSpeedTrap || mode == Modes::SpeedTrap ? "0" : "00.00.00";
        return;
    }
    const ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    if (!car) return;
    if (mode == Modes::LastManStanding && showKnockoutTime)
        myText->text = TimeFormat(car->lastManStandingTimeLeft);
    if (mode == Modes::CheckPoints && showCheckPointTime) myText->text = TimeFormat(car->checkPointTimeLeft);
    if (mode == Modes::SpeedTrap && showSpeedForSpeedTrap) {
        // A score of 20 shows as 72 in KPH and 45 in MPH.
        const float factor = speedType == DigitalOdometerType::KPH ? 3.6f : 2.25f;
        myText->text = engine::Format::Number(car->speedTrapPoints * factor, "f0");
    }
}
