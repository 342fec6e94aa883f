/*
 * Logs a line when a car's race ends. Both components share Hook and differ in the car they
 * choose: the one on their own object, or the player's car from the manager's list.
 */
#include "racing/race/scripts/FinishRaceEventTest.h"

#include "platform/engine/Log.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"

KESTREL_REGISTER(FinishRaceEventTest) {
    KESTREL_FIELDS(FinishRaceEventTest, car);
}
KESTREL_REGISTER(FinishRaceEventGlobal) {}

void FinishRaceEventTest::Hook(ZUVOCarControllerAI* driver) {
    car = engine::Ref<ZUVOCarControllerAI>(driver);
    if (driver) hook_ = driver->onRaceEnd.Add([] { engine::Log::Info("FINISHED!"); });
}

void FinishRaceEventTest::Start() {
    Hook(GetComponent<ZUVOCarControllerAI>());
}

// Unsubscribes only if the car still exists.
void FinishRaceEventTest::OnDestroy() {
    if (car) car->onRaceEnd.Remove(hook_);
}

void FinishRaceEventGlobal::Start() {
    ZUVOCarControllerAI* player = nullptr;
    if (const ZUVOManager* manager = ZUVOManager::Instance()) {
        for (const auto& driver : manager->OpponentsVar) {
            // There is no early exit, so the last player car listed is used.
            if (driver && driver->isPlayer) player = driver.Get();
        }
    }
    Hook(player);
}
