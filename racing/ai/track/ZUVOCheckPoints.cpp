#include "racing/ai/track/ZUVOCheckPoints.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"

KESTREL_REGISTER(ZUVOCheckPoints) {
    t.Field("myCheckPointNumber", &ZUVOCheckPoints::myCheckPointNumber);
    t.Field("checkPointExtraTime", &ZUVOCheckPoints::checkPointExtraTime);
    t.Field("thisCollider", &ZUVOCheckPoints::thisCollider);
    t.Field("checkPointModel", &ZUVOCheckPoints::checkPointModel);
    t.Field("myCheckPointWaypoint", &ZUVOCheckPoints::myCheckPointWaypoint);
}
