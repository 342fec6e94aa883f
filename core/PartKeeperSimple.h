#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// The anchors of a car body, on the car asset, the menu car asset and the stock record: body parts go
// to partsParentPosition, rims and tyres to the four wheel positions (front left, front right, rear
// left, rear right), the roof scoop to roofScoopPosition.
class PartKeeperSimple : public engine::Component {
    KESTREL_COMPONENT(PartKeeperSimple, engine::Component)

public:
    engine::Ref<engine::SceneObject> partsParentPosition;
    std::vector<engine::Ref<engine::SceneObject>> wheelPositions;
    engine::Ref<engine::Transform> roofScoopPosition;
};

// An older holder of part lists; kept so that assets carrying it still load. Nothing reads it.
class PartKeeper : public engine::Component {
    KESTREL_COMPONENT(PartKeeper, engine::Component)

public:
    std::string carPartNo;
    engine::Ref<engine::SceneObject> partsParent;
    std::vector<engine::Ref<engine::SceneObject>> wheelPositions, hoods, backBumpers, frontBumpers,
        sidePanels, wideBodies, windows;
    engine::Ref<engine::SceneObject> roofScoopsParent;
};
