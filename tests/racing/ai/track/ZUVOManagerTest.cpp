/*
 * Checks two sides of ZUVOManager: what its first frame does to settings that belong to another
 * race mode, and how scene JSON fills its mode and sub-track records. The first test sets fields
 * on a live component and runs one frame; the second goes through ObjectBuilder and reads the
 * records back with SubTrack.
 */
#include "platform/engine/ObjectBuilder.h"
#include "racing/ai/track/ZUVOManager.h"
#include "tests/support/EngineFixture.h"

using engine::SceneObject;
using Mode = ZUVOManager::RaceModes;

namespace {
using RaceManagerTest = EngineTest;
}

TEST_F(RaceManagerTest, FirstFrameKeepsOnlyTheSettingsOfTheActiveMode) {
    struct Case {
        Mode mode;
        float checkPointStartTime;
        bool byTime;
    };
    for (const Case& c : {Case{Mode::Circuit, -1.0f, false}, Case{Mode::LastManStanding, -1.0f, true},
                          Case{Mode::CheckPoints, 40.0f, false}, Case{Mode::CaptureTheFlag, -1.0f, false},
                          Case{Mode::SpeedTrap, -1.0f, false}, Case{Mode::Sprint, -1.0f, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto* m = SceneObject::Create("Race")->AddComponent<ZUVOManager>();
        // Mode and settings are given before the frame runs, so a value foreign to the mode can be
        // seen to be reset: Sprint turns 40 into -1 and true into false, while CheckPoints keeps
        // the 40.
        m->raceModes = c.mode;
        m->checkPointStartTime = 40.0f;
        m->lastManStandingIsByTime = true;
        Frames(1);
        EXPECT_EQ(m->checkPointStartTime, c.checkPointStartTime);
        EXPECT_EQ(m->lastManStandingIsByTime, c.byTime);
    }
}

TEST_F(RaceManagerTest, SceneDataFillTheModeAndTheSubTrackRecords) {
    engine::LogCapture log;
    const engine::Json data = engine::Json::parse(R"({"name": "Race", "objects": [
        {"name": "Track", "id": "t", "components": [{"type": "ZUVOManager", "raceModes": "SpeedTrap",
          "mainManager": [{"mainTrackInitialWaypoint": 4, "isOpen": false, "trackCenter": "#t",
                           "radius1": [10, 20], "wrongName": 1},
                          {"numSegments": 7, "myMainTrackEnd": 1}]}]}]})");
    engine::ObjectBuilder builder("inline", engine::Scene::Current());
    engine::Scene::Current()->BeginLoading();
    SceneObject* track = builder.BuildObject(data["objects"][0], nullptr);
    // Fields are filled after the object is built, so "#t" can resolve to the very object that
    // holds the record.
    builder.FillFields();
    engine::Scene::Current()->EndLoading(builder.Built());
    auto* m = track->GetComponent<ZUVOManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->raceModes, Mode::SpeedTrap);
    ASSERT_EQ(m->mainManager.size(), 2u);
    const ZUVOManager::ZUVOSubTrackData* first = m->SubTrack(1);
    EXPECT_EQ(first->mainTrackInitialWaypoint, 4);
    EXPECT_FALSE(first->isOpen);
    EXPECT_EQ(first->trackCenter.Get(), track);
    EXPECT_EQ(track::At(first->radius1, 1), 20.0f);
    EXPECT_EQ(first->numSegments, 1000);  // the default where the data say nothing
    EXPECT_EQ(m->SubTrack(2)->numSegments, 7);
    EXPECT_TRUE(m->SubTrack(2)->isOpen);
    // SubTrack counts from 1: SubTrack(1) is mainManager[0], and 0 gives null.
    EXPECT_EQ(m->SubTrack(0), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown sub-track field \"wrongName\" (ignored)"));
}
