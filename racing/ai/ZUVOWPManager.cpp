/*
 * Registers the pit-lane speed limit and its getter by name.
 */
#include "racing/ai/ZUVOWPManager.h"

#include "platform/engine/TypeInfo.h"

KESTREL_STATIC_CLASS(ZUVOWPManager) {
    t.Field("pitMaxSpeed", &ZUVOWPManager::pitMaxSpeed);
    t.Method("GetPitMaxSpeed", &ZUVOWPManager::GetPitMaxSpeed);
}
