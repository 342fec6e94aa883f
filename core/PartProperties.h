#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}

// On every body-part, rim and tyre asset: the ID stored in the part-ID car keys ("000" is stock; a
// tyre's is its size ID), the base price the tuning shop scales, and the display name.
class PartProperties : public engine::Component {
    KESTREL_COMPONENT(PartProperties, engine::Component)

public:
    std::string partNo;
    int price = 0;
    std::string name;
};

// On every wide-body asset: how far it pushes the wheels out. Each wheel moves sideways by
// width x TheManager::widthFactorForWideBodies, the drivable car's body collider widens by width / 10.
class WideBodyProperties : public engine::Component {
    KESTREL_COMPONENT(WideBodyProperties, engine::Component)

public:
    float width = 0.0f;
};

// A rim family and its rim objects; declared by the tuning shop, read by no code.
class RimKeeper : public engine::Component {
    KESTREL_COMPONENT(RimKeeper, engine::Component)

public:
    std::string rimType;
    std::vector<engine::Ref<engine::SceneObject>> rims;
};
