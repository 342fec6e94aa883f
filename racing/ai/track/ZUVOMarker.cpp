/*
 * Registers the marker's editing values by name and adds no behaviour.
 */
#include "racing/ai/track/ZUVOMarker.h"

KESTREL_REGISTER(ZUVOMarker) {
    KESTREL_FIELDS(ZUVOMarker, offset, offset2, subtrackIndex, controlPoint1, controlPoint2, backwardsDir,
                   bothControlPoints, bothOffsets);
}
