// The track manager's editing operations and its processing of a track from the point lines.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Trig.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/ai/track/EditorView.h"
#include "racing/ai/track/TrackProcessing.h"
#include "racing/ai/track/ZUVOCheckPoints.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVOMarker.h"
#include "racing/ai/track/ZUVOSpeedLimits.h"
#include "racing/ai/track/ZUVOWPManager.h"

using engine::Vec3;

namespace {

// The two curve tags stand for the two turning directions; a missing point or one with another tag
// counts as straight. GetSegmentIsCurve and the smoothing in GetRadius both rely on the null check
// here.
bool IsCurveTag(const engine::Transform* t) {
    return t && (t->gameObject()->CompareTag("LFT") || t->gameObject()->CompareTag("RGT"));
}

// The checkpoints below a container, in race order.
std::vector<engine::Ref<ZUVOCheckPoints>> CheckPointsBelow(const engine::SceneObject& container) {
    std::vector<ZUVOCheckPoints*> found = container.GetComponentsInChildren<ZUVOCheckPoints>(true);
    // The sort is stable, so checkpoints that share a number keep the order in which they were
    // found.
    std::stable_sort(found.begin(), found.end(), [](const ZUVOCheckPoints* a, const ZUVOCheckPoints* b) {
        return a->myCheckPointNumber < b->myCheckPointNumber;
    });
    std::vector<engine::Ref<ZUVOCheckPoints>> out;
    for (ZUVOCheckPoints* c : found) out.emplace_back(c);
    return out;
}

// A line needs two points to have a segment, so a null, empty or one-point list counts as missing
// and GatherTrackObjects refills it from its container.
bool TooShort(const TransformList& line) {
    return !line || line->size() < 2;
}

// Returns the index of the closest point, or the lowest such index when several are equally close.
// An empty list gives 0, which is no valid index, so ProcessTrackData makes sure the racing line
// has points before it asks.
int NearestPoint(const std::vector<Vec3>& points, Vec3 to) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < points.size(); ++i) {
        const float d = glm::length(points[i] - to);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// A container and every object below it, the container first (the editing tool's point sets).
std::vector<engine::Transform*> SetOf(engine::SceneObject* container) {
    std::vector<engine::Transform*> out;
    if (!container) return out;
    // Depth first, parent before children. The container therefore sits at index 0 and the first
    // real point at index 1, which is why OnDrawGizmos starts its segments at k = 2 and closes the
    // limits to element 1.
    std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
        out.push_back(t);
        for (engine::Transform* c : t->Children()) walk(c);
    };
    walk(&container->transform());
    return out;
}

// Null entries are kept so that positions in the result match positions in the line; DrawSegments
// skips them. Unlike SetOf, the result has no container at its front.
std::vector<engine::Transform*> Raw(const TransformList& line) {
    std::vector<engine::Transform*> out;
    if (line) {
        for (const auto& t : *line) out.push_back(t.Get());
    }
    return out;
}

// Joins neighbours in list order. A null entry leaves out both segments that touch it instead of
// bridging the gap.
void DrawSegments(const std::vector<engine::Transform*>& set, engine::Color color, bool closing) {
    for (size_t k = 1; k < set.size(); ++k) {
        if (set[k - 1] && set[k])
            EditorView::DrawLine(set[k - 1]->GetPosition(), set[k]->GetPosition(), color);
    }
    if (closing && set.size() > 1 && set.front() && set.back()) {
        EditorView::DrawLine(set.back()->GetPosition(), set.front()->GetPosition(), color);
    }
}

const engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// An assigned manager wins; otherwise the one on the root object of this hierarchy is looked up on
// each call. The result may be null, so callers check it.
ZUVOManager* ZUVOWPManager::RaceManager() const {
    return manager ? manager.Get() : transform()->Root()->gameObject()->GetComponent<ZUVOManager>();
}

