// Pits, sub-tracks and track triggers on the test track: AI cars stopping in their own boxes, the pit
// stop itself, the player's pit-lane visit and its lap count, a sub-track entrance, checkpoints, speed
// traps and the flag.
#include <cmath>

#include "platform/engine/Log.h"
#include "racing/ai/track/ZUVOCheckPoints.h"
#include "racing/vehicle/ZUVOWheel.h"
#include "tests/racing/ai/driver/AIDriverFixture.h"

using engine::Vec3;
using W = ZUVOWPManager;

namespace {

using PitTest = aifixture::AIDriverTest;

// The spot of a car's own box: its pit-line point moved sideways by the pit offset.
Vec3 BoxSpot(const ZUVOCarControllerAI& ai) {
    // A missing pit point gives a spot 1e9 away, so a check for closeness fails instead of passing
    // by chance.
    const engine::Transform* p = track::Point(W::waypointsPits, ai.myPit);
    return p ? p->GetPosition() + p->Right() * W::pitoffset : Vec3(1e9f);
}

// Both cars drive the whole visit themselves. The loop only watches, and notes for each car the
// first step of its stop and the first step after it has left the lane.
TEST_F(PitTest, TwoCarsPitIntoTheirOwnBoxesAndRejoin) {
    LoadTrack();
    ZUVOStatistics::totalLaps = 3;
    aifixture::Racer first = AddRacer("First", 104, -2.0f);
    aifixture::Racer second = AddRacer("Second", 70, 2.0f);  // half a lap behind
    first.ai->pitNumber = 6;
    second.ai->pitNumber = 3;
    Steps(1);
    for (aifixture::Racer* r : {&first, &second}) {
        // Derives myPit again from the pit number just set by hand. On this track a box covers
        // three pit points, so number 6 gives 18 and number 3 gives 9.
        r->ai->getWaypointsPits();
        // Starts the lap cursor at the point where the car was placed, so its progress is counted
        // from there.
        r->nav->currentWaypointLaps = r->nav->currentWaypointS;
        // A nearly empty tank is what sends both cars to the pits.
        r->hub->GetDrivetrain()->fuelTankBody->mass = 10.0f;
    }
    EXPECT_EQ(first.ai->myPit, 18);
    EXPECT_EQ(second.ai->myPit, 9);
    Start();
    // Each value is written once. missedBoxBy starts at 1e9, so a car that never stops also fails
    // the distance check.
    struct Visit {
        bool stopped = false, rejoined = false;
        float missedBoxBy = 1e9f, fuelOut = 0.0f;
    };
    Visit visits[2];
    aifixture::Racer* cars[2] = {&first, &second};
    // Gives up after 6000 steps, and ends sooner when both cars are back on the track.
    for (int step = 0; step < 50 * 120 && !(visits[0].rejoined && visits[1].rejoined); ++step) {
        Steps(1);
        for (int k = 0; k < 2; ++k) {
            const aifixture::Racer& r = *cars[k];
            Visit& v = visits[k];
            if (r.ai->isPitting && !v.stopped) {
                v.stopped = true;
                // The height difference is taken out again, leaving the distance on the ground. A
                // car 0.5 m above its spot and 1 m to the side misses by 1 m.
                v.missedBoxBy =
                    glm::length(r.object->transform().GetPosition() - BoxSpot(*r.ai) -
                                Vec3(0.0f, r.object->transform().GetPosition().y - BoxSpot(*r.ai).y, 0.0f));
            }
            // The stop has to come first, since a car that has not yet reached the pit lane is not
            // on the pits either.
            if (v.stopped && !v.rejoined && !r.nav->onPits) {
                v.rejoined = true;
                v.fuelOut = r.hub->GetDrivetrain()->fuelTankBody->mass;
            }
        }
    }
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(cars[k]->ai->driverName);
        EXPECT_TRUE(visits[k].stopped);
        EXPECT_LT(visits[k].missedBoxBy, 3.0f) << "stops at its own box";
        EXPECT_TRUE(visits[k].rejoined) << "and leaves the pit lane";
        // The tank is filled to 75 kg, but the reading is taken at the end of the lane, after some
        // of it has been burnt.
        EXPECT_GT(visits[k].fuelOut, 74.0f) << "refuelled";
        // Fresh tyres are recognised by b[2] standing at 80% of its original value.
        for (const auto& w : cars[k]->ai->wheels) EXPECT_NEAR(w->b[2], 0.8f * w->originalB2, 1e-4f);
        EXPECT_FALSE(cars[k]->hub->GetGoPits());
    }
    Seconds(3.0f);
    EXPECT_GT(first.hub->GetCarSpeed(), 5.0f) << "racing again";
}

