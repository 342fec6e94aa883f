/*
 * Registers the marker settings' fields and their accessor methods with the engine; the class has
 * no other code here.
 */
#include "racing/ai/track/ZUVOPlaceMarkers.h"

KESTREL_REGISTER(ZUVOPlaceMarkers) {
    KESTREL_FIELDS(ZUVOPlaceMarkers, lastMarker, markerHeightStatic, markerHeightMin, markerRotation,
                   markerHeightMax, staticHeight, randomHeight);
    KESTREL_METHODS(ZUVOPlaceMarkers, GetLastMarker, SetLastMarker, GetStaticHeight, SetStaticHeight,
                    GetRandomHeight, SetRandomHeight);
}
