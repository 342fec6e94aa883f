/*
 * Registers the set-up component with its logos, tire flag and selection.
 */
#include "racing/vehicle/ZUVOCarSetup.h"

#include "platform/engine/render/Texture.h"

KESTREL_REGISTER(ZUVOCarSetup) {
    KESTREL_FIELDS(ZUVOCarSetup, logos, individualTireSettings, selection);
}
