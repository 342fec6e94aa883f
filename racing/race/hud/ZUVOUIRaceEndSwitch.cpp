#include "racing/race/hud/ZUVOUIRaceEndSwitch.h"

#include "platform/engine/SceneObject.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(ZUVOUIRaceEndSwitch) {
    KESTREL_FIELDS(ZUVOUIRaceEndSwitch, hideOnRaceEnd, showOnRaceEnd);
    KESTREL_METHODS(ZUVOUIRaceEndSwitch, RaceEnded);
}

// Looked at every frame rather than on the cars' events: the current car changes with the camera,
// and a restart puts new cars on the grid.
void ZUVOUIRaceEndSwitch::LateUpdate() {
    const ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    const bool ended = car && car->endRace;
    if (ended == ended_) return;
    ended_ = ended;
    for (const auto& o : hideOnRaceEnd)
        if (o) o->SetActive(!ended);
    for (const auto& o : showOnRaceEnd)
        if (o) o->SetActive(ended);
}
