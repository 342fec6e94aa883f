#pragma once

#include <limits>

#include "platform/engine/Component.h"

// On every racing-line point: the crest radius there, from which the track builds its crest-radius
// array and the AI its crest speed limit.
class ZUVOSpeedLimits : public engine::Component {
    KESTREL_COMPONENT(ZUVOSpeedLimits, engine::Component)

public:
    float hillRadius = std::numeric_limits<float>::max();  // m; the default means no crest limit
    int myWP = 0;                                          // not consulted
    int totalWP = 0;                                       // not consulted

    float getHillRadius() const { return hillRadius; }

    // Editing view: a magenta cube of edge 1 on the selected point, except below "TrackCenter".
    void OnDrawGizmosSelected() const;
};
