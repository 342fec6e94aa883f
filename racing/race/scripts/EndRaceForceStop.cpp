/*
 * Watches all drivers on each physics step and, once a driver's race has ended, disables it and
 * sets its car to full brake and handbrake. Start also writes lapCountWidth into the track
 * manager's roadWidth.
 */
#include "racing/race/scripts/EndRaceForceStop.h"

#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

KESTREL_REGISTER(EndRaceForceStop) {
    KESTREL_FIELDS(EndRaceForceStop, lapCountWidth, statistics, manager, mainManager);
}

void EndRaceForceStop::Start() {
    mainManager = engine::Ref<ZUVOManager>(ZUVOManager::Instance());
    if (mainManager) mainManager->roadWidth = lapCountWidth;
    statistics = engine::Ref<ZUVOStatistics>(ZUVOStatistics::Instance());
}

void EndRaceForceStop::FixedUpdate() {
    if (!statistics) return;
    for (const auto& driver : statistics->GetAllDrivers()) {
        // The enabled check makes this happen once per finish, as the driver is disabled right
        // below.
        if (!driver || !driver->GetEndRace() || !driver->IsEnabled()) continue;
        driver->SetEnabled(false);
        if (ZUVOCarControllInput* hub = driver->GetComponent<ZUVOCarControllInput>()) {
            hub->setThrottleInput(0.0f);
            hub->setBrakeInput(1.0f);
            hub->setHandBrakeInput(1.0f);
        }
    }
}