// Fills only what is missing: lists that already hold data are kept, even if the containers have
// changed since. It marks sub-tracks for processing but does not process them, so ProcessSubTracks
// has to run afterwards for the marks to take effect.
void ZUVOWPManager::GatherTrackObjects() {
    if (checkPoints.empty() && checkPointsContainer) checkPoints = CheckPointsBelow(*checkPointsContainer);
    ZUVOManager* race = RaceManager();
    if (!race) return;
    for (ZUVOManager::ZUVOSubTrackData& sub : race->mainManager) {
        if (TooShort(sub.waypointsSerialized) && sub.racingLine)
            sub.waypointsSerialized = track::PointsBelow(sub.racingLine->transform());
        if (TooShort(sub.waypointsRightSerialized) && sub.trackRightContainer)
            sub.waypointsRightSerialized = track::PointsBelow(sub.trackRightContainer->transform());
        if (TooShort(sub.waypointsLeftSerialized) && sub.trackLeftContainer)
            sub.waypointsLeftSerialized = track::PointsBelow(sub.trackLeftContainer->transform());
        if (sub.checkPoints.empty() && sub.checkPointsContainer)
            sub.checkPoints = CheckPointsBelow(*sub.checkPointsContainer);
        // A sub-track whose arrays do not cover its line is processed again.
        const int n = track::Count(sub.waypointsSerialized);
        // The stored count must equal the line's, while the arrays may be longer but not shorter.
        // For a line of 200 points, a radius array of 150 entries forces processing again, since
        // readers going by point index would run past its end. Sub-tracks already marked are left
        // out, so they cause no warning.
        if (!sub.dataNotProcessed &&
            (sub.numSegments != n || track::Count(sub.SegmentDistanceFromStart1) < n ||
             track::Count(sub.radius1) < n || track::Count(sub.radiusHill1) < n ||
             track::Count(sub.bankedAngle1) < n || track::Count(sub.currentWaypointLeft1) < n ||
             track::Count(sub.currentWaypointRight1) < n)) {
            engine::Log::Warning("Sub-track data do not fit its racing line of " + std::to_string(n) +
                                 " points; processing it again");
            sub.dataNotProcessed = true;
        }
    }
}

void ZUVOWPManager::ProcessTrackData() {
    const track::ProcessedLine main =
        track::ProcessLine(waypointsSerialized, waypointsRightSerialized, waypointsLeftSerialized, AutoClose);
    // The count comes from the line itself and replaces whatever was stored in the scene. It has
    // to be set before the pit check below, which measures the pit indices against it.
    numSegments = track::Count(waypointsSerialized);
    SegmentDistanceFromStart1 = main.distanceFromStart;
    radius1 = main.radius;
    radiusHill1 = main.radiusHill;
    bankedAngle1 = main.bankedAngle;
    currentWaypointLeft1 = main.left;
    currentWaypointRight1 = main.right;
    // These arrays have no stored copy in the manager and go straight into the class-wide ones.
    // ProcessSubTracks does not write them, so they go on describing the main track after the
    // sub-tracks are done.
    SegmentDistance = main.arc;
    SegmentDistanceC = main.chord;
    segmentsIsCurve = main.isCurve;
    isHill = main.isHill;
    SegmentDistanceHill = main.hill;
    SegmentDistanceHillC = main.hillChord;

    numsegmentsPit1 = track::Count(waypointsPitsSerialized);
    radiusPit1 = track::PitRadii(waypointsPitsSerialized);
    const bool pitIndicesFit =
        pitEntrance1 >= 0 && pitEntrance1 < numSegments && pitExit1 >= 0 && pitExit1 < numSegments;
    // One bad index replaces both. With entrance 1990 and exit 60 on a line of 1000 points the
    // entrance is out of range, so entrance and exit are both taken from the ends of the pit line.
    // Two pit points are required so that it has two ends, and without an active pit lane the
    // indices stay as they are.
    if (pitsActive && numsegmentsPit1 >= 2 && numSegments > 0 && !pitIndicesFit) {
        const std::vector<Vec3> line = track::Positions(waypointsSerialized);
        const std::vector<Vec3> pit = track::Positions(waypointsPitsSerialized);
        const int entrance = NearestPoint(line, pit.front()), exit = NearestPoint(line, pit.back());
        engine::Log::Warning("Pit entrance " + std::to_string(pitEntrance1) + " and exit " +
                             std::to_string(pitExit1) + " do not fit a racing line of " +
                             std::to_string(numSegments) + " points; using " + std::to_string(entrance) +
                             " and " + std::to_string(exit) +
                             ", the points nearest the ends of the pit line");
        pitEntrance1 = entrance;
        pitExit1 = exit;
    }
    // Gathering comes first because it can fill a sub-track's lines and set its dataNotProcessed
    // mark, and both are input to ProcessSubTracks.
    GatherTrackObjects();
    ProcessSubTracks();
    dataNotProcessed = false;
}

