#include "core/PartProperties.h"

#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(PartProperties) {
    t.Field("partNo", &PartProperties::partNo)
        .Field("price", &PartProperties::price)
        .Field("name", &PartProperties::name);
}

KESTREL_REGISTER(WideBodyProperties) {
    t.Field("width", &WideBodyProperties::width);
}

KESTREL_REGISTER(RimKeeper) {
    t.Field("rimType", &RimKeeper::rimType).Field("rims", &RimKeeper::rims);
}
