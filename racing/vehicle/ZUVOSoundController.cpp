#include "racing/vehicle/ZUVOSoundController.h"

KESTREL_REGISTER(ZUVOSoundController) {
    t.Field("isSkid", &ZUVOSoundController::isSkid);
}