void ZUVOWPManager::ProcessSubTracks() {
    if (ZUVOManager* race = RaceManager()) {
        for (ZUVOManager::ZUVOSubTrackData& sub : race->mainManager) {
            // Sub-tracks processed ahead keep their stored arrays; clearing the mark at the end
            // makes a second call skip them as well.
            if (!sub.dataNotProcessed) continue;
            // The last argument is false because a sub-track is an open stretch whose end does not
            // join its own start, whereas the main line passes AutoClose here.
            const track::ProcessedLine s = track::ProcessLine(
                sub.waypointsSerialized, sub.waypointsRightSerialized, sub.waypointsLeftSerialized, false);
            sub.numSegments = track::Count(sub.waypointsSerialized);
            sub.SegmentDistanceFromStart1 = s.distanceFromStart;
            sub.radius1 = s.radius;
            sub.radiusHill1 = s.radiusHill;
            sub.bankedAngle1 = s.bankedAngle;
            sub.currentWaypointLeft1 = s.left;
            sub.currentWaypointRight1 = s.right;
            sub.dataNotProcessed = false;
        }
    }
}

// The parameter SegmentDistance hides the class-wide array of that name, so arcs go to the
// caller's array. Chords and curve flags still go through the class-wide arrays, so a call for
// another line overwrites what they hold for the published track.
void ZUVOWPManager::GetDistanceOfSegments(int i, const TransformList& Waypoints,
                                          FloatArray& SegmentDistance) {
    if (!SegmentDistance) return;
    // Chords need a slot for each arc. A missing or shorter array is replaced by a new one, and
    // chords computed earlier for other points are not carried over.
    if (!SegmentDistanceC || SegmentDistanceC->size() < SegmentDistance->size()) {
        SegmentDistanceC = track::NewArray<float>(SegmentDistance->size());
    }
    track::AccumulateWindow(track::Positions(Waypoints), i, true, *SegmentDistance, &*SegmentDistanceC,
                            segmentsIsCurve ? &*segmentsIsCurve : nullptr);
}

void ZUVOWPManager::GetDistanceOfSegmentsHill(int i) {
    // Works on the published line and the class-wide descent arrays, so it does nothing until
    // those arrays exist, for example after ProcessTrackData has set them.
    if (!SegmentDistanceHill || !SegmentDistanceHillC || !isHill) return;
    track::DescentWindow(track::Positions(waypoints), *isHill, i, *SegmentDistanceHill,
                         *SegmentDistanceHillC);
}

void ZUVOWPManager::GetSegmentIsCurve(int i, const TransformList& waypointsSerialized,
                                      BoolArray& segmentsIsCurve) {
    // Both list parameters hide class-wide or member names, so the flag is written to the caller's
    // array. An index outside that array is ignored.
    if (!segmentsIsCurve || i < 0 || i >= static_cast<int>(segmentsIsCurve->size())) return;
    (*segmentsIsCurve)[static_cast<size_t>(i)] = IsCurveTag(track::Point(waypointsSerialized, i));
}

