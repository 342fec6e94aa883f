#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class BoxCollider;
class SceneObject;
}  // namespace engine

// On a checkpoint trigger of the main track or of a sub-track (its object's name contains
// "CheckPoint"): which checkpoint a car passed and the time it earns there.
class ZUVOCheckPoints : public engine::Component {
    KESTREL_COMPONENT(ZUVOCheckPoints, engine::Component)

public:
    int myCheckPointNumber = 0;         // order on its track, from 0
    float checkPointExtraTime = 25.0f;  // s added to a car's checkpoint clock when passed in order
    engine::Ref<engine::BoxCollider> thisCollider;
    engine::Ref<engine::SceneObject> checkPointModel;
    int myCheckPointWaypoint = 0;  // racing-line index where it stands
};
