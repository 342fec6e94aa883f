/*
 * Registers the chase camera's distance and height as fields of the component.
 */
#include "platform/vehicle/CarCameraConfig.h"

namespace vehicle {

KESTREL_REGISTER(CarCameraConfig) {
    KESTREL_FIELDS(CarCameraConfig, distance, height);
}

}  // namespace vehicle