// pitting() is called directly, without stepping the engine. Each call does one fixed step's worth
// of work and returns true while the stop goes on.
TEST_F(PitTest, PitStopRefuelsAtEightKilogramsASecondAndFitsNewTyresOnTheLift) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    Steps(2);
    ASSERT_TRUE(car.ai->hasPitBox);
    ASSERT_NE(car.ai->carup.Get(), nullptr);
    engine::Rigidbody* tank = car.hub->GetDrivetrain()->fuelTankBody.Get();
    tank->mass = 20.0f;
    // Worn and hot beforehand, so the reset at the end of the stop can be seen.
    for (const auto& w : car.ai->wheels) {
        w->b[2] = 0.3f * w->originalB2;
        w->tyreTemp = w->tyreHot = 0.7f;
    }
    const float dt = engine::Time::FixedDeltaTime();
    EXPECT_TRUE(car.ai->pitting());
    // One call adds 8 kg/s times the step: 0.16 kg if the step is 0.02 s. The tyre timer moves on
    // by four times the step.
    EXPECT_NEAR(tank->mass, 20.0f + 8.0f * dt, 1e-4f);
    EXPECT_NEAR(car.ai->timerTyreChange, 4.0f * dt, 1e-6f);
    auto* body = car.object->GetComponent<engine::Rigidbody>();
    EXPECT_EQ(body->constraints, engine::RigidbodyConstraints::FreezeAll) << "the car stands in its box";
    EXPECT_TRUE(car.ai->carup->GetComponent<engine::BoxCollider>()->IsEnabled())
        << "the lift is under the car";
    // Starts at 1 for the call already made above. The last call, which returns false, is not
    // counted, and the limit of 5000 keeps a stop that never ends from hanging the test.
    int calls = 1;
    while (car.ai->pitting() && calls < 5000) ++calls;
    // 55 kg at 8 kg/s takes 6.875 s.
    EXPECT_NEAR(static_cast<float>(calls) * dt, (75.0f - 20.0f) / 8.0f, 0.05f) << "55 kg at 8 kg/s";
    EXPECT_TRUE(car.ai->alreadyPit);
    EXPECT_NEAR(tank->mass, 75.0f, 1e-3f);
    for (const auto& w : car.ai->wheels) {
        EXPECT_NEAR(w->b[2], 0.8f * w->originalB2, 1e-5f);
        EXPECT_EQ(w->tyreTemp, 0.0f);
        EXPECT_EQ(w->tyreHot, 0.0f);
    }
    // The stop has to undo its own freeze and lift, or the car could not drive out of its box.
    EXPECT_EQ(body->constraints, engine::RigidbodyConstraints::None);
    EXPECT_FALSE(car.ai->carup->GetComponent<engine::BoxCollider>()->IsEnabled());
}

