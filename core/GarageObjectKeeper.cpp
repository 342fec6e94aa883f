/*
 * Lists the fields of four components for the engine's registration macros; they hold only
 * references to scene objects and transforms and have no behaviour of their own.
 */
#include "core/GarageObjectKeeper.h"

#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(GarageObjectKeeper) {
    KESTREL_FIELDS(GarageObjectKeeper, carPositionsGarage, carPositionsGarage2, garageOne, garageTwo,
                   garageCameraCenter);
}

KESTREL_REGISTER(RoofController) {
    KESTREL_FIELDS(RoofController, roofs);
}

KESTREL_REGISTER(SpoilerController) {
    KESTREL_FIELDS(SpoilerController, spoilers);
}

KESTREL_REGISTER(ImpossibleKeeper) {
    KESTREL_FIELDS(ImpossibleKeeper, finishTransform, starTransforms);
}
