/*
 * Measures a polyline of road and converts between a distance along it and a place in the world.
 * Measure builds a table of running lengths on first use, and Length, PointAt and Project call it
 * before reading the table, so they work before Awake too. Lengths and directions ignore height,
 * while the points PointAt returns keep it.
 */
#include "platform/traffic/TrafficLane.h"

#include <cmath>

namespace traffic {

KESTREL_REGISTER(TrafficLane) {
    KESTREL_FIELDS(TrafficLane, points, loop, speedLimit, width);
    KESTREL_METHODS(TrafficLane, Length);
}

namespace {

engine::Vec3 Flat(engine::Vec3 v) {
    v.y = 0.0f;
    return v;
}

}  // namespace

void TrafficLane::Awake() {
    Measure();
}

void TrafficLane::Measure() const {
    // Only the number of points is compared, so the table is rebuilt when points are added or
    // removed. It starts with 0 even for an empty lane, which keeps along_.back() valid.
    if (measuredPoints_ == points.size() && !along_.empty()) return;
    measuredPoints_ = points.size();
    along_.assign(1, 0.0f);
    const size_t n = points.size();
    if (n < 2) return;
    // A loop gets one more segment, from the last point to the first: two points 100 m apart give
    // 0, 100, 200, out and back.
    const size_t segments = loop ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const engine::Vec3 a = points[i], b = points[(i + 1) % n];
        along_.push_back(along_.back() + glm::length(Flat(b - a)));
    }
}

float TrafficLane::Length() const {
    Measure();
    return along_.back();
}

engine::Vec3 TrafficLane::PointAt(float distance, engine::Vec3* direction) const {
    Measure();
    const size_t n = points.size();
    if (n == 0) return engine::Vec3(0.0f);
    // A zero length must leave here, since the fmod below would give NaN.
    if (n == 1 || along_.back() <= 0.0f) {
        if (direction) *direction = engine::kVecForward;
        return points[0];
    }
    const float length = along_.back();
    if (loop) {
        distance = std::fmod(distance, length);
        if (distance < 0.0f) distance += length;
    } else {
        distance = engine::Mathf::Clamp(distance, 0.0f, length);
    }
    // The segment holding the distance (segments are few: a straight search is the quickest).
    size_t s = 0;
    while (s + 2 < along_.size() && along_[s + 1] < distance) ++s;
    const engine::Vec3 a = points[s], b = points[(s + 1) % n];
    const float segment = along_[s + 1] - along_[s];
    const float t = segment > 0.0f ? (distance - along_[s]) / segment : 0.0f;
    if (direction) {
        const engine::Vec3 d = Flat(b - a);
        const float l = glm::length(d);
        *direction = l > 0.0f ? d / l : engine::kVecForward;
    }
    return a + (b - a) * t;
}

float TrafficLane::Project(engine::Vec3 position, float* sideways) const {
    Measure();
    const size_t n = points.size();
    if (n < 2) {
        if (sideways) *sideways = n == 1 ? glm::length(Flat(position - points[0])) : 0.0f;
        return 0.0f;
    }
    const size_t segments = loop ? n : n - 1;
    float best = engine::Mathf::kInfinity, bestAlong = 0.0f, bestSide = 0.0f;
    const engine::Vec3 p = Flat(position);
    for (size_t i = 0; i < segments; ++i) {
        const engine::Vec3 a = Flat(points[i]), b = Flat(points[(i + 1) % n]);
        const engine::Vec3 ab = b - a;
        const float l2 = glm::dot(ab, ab);
        const float t = l2 > 0.0f ? engine::Mathf::Clamp01(glm::dot(p - a, ab) / l2) : 0.0f;
        const engine::Vec3 q = a + ab * t;
        const float d = glm::length(p - q);
        // Strictly nearer only, so on a tie the earlier segment in driving order keeps the place.
        if (d < best) {
            best = d;
            bestAlong = along_[i] + std::sqrt(l2) * t;
            // Positive to the right of the driving direction.
            bestSide = l2 > 0.0f ? (ab.z * (p.x - q.x) - ab.x * (p.z - q.z)) / std::sqrt(l2) : d;
        }
    }
    if (sideways) *sideways = bestSide;
    return bestAlong;
}

}  // namespace traffic
