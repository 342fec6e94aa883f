/*
 * Takes the largest sum of angle and slip among the current car's wheels and adds up frame time
 * while that sum stays below the limit.
 */
#include "racing/race/scripts/TimeWheelSpin.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Time.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOWheel.h"

KESTREL_REGISTER(TimeWheelSpin) {
    KESTREL_FIELDS(TimeWheelSpin, minWheelSpinPercentage, ellapsedTime);
    KESTREL_METHODS(TimeWheelSpin, EllapsedTime);
}

void TimeWheelSpin::Update() {
    const ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    if (const ZUVOCarControllInput* hub = car ? car->GetCarInputs() : nullptr) {
        // Starts at the lowest float so that negative sums count too; null wheels are skipped.
        float s = -std::numeric_limits<float>::max();
        for (const auto& wheel : hub->GetZUVOWheels()) {
            if (wheel) s = std::max(s, wheel->UnitAngle() + wheel->UnitSlip());
        }
        // One wheel is enough to reset: with a limit of 0.2, sums of 0.1 and 0.3 give 0.3 and the
        // time returns to 0.
        ellapsedTime = s < minWheelSpinPercentage ? ellapsedTime + engine::Time::DeltaTime() : 0.0f;
    }
    text.Show(ellapsedTime);
}
