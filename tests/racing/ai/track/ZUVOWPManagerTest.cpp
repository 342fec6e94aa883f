/*
 * Exercises how waypoint lines become the class-wide track arrays that the cars read. Most tests
 * build a layout with tf::Build, whose optional callback changes the manager before its data are
 * processed and published, and then read the result through the static members of W. Loops that
 * build several tracks reset the engine on each pass, but a static can keep its value across such
 * a reset. The remaining tests call the static helpers on hand-made arrays, draw the editing view
 * and count its shapes, or switch the point markers.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/ai/track/EditorView.h"
#include "racing/ai/track/TrackProcessing.h"
#include "racing/ai/track/ZUVOCheckPoints.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVOSpeedLimits.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "tests/racing/ai/track/NavigatorFixture.h"
#include "tests/racing/ai/track/TrackFixture.h"
#include "tests/support/EngineFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;
using engine::Vec3;
namespace tf = trackfixture;

namespace {

// The value a point without a crest has as its hill radius, and the open upper bound for the
// radius of a straight.
constexpr float kMax = std::numeric_limits<float>::max();
// Looked up with LogCapture::Contains, so it has to match the logged wording letter for letter.
constexpr const char* kNotProcessed =
    "Track Waypoints Data has not been pre-processed! Please go to the herarchy view";

// The class-wide track outlives scenes on purpose; each test starts without one.
class TrackDataTest : public EngineTest {
protected:
    // This override clears the arrays and the editing view only. It does not touch trackDataValid
    // or the pit numbers, so a test has to build a track before it reads those.
    void SetUp() override {
        EngineTest::SetUp();
        W::waypoints = W::waypointsRight = W::waypointsLeft = W::waypointsPits = nullptr;
        W::SegmentDistanceFromStart = W::radius = W::radiusHill = W::radiusPit = W::bankedAngle = nullptr;
        W::currentWaypointLeft = W::currentWaypointRight = nullptr;
        W::segmentsIsCurve = nullptr;
        W::SegmentDistanceC = nullptr;
        EditorView::Clear();
    }
    using W = ZUVOWPManager;
};

}  // namespace

// Covers the whole path for raw data: the manager reports them as not processed, processes them
// itself at scene start, clears dataNotProcessed and publishes the arrays.
TEST_F(TrackDataTest, CircleIsProcessedAtSceneStartWithItsLengthRadiusAndBank) {
    LogCapture log;
    constexpr float R = 50.0f;
    constexpr int n = 64;
    const tf::Built b = tf::Build(tf::Circle(R, n, 12.0f, 10.0f));
    // The track is a polygon, so its lengths are chords: 2 * 50 * sin(pi / 64) is about 4.907 m.
    // The 63 segments up to the last point give a lap length of about 309.1 m, not the 314.2 m of
    // the full circle.
    const float segment = 2.0f * R * std::sin(engine::Mathf::kPi / n);

    EXPECT_TRUE(log.Contains(LogLevel::Error, kNotProcessed));
    EXPECT_FALSE(b.manager->dataNotProcessed);
    EXPECT_EQ(b.manager->numSegments, n);
    ASSERT_EQ(W::GetWaypointCount(), n);
    // The tolerance grows with the index, since rounding errors add up along the line.
    for (int i : {0, 1, 17, 40, n - 1})
        EXPECT_NEAR(W::GetDistanceFromStartAt(i), segment * i, 1e-3f * (i + 1));
    // The lap length is the distance to the last point.
    EXPECT_NEAR(W::GetLapLength(), segment * (n - 1), 0.01f);
    // Stops one short of the end because the last point follows a different rule for its limit
    // indices, checked after the loop. Elsewhere the limit points lie beside the racing-line
    // points, so the nearest one has the same index.
    for (int i = 0; i < n - 1; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(W::GetRadiusAt(i), R, 0.03f * R);  // a five-segment window of the polygon
        EXPECT_NEAR(W::GetBankedAngleAt(i), 10.0f, 0.05f);
        EXPECT_EQ(W::GetWaypointLeftAt(i), i);
        EXPECT_EQ(W::GetWaypointRightAt(i), i);
        EXPECT_EQ(W::GetRadiusHillAt(i), kMax);
    }
    // The last limit point is never a candidate: the last point matches one of its neighbours.
    EXPECT_TRUE(W::GetWaypointLeftAt(n - 1) == 0 || W::GetWaypointLeftAt(n - 1) == n - 2);
    // Published by reference: the class-wide arrays are the manager's own.
    EXPECT_EQ(W::radius, b.manager->radius1);
    EXPECT_EQ(W::waypoints, b.manager->waypointsSerialized);
}

// The expected lap length is 240 + 251.3 - 4, about 487.3 m. The 4 m are the closing segment from
// the last of the 122 points back to point 0, which the distance to the last point leaves out.
TEST_F(TrackDataTest, TestTrackSceneCarriesCurvesBankingCrestPitCheckpointsAndSubTrack) {
    LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TestTrack"));
    ZUVOWPManager* m = ZUVOWPManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, kNotProcessed));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Track data processed at scene start: 122 racing-line points"));
    // The message about unprocessed data is the only error allowed. The sub-track is processed in
    // the same start without an error of its own.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);

    // Stadium: 120 m straights, half circles of 40 m banked 8 degrees, from the middle of a straight.
    EXPECT_NEAR(W::GetLapLength(), 240.0f + 2.0f * engine::Mathf::kPi * 40.0f - 4.0f, 2.0f);
    struct Case {
        int point;
        float minRadius, maxRadius, bank;
    };
    // Points 6 and 60 lie on the straights, where the radius is very large but need not be kMax,
    // hence the range from 1000 m upwards. The other three lie in the 40 m half circles and may
    // differ by 2 m.
    for (const Case& c :
         {Case{6, 1000.0f, kMax, 0.0f}, Case{30, 38.0f, 42.0f, 8.0f}, Case{40, 38.0f, 42.0f, 8.0f},
          Case{60, 1000.0f, kMax, 0.0f}, Case{96, 38.0f, 42.0f, 8.0f}}) {
        SCOPED_TRACE(c.point);
        EXPECT_GE(W::GetRadiusAt(c.point), c.minRadius);
        EXPECT_LE(W::GetRadiusAt(c.point), c.maxRadius);
        EXPECT_NEAR(W::GetBankedAngleAt(c.point), c.bank, 0.1f);
    }
    // The crest belongs to a single point: its neighbour already reads as having none.
    EXPECT_EQ(W::GetRadiusHillAt(70), 50.0f);
    EXPECT_EQ(W::GetRadiusHillAt(71), kMax);

    // The pit lane crosses the lap line: it leaves near the end of the lap and rejoins early in it.
    EXPECT_EQ(W::numsegmentsPit, 27);
    EXPECT_EQ(m->numsegmentsPit1, track::Count(W::waypointsPits));
    EXPECT_EQ(W::pitEntrance, 109);
    EXPECT_EQ(W::pitExit, 13);
    EXPECT_EQ(W::GetPitMaxSpeed(), 16.0f);
    EXPECT_EQ(track::Count(W::radiusPit), 27);
    EXPECT_GT(W::GetRadiusPitAt(12), 1000.0f);  // the straight middle of the lane

    ASSERT_EQ(m->checkPoints.size(), 4u);
    // The list position and the checkpoint's own number have to agree, so a checkpoint can be
    // found by its number.
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(m->checkPoints[static_cast<size_t>(c)]->myCheckPointNumber, c);
        EXPECT_EQ(m->checkPoints[static_cast<size_t>(c)]->checkPointExtraTime, 25.0f);
    }

    // The sub-track leaves the main line at point 51 and rejoins it at 71. That skips 20 main
    // segments of about 4 m, the 80 m its own length is compared with. Its 21 points give 21
    // distances, and the one at index 20 is its full length.
    ZUVOManager* race = ZUVOManager::Instance();
    ASSERT_NE(race, nullptr);
    ZUVOManager::ZUVOSubTrackData* sub = race->SubTrack(1);
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->dataNotProcessed);
    EXPECT_EQ(sub->numSegments, 21);
    EXPECT_EQ(track::Count(sub->SegmentDistanceFromStart1), 21);
    EXPECT_GT(track::At(sub->SegmentDistanceFromStart1, 20), 80.0f);  // longer than the 80 m it replaces
    EXPECT_EQ(sub->mainTrackInitialWaypoint, 51);
    EXPECT_EQ(sub->mainTrackEndWaypoint, 71);
    // An index past the last sub-track gives null, so callers have to check the result.
    EXPECT_EQ(race->SubTrack(2), nullptr);
}

// A stored line with a single point counts as missing and is read again from its container, while
// a line with three points is kept although the containers hold ten.
TEST_F(TrackDataTest, StoredLinesOfOnePointAreRebuiltFromTheContainers) {
    struct Case {
        const char* name;
        bool racing, right, left;
    };
    for (const Case& c : {Case{"racing", true, false, false}, Case{"right", false, true, false},
                          Case{"left", false, false, true}}) {
        SCOPED_TRACE(c.name);
        engine::Engine::Get().Reset();
        const tf::Layout layout = tf::Straight(10, 5.0f);
        tf::Built b = tf::Build(layout, [&](ZUVOWPManager& m) {
            // Complete stored lines of other points, one of them cut to a single point.
            SceneObject* other = SceneObject::Create("Elsewhere");
            // All entries refer to the same transform, which is enough here because only the
            // number of points tells a stored line from a rebuilt one.
            auto line = [&](bool single) {
                auto list = std::make_shared<std::vector<engine::Ref<engine::Transform>>>();
                for (int i = 0; i < (single ? 1 : 3); ++i) list->emplace_back(&other->transform());
                return list;
            };
            m.waypointsSerialized = line(c.racing);
            m.waypointsRightSerialized = line(c.right);
            m.waypointsLeftSerialized = line(c.left);
            m.pitsActive = false;
        });
        // The racing line is rebuilt on its own, but the two limits are rebuilt as a pair: if
        // either one has a single point, both end up with 10 points, and the racing line keeps its
        // 3.
        EXPECT_EQ(track::Count(W::waypoints), c.racing ? 10 : 3);
        EXPECT_EQ(track::Count(W::waypointsRight), c.racing ? 3 : 10);
        EXPECT_EQ(track::Count(W::waypointsLeft), c.racing ? 3 : 10);
        EXPECT_EQ(W::waypoints, b.manager->waypointsSerialized);
    }
}

// Each case leaves out one container and expects the message for it. The counts then show how far
// the damage spreads to the other lines.
TEST_F(TrackDataTest, MissingContainersAreReportedAndLeaveTheLinesAsStored) {
    struct Case {
        bool racing, right, left, pit;
        const char* error;
    };
    for (const Case& c :
         {Case{false, true, true, true,
               "No racing line found, please Add the racing line on ZUVOManager Object"},
          Case{true, false, true, true,
               "No trackLimitRight line found, please Add the racing line on ZUVOManager Object"},
          Case{true, true, false, true,
               "No trackLimitLeft line found, please Add the racing line on ZUVOManager Object"},
          Case{true, true, true, false,
               "No Pit line found, please Add the Pit line on ZUVOManager Object"}}) {
        SCOPED_TRACE(c.error);
        engine::Engine::Get().Reset();
        // Cleared by hand on each pass, so that a limit line read below cannot be left over from
        // the pass before. The case without a racing line comes first, while the racing and pit
        // lines are still null from SetUp; it publishes nothing, so placed later it would need
        // those two cleared as well.
        W::waypointsLeft = W::waypointsRight = nullptr;
        tf::Layout layout = tf::Straight(8, 5.0f);
        layout.pit = layout.right;
        if (!c.racing) layout.racing.clear();
        if (!c.right) layout.right.clear();
        if (!c.left) layout.left.clear();
        if (!c.pit) layout.pit.clear();
        LogCapture log;
        const tf::Built b = tf::Build(layout);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        EXPECT_EQ(track::Count(W::waypoints), c.racing ? 8 : 0);
        // Without a racing line there is no track to drive on: it is rejected and nothing is published.
        EXPECT_EQ(W::trackDataValid, c.racing);
        // A missing left container leaves both limit lines as stored, though the right one was found.
        EXPECT_EQ(track::Count(W::waypointsRight), c.racing && c.right && c.left ? 8 : 0);
        // The left container is only taken when the right one was found. Without the right one
        // both references stay null; without the left one the right reference is still set. A
        // missing racing line or pit lane does not affect either of them.
        EXPECT_EQ(b.manager->trackLimitRight.Get() != nullptr, c.right);
        EXPECT_EQ(b.manager->trackLimitLeft.Get() != nullptr, c.right && c.left);
        EXPECT_EQ(track::Count(W::waypointsPits), c.racing && c.pit ? 8 : 0);
    }
}

TEST_F(TrackDataTest, WithoutPitsThePitNumbersArePublishedButThePitLineIsLeftAlone) {
    const tf::Layout straight = tf::Straight(8, 5.0f);
    tf::Layout withPit = straight;
    withPit.pit = straight.right;
    // Both indices have to fit the 8-point line; otherwise they would be replaced by the ends of
    // the pit lane.
    tf::Build(withPit, [](ZUVOWPManager& m) {
        m.pitEntrance1 = 6;
        m.pitExit1 = 1;
    });
    // Holds its own reference to the first track's pit list, so the list stays alive and can be
    // compared after the reset. The second layout has a pit lane of 8 points too, so the count
    // could not tell the two apart, but the pointer can.
    const TransformList earlierPit = W::waypointsPits;
    ASSERT_EQ(track::Count(earlierPit), 8);

    engine::Engine::Get().Reset();
    // With pits off, the five pit numbers still reach the statics, so a reader cannot take them as
    // a sign that a new pit line was published.
    tf::Build(withPit, [](ZUVOWPManager& m) {
        m.pitsActive = false;
        m.pitMaxSpeed1 = 12.5f;
        m.pitEntrance1 = 5;
        m.pitExit1 = 2;
        m.initalPitNumber_ = 2;
        m.finalPitNumber_ = 4;
    });
    EXPECT_EQ(W::waypointsPits, earlierPit);
    EXPECT_EQ(W::pitMaxSpeed, 12.5f);
    EXPECT_EQ(W::pitEntrance, 5);
    EXPECT_EQ(W::pitExit, 2);
    EXPECT_EQ(W::initalPitNumber, 2);
    EXPECT_EQ(W::finalPitNumber, 4);
}

// The lane runs beside the line from z = 20 to z = 70. With points every 5 m, its first point is
// level with racing-line point 4 and its last with point 14, and these replace the two indices
// that do not fit. The lane's 11 points give the segment count.
TEST_F(TrackDataTest, PitIndicesOutsideTheLineComeFromTheEndsOfThePitLane) {
    tf::Layout layout = tf::Straight(20, 5.0f);
    for (int i = 4; i <= 14; ++i) layout.pit.push_back({Vec3(8.0f, 0.0f, 5.0f * i), engine::kVecForward, ""});
    LogCapture log;
    tf::Build(layout);  // the defaults 1990 and 60 presume a much longer line
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Pit entrance 1990 and exit 60 do not fit a racing line of 20 points"));
    EXPECT_EQ(W::pitEntrance, 4);
    EXPECT_EQ(W::pitExit, 14);
    EXPECT_EQ(W::numsegmentsPit, 11);
}

// A track that claims to be processed but whose arrays do not cover its lines is rejected: the error is
// logged, nothing of it is published and the cars stand instead of reading past the arrays' ends.
TEST_F(TrackDataTest, ProcessedDataThatDoNotFitTheLinesAreRejected) {
    // Each case damages one thing in data that are otherwise complete, so a rejection can be
    // traced to that one check.
    struct Case {
        const char* name;
        std::function<void(ZUVOWPManager&)> spoil;
    };
    // The values are wrong against lines of 12 points: 5 distances, no radii, limit index 99, a
    // count of 1000, pit entrance 1990. The last case turns the pits back on and shows the
    // difference from raw data: an entrance of 1990 is replaced there, but in processed data it is
    // taken as given and causes the rejection.
    const std::vector<Case> cases = {
        {"short distances",
         [](ZUVOWPManager& m) { m.SegmentDistanceFromStart1 = track::NewArray<float>(5); }},
        {"no radii", [](ZUVOWPManager& m) { m.radius1.reset(); }},
        {"limit index past the limit line", [](ZUVOWPManager& m) { (*m.currentWaypointLeft1)[3] = 99; }},
        {"point count as given", [](ZUVOWPManager& m) { m.numSegments = 1000; }},
        {"pit entrance as given", [](ZUVOWPManager& m) {
             m.pitsActive = true;
             m.pitEntrance1 = 1990;
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Get().Reset();
        LogCapture log;
        tf::Layout layout = tf::Straight(12, 5.0f);
        for (int i = 2; i <= 8; ++i)
            layout.pit.push_back({Vec3(8.0f, 0.0f, 5.0f * i), engine::kVecForward, ""});
        tf::Build(layout, [&](ZUVOWPManager& m) {
            // Processed as the tool would, then spoilt.
            m.pitsActive = false;
            // The order matters: the racing line, the limits and the pit lane have to be read from
            // their containers before ProcessTrackData can compute arrays from them.
            m.GetWaypoinsInitial();
            m.GetTrackLimitsInitial();
            m.GetWaypoinsPitsInitial();
            m.ProcessTrackData();
            // Guards the write to index 3 in one of the cases. Inside a lambda ASSERT only leaves
            // the lambda, so after a failure the data stay unspoilt and the test runs on.
            ASSERT_EQ(track::Count(m.currentWaypointLeft1), 12);
            // Valid indices for this lane, which runs beside points 2 to 8, so the pit numbers are
            // not what gets the other cases rejected.
            m.pitEntrance1 = 2;
            m.pitExit1 = 8;
            c.spoil(m);
        });
        EXPECT_TRUE(log.Contains(LogLevel::Error, kNotProcessed));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "rejected"));
        EXPECT_FALSE(W::trackDataValid);
        EXPECT_EQ(W::waypoints, nullptr);
        EXPECT_EQ(W::SegmentDistanceFromStart, nullptr);

        // The car is added after the rejection and driven for 20 steps. With no published track
        // its driver has to hold full brake and no throttle, and must not index the null arrays.
        navfixture::Car car = navfixture::AddCar("Car", Vec3(0.0f, 0.0f, 10.0f), engine::kVecForward);
        for (int i = 0; i < 20; ++i) navfixture::Step();
        EXPECT_FLOAT_EQ(car.ai->brake, 1.0f) << "the car stands";
        EXPECT_FLOAT_EQ(car.ai->throttle, 0.0f);
    }
}

TEST_F(TrackDataTest, PublishedTrackEndsWithItsScene) {
    const tf::Built b = tf::Build(tf::Straight(12, 5.0f));
    ASSERT_TRUE(W::trackDataValid);
    ASSERT_NE(W::waypoints, nullptr);
    engine::SceneObject::Destroy(b.manager->gameObject());
    // Gives the destruction one frame to take effect before the statics are read.
    navfixture::Step();
    EXPECT_FALSE(W::trackDataValid);
    EXPECT_EQ(W::waypoints, nullptr);
    EXPECT_EQ(W::radius, nullptr);
}

// With dataNotProcessed already false the arrays are published without being computed again. The
// stored values differ from the real geometry on purpose: the points are 5 m apart, so a
// recomputed lap would be 15 m instead of 3, and the radius of a straight would be far above 7.
TEST_F(TrackDataTest, PreProcessedDataArePublishedAsStored) {
    LogCapture log;
    tf::Build(tf::Straight(4, 5.0f), [](ZUVOWPManager& m) {
        m.dataNotProcessed = false;
        m.pitsActive = false;
        m.numSegments = 4;
        m.SegmentDistanceFromStart1 = std::make_shared<std::vector<float>>(std::vector<float>{0, 1, 2, 3});
        // Three fields share one array here, as the two limit indices do below. Each array has 4
        // entries and the limit index 1 lies inside the lines, so the data pass the check.
        m.radius1 = m.radiusHill1 = m.bankedAngle1 = track::NewArray<float>(4, 7.0f);
        m.currentWaypointLeft1 = m.currentWaypointRight1 = track::NewArray<int>(4, 1);
    });
    // Not even the message about unprocessed data may appear.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_FLOAT_EQ(W::GetLapLength(), 3.0f);
    EXPECT_FLOAT_EQ(W::GetRadiusAt(2), 7.0f);
}

// The window of five segments wraps at the end of the line, and a straight one keeps its chord a
// hair shorter than its arc.
TEST_F(TrackDataTest, DistanceOfSegmentsWrapsAndKeepsTheChordShorter) {
    const tf::Built b = tf::Build(tf::Circle(30.0f, 12, 10.0f, 0.0f));
    const TransformList& line = b.manager->waypointsSerialized;
    const int n = 12;
    // GetDistanceOfSegments writes the curve flag and the chord into these two statics and only
    // the arc into its argument, so they need room for every point before the call.
    W::segmentsIsCurve = track::NewArray<bool>(n);
    W::SegmentDistanceC = track::NewArray<float>(n);
    FloatArray arc = track::NewArray<float>(n);
    // Starting at point 9, the window covers the segments 9-10, 10-11, 11-0, 0-1 and 1-2, and its
    // chord runs from point 9 to point 2. The arc is about 77.6 m and the chord about 58 m, which
    // marks the window as a curve.
    W::GetDistanceOfSegments(n - 3, line, arc);
    const std::vector<Vec3> p = track::Positions(line);
    float expected = 0.0f;
    for (int k = 0; k < 5; ++k) expected += track::HorizontalDistance(p[(n - 3 + k) % n], p[(n - 2 + k) % n]);
    EXPECT_NEAR((*arc)[n - 3], expected, 1e-3f);
    EXPECT_NEAR((*W::SegmentDistanceC)[n - 3], track::HorizontalDistance(p[n - 3], p[2]), 1e-3f);
    EXPECT_TRUE((*W::segmentsIsCurve)[n - 3]);

    engine::Engine::Get().Reset();
    const tf::Built s = tf::Build(tf::Straight(10, 4.0f));
    FloatArray straightArc = track::NewArray<float>(10);
    W::SegmentDistanceC = track::NewArray<float>(10);
    W::GetDistanceOfSegments(2, s.manager->waypointsSerialized, straightArc);
    // Five segments of 4 m make 20 m. Taking 0.0001 m off the chord keeps it from equalling the
    // arc, so the radius worked out from the two stays finite, as the last checks show.
    EXPECT_FLOAT_EQ((*straightArc)[2], 20.0f);
    EXPECT_FLOAT_EQ((*W::SegmentDistanceC)[2], 20.0f - 0.0001f);
    const float straightRadius = W::GetRadiusAt(4);
    EXPECT_TRUE(std::isfinite(straightRadius));
    EXPECT_GT(straightRadius, 1000.0f);
}

// GetRadius is given arcs and chords, so the test works backwards: for an arc of 10 m and radius r
// the chord is 2r sin(5 / r), which is about 9.983 m at 50 m. The tags LFT and RGT mark which
// points form one curve.
TEST_F(TrackDataTest, RadiusSmoothingMovesTheCurveTowardsItsTightestPoint) {
    // Windows of 10 m arc whose chords give the wanted radii.
    auto chordFor = [](float r) { return 2.0f * r * std::sin(5.0f / r); };
    auto line = std::make_shared<std::vector<engine::Ref<engine::Transform>>>();
    std::vector<SceneObject*> points;
    for (int i = 0; i < 8; ++i) {
        points.push_back(SceneObject::Create("P" + std::to_string(i)));
        line->emplace_back(&points.back()->transform());
    }
    struct Case {
        const char* name;
        std::vector<std::string> tags;
        std::vector<float> raw, expected;
    };
    // Each smoothed point before the tightest one becomes the mean of its own radius and the
    // tightest. In the first case 50 and 40 before the 30 become 40 and 35, while the 35 after it
    // stays. Entry 0 copies entry 1 before the smoothing, hence 50 and not 40. In the second case
    // 60 becomes 55, the first RGT point keeps its 80, and 70 becomes 55 against the 40.
    const std::vector<Case> cases = {
        {"one curve",
         {"", "LFT", "LFT", "LFT", "LFT", "", "", ""},
         {200, 50, 40, 30, 35, 200, 200, 200},
         {50, 40, 35, 30, 35, 200, 200, 200}},
        // The point after the first curve does not start the second: it is smoothed from its second point.
        {"opposite curves",
         {"", "LFT", "LFT", "RGT", "RGT", "RGT", "", ""},
         {200, 60, 50, 80, 70, 40, 200, 200},
         {60, 55, 50, 80, 55, 40, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatArray arc = track::NewArray<float>(8, 10.0f), chord = track::NewArray<float>(8);
        for (int i = 0; i < 8; ++i) {
            points[static_cast<size_t>(i)]->tag =
                c.tags[static_cast<size_t>(i)].empty() ? "Untagged" : c.tags[static_cast<size_t>(i)];
            (*chord)[static_cast<size_t>(i)] = chordFor(c.raw[static_cast<size_t>(i)]);
        }
        const FloatArray r = W::GetRadius(line, 8, arc, chord);
        ASSERT_EQ(track::Count(r), 8);
        // The tolerance is relative because the radius rests on a tiny difference: at 200 m the 10
        // m arc is only about 0.001 m longer than its chord.
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR((*r)[static_cast<size_t>(i)], c.expected[static_cast<size_t>(i)],
                        0.02f * c.expected[static_cast<size_t>(i)])
                << i;
    }

    // A radius that is not a number takes the previous point's; entry 0 is always entry 1.
    FloatArray arc = track::NewArray<float>(8, 10.0f), chord = track::NewArray<float>(8, chordFor(100.0f));
    (*arc)[3] = 0.0f;
    (*chord)[3] = 0.0f;
    (*chord)[1] = chordFor(70.0f);
    // Without curve tags nothing is smoothed, so the entries show the plain radii. Arc and chord 3
    // are both zero, which is the case that gives no number.
    for (SceneObject* p : points) p->tag = "Untagged";
    const FloatArray r = W::GetRadius(line, 8, arc, chord);
    EXPECT_NEAR((*r)[0], 70.0f, 1.0f);
    EXPECT_NEAR((*r)[3], (*r)[2], 1e-3f);
    // More points than the result holds: only the first numsegment are computed.
    EXPECT_EQ(track::Count(W::GetRadius(line, 5, arc, chord)), 5);
}

// The distances from the waypoint are about 31.6, 4, 5.4 and 1 m. Point 3 is the nearest but comes
// last in the list, so point 1 wins. With the last argument true, a limit point must also face
// roughly the same way as the waypoint.
TEST_F(TrackDataTest, NearestLimitPointAndForwardAngle) {
    SceneObject* wp = SceneObject::Create("WP");
    wp->transform().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
    auto limit = std::make_shared<std::vector<engine::Ref<engine::Transform>>>();
    const std::vector<Vec3> at = {Vec3(30, 0, 0), Vec3(4, 0, 10), Vec3(5, 0, 12), Vec3(1, 0, 10)};
    std::vector<SceneObject*> objects;
    for (const Vec3& p : at) {
        objects.push_back(SceneObject::Create("L"));
        objects.back()->transform().SetPosition(p);
        limit->emplace_back(&objects.back()->transform());
    }
    // The last point is never a candidate, however near.
    EXPECT_EQ(W::GetNearWaytpointTrackLimit(wp->transform(), limit, false), 1);
    // Facing away: nothing qualifies and the result is 0.
    for (SceneObject* o : objects) o->transform().SetEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    // 0 is also the index of a real point, here the farthest one, so a caller cannot tell "nothing
    // found" from a match at point 0.
    EXPECT_EQ(W::GetNearWaytpointTrackLimit(wp->transform(), limit, true), 0);
    // Turned to within 10 degrees of the waypoint's heading, point 2 is the only one that
    // qualifies, and it wins although point 1 is nearer.
    objects[2]->transform().SetEulerAngles(Vec3(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(W::GetNearWaytpointTrackLimit(wp->transform(), limit, true), 2);

    SceneObject* other = SceneObject::Create("Other");
    other->transform().SetPosition(Vec3(0.0f, 5.0f, 10.0f));
    // The angle is a pitch, negative upwards: a target straight above gives -90, and a level one
    // gives 0 even when it lies to the side.
    EXPECT_NEAR(W::GetForwardAngle(wp->transform(), other->transform()), -90.0f, 1e-3f);
    other->transform().SetPosition(Vec3(3.0f, 0.0f, 10.0f));
    EXPECT_NEAR(W::GetForwardAngle(wp->transform(), other->transform()), 0.0f, 1e-3f);
}

TEST_F(TrackDataTest, EditingViewDrawsTheLinesAndJunctions) {
    tf::Layout layout = tf::Straight(6, 5.0f);
    layout.pit = layout.right;
    tf::Built b = tf::Build(layout);
    SceneObject* center = SceneObject::Create("TrackCenter");
    b.manager->trackCenter = engine::Ref<SceneObject>(center);
    b.manager->trackRightContainer =
        engine::Ref<SceneObject>(engine::SceneObject::Find("Track/trackLimitRight"));
    b.manager->trackLeftContainer =
        engine::Ref<SceneObject>(engine::SceneObject::Find("Track/trackLimitLeft"));
    b.manager->EditMode = true;
    b.manager->AutoClose = false;
    ZUVOManager::ZUVOSubTrackData sub;
    sub.trackCenter = engine::Ref<SceneObject>(center);
    sub.mainTrackInitialWaypoint = 1;
    sub.mainTrackEndWaypoint = 4;
    b.race->mainManager.push_back(sub);
    LogCapture log;
    // Called directly, with the containers and EditMode set beforehand. The shapes are recorded in
    // EditorView, which SetUp has cleared, so the counts belong to this one call.
    b.manager->OnDrawGizmos();
    // Each limit set and the pit list their container first: five segments each; the line's last
    // segment runs back to point 0.
    EXPECT_EQ(EditorView::Count(EditorView::Shape::Line), 5u + 5u * 3u);
    // The two cubes go with the two junctions of the single sub-track, at main-line points 1 and
    // 4.
    EXPECT_EQ(EditorView::Count(EditorView::Shape::Cube), 2u);
    EXPECT_EQ(b.manager->X, 2);
    EXPECT_EQ(b.manager->manager.Get(), b.race);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "20 lines, 2 cubes, 0 spheres in the editing view"));
}

TEST_F(TrackDataTest, MarkersAndCheckpointDefaults) {
    // The 7 in the name shows that the checkpoint number is not read from the object's name: it
    // stays 0 until it is set.
    SceneObject* o = SceneObject::Create("CheckPoint7");
    const auto* limits = o->AddComponent<ZUVOSpeedLimits>();
    const auto* cp = o->AddComponent<ZUVOCheckPoints>();
    EXPECT_EQ(limits->getHillRadius(), kMax);
    EXPECT_EQ(cp->checkPointExtraTime, 25.0f);
    EXPECT_EQ(cp->myCheckPointNumber, 0);

    // Marker switching gives every point of a container a renderer and turns it on or off.
    tf::Built b = tf::Build(tf::Straight(3, 5.0f));
    // The marker switch works on the children of this container, so the reference has to be set
    // before the call.
    b.manager->waypointContainer = engine::Ref<SceneObject>(engine::SceneObject::Find("Track/RacingLine"));
    b.manager->EditMode = true;
    b.manager->ActivateMarkerRenderers();
    auto* r = engine::SceneObject::Find("Track/RacingLine/RacingLine1")->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsEnabled());
    // The second call turns the same renderer off without removing it, so the pointer taken above
    // can still be used.
    b.manager->EditMode = false;
    b.manager->ActivateMarkerRenderers();
    EXPECT_FALSE(r->IsEnabled());
}