// Builds its own boxes and pit line instead of loading the track, so the numbers can be worked out
// by hand.
TEST_F(PitTest, PitBoxIsTheFirstPitPointOnItsSpan) {
    // Four boxes (five spans' worth of objects) and a pit line of 100 points.
    engine::SceneObject* boxes = engine::SceneObject::Create("WaypointsPit");
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* b = engine::SceneObject::Create("Box" + std::to_string(i));
        b->transform().SetParent(&boxes->transform());
        b->transform().SetPosition(Vec3(0.0f, 0.0f, 10.0f * static_cast<float>(i + 1)));
    }
    engine::SceneObject* carObject = engine::SceneObject::Create("Car");
    auto* ai = carObject->AddComponent<ZUVOCarControllerAI>();
    W::numsegmentsPit = 100;
    W::waypointsPits = std::make_shared<std::vector<engine::Ref<engine::Transform>>>();
    // Every entry refers to the same transform; the expected results depend on how many points
    // there are, not on where they lie.
    for (int i = 0; i < 100; ++i) W::waypointsPits->emplace_back(&boxes->transform());
    struct Case {
        int pitNumber, before, expected;
    };
    // 100 points over four boxes make 25 a box: number 2 starts at 50 and number 3 at 75. Numbers
    // run from 0 to 3, so 4 has no box and keeps its old 33, while 0 is valid and replaces 7 with
    // 0.
    for (const Case& c : {Case{2, 0, 50}, Case{3, 0, 75}, Case{4, 33, 33}, Case{0, 7, 0}}) {
        SCOPED_TRACE(c.pitNumber);
        ai->pitNumber = c.pitNumber;
        ai->myPit = c.before;
        ai->getWaypointsPits();
        EXPECT_EQ(ai->myPit, c.expected);
    }
    // These are static and would otherwise carry over into the next test.
    W::waypointsPits.reset();
    W::numsegmentsPit = 0;
}

TEST_F(PitTest, WithoutPitBoxesACarDoesNotDecideToPit) {
    LoadTrack();
    // The boxes go before the car is added, with a step for the destruction to take effect, so the
    // car's set-up finds none.
    engine::SceneObject::Destroy(engine::SceneObject::Find("WaypointsPit"));
    Steps(1);
    // Opened before the car is added, so a warning written during its set-up is caught too.
    engine::LogCapture log;
    aifixture::Racer car = AddRacer("Racer", 0);
    Start();
    // Half the fuel that sends the two cars to the pits in the test above, so fuel is not what
    // keeps this car out.
    car.hub->GetDrivetrain()->fuelTankBody->mass = 5.0f;
    Seconds(1.0f);
    EXPECT_FALSE(car.ai->hasPitBox);
    EXPECT_FALSE(car.hub->GetGoPits());
    bool warned = false;
    for (const auto& e : log.Entries())
        warned = warned ||
                 (e.level == engine::LogLevel::Warning && e.text.find("WaypointsPit") != std::string::npos);
    EXPECT_TRUE(warned);
}

TEST_F(PitTest, PlayersPitStopAdvancesByTheFramesOwnTime) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    Steps(2);
    // Without refuelling only the tyre timer is left to watch.
    car.ai->chargeFuel = false;
    car.ai->StartPitting();
    const float frame = 1.0f / 30.0f;  // frames longer than the physics step
    for (int i = 0; i < 10; ++i) engine::Engine::Get().Frame(frame);
    EXPECT_TRUE(car.ai->isPitting);
    // Each advance is 4/30 s, so the range runs from about 1.33 to 1.60, which is 10 to 12
    // advances. Adding a 0.02 s physics step each time would reach only 0.88 after 11.
    EXPECT_NEAR(car.ai->timerTyreChange, 4.0f * frame * 11.0f, 4.0f * frame * 1.01f);
}

using TriggerTest = aifixture::AIDriverTest;

// Moves a car into a trigger and lets the physics report it.
void DriveInto(aifixture::Racer& car, const std::string& triggerName) {
    // A failed ASSERT here ends only this helper; the calling test goes on.
    engine::SceneObject* t = engine::SceneObject::Find(triggerName);
    ASSERT_NE(t, nullptr) << triggerName;
    engine::Transform& c = car.object->transform();
    // Only x and z come from the trigger. The car keeps its own height, so it is not set into the
    // ground or lifted off it.
    c.SetPosition(Vec3(t->transform().GetPosition().x, c.GetPosition().y, t->transform().GetPosition().z));
    aifixture::AIDriverTest::Steps(2);
}

