// Processing a track ahead: the arrays written into the scene data, and the shipped test track, which
// starts without processing and holds what processing its lines gives.
#include <fstream>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "racing/ai/track/TrackBake.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "tests/support/EngineFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using W = ZUVOWPManager;

namespace {

using TrackBakeTest = EngineTest;

// Logged when a track has to work out its arrays at scene start; the tests use it to tell which
// way the arrays came about.
constexpr const char* kNotProcessed = "Track Waypoints Data has not been pre-processed!";

// Holds copies, not pointers, so the first load's results survive the engine reset before the
// second.
struct Arrays {
    std::vector<float> distance, radius, hill, pit, bank, subDistance, subRadius;
    std::vector<int> left, right;
    int entrance = 0, exit = 0;
};

// Gathers the class-wide arrays and those of the first sub-track. They are dereferenced without a
// check, so a scene with a track and at least one sub-track must be loaded first.
Arrays Published() {
    Arrays a;
    a.distance = *W::SegmentDistanceFromStart;
    a.radius = *W::radius;
    a.hill = *W::radiusHill;
    a.pit = *W::radiusPit;
    a.bank = *W::bankedAngle;
    a.left = *W::currentWaypointLeft;
    a.right = *W::currentWaypointRight;
    a.entrance = W::pitEntrance;
    a.exit = W::pitExit;
    const ZUVOManager::ZUVOSubTrackData& sub = ZUVOManager::Instance()->mainManager.at(0);
    a.subDistance = *sub.SegmentDistanceFromStart1;
    a.subRadius = *sub.radius1;
    return a;
}

TEST_F(TrackBakeTest, ShippedTestTrackStartsProcessedWithTheArraysOfItsLines) {
    // The capture starts before the load, since the message comes while the scene is starting.
    LogCapture fromLines;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TestTrack"));
    // The error is wanted here: it proves that the expected arrays were computed from the lines
    // and not read from stored data.
    EXPECT_TRUE(fromLines.Contains(LogLevel::Error, kNotProcessed))
        << "the fixture is processed at its start";
    const Arrays expected = Published();

    engine::Engine::Get().Reset();
    // The same scene name now resolves to the shipped assets, so the second load reads a different
    // file from the first.
    engine::AssetStore::SetRoot(KESTREL_ASSETS);
    LogCapture shipped;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TestTrack"));
    engine::AssetStore::SetRoot(KESTREL_FIXTURES);
    EXPECT_EQ(shipped.Count(LogLevel::Error), 0u);
    EXPECT_FALSE(shipped.Contains(LogLevel::Info, "processed at scene start"));
    EXPECT_TRUE(W::trackDataValid);
    const Arrays got = Published();
    // The comparison is exact, in length and in every float, so stored numbers must read back as
    // the very values that processing gives. Moving a point of either track without processing the
    // shipped one again fails here.
    EXPECT_EQ(got.distance, expected.distance);
    EXPECT_EQ(got.radius, expected.radius);
    EXPECT_EQ(got.hill, expected.hill);
    EXPECT_EQ(got.pit, expected.pit);
    EXPECT_EQ(got.bank, expected.bank);
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.right, expected.right);
    EXPECT_EQ(got.entrance, expected.entrance);
    EXPECT_EQ(got.exit, expected.exit);
    EXPECT_EQ(got.subDistance, expected.subDistance);
    EXPECT_EQ(got.subRadius, expected.subRadius);
}

TEST_F(TrackBakeTest, BakingWritesTheArraysIntoTheSceneData) {
    std::ifstream file(std::string(KESTREL_FIXTURES) + "/Scenes/TestTrack.json");
    // Parsing is told not to throw; a missing or broken file gives a value that is not an object,
    // which the next line catches.
    engine::Json scene = engine::Json::parse(file, nullptr, false);
    ASSERT_TRUE(scene.is_object());
    // Baking needs the scene twice: running, for the arrays, and as JSON, to write them into. Both
    // come from the same fixture.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TestTrack"));
    std::string report;
    ASSERT_TRUE(track::BakeTrack(scene, report)) << report;
    EXPECT_NE(report.find("122 racing-line points"), std::string::npos) << report;
    // The path follows the fixture's layout, with the track manager on the first child of the
    // first object. The type check stops the test if that order changes.
    const engine::Json& manager = scene["objects"][0]["children"][0]["components"][0];
    ASSERT_EQ(manager["type"], "ZUVOWPManager");
    EXPECT_EQ(manager["dataNotProcessed"], false);
    EXPECT_EQ(manager["numSegments"], 122);
    // Racing-line arrays have one entry per point, 122 here, while the pit line has its own count
    // of 27 and the sub-track 21.
    EXPECT_EQ(manager["radius1"].size(), 122u);
    EXPECT_EQ(manager["radiusPit1"].size(), 27u);
    const engine::Json& sub = scene["objects"][0]["components"][0]["mainManager"][0];
    EXPECT_EQ(sub["dataNotProcessed"], false);
    EXPECT_EQ(sub["SegmentDistanceFromStart1"].size(), 21u);
}

TEST_F(TrackBakeTest, ASceneWithoutATrackIsNotBaked) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Other"));
    engine::Json scene = engine::Json::object();
    std::string report;
    // With no track manager the bake returns false and gives the reason in the report, which is
    // compared in full.
    EXPECT_FALSE(track::BakeTrack(scene, report));
    EXPECT_EQ(report, "the scene has no track manager");
}

}  // namespace
