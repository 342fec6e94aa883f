#include "platform/vehicle/VehicleSettings.h"

#include "platform/engine/TypeInfo.h"

namespace vehicle {

KESTREL_STATIC_CLASS(VehicleSettings) {
    t.Field("automaticGear", &VehicleSettings::automaticGear);
    t.Field("dontApplyDownforce", &VehicleSettings::dontApplyDownforce);
}

}  // namespace vehicle
