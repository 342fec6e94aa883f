/*
 * Registers two components that only hold references to car parts and anchors, listing their
 * fields by name and no methods.
 */
#include "core/PartKeeperSimple.h"

#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(PartKeeperSimple) {
    KESTREL_FIELDS(PartKeeperSimple, partsParentPosition, wheelPositions, roofScoopPosition);
}

KESTREL_REGISTER(PartKeeper) {
    KESTREL_FIELDS(PartKeeper, carPartNo, partsParent, wheelPositions, hoods, backBumpers, frontBumpers,
                   sidePanels, wideBodies, windows, roofScoopsParent);
}
