#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace traffic {

// One way of one road: a polyline in world space that traffic cars drive along in point order, at the
// lane's speed. A looped lane joins its last point back to its first (a road with a turn-round at each
// end is one looped lane).
class TrafficLane : public engine::Component {
    KESTREL_COMPONENT(TrafficLane, engine::Component)

public:
    std::vector<engine::Vec3> points;  // world space, in driving order (at least two)
    bool loop = false;
    float speedLimit = 50.0f;  // km/h
    float width = 3.5f;        // m

    // Total length along the points (m); 0 for a lane of fewer than two points.
    float Length() const;
    // The point at a distance along the lane (wrapped on a loop, clamped otherwise) and the driving
    // direction there (unit, horizontal).
    engine::Vec3 PointAt(float distance, engine::Vec3* direction = nullptr) const;
    // Distance along the lane of the point nearest to a position (m), and its sideways offset (m).
    float Project(engine::Vec3 position, float* sideways = nullptr) const;

    void Awake() override;

private:
    void Measure() const;
    // Cumulative distance at each point (and at the closing point of a loop).
    mutable std::vector<float> along_;
    mutable size_t measuredPoints_ = 0;
};

}  // namespace traffic
