#include "racing/ai/track/ZUVOPlaceMarkers.h"

KESTREL_REGISTER(ZUVOPlaceMarkers) {
    t.Field("lastMarker", &ZUVOPlaceMarkers::lastMarker);
    t.Field("markerHeightStatic", &ZUVOPlaceMarkers::markerHeightStatic);
    t.Field("markerHeightMin", &ZUVOPlaceMarkers::markerHeightMin);
    t.Field("markerRotation", &ZUVOPlaceMarkers::markerRotation);
    t.Field("markerHeightMax", &ZUVOPlaceMarkers::markerHeightMax);
    t.Field("staticHeight", &ZUVOPlaceMarkers::staticHeight);
    t.Field("randomHeight", &ZUVOPlaceMarkers::randomHeight);
    t.Method("GetLastMarker", &ZUVOPlaceMarkers::GetLastMarker);
    t.Method("SetLastMarker", &ZUVOPlaceMarkers::SetLastMarker);
    t.Method("GetStaticHeight", &ZUVOPlaceMarkers::GetStaticHeight);
    t.Method("SetStaticHeight", &ZUVOPlaceMarkers::SetStaticHeight);
    t.Method("GetRandomHeight", &ZUVOPlaceMarkers::GetRandomHeight);
    t.Method("SetRandomHeight", &ZUVOPlaceMarkers::SetRandomHeight);
}
