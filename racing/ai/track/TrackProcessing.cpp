/*
 * Works out per-point figures for a track's lines: distance from the start, bend and hill radii,
 * matching limit points, bank angle and slope. ProcessLine runs the steps in order, since the
 * radii need the arc and chord of each window, the bank angle needs the matched limit points, and
 * the descents need the slope labels. PitRadii does the radius part alone for a pit line, and
 * PointsBelow gathers a line from the scene hierarchy. Results share the line's indices, so
 * missing points are filled in and not dropped.
 */
#include "racing/ai/track/TrackProcessing.h"

#include <cmath>
#include <functional>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Trig.h"
#include "racing/ai/track/ZUVOWPManager.h"

namespace track {

using engine::Vec3;

// A missing point becomes the origin instead of being left out, so entry i still belongs to point
// i of the line.
std::vector<Vec3> Positions(const TransformList& line) {
    std::vector<Vec3> out;
    if (!line) return out;
    out.reserve(line->size());
    for (const auto& t : *line) out.push_back(t ? t->GetPosition() : Vec3(0.0f));
    return out;
}

float HorizontalDistance(Vec3 a, Vec3 b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

// Sum of the lengths seen from the side (z and y) and from the front (x and y), not the straight
// distance: from (0, 0, 0) to (3, 4, 0) it gives 4 + 5 = 9. Compare it only with other results of
// this function.
float ProfileDistance(Vec3 a, Vec3 b) {
    return std::hypot(b.z - a.z, b.y - a.y) + std::hypot(b.x - a.x, b.y - a.y);
}

// Measures up to kWindowSegments segments from point i, once along the line (arc) and once
// straight from first to last point (chord). The more the arc exceeds the chord, the sharper the
// bend. The arc is added to what the array holds, so its entry must start at zero.
void AccumulateWindow(const std::vector<Vec3>& points, int i, bool closed, std::vector<float>& arc,
                      std::vector<float>* chord, std::vector<bool>* isCurve) {
    const int n = static_cast<int>(points.size());
    if (n == 0) return;
    int a = i < n ? i : 0;
    int b = i + 1 < n ? i + 1 : 0;
    const int a0 = a;
    if (a0 >= static_cast<int>(arc.size())) return;
    int end = a0;
    for (int s = 0; s < kWindowSegments; ++s) {
        // On an open line of five points, point 4 is followed by index 0 and the loop stops at
        // once, leaving an arc of 0 and the window's end at its start.
        if (!closed && b <= a) break;  // an open line has no segment from its last point to its first
        arc[static_cast<size_t>(a0)] +=
            HorizontalDistance(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)]);
        end = b;
        a = a + 1 < n ? a + 1 : 0;
        b = b + 1 < n ? b + 1 : 0;
    }
    // The chord is written only when isCurve is given as well; without it only the arc is filled
    // in.
    if (!isCurve || a0 >= static_cast<int>(isCurve->size())) return;
    (*isCurve)[static_cast<size_t>(a0)] = true;
    if (!chord || a0 >= static_cast<int>(chord->size())) return;
    float& c = (*chord)[static_cast<size_t>(a0)];
    c = HorizontalDistance(points[static_cast<size_t>(a0)], points[static_cast<size_t>(end)]);
    const float l = arc[static_cast<size_t>(a0)];
    // On a straight the two lengths are equal or differ by rounding. The chord is then set from
    // the arc, kChordMargin below it; for the last point of an open line that makes it
    // -kChordMargin.
    if (!(l > c)) c = l - kChordMargin;
}

// Returns the index of the limit point closest to the origin of the given frame, or -1 when no
// candidate passes. A null forward turns the direction test off.
int NearestLimit(const engine::Mat4& worldToPoint, const Vec3* forward,
                 const std::vector<Vec3>& limitPositions, const std::vector<Vec3>& limitForwards) {
    int result = -1;
    float best = std::numeric_limits<float>::max();
    const int count = static_cast<int>(limitPositions.size());
    // The last limit point is not a candidate, so a line with a single point gives -1.
    for (int k = 0; k + 1 < count; ++k) {
        // For unit vectors, 0.9 allows about 26 degrees between the directions. This keeps a point
        // from matching the opposite arm of a hairpin, which may be nearer but faces the other
        // way.
        if (forward && !(glm::dot(*forward, limitForwards[static_cast<size_t>(k)]) > 0.9f)) continue;
        const float d =
            glm::length(Vec3(worldToPoint * engine::Vec4(limitPositions[static_cast<size_t>(k)], 1.0f)));
        if (d < best) {
            best = d;
            result = k;
        }
    }
    return result;
}

