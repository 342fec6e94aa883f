#include "racing/ai/track/ZUVOMarker.h"

KESTREL_REGISTER(ZUVOMarker) {
    t.Field("offset", &ZUVOMarker::offset);
    t.Field("offset2", &ZUVOMarker::offset2);
    t.Field("subtrackIndex", &ZUVOMarker::subtrackIndex);
    t.Field("controlPoint1", &ZUVOMarker::controlPoint1);
    t.Field("controlPoint2", &ZUVOMarker::controlPoint2);
    t.Field("backwardsDir", &ZUVOMarker::backwardsDir);
    t.Field("bothControlPoints", &ZUVOMarker::bothControlPoints);
    t.Field("bothOffsets", &ZUVOMarker::bothOffsets);
}
