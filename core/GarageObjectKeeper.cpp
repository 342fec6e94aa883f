#include "core/GarageObjectKeeper.h"

#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(GarageObjectKeeper) {
    t.Field("carPositionsGarage", &GarageObjectKeeper::carPositionsGarage)
        .Field("carPositionsGarage2", &GarageObjectKeeper::carPositionsGarage2)
        .Field("garageOne", &GarageObjectKeeper::garageOne)
        .Field("garageTwo", &GarageObjectKeeper::garageTwo)
        .Field("garageCameraCenter", &GarageObjectKeeper::garageCameraCenter);
}

KESTREL_REGISTER(RoofController) {
    t.Field("roofs", &RoofController::roofs);
}

KESTREL_REGISTER(SpoilerController) {
    t.Field("spoilers", &SpoilerController::spoilers);
}

KESTREL_REGISTER(ImpossibleKeeper) {
    t.Field("finishTransform", &ImpossibleKeeper::finishTransform)
        .Field("starTransforms", &ImpossibleKeeper::starTransforms);
}