// For a point labelled "DOWN", adds up the profile length to the next "STR" point and stores the
// direct profile distance between the two ends. With DOWN, DOWN, STR, point 0 gets both segments
// in hill and the distance from point 0 to point 2 in hillChord. Points labelled "UP" on the way
// do not end the walk.
void DescentWindow(const std::vector<Vec3>& points, const std::vector<std::string>& labels, int i,
                   std::vector<float>& hill, std::vector<float>& hillChord) {
    const int n = static_cast<int>(points.size());
    if (n == 0 || i < 0 || i >= static_cast<int>(hill.size()) || i >= static_cast<int>(hillChord.size()))
        return;
    const int a = i < n ? i : 0;
    auto label = [&](int k) {
        return k < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(k)] : std::string();
    };
    if (label(a) == "DOWN") {
        // A descent that never levels out ends after one lap of points.
        int j = a;
        for (int steps = 0; steps < n && label(j) != "STR"; ++steps) {
            const int next = j + 1 < n ? j + 1 : 0;
            hill[static_cast<size_t>(i)] +=
                ProfileDistance(points[static_cast<size_t>(j)], points[static_cast<size_t>(next)]);
            j = next;
        }
        const int e = j;
        hillChord[static_cast<size_t>(i)] =
            ProfileDistance(points[static_cast<size_t>(i < n ? i : 0)], points[static_cast<size_t>(e)]);
    }
    // Covers points that start no descent, where both values are still 0, and descents without any
    // bend: the chord ends up kChordMargin below the length.
    if (!(hill[static_cast<size_t>(i)] - hillChord[static_cast<size_t>(i)] > 0.0f)) {
        hillChord[static_cast<size_t>(i)] = hill[static_cast<size_t>(i)] - kChordMargin;
    }
}

namespace {

// Positions and directions of a limit line, read once so that matching every track point against
// it need not query the transforms again. A missing point stands as the origin facing the default
// forward, which keeps the indices aligned.
struct LimitLine {
    std::vector<Vec3> positions, forwards;
    explicit LimitLine(const TransformList& line) {
        if (!line) return;
        for (const auto& t : *line) {
            positions.push_back(t ? t->GetPosition() : Vec3(0.0f));
            forwards.push_back(t ? t->Forward() : engine::kVecForward);
        }
    }
};

// Nearest limit point facing the same way, or the nearest of all when none does.
int MatchLimit(const engine::Transform* point, const LimitLine& limit) {
    // No match is reported as index 0, never as -1, so the result can be used as an index as long
    // as the limit line is not empty.
    if (!point || limit.positions.size() < 2) return 0;
    const engine::Mat4 toPoint = point->WorldToLocalMatrix();
    const Vec3 forward = point->Forward();
    int k = NearestLimit(toPoint, &forward, limit.positions, limit.forwards);
    if (k < 0) k = NearestLimit(toPoint, nullptr, limit.positions, limit.forwards);
    return k < 0 ? 0 : k;
}

// Sideways slope of the road at a point, from its left to its right limit point, signed so that a road
// raised on the outside of the bend is positive.
float BankAngle(const std::vector<Vec3>& p, int i, bool closed, Vec3 leftPoint, Vec3 rightPoint) {
    const int n = static_cast<int>(p.size());
    const float across = HorizontalDistance(leftPoint, rightPoint);
    if (across <= 0.0f) return 0.0f;
    // Positive when the right limit is higher: 1 m over a width of 10 m gives about 5.7 degrees.
    // The turn direction below then decides the sign, so this road yields +5.7 in a left bend and
    // -5.7 in a right one.
    const float roll = engine::Trig::Atan2(rightPoint.y - leftPoint.y, across) * engine::Mathf::kRad2Deg;
    // Neighbours beyond the ends wrap round on a closed line (k = -2 of 10 points is point 8) and
    // stick to the end point on an open one. There the difference is zero at the very ends, so the
    // roll keeps its sign.
    auto at = [&](int k) {
        if (closed) return p[static_cast<size_t>(((k % n) + n) % n)];
        return p[static_cast<size_t>(std::clamp(k, 0, n - 1))];
    };
    const Vec3 d1 = at(i) - at(i - 2);
    const Vec3 d2 = at(i + 2) - at(i);
    const float turnY = d1.z * d2.x - d1.x * d2.z;  // y of the cross product: below 0 turning left
    return turnY > 0.0f ? -roll : roll;
}

}  // namespace

