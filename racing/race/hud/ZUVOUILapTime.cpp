/*
 * Refreshes two clock texts, lap time and total race time, by polling the current car every frame
 * instead of listening to events. Both take their finished strings from the car.
 */
#include "racing/race/hud/ZUVOUILapTime.h"

#include "platform/engine/ui/Graphic.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(ZUVOUILapTime) {
    KESTREL_FIELDS(ZUVOUILapTime, lapTimer);
}
KESTREL_REGISTER(ZUVOUITotalTime) {
    KESTREL_FIELDS(ZUVOUITotalTime, raceTimer);
}

namespace {
constexpr const char* kBeforeTheGo = "00.00.00";
}

void ZUVOUILapTime::Start() {
    lapTimer = engine::Ref<ui::Text>(OwnText());
}

void ZUVOUILapTime::Update() {
    if (!lapTimer) return;
    const ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    // Tested before the car, so the placeholder shows even with no current car; once racing, a
    // missing car leaves the last time standing.
    if (!ZUVOStatistics::canRace)
        lapTimer->text = kBeforeTheGo;
    else if (car)
        lapTimer->text = car->GetCurrentLapTimeString();
}

void ZUVOUITotalTime::Start() {
    raceTimer = engine::Ref<ui::Text>(OwnText());
}

void ZUVOUITotalTime::Update() {
    if (!raceTimer) return;
    const ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    if (!ZUVOStatistics::canRace)
        raceTimer->text = kBeforeTheGo;
    else if (car)
        raceTimer->text = car->GetCurrentTotalRaceTimeString();
}
