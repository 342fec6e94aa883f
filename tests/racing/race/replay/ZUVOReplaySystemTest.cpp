// The race replay on the test track: key frames of every racer, forward play with interpolation and its
// end, backward play, seeking, the hand-over back to the race, and the guards for short recordings and
// too small key-frame rates.
#include <cmath>
#include <vector>

#include "platform/engine/Time.h"
#include "racing/race/replay/ZUVOReplaySystem.h"
#include "tests/racing/race/setup/RaceFixture.h"

using engine::SceneObject;
using engine::Time;
using engine::Vec3;
using Mode = ZUVOReplaySystem::ReplayMode;

namespace {

// Drives two cars a metre further up the straight each step while the replay component records
// them, then compares playback poses with the recorded key frames. The cars enter the opponents
// list before the driver list is built, and both exist before AddReplay creates the recorder.
// Where gives the expected spot for a step number, so a key frame's position can be predicted from
// its frame. During playback the tests step the world without Drive, because Drive places the cars
// itself and would overwrite the replayed pose.
class ReplayTest : public racefixture::RaceTest {
protected:
    // The index is also the car number in Where and, as the tests expect, the car's index in the
    // replay's key-frame lists.
    std::vector<navfixture::Car> cars;
    ZUVOReplaySystem* replay = nullptr;
    // Playback and a hand-over do not turn this back: after 250 driven steps the next Drive places
    // the cars at step 251, wherever the replay left them.
    int step = 0;  // steps driven so far

    void SetUp() override {
        racefixture::RaceTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            navfixture::Car car =
                navfixture::AddCar("Car" + std::to_string(i), Where(i, 0), Vec3(0.0f, 0.0f, 1.0f));
            // Only car 0 is the player's, which lets the hand-over test tell the two outcomes
            // apart: carPilot ends false on car 1 and stays true on car 0.
            if (i == 0) {
                car.ai->isPlayer = true;
                car.hub->carPilot = true;
            }
            ZUVOManager::Instance()->OpponentsVar.emplace_back(car.ai);
            cars.push_back(car);
        }
        ZUVOStatistics::Instance()->InitializeDriverList();
    }
    // Car i's spot after `s` steps: 1 m a step up the straight.
    static Vec3 Where(int i, int s) {
        // Car 1 at step 25 is at (8, 0, 325). With the default rate, neighbouring key frames are
        // therefore 5 m apart.
        return Vec3(8.0f * static_cast<float>(i), 0.0f, 300.0f + static_cast<float>(s));
    }

    // The rate is written while the scene is still loading, before the step that starts the
    // recording. Each call overwrites the replay pointer, so a test that calls this again destroys
    // the earlier object first.
    void AddReplay(int frameRate = 5) {
        engine::Scene* scene = engine::Scene::Current();
        scene->BeginLoading();
        SceneObject* object = SceneObject::Create("Replay");
        replay = object->AddComponent<ZUVOReplaySystem>();
        replay->frameRate = frameRate;
        scene->EndLoading({object});
        navfixture::Step();  // its first frame starts the recording
    }
    // Moves every car on by a metre a step.
    void Drive(int steps) {
        for (int k = 0; k < steps; ++k) {
            // Counted before the cars are placed: the first driven step puts them at spot 1, as
            // spot 0 is where SetUp left them. The frame recorded in step 5 thus holds z = 305.
            ++step;
            for (size_t i = 0; i < cars.size(); ++i)
                navfixture::Place(cars[i], Where(static_cast<int>(i), step), Vec3(0, 0, 1));
            navfixture::Step();
        }
    }
    float Z(int car) const { return cars[static_cast<size_t>(car)].object->transform().GetPosition().z; }
    const ZUVOReplaySystem::ZUVOKeyFrame& Key(int car, int k) const {
        return replay->carsKeyFrames[static_cast<size_t>(car)].keyFrames[static_cast<size_t>(k)];
    }
};

TEST_F(ReplayTest, RecordsAKeyFrameOfEveryCarEveryFrameRateSteps) {
    AddReplay();
    ASSERT_TRUE(replay->IsRecording());
    EXPECT_EQ(replay->replayMode, Mode::Record);
    ASSERT_EQ(replay->carsKeyFrames.size(), 2u);
    Drive(4);
    EXPECT_EQ(replay->KeyFrameCount(0), 0) << "the first key frame is five steps in";
    // 4 + 21 makes 25 frames, with key frames at 5, 10, 15, 20 and 25.
    Drive(21);
    EXPECT_EQ(replay->totalFrames, 25);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(replay->KeyFrameCount(c), 5);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(Key(c, k).frame, 5 * (k + 1));
            EXPECT_FLOAT_EQ(Key(c, k).position.z, Where(c, 5 * (k + 1)).z) << "car " << c << " key " << k;
        }
    }
    EXPECT_EQ(replay->carsKeyFrames[1].carPrefabName, "Car1");
    // This is the index of the last key frame, one less than the count of 5.
    EXPECT_EQ(replay->GetKeyFramesLength(), 4);
}

