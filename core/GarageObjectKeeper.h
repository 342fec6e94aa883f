#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// On the hub's garage object: the two rows of car places, the two garage halves and the point the
// garage camera turns around.
class GarageObjectKeeper : public engine::Component {
    KESTREL_COMPONENT(GarageObjectKeeper, engine::Component)

public:
    engine::Ref<engine::SceneObject> carPositionsGarage, carPositionsGarage2, garageOne, garageTwo;
    engine::Ref<engine::Transform> garageCameraCenter;
};

// Holders that assets carry and no code reads.
class RoofController : public engine::Component {
    KESTREL_COMPONENT(RoofController, engine::Component)

public:
    std::vector<engine::Ref<engine::SceneObject>> roofs;
};

class SpoilerController : public engine::Component {
    KESTREL_COMPONENT(SpoilerController, engine::Component)

public:
    std::vector<engine::Ref<engine::SceneObject>> spoilers;
};

class ImpossibleKeeper : public engine::Component {
    KESTREL_COMPONENT(ImpossibleKeeper, engine::Component)

public:
    engine::Ref<engine::Transform> finishTransform;
    std::vector<engine::Ref<engine::Transform>> starTransforms;
};
