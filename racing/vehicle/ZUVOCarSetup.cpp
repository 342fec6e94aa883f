#include "racing/vehicle/ZUVOCarSetup.h"

#include "platform/engine/render/Texture.h"

KESTREL_REGISTER(ZUVOCarSetup) {
    t.Field("logos", &ZUVOCarSetup::logos);
    t.Field("individualTireSettings", &ZUVOCarSetup::individualTireSettings);
    t.Field("selection", &ZUVOCarSetup::selection);
}
