#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "racing/ai/track/TrackArrays.h"

// The geometry behind a processed track, shared by the track manager's editing operations and its
// processing of the main track and the sub-tracks. Distances in metres, angles in degrees.
namespace track {

inline constexpr float kChordMargin = 0.0001f;  // m by which a chord is kept shorter than its arc
inline constexpr int kWindowSegments = 5;       // segments of the arc-and-chord window

// World positions of the points (zero for a point that is gone).
std::vector<engine::Vec3> Positions(const TransformList& line);
float HorizontalDistance(engine::Vec3 a, engine::Vec3 b);
// The vertical-profile distance: the (z, y) plane distance plus the (x, y) plane distance.
float ProfileDistance(engine::Vec3 a, engine::Vec3 b);

// Adds the horizontal lengths of the window's segments from point i onwards to arc[i] and, when i is
// within isCurve, marks the point and sets chord[i] from point i to the window's end, kept shorter than
// the arc. A closed line wraps past its last point; an open one ends its windows there.
void AccumulateWindow(const std::vector<engine::Vec3>& points, int i, bool closed, std::vector<float>& arc,
                      std::vector<float>* chord, std::vector<bool>* isCurve);

// The index of the limit point nearest to a point (the last limit point is never a candidate), or -1
// when none qualifies. With forward set, only limit points facing within about 25 degrees of it count.
int NearestLimit(const engine::Mat4& worldToPoint, const engine::Vec3* forward,
                 const std::vector<engine::Vec3>& limitPositions,
                 const std::vector<engine::Vec3>& limitForwards);

// Descent length and chord from point i when it starts a descent ("DOWN" up to the next "STR").
void DescentWindow(const std::vector<engine::Vec3>& points, const std::vector<std::string>& labels, int i,
                   std::vector<float>& hill, std::vector<float>& hillChord);

// Everything processed for one racing line with its two limit lines.
struct ProcessedLine {
    FloatArray distanceFromStart, radius, radiusHill, bankedAngle;
    IntArray left, right;
    FloatArray arc, chord, hill, hillChord;
    BoolArray isCurve;
    StringArray isHill;
};
ProcessedLine ProcessLine(const TransformList& line, const TransformList& right, const TransformList& left,
                          bool closed);
// Curve radii along an open pit line.
FloatArray PitRadii(const TransformList& pit);

// Every object below the container in hierarchy order (depth first, parent before children), the
// container itself excluded; objects that are not active are left out, as the engine's listings do.
TransformList PointsBelow(const engine::Transform& container);

}  // namespace track
