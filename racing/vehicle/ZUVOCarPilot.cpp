/*
 * Registers the pilot component with isAISystemActive as its one listed field.
 */
#include "racing/vehicle/ZUVOCarPilot.h"

KESTREL_REGISTER(ZUVOCarPilot) {
    KESTREL_FIELDS(ZUVOCarPilot, isAISystemActive);
}