// The car is put first into the entrance and then into the exit, with the player at the wheel
// throughout. The lap has to be counted on leaving, although the car never drives across the line.
TEST_F(TriggerTest, PlayerPitLaneVisitCountsTheLapOnceAtTheExit) {
    LoadTrack();
    ZUVOStatistics::totalLaps = 3;
    aifixture::Racer car = AddRacer("Player", 113);
    car.hub->SetCarPilot(true);
    car.ai->pitsAutopilot = false;
    Steps(2);
    ASSERT_TRUE(car.ai->isPlayer);
    // Lines the lap cursor up with the car's starting point, shortly before the line.
    car.nav->currentWaypointLaps = car.nav->currentWaypointS;
    int laps = 0;
    car.ai->onLapCompletedValue.Add([&](int) { ++laps; });
    DriveInto(car, "PitEntrance");
    EXPECT_TRUE(car.nav->onPits);
    EXPECT_TRUE(car.ai->overrideMaxSpeed);
    EXPECT_TRUE(car.hub->GetGoPits());
    ASSERT_NE(car.ai->pitBox.Get(), nullptr);
    EXPECT_FLOAT_EQ(car.ai->pitBox->center.y, car.ai->carHeight) << "the box is raised to the car";
    EXPECT_TRUE(car.hub->GetCarPilot()) << "without the autopilot the player drives on";
    DriveInto(car, "PitExit");
    EXPECT_FALSE(car.nav->onPits);
    EXPECT_FALSE(car.ai->overrideMaxSpeed);
    EXPECT_FALSE(car.hub->GetGoPits());
    EXPECT_EQ(car.ai->Lap, 2) << "the lane crosses the line: one lap";
    EXPECT_GE(laps, 1);
    // These extra steps give the ordinary lap counting a chance to count the same crossing again;
    // the lap must stay at 2.
    Steps(20);
    EXPECT_EQ(car.ai->Lap, 2);
}

// Unlike the test above, this one leaves pitsAutopilot as it is set by default.
TEST_F(TriggerTest, AutopilotTakesThePlayerThroughThePitsAndGivesTheCarBack) {
    LoadTrack();
    ZUVOStatistics::totalLaps = 3;
    aifixture::Racer car = AddRacer("Player", 113);
    car.hub->SetCarPilot(true);
    Steps(2);
    car.nav->currentWaypointLaps = car.nav->currentWaypointS;
    DriveInto(car, "PitEntrance");
    EXPECT_FALSE(car.hub->GetCarPilot()) << "the AI drives the lane";
    DriveInto(car, "PitExit");
    EXPECT_TRUE(car.hub->GetCarPilot()) << "and hands the car back";

    // The exit may only give back a car that the player had. One driven by the AI from the start
    // must not turn into a player's car there.
    aifixture::Racer ai = AddRacer("Other", 60);
    Steps(2);
    DriveInto(ai, "PitExit");
    EXPECT_FALSE(ai.hub->GetCarPilot()) << "an AI car stays an AI car";
}

TEST_F(TriggerTest, PlayerOnTheLastLapOnlyGetsThePitSpeedLimit) {
    LoadTrack();
    // With one lap in all, the car is already on its last, so the entrance limits its speed but
    // starts no visit.
    ZUVOStatistics::totalLaps = 1;
    aifixture::Racer car = AddRacer("Player", 113);
    car.hub->SetCarPilot(true);
    Steps(2);
    car.nav->currentWaypointLaps = car.nav->currentWaypointS;
    DriveInto(car, "PitEntrance");
    EXPECT_TRUE(car.ai->overrideMaxSpeed);
    EXPECT_FALSE(car.nav->onPits);
}