// Gets a curve radius for each point from the arc and chord of the window starting there, then
// tightens the approach to each tagged curve. The result has numsegment entries, or none for a
// negative count, whatever the lengths of the inputs.
FloatArray ZUVOWPManager::GetRadius(const TransformList& Waypoints, int numsegment,
                                    const FloatArray& segmentDistance, const FloatArray& segmentDistanceC) {
    auto out = track::NewArray<float>(static_cast<size_t>(std::max(numsegment, 0)));
    std::vector<float>& r = *out;
    // Only points that have an entry in every array are computed.
    const int count = std::min(
        {track::Count(Waypoints), numsegment, track::Count(segmentDistance), track::Count(segmentDistanceC)});
    for (int i = 0; i < count; ++i) {
        const double l = (*segmentDistance)[static_cast<size_t>(i)];
        const double c = (*segmentDistanceC)[static_cast<size_t>(i)];
        // For a circular arc, chord / arc equals sin(theta) / theta, with theta half the angle
        // turned. An arc of 10 m with a chord of 9.589 m gives 0.9589, theta 0.5 and a radius of
        // 10 / (2 * 0.5) = 10 m.
        const double ratio = c / l;
        // Solve sin(theta) / theta = chord / arc for the half-angle theta, from its series start. In
        // double: near-straight windows cancel almost every digit of a float.
        double theta = std::sqrt(6.0 - 6.0 * ratio);
        // Newton steps on sin(theta) - ratio * theta. The series start is already close: for a
        // ratio of 0.9589 it gives about 0.497 against the solution 0.5.
        for (int k = 0; k < 6; ++k) theta -= (std::sin(theta) - ratio * theta) / (std::cos(theta) - ratio);
        float value = static_cast<float>(l / (2.0 * theta));
        // A perfectly straight window has a ratio of 1, so theta starts at 0 and the step divides
        // 0 by 0. The point then takes its predecessor's radius. Point 0 has no predecessor and is
        // overwritten after the loop.
        if (std::isnan(value) && i > 0) value = r[static_cast<size_t>(i - 1)];
        r[static_cast<size_t>(i)] = value;
    }
    // Point 0 takes the radius of point 1, even where its own was computed.
    if (r.size() > 1) r[0] = r[1];

    // Smoothing: the points of a curve before its tightest point move half-way towards it.
    const int points = std::min(track::Count(Waypoints), numsegment);
    for (int p = 0; p < points; ++p) {
        const engine::Transform* start = track::Point(Waypoints, p);
        if (!IsCurveTag(start)) continue;
        const std::string& tag = start->gameObject()->tag;
        int m = p, k = 0;
        float smallest = r[static_cast<size_t>(p)];
        // Follows the run of points with the same tag, wrapping to point 0 so that a curve across
        // the start of the line is seen whole. The limit on k ends the walk when the entire line
        // carries one tag. On equal radii the earlier point stays the tightest.
        for (int q = p; k < numsegment; q = q + 1 < points ? q + 1 : 0) {
            const engine::Transform* t = track::Point(Waypoints, q);
            if (!t || t->gameObject()->tag != tag) break;
            if (r[static_cast<size_t>(q)] < smallest) {
                smallest = r[static_cast<size_t>(q)];
                m = q;
            }
            ++k;
        }
        // Radii 100, 60, 40, 50 have their minimum 40 at the third point, so the first two become
        // 70 and 50. The tightest point and those after it keep their values.
        for (int j = p; j != m; j = j + 1 < points ? j + 1 : 0) {
            float& v = r[static_cast<size_t>(j)];
            v = v + (v - smallest) * -0.5f;
        }
        p += k;  // and one more by the loop: the point after a curve never starts another
    }
    return out;
}

// Puts a new array in the caller's reference instead of writing into the old one, so other holders
// of the old array see no change. Points without a ZUVOSpeedLimits keep kNoLimit and are counted
// for a single warning.
void ZUVOWPManager::GetRadiusHill(FloatArray& radiusHill1, const TransformList& waypoints) {
    const int n = track::Count(waypoints);
    radiusHill1 = track::NewArray<float>(static_cast<size_t>(n), kNoLimit);
    int without = 0;
    for (int i = 0; i < n; ++i) {
        const engine::Transform* t = track::Point(waypoints, i);
        const ZUVOSpeedLimits* limits = t ? t->gameObject()->GetComponent<ZUVOSpeedLimits>() : nullptr;
        if (limits)
            (*radiusHill1)[static_cast<size_t>(i)] = limits->hillRadius;
        else
            ++without;
    }
    // As in GetRadius, point 0 takes over the value of point 1, even if it carries a limit of its
    // own.
    if (n > 1) (*radiusHill1)[0] = (*radiusHill1)[1];
    if (without > 0) {
        engine::Log::Warning(std::to_string(without) +
                             " racing-line points carry no ZUVOSpeedLimits; no crest limit there");
    }
}

float ZUVOWPManager::GetForwardAngle(const engine::Transform& waypointFirst,
                                     const engine::Transform& waypointSecond) {
    // The angle is measured in the first point's local XY plane, and local z is ignored. With the
    // usual atan2 argument order, a second point straight along local x gives 90 - 90 = 0 degrees
    // and one along local y gives 0 - 90 = -90.
    const Vec3 p = waypointFirst.InverseTransformPoint(waypointSecond.GetPosition());
    return engine::Trig::Atan2(p.x, p.y) * 57.29578f - 90.0f;
}

int ZUVOWPManager::GetNearWaytpointTrackLimit(const engine::Transform& waypoint,
                                              const TransformList& waypointTrackLimit,
                                              bool checkIfAreParallel) {
    std::vector<Vec3> positions, forwards;
    if (waypointTrackLimit) {
        for (const auto& t : *waypointTrackLimit) {
            positions.push_back(t ? t->GetPosition() : Vec3(0.0f));
            forwards.push_back(t ? t->Forward() : engine::kVecForward);
        }
    }
    const Vec3 forward = waypoint.Forward();
    const int k = track::NearestLimit(waypoint.WorldToLocalMatrix(), checkIfAreParallel ? &forward : nullptr,
                                      positions, forwards);
    // No match becomes 0, so the result alone does not tell a caller whether point 0 was the
    // nearest or nothing was found.
    return k < 0 ? 0 : k;
}

