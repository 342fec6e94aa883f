/*
 * Registers the package-wide driving switches with the engine under their field names.
 */
#include "platform/vehicle/VehicleSettings.h"

#include "platform/engine/TypeInfo.h"

namespace vehicle {

KESTREL_STATIC_CLASS(VehicleSettings) {
    KESTREL_FIELDS(VehicleSettings, automaticGear, dontApplyDownforce);
}

}  // namespace vehicle