TEST_F(TriggerTest, SubTrackEntranceSwitchesThePlayersNavigator) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Player", 52);
    car.hub->SetCarPilot(true);
    Steps(2);
    ASSERT_EQ(car.nav->currentTrack, 0);
    DriveInto(car, "myEntrance");
    EXPECT_EQ(car.nav->currentTrack, 1);
    EXPECT_EQ(track::Count(car.nav->waypoints), 21) << "on the sub-track's line";

    // An entrance whose name carries no sub-track of this track is ignored, with a warning.
    aifixture::Racer other = AddRacer("Second", 52, 3.0f);
    other.hub->SetCarPilot(true);
    Steps(2);
    // The track number is read from the name, so the entrance now asks for sub-track 7, which this
    // track does not have.
    engine::SceneObject::Find("SubTrack_1")->SetName("SubTrack_7");
    engine::LogCapture log;
    DriveInto(other, "myEntrance");
    EXPECT_EQ(other.nav->currentTrack, 0);
    bool warned = false;
    for (const auto& e : log.Entries())
        warned = warned || e.text.find("names no sub-track") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(TriggerTest, CheckpointsInOrderEarnTimeAndSpeedTrapsScore) {
    LoadTrack();
    aifixture::Racer player = AddRacer("Player", 0);
    player.hub->SetCarPilot(true);
    aifixture::Racer ai = AddRacer("Other", 6);
    Steps(2);
    ZUVOManager* race = ZUVOManager::Instance();
    // Calls the trigger handler directly without moving the car, so the order of the checkpoints
    // is entirely up to the test.
    const auto pass = [](aifixture::Racer& r, int k) {
        engine::SceneObject* cp = engine::SceneObject::Find("CheckPoint" + std::to_string(k));
        r.ai->OnTriggerEnter(cp->GetComponent<engine::BoxCollider>());
    };
    race->raceModes = ZUVOManager::RaceModes::CheckPoints;
    player.ai->checkPointTimer = 50.0f;
    pass(player, 1);  // out of order
    EXPECT_FLOAT_EQ(player.ai->checkPointTimer, 50.0f);
    for (int k : {0, 1, 2}) pass(player, k);
    // Passing 0, 1 and 2 in order adds 75 s to the 50. The early pass of 1 added none and did not
    // move the expected checkpoint on.
    EXPECT_FLOAT_EQ(player.ai->checkPointTimer, 125.0f);
    pass(player, 3);
    EXPECT_EQ(player.ai->currentCheckPoint, 0) << "all four: a new lap of checkpoints";
    pass(ai, 0);
    EXPECT_EQ(ai.ai->currentCheckPoint, 0) << "AI cars earn no time";

    // The AI car still expects trap 0, as the check above shows.
    race->raceModes = ZUVOManager::RaceModes::SpeedTrap;
    ai.hub->SetCarSpeed(30.0f);
    pass(ai, 0);
    ai.hub->SetCarSpeed(20.0f);
    pass(ai, 2);
    pass(ai, 1);
    // Traps 0 and 1 score the speeds at which they are passed, 30 + 20. Trap 2 came too early; had
    // it counted, the total would be 70.
    EXPECT_FLOAT_EQ(ai.ai->speedTrapPoints, 50.0f) << "AI cars score in order";
}

// The handler is called by hand both times, so the distance is judged by the handler itself and
// not by whether the colliders overlap.
TEST_F(TriggerTest, FlagIsTakenOnlyFromCloseBy) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    Steps(2);
    engine::SceneObject* flag = engine::SceneObject::Create("Flag");
    flag->tag = "flag";
    auto* col = flag->AddComponent<engine::BoxCollider>();
    col->isTrigger = true;
    flag->transform().SetPosition(car.object->transform().GetPosition() + Vec3(0.0f, 0.0f, 8.0f));
    car.ai->OnTriggerEnter(col);
    EXPECT_FALSE(car.ai->haveTheFlag) << "8 m away";
    // Switched on only to show that taking the flag switches it off.
    car.ai->copMode = true;
    flag->transform().SetPosition(car.object->transform().GetPosition() + Vec3(0.0f, 0.0f, 0.5f));
    car.ai->OnTriggerEnter(col);
    EXPECT_TRUE(car.ai->haveTheFlag);
    EXPECT_FALSE(car.ai->copMode) << "the holder stops hunting";
    EXPECT_EQ(flag->transform().Parent(), &car.object->transform());
    // With its collider off, the flag riding on the car sets off no further trigger.
    EXPECT_FALSE(col->IsEnabled());
}

}  // namespace
