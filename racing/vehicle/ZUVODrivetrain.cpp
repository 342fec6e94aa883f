#include "racing/vehicle/ZUVODrivetrain.h"

KESTREL_REGISTER(ZUVODrivetrain) {
    t.Field("maxRPM", &ZUVODrivetrain::maxRPM);
}
