#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

// A marker of the track-editing tool. A race reads none of its values; its transform serves the
// nearest-limit search over markers.
class ZUVOMarker : public engine::Component {
    KESTREL_COMPONENT(ZUVOMarker, engine::Component)

public:
    engine::Vec2 offset{0.0f};
    engine::Vec2 offset2{0.0f};
    int subtrackIndex = -1;
    float controlPoint1 = 0.0f;
    float controlPoint2 = 0.0f;
    engine::Quat backwardsDir{1.0f, 0.0f, 0.0f, 0.0f};
    bool bothControlPoints = false;
    bool bothOffsets = false;
};
