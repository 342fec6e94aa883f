#include "core/PartKeeperSimple.h"

#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(PartKeeperSimple) {
    t.Field("partsParentPosition", &PartKeeperSimple::partsParentPosition)
        .Field("wheelPositions", &PartKeeperSimple::wheelPositions)
        .Field("roofScoopPosition", &PartKeeperSimple::roofScoopPosition);
}

KESTREL_REGISTER(PartKeeper) {
    t.Field("carPartNo", &PartKeeper::carPartNo)
        .Field("partsParent", &PartKeeper::partsParent)
        .Field("wheelPositions", &PartKeeper::wheelPositions)
        .Field("hoods", &PartKeeper::hoods)
        .Field("backBumpers", &PartKeeper::backBumpers)
        .Field("frontBumpers", &PartKeeper::frontBumpers)
        .Field("sidePanels", &PartKeeper::sidePanels)
        .Field("wideBodies", &PartKeeper::wideBodies)
        .Field("windows", &PartKeeper::windows)
        .Field("roofScoopsParent", &PartKeeper::roofScoopsParent);
}