// The marker variant searches by position only: it passes no direction and no list of directions.
int ZUVOWPManager::GetNearWaytpointTrackLimit(
    const engine::Transform& waypoint, const std::vector<engine::Ref<ZUVOMarker>>& waypointTrackLimit) {
    std::vector<Vec3> positions;
    for (const auto& m : waypointTrackLimit)
        positions.push_back(m ? m->transform()->GetPosition() : Vec3(0.0f));
    const int k = track::NearestLimit(waypoint.WorldToLocalMatrix(), nullptr, positions, {});
    return k < 0 ? 0 : k;
}

void ZUVOWPManager::ActivateMarkerRenderers() {
    // EditMode decides between showing and hiding. SetOf includes the container, so the container
    // object gets a marker too.
    auto apply = [this](engine::SceneObject* container) {
        if (container) activateMeshWaypoints(SetOf(container), EditMode, false);
    };
    apply(waypointContainer.Get());
    apply(waypointPitsContainer.Get());
    apply(roadCameraPositionContainer.Get());
    apply(trackCenterContainer.Get());
    for (const auto& t : AditionalPointsToShow) {
        if (t) apply(t->gameObject());
    }
    ZUVOManager* race =
        manager ? manager.Get() : transform()->Root()->gameObject()->GetComponent<ZUVOManager>();
    if (!race) return;
    for (const ZUVOManager::ZUVOSubTrackData& sub : race->mainManager) {
        // Sub-tracks without a trackCenter object are passed over here and in OnDrawGizmos.
        if (!sub.trackCenter) continue;
        apply(sub.waypointContainer.Get());
        apply(sub.trackCenterContainer.Get());
    }
}

void ZUVOWPManager::activateMeshWaypoints(const std::vector<engine::Transform*>& waypointsToActivate,
                                          bool activate, bool fromDrawGizmos) {
    for (engine::Transform* t : waypointsToActivate) {
        if (!t) continue;
        engine::SceneObject* o = t->gameObject();
        auto* filter = o->GetComponent<engine::MeshFilter>();
        // Missing components are added even when the markers are being hidden, so a pass over a
        // container leaves each object in it with a filter and a renderer.
        if (!filter) filter = o->AddComponent<engine::MeshFilter>();
        auto* renderer = o->GetComponent<engine::MeshRenderer>();
        if (!renderer) renderer = o->AddComponent<engine::MeshRenderer>();
        if (activate) {
            filter->SetSharedMesh(Marker);
            renderer->SetSharedMaterial(MarkerMaterial);
            renderer->SetEnabled(true);
            if (fromDrawGizmos) EditorView::DrawSphere(t->GetPosition(), 0.5f, engine::Color(1.0f));
        } else {
            // Hiding only switches the renderer off; mesh and material stay assigned.
            renderer->SetEnabled(false);
        }
    }
}

