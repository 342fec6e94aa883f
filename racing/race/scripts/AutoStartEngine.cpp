/*
 * Raises the drivetrain's startEngine flag once; without a drivetrain nothing happens.
 */
#include "racing/race/scripts/AutoStartEngine.h"

#include "racing/vehicle/ZUVODrivetrain.h"

KESTREL_REGISTER(AutoStartEngine) {}

void AutoStartEngine::Start() {
    if (ZUVODrivetrain* drivetrain = GetComponent<ZUVODrivetrain>()) drivetrain->startEngine = true;
}