TEST_F(ReplayTest, ARestartedRaceIsRecordedAfreshWithItsNewCars) {
    AddReplay();
    Drive(10);
    ASSERT_EQ(replay->KeyFrameCount(0), 2);
    // The restart replaces the first car by a new one.
    navfixture::Car fresh = navfixture::AddCar("Fresh", Where(0, 0), Vec3(0.0f, 0.0f, 1.0f));
    ZUVOStatistics& stats = *ZUVOStatistics::Instance();
    // The swap comes before the event, so the recorder can pick up the new car from the standings
    // list when the restart is announced.
    stats.OpponentsVar[0] = engine::Ref<ZUVOCarControllerAI>(fresh.ai);
    ZUVOStatistics::onRaceRestarted.Invoke();
    ASSERT_EQ(replay->cars.size(), 2u);
    EXPECT_EQ(replay->cars[0].Get(), fresh.ai);
    EXPECT_EQ(replay->KeyFrameCount(0), 0);
    EXPECT_EQ(replay->replayMode, Mode::Record);
}

TEST_F(ReplayTest, PlaysForwardsBetweenKeyFramesAndHoldsTheLastWithTheGameFrozen) {
    AddReplay();
    Drive(20);  // key frames at steps 5, 10, 15, 20
    replay->Rewind();
    replay->Play();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(cars[1].hub->carPilot) << "only the replay drives";
    // At five steps between key frames the factor moves in quarters, 1.25 m each. The first pair
    // begins at 0.25 and the next at 0; factor 1 of one pair and factor 0 of the next are the same
    // spot, z = 310.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.25f, 0.5f};
    // The pose asked for at step s: through the transform from key frame 0, through the body after it.
    auto asked = [&](int s) { return Key(1, s < 4 ? 0 : 1).position.z + 5.0f * expected[s]; };
    // Up to step 3 the car shows the pose of the same step, for example 306.25 at step 0. From
    // step 4 on it lags by one: at step 5 the factor asks for 311.25, but the car still stands at
    // 310.
    for (int s = 0; s < 7; ++s) {
        navfixture::Step();
        EXPECT_FLOAT_EQ(replay->InterpolationFactor(), expected[s]) << "step " << s;
        // The body takes its pose in the next physics step.
        EXPECT_NEAR(Z(1), s < 4 ? asked(s) : asked(s - 1), 1e-3f) << "step " << s;
    }
    // The bound turns a playback that never ends into a failed check instead of a hang.
    for (int s = 0; s < 20 && !replay->Paused(); ++s) navfixture::Step();
    EXPECT_TRUE(replay->Paused());
    EXPECT_EQ(replay->replayMode, Mode::StandBy);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(replay->currentFramePlay, 3);
    EXPECT_NEAR(Z(0), Key(0, 3).position.z, 1e-3f);
}

TEST_F(ReplayTest, PlaysBackwardsFrameByFrameWithThePhysicsStopped) {
    AddReplay();
    Drive(20);
    replay->PlayBackwards();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(replay->currentFramePlay, 3);
    EXPECT_TRUE(cars[0].nav->debugMode);
    navfixture::Step();
    // Key frame 3 is at z = 320, so the first backward step gives 318.75. It shows in the same
    // step, unlike the later part of forward play, where the body lags.
    EXPECT_NEAR(Z(0), Key(0, 3).position.z - 5.0f * 0.25f, 1e-3f);
    for (int f = 0; f < 40 && !replay->Paused(); ++f) navfixture::Step();
    EXPECT_TRUE(replay->Paused());
    EXPECT_FALSE(replay->playingBackwards);
    EXPECT_EQ(replay->currentFramePlay, 0);
    EXPECT_NEAR(Z(0), Key(0, 0).position.z, 1e-3f);
}

TEST_F(ReplayTest, SeekStaysWithinTheKeyFramesAndOnlyWhilePlaying) {
    AddReplay();
    Drive(30);  // six key frames
    replay->SeekFrame(2);
    EXPECT_EQ(replay->currentFramePlay, 0) << "not playing";
    replay->Play();
    replay->SeekFrame(-1);
    EXPECT_EQ(replay->currentFramePlay, 0);
    // A check against the recorded step count would let 20 through; the highest valid index here
    // is 5.
    replay->SeekFrame(20);  // within the 30 steps recorded, far past the key frames
    EXPECT_EQ(replay->currentFramePlay, 0);
    replay->SeekFrame(5);
    EXPECT_EQ(replay->currentFramePlay, 5);
    navfixture::Step();
    EXPECT_TRUE(replay->Paused()) << "the last key frame ends the playback";
    EXPECT_NEAR(Z(1), Key(1, 5).position.z, 1e-3f);
}

