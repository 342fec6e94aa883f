/*
 * Compares the current car's z body velocity with the one stored a frame earlier, turns the
 * difference into the shown figure and stores the new velocity for the next frame.
 */
#include "racing/race/scripts/LongitudinalGForce.h"

#include "platform/engine/Time.h"
#include "platform/engine/physics/Physics.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

KESTREL_REGISTER(LongitudinalGForce) {
    KESTREL_FIELDS(LongitudinalGForce, totalGForce, lastVelocity);
    KESTREL_METHODS(LongitudinalGForce, TotalGForce);
}

void LongitudinalGForce::Update() {
    const ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    const ZUVOCarControllInput* hub = car ? car->GetCarInputs() : nullptr;
    // With no current car or no inputs both stored values stay, so the text repeats the last
    // figure.
    if (hub) {
        const float v = hub->bodyVelocity.z;
        totalGForce = engine::Mathf::Lerp(0.0f, v - lastVelocity, engine::Time::FixedDeltaTime() * 10.0f) /
                      -engine::Physics::Gravity().y;
        lastVelocity = v;
    }
    text.Show(totalGForce);
}