ProcessedLine ProcessLine(const TransformList& line, const TransformList& right, const TransformList& left,
                          bool closed) {
    const std::vector<Vec3> p = Positions(line);
    const size_t n = p.size();
    ProcessedLine out;
    out.distanceFromStart = NewArray<float>(n);
    // Measured in three dimensions, unlike the horizontal arc. The segment that closes a lap from
    // the last point to the first is not included.
    for (size_t i = 1; i < n; ++i) {
        (*out.distanceFromStart)[i] = (*out.distanceFromStart)[i - 1] + glm::length(p[i] - p[i - 1]);
    }

    out.arc = NewArray<float>(n);
    out.chord = NewArray<float>(n);
    out.isCurve = NewArray<bool>(n);
    for (size_t i = 0; i < n; ++i)
        AccumulateWindow(p, static_cast<int>(i), closed, *out.arc, &*out.chord, &*out.isCurve);
    // Must follow the loop above, which marks each point as a curve and would overwrite whatever
    // this call decides.
    for (size_t i = 0; i < n; ++i) ZUVOWPManager::GetSegmentIsCurve(static_cast<int>(i), line, out.isCurve);
    out.radius = ZUVOWPManager::GetRadius(line, static_cast<int>(n), out.arc, out.chord);
    ZUVOWPManager::GetRadiusHill(out.radiusHill, line);

    const LimitLine leftLine(left), rightLine(right);
    out.left = NewArray<int>(n);
    out.right = NewArray<int>(n);
    out.bankedAngle = NewArray<float>(n);
    for (size_t i = 0; i < n; ++i) {
        const engine::Transform* point = Point(line, static_cast<int>(i));
        const int l = MatchLimit(point, leftLine);
        const int r = MatchLimit(point, rightLine);
        (*out.left)[i] = l;
        (*out.right)[i] = r;
        // Both limit lines must have points before the matched indices may be used; otherwise the
        // angle stays 0.
        if (!leftLine.positions.empty() && !rightLine.positions.empty()) {
            (*out.bankedAngle)[i] =
                BankAngle(p, static_cast<int>(i), closed, leftLine.positions[static_cast<size_t>(l)],
                          rightLine.positions[static_cast<size_t>(r)]);
        }
    }

    // Vertical profile: two per cent down or up per metre marks a slope.
    out.isHill = NewArray<std::string>(n, "STR");
    // An open line leaves its last point at "STR", having no next point; a closed one compares it
    // with the first through the modulo.
    for (size_t i = 0; i + 1 < n || (closed && i < n); ++i) {
        const Vec3 a = p[i], b = p[(i + 1) % n];
        const float run = HorizontalDistance(a, b);
        // A fall of 0.3 m over 10 m is -0.03 and counts as "DOWN", while 0.1 m over 10 m stays
        // "STR". Points directly above each other have no run and count as level, which avoids
        // dividing by zero.
        const float slope = run > 0.0f ? (b.y - a.y) / run : 0.0f;
        (*out.isHill)[i] = slope < -0.02f ? "DOWN" : slope > 0.02f ? "UP" : "STR";
    }
    out.hill = NewArray<float>(n);
    out.hillChord = NewArray<float>(n);
    for (size_t i = 0; i < n; ++i)
        DescentWindow(p, *out.isHill, static_cast<int>(i), *out.hill, *out.hillChord);
    return out;
}

FloatArray PitRadii(const TransformList& pit) {
    const std::vector<Vec3> p = Positions(pit);
    std::vector<float> arc(p.size()), chord(p.size());
    // The marks themselves are not used afterwards, but AccumulateWindow fills in the chord only
    // when it is given this array.
    std::vector<bool> marked(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        AccumulateWindow(p, static_cast<int>(i), false, arc, &chord, &marked);
    return ZUVOWPManager::GetRadius(pit, static_cast<int>(p.size()),
                                    std::make_shared<std::vector<float>>(arc),
                                    std::make_shared<std::vector<float>>(chord));
}

// Lists active descendants depth first, each parent before its children: A with child B, followed
// by C, gives A, B, C. The hierarchy's order thus becomes the order of the line.
TransformList PointsBelow(const engine::Transform& container) {
    auto out = std::make_shared<std::vector<engine::Ref<engine::Transform>>>();
    std::function<void(const engine::Transform&)> walk = [&](const engine::Transform& t) {
        for (engine::Transform* c : t.Children()) {
            // Skips the whole branch, so active objects below an inactive one are left out too.
            if (!c->gameObject()->ActiveSelf()) continue;
            out->push_back(engine::Ref<engine::Transform>(c));
            walk(*c);
        }
    };
    // An inactive container gives an empty list, not a null one.
    if (container.gameObject()->ActiveInHierarchy()) walk(container);
    return out;
}

}  // namespace track