TEST_F(ReplayTest, TooSmallFrameRatesAndPlayingBeforeTheFirstKeyFrameAreHarmless) {
    for (const int rate : {1, 0, -3}) {
        AddReplay(rate);
        Drive(6);
        // All three rates act as 2, so six steps give three key frames.
        EXPECT_EQ(replay->KeyFrameCount(0), 3) << "rate " << rate << " takes a key frame every second step";
        replay->Play();
        navfixture::Step();
        EXPECT_TRUE(std::isfinite(replay->InterpolationFactor()));
        // Without this the earlier recorder would still be in the scene beside the one made for
        // the next rate.
        engine::SceneObject::DestroyImmediate(replay->gameObject());
        // A replay can leave the time scale at 0, and the next round has to record at normal
        // speed.
        Time::SetTimeScale(1.0f);
    }
    AddReplay();
    Drive(2);
    replay->Play();  // nothing recorded yet
    navfixture::Step();
    EXPECT_TRUE(replay->Paused());
    EXPECT_EQ(replay->currentFramePlay, 0);
    replay->PlayBackwards();
    navfixture::Step();
    EXPECT_TRUE(replay->Paused());
}

TEST_F(ReplayTest, GivingControlBackRecordsOnFromTheReplayedMoment) {
    AddReplay();
    Drive(250);  // fifty key frames
    replay->GiveControlBack(true);
    EXPECT_EQ(replay->replayMode, Mode::Record) << "nothing happens while recording";
    EXPECT_EQ(replay->KeyFrameCount(0), 50);
    replay->Play();
    // Key frame 40 is the 41st, taken at step 5 * 41 = 205, where car 1 is at z = 505.
    replay->SeekFrame(40);
    replay->GiveControlBack(true);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(cars[1].hub->carPilot) << "the AI has its car back";
    EXPECT_TRUE(cars[0].hub->carPilot) << "the player keeps the player's";
    EXPECT_TRUE(replay->IsRecording());
    EXPECT_EQ(replay->replayMode, Mode::Record);
    // Key frames 0 to 39 stay. The one the cars stand on is dropped too, so the next one recorded
    // takes index 40.
    EXPECT_EQ(replay->KeyFrameCount(0), 40);
    EXPECT_EQ(replay->KeyFrameCount(1), 40);
    navfixture::Step();
    EXPECT_NEAR(Z(1), Where(1, 205).z, 1e-3f) << "at key frame 40 exactly";
    // The single step above and these four make the five frames to the next key frame. The step
    // counter is then 254, so that key frame holds z = 554, not a spot near 505.
    Drive(4);
    EXPECT_EQ(replay->KeyFrameCount(1), 41);
    EXPECT_NEAR(Key(1, 40).position.z, Where(1, step).z, 1e-3f) << "recording on from the hand-over";
}

}  // namespace

// A long race keeps a bounded recording: past the limit the oldest tenth is dropped, the latest
// stretch stays in order, and it still plays and hands the cars back.
TEST_F(ReplayTest, ALongRaceKeepsItsLatestKeyFramesWithinTheLimit) {
    AddReplay();
    // Set before the first key frame is taken, so the limit holds for the whole drive.
    replay->maxKeyFrames = 20;
    engine::LogCapture log;
    Drive(5 * 200);  // 200 key frames' worth
    for (int c = 0; c < 2; ++c) {
        EXPECT_LE(replay->KeyFrameCount(c), 20);
        // A tenth of 20 is 2, so the count moves between 18 and 20 once the limit is reached.
        EXPECT_GE(replay->KeyFrameCount(c), 18);
        const int n = replay->KeyFrameCount(c);
        // Frame numbers are not counted afresh when old key frames go: 200 * 5 = 1000.
        EXPECT_EQ(Key(c, n - 1).frame, 1000) << "the newest key frame is kept";
        // An even distance of 5 shows that key frames were dropped from the front only, with no
        // gap inside the kept stretch.
        for (int k = 1; k < n; ++k) EXPECT_EQ(Key(c, k).frame - Key(c, k - 1).frame, 5);
    }
    int told = 0;
    for (const engine::LogEntry& e : log.Entries()) told += e.text.find("keeps the latest 20 key frames") != std::string::npos;
    EXPECT_EQ(told, 1) << "the limit is told once";
    replay->Rewind();
    replay->Play();
    for (int s = 0; s < 200 && !replay->Paused(); ++s) navfixture::Step();
    EXPECT_TRUE(replay->Paused());
    EXPECT_NEAR(Z(0), Key(0, replay->KeyFrameCount(0) - 1).position.z, 1e-3f);
    replay->GiveControlBack(true);
    EXPECT_TRUE(replay->IsRecording());
}
