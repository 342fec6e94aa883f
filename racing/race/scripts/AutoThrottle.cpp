/*
 * Overrides the throttle in LateUpdate, after the frame's ordinary updates, and switches itself
 * off at Start when the car has no human pilot.
 */
#include "racing/race/scripts/AutoThrottle.h"

#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"

KESTREL_REGISTER(AutoThrottle) {
    KESTREL_FIELDS(AutoThrottle, carInput, once);
}

void AutoThrottle::Start() {
    carInput = engine::Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
    if (!carInput || !carInput->GetCarPilot()) SetEnabled(false);
}

void AutoThrottle::LateUpdate() {
    ZUVOCarControllInput* hub = carInput.Get();
    if (!hub) return;
    if (!ZUVOStatistics::GetCanRace()) {
        hub->setThrottleInput(1.0f);
        return;
    }
    ZUVODrivetrain* drivetrain = hub->GetDrivetrain();
    // In gear 0 with no pedal input, gear 2 is requested only below speed 1; a faster car gets the
    // handbrake first.
    if (hub->GetThrottleInput() == 0.0f && hub->GetBrakeInput() == 0.0f && drivetrain &&
        drivetrain->GetGear() == 0) {
        if (hub->GetCarSpeed() < 1.0f)
            drivetrain->gearWanted = 2;
        else
            hub->setHandBrakeInput(1.0f);
    }
    // A brake of 0.3 leaves a throttle of 0.7.
    hub->setThrottleInput(1.0f - hub->GetBrakeInput());
    if (!once) {
        once = true;
        hub->shiftUp();
    }
}
