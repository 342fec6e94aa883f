/*
 * Adds up frame time while the current car is below the speed limit and starts again from zero
 * once it reaches it.
 */
#include "racing/race/scripts/TimeBellowSpeed.h"

#include "platform/engine/Time.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

KESTREL_REGISTER(TimeBellowSpeed) {
    KESTREL_FIELDS(TimeBellowSpeed, minSpd, ellapsedTime);
    KESTREL_METHODS(TimeBellowSpeed, EllapsedTime);
}

void TimeBellowSpeed::Update() {
    const ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    // A speed equal to minSpd also resets the time; without a car the time is held.
    if (const ZUVOCarControllInput* hub = car ? car->GetCarInputs() : nullptr)
        ellapsedTime = hub->GetCarSpeed() < minSpd ? ellapsedTime + engine::Time::DeltaTime() : 0.0f;
    text.Show(ellapsedTime);
}
