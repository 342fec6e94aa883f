#include "platform/vehicle/CarCameraConfig.h"

namespace vehicle {

KESTREL_REGISTER(CarCameraConfig) {
    t.Field("distance", &CarCameraConfig::distance);
    t.Field("height", &CarCameraConfig::height);
}

}  // namespace vehicle
