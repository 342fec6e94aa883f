/*
 * Exposes a checkpoint's number, time bonus and placement to the engine by name; it holds no
 * logic.
 */
#include "racing/ai/track/ZUVOCheckPoints.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"

KESTREL_REGISTER(ZUVOCheckPoints) {
    KESTREL_FIELDS(ZUVOCheckPoints, myCheckPointNumber, checkPointExtraTime, thisCollider, checkPointModel,
                   myCheckPointWaypoint);
}