void ZUVOWPManager::OnDrawGizmos() {
    if (!manager)
        manager = engine::Ref<ZUVOManager>(transform()->Root()->gameObject()->GetComponent<ZUVOManager>());

    if (trackCenter && trackRightContainer && trackLeftContainer) {
        const int n = track::Count(waypointsSerialized);
        // The loop below writes and reads these arrays by point index, so a length that differs
        // from the line's is replaced first. This changes the manager's stored radii, not just a
        // copy for drawing.
        if (track::Count(radiusHill1) != n) radiusHill1 = track::NewArray<float>(static_cast<size_t>(n));
        if (track::Count(radius1) != n) radius1 = track::NewArray<float>(static_cast<size_t>(n));
        const std::vector<engine::Transform*> right = SetOf(trackRightContainer.Get());
        const std::vector<engine::Transform*> left = SetOf(trackLeftContainer.Get());
        std::vector<engine::Transform*> pit;
        if (pitsActive) {
            if (engine::SceneObject* found = engine::SceneObject::Find("PitLine_Track")) {
                // An assigned pitLine is kept, but the drawing uses the object found by name
                // either way.
                if (!pitLine) pitLine = engine::Ref<engine::SceneObject>(found);
                pit = SetOf(found);
            }
        }
        if (EditMode) {
            const int most = std::max({n, static_cast<int>(right.size()), static_cast<int>(left.size()),
                                       static_cast<int>(pit.size())});
            auto segment = [](const std::vector<engine::Transform*>& set, int k, engine::Color color) {
                if (k < static_cast<int>(set.size()) && set[static_cast<size_t>(k - 1)] &&
                    set[static_cast<size_t>(k)]) {
                    EditorView::DrawLine(set[static_cast<size_t>(k - 1)]->GetPosition(),
                                         set[static_cast<size_t>(k)]->GetPosition(), color);
                }
            };
            // One loop serves all four lines, up to the longest. Starting at 2 keeps the container
            // at index 0 of the limit and pit sets from being joined to the first point.
            for (int k = 2; k < most; ++k) {
                const engine::Transform* first = track::Point(waypointsSerialized, 0);
                if (n > 1 && first) {
                    // Indices past the end fall back to point 0. With 100 points, k = 99 joins 98
                    // to 99, k = 100 joins 99 to 0, and later steps draw from point 0 to itself.
                    const int a = k - 1 < n ? k - 1 : 0;
                    const int b = k < n ? k : 0;
                    const engine::Transform* from = track::Point(waypointsSerialized, a);
                    const engine::Transform* to = track::Point(waypointsSerialized, b);
                    if (k - 1 < n && from) {
                        const auto* limits = from->gameObject()->GetComponent<ZUVOSpeedLimits>();
                        // Crest radii are refreshed from the scene while drawing, so an edited
                        // ZUVOSpeedLimits shows in the colours without processing the track again.
                        if (limits) (*radiusHill1)[static_cast<size_t>(k - 1)] = limits->hillRadius;
                    }
                    const float hill = track::At(radiusHill1, k - 1, kNoLimit);
                    // A crest limit takes precedence over the curve radius. The colour turns on
                    // 300 m: at 150 m red is 2 and green 0.5, at 600 m red is 0.5 and green 2.
                    const float r = hill < kNoLimit ? hill : track::At(radius1, k - 1);
                    if (from && to)
                        EditorView::DrawLine(from->GetPosition(), to->GetPosition(),
                                             engine::Color(300.0f / r, r / 300.0f, 0.0f, 1.0f));
                }
                segment(right, k, kYellow);
                segment(left, k, kYellow);
                segment(pit, k, kGreen);
            }
            ++X;
            if (AutoClose) {
                DrawSegments({track::Point(waypointsSerialized, n - 1), track::Point(waypointsSerialized, 0)},
                             kRed, false);
                if (right.size() > 1) DrawSegments({right.back(), right[1]}, kYellow, false);
                if (left.size() > 1) DrawSegments({left.back(), left[1]}, kYellow, false);
            }
        }
    }

    if (ZUVOManager* race = manager.Get()) {
        for (const ZUVOManager::ZUVOSubTrackData& sub : race->mainManager) {
            if (!sub.trackCenter) continue;
            if (EditMode) {
                DrawSegments(Raw(sub.waypointsSerialized), sub.redLineColor, false);
                DrawSegments(Raw(sub.waypointsRightSerialized), sub.trackLimitsColor, false);
                DrawSegments(Raw(sub.waypointsLeftSerialized), sub.trackLimitsColor, false);
                ++X;
            }
            // Finds the lines that the sub-track's two junction points index into. With
            // myMainTrackInitial 0 both lie on the main line. Otherwise they lie on other
            // sub-tracks: an unknown start track leaves out the start cube, while an unknown end
            // track falls back to the main line.
            TransformList from = waypointsSerialized, to = waypointsSerialized;
            if (sub.myMainTrackInitial != 0) {
                const ZUVOManager::ZUVOSubTrackData* a = race->SubTrack(sub.myMainTrackInitial);
                const ZUVOManager::ZUVOSubTrackData* b = race->SubTrack(sub.myMainTrackEnd);
                from = a ? a->waypointsSerialized : nullptr;
                to = b ? b->waypointsSerialized : waypointsSerialized;
            }
            // The junction cubes are drawn with EditMode off as well.
            if (const auto* t = track::Point(from, sub.mainTrackInitialWaypoint)) {
                EditorView::DrawCube(t->GetPosition(), 2.5f, sub.redLineColor);
            }
            if (const auto* t = track::Point(to, sub.mainTrackEndWaypoint)) {
                EditorView::DrawCube(t->GetPosition(), 2.5f, sub.redLineColor);
            }
        }
    }
    EditorView::EndPass("Track \"" + gameObject()->GetName() + "\"");
}
