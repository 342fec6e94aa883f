/*
 * Registers the fields of three data-only components describing parts, wide bodies and rims.
 */
#include "core/PartProperties.h"

#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(PartProperties) {
    KESTREL_FIELDS(PartProperties, partNo, price, name);
}

KESTREL_REGISTER(WideBodyProperties) {
    KESTREL_FIELDS(WideBodyProperties, width);
}

KESTREL_REGISTER(RimKeeper) {
    KESTREL_FIELDS(RimKeeper, rimType, rims);
}
