/*
 * Plain storage for marker heights, a rotation and two height-mode flags, with accessors that read
 * and write the fields directly.
 */
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

// Marker placement settings of the track-editing tool; no effect on a race.
class ZUVOPlaceMarkers : public engine::Component {
    KESTREL_COMPONENT(ZUVOPlaceMarkers, engine::Component)

public:
    int lastMarker = 0;
    float markerHeightStatic = 0.0f;  // m
    float markerHeightMin = 0.0f;     // m
    engine::Vec3 markerRotation{0.0f};
    float markerHeightMax = 0.0f;  // m
    bool staticHeight = false;
    bool randomHeight = false;

    // The setters check nothing: both height flags can be true at once, and lastMarker takes
    // negative values too.
    int GetLastMarker() const { return lastMarker; }
    void SetLastMarker(int v) { lastMarker = v; }
    bool GetStaticHeight() const { return staticHeight; }
    void SetStaticHeight(bool v) { staticHeight = v; }
    bool GetRandomHeight() const { return randomHeight; }
    void SetRandomHeight(bool v) { randomHeight = v; }
};
