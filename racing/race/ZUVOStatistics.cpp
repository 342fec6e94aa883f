/*
 * Publishes the race-may-start flag and its two accessors by name for lookup.
 */
#include "racing/race/ZUVOStatistics.h"

#include "platform/engine/TypeInfo.h"

KESTREL_STATIC_CLASS(ZUVOStatistics) {
    t.Field("canRace", &ZUVOStatistics::canRace);
    t.Method("GetCanRace", &ZUVOStatistics::GetCanRace);
    t.Method("SetCanRace", &ZUVOStatistics::SetCanRace);
}
