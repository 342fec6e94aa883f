// The race statistics on the test track: the count-down and its variants, the standings of each race
// mode, the current car's events, and the time format.
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "tests/racing/race/setup/RaceFixture.h"

using engine::Time;

namespace {

// Fixture for the race statistics. Cars puts named test cars into the race, Record notes the
// count-down's events with their times, and Order turns the standings into a short string that a
// test can compare in one line.
class StatisticsTest : public racefixture::RaceTest {
protected:
    ZUVOStatistics& Stats() { return *ZUVOStatistics::Instance(); }

    struct Timeline {
        // Negative means that the count-down has not begun. Tests check for zero or more before
        // they trust times measured from it.
        float begin = -1.0f;
        std::vector<std::pair<int, float>> counts;  // count, seconds after the count-down began
        std::vector<float> goes;
        bool canRaceAtGo = false;
        bool startTimesAtGo = false;
    };
    // Records the count-down's events from now on.
    void Record(Timeline& t) {
        // The listeners keep a reference to the given Timeline and are not removed here, so it
        // must live as long as frames are run after this call.
        ZUVOStatistics& s = Stats();
        s.onStartingInitialCount.Add([&t] { t.begin = Time::Now(); });
        s.onInitialCounting.Add([&t](int c) { t.counts.emplace_back(c, Time::Now() - t.begin); });
        // The race flag and the start times are read inside the event, because only there do they
        // show the state at the moment of the go. Read after further frames, they could have been
        // set late without a test noticing.
        s.onRaceStart.Add([&t, &s] {
            t.goes.push_back(Time::Now() - t.begin);
            t.canRaceAtGo = ZUVOStatistics::GetCanRace();
            // Starts true and is cleared by the first racer whose start time differs. With no
            // racers it stays true, so a test that relies on it has to enter cars first.
            t.startTimesAtGo = true;
            for (const auto& car : s.OpponentsVar)
                t.startTimesAtGo &= car->GetStartTime() == ZUVOStatistics::raceStartTime;
        });
    }
    // Cars of the scene, entered in the race manager and the racers.
    std::vector<ZUVOCarControllerAI*> Cars(int n) {
        std::vector<ZUVOCarControllerAI*> out;
        for (int i = 0; i < n; ++i) {
            // Cars are named A, B, C and so on and stand 10 m apart along x, so three cars are at
            // x = 0, 10 and 20. The one-letter names are what Order strings together.
            navfixture::Car car = navfixture::AddCar(
                std::string(1, static_cast<char>('A' + i)),
                engine::Vec3(10.0f * static_cast<float>(i), 0.0f, 300.0f), engine::Vec3(0.0f, 0.0f, 1.0f));
            ZUVOManager::Instance()->OpponentsVar.emplace_back(car.ai);
            out.push_back(car.ai);
        }
        // Called once all the cars are in the manager's list, so that the racers include every one
        // of them.
        Stats().InitializeDriverList();
        return out;
    }
    // Joins the car names from first to last place: "CBA" means that C leads and A is last.
    std::string Order() {
        std::string s;
        for (const auto& car : Stats().OpponentsVar) s += car->gameObject()->GetName();
        return s;
    }
};

// The expected course, in seconds after the beginning: counts 1, 2 and 3 at 1, 2 and 3, the go at
// 4, and a closing count of -1 at 5. Seven seconds of frames cover all of it.
TEST_F(StatisticsTest, CountDownGivesThreeCountsASecondApartThenTheGo) {
    Cars(2);
    Timeline t;
    Record(t);
    Seconds(7.0f);
    ASSERT_GE(t.begin, 0.0f);
    // An assertion rather than an expectation, since the loop below indexes four entries.
    ASSERT_EQ(t.counts.size(), 4u);
    const int expected[] = {1, 2, 3, -1};
    const float at[] = {1.0f, 2.0f, 3.0f, 5.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.counts[i].first, expected[i]);
        EXPECT_NEAR(t.counts[i].second, at[i], 0.05f) << "count " << expected[i];
    }
    ASSERT_EQ(t.goes.size(), 1u);
    EXPECT_NEAR(t.goes[0], 4.0f, 0.05f);
    EXPECT_TRUE(t.canRaceAtGo);
    EXPECT_TRUE(t.startTimesAtGo) << "every racer got the start time before the go was raised";
    EXPECT_FALSE(Stats().CountingDown());
}

// With the manual start set, the count-down announces its beginning but holds back the first count
// until StartTheRace. The flag is set before any frame runs, so that the automatic course cannot
// get ahead of it.
TEST_F(StatisticsTest, ManualStartWaitsForStartTheRace) {
    Stats().startRaceManually = true;
    Timeline t;
    Record(t);
    Seconds(3.0f);
    EXPECT_GE(t.begin, 0.0f) << "the count-down began";
    EXPECT_TRUE(t.counts.empty()) << "but waits for the start";
    const float called = Time::Now();
    Stats().StartTheRace();
    Seconds(1.5f);
    ASSERT_EQ(t.counts.size(), 1u);
    // Recorded times count from the beginning, so this converts them to the time since the call.
    // If the count-down began at 0, the call came at 3 and the count at 4, then 4 + 0 - 3 gives 1
    // second.
    EXPECT_NEAR(t.counts[0].second + t.begin - called, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(ZUVOStatistics::startTime1, called);
}

// The restart comes 1.5 s in, after the first count and before the second. A surviving old
// count-down would add its own 2 about half a second later, and a second go, so both the list of
// counts and the number of goes would give it away.
TEST_F(StatisticsTest, RestartDuringTheCountDownStopsTheRunningOne) {
    Timeline t;
    Record(t);
    Seconds(1.5f);
    ZUVOStatistics::Initialize();
    Seconds(6.0f);
    std::vector<int> counts;
    for (const auto& [c, when] : t.counts) counts.push_back(c);
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 3, -1}))
        << "one count-down after the restart, none left over";
    EXPECT_EQ(t.goes.size(), 1u);
}

TEST_F(StatisticsTest, CountDownThatFindsTheRaceStartedEndsWithoutCounting) {
    // Set before the first frame, so the count-down already finds the race under way when it gets
    // its turn.
    ZUVOStatistics::SetCanRace(true);
    int counts = 0;
    Stats().onInitialCounting.Add([&counts](int) { ++counts; });
    Seconds(5.0f);
    EXPECT_EQ(counts, 0);
    EXPECT_FALSE(Stats().CountingDown());
}

// Runs one table of situations through the sorting, with the same three cars for every mode. Lower
// position values lead, so -300 comes before -200, unless the mode puts finish, total time,
// points, flag or an earlier place first.
TEST_F(StatisticsTest, StandingsFollowEachRaceMode) {
    using M = ZUVOManager::RaceModes;
    struct CarState {
        float position;  // race position value, lower is further ahead
        bool over;
        float total, points;
        bool flag;
        // Place held before the sort. It decides among the eliminated in last man standing: B at
        // -900 is further on than C at -800, yet stays behind it because B holds place 3 and C
        // place 2.
        int place;
    };
    struct Case {
        const char* what;
        M mode;
        CarState a, b, c;
        const char* order;
    } cases[] = {
        {"circuit: the finished cars lead, by total time",
         M::Circuit,
         {-100, false, 0, 0, false, 0},
         {-50, true, 90, 0, false, 0},
         {-200, true, 80, 0, false, 0},
         "CBA"},
        {"circuit: the running cars by position",
         M::Circuit,
         {-100, false, 0, 0, false, 0},
         {-300, false, 0, 0, false, 0},
         {-200, false, 0, 0, false, 0},
         "BCA"},
        {"sprint: a finished car ahead of a running one further on",
         M::Sprint,
         {-900, false, 0, 0, false, 0},
         {-50, true, 70, 0, false, 0},
         {-200, false, 0, 0, false, 0},
         "BAC"},
        {"last man standing: the eliminated keep their places",
         M::LastManStanding,
         {-100, false, 0, 0, false, 0},
         {-900, true, 0, 0, false, 3},
         {-800, true, 0, 0, false, 2},
         "ACB"},
        {"speed trap before any points: by position",
         M::SpeedTrap,
         {-10, false, 0, 0, false, 0},
         {-30, false, 0, 0, false, 0},
         {-20, false, 0, 0, false, 0},
         "BCA"},
        {"speed trap: more points first",
         M::SpeedTrap,
         {-10, false, 0, 50, false, 0},
         {-30, false, 0, 0, false, 0},
         {-20, false, 0, 70, false, 0},
         "CAB"},
        {"capture the flag: the holder whose race is over",
         M::CaptureTheFlag,
         {-10, true, 0, 0, true, 0},
         {-300, false, 0, 0, false, 0},
         {-200, false, 0, 0, false, 0},
         "ABC"},
    };
    std::vector<ZUVOCarControllerAI*> cars = Cars(3);
    ZUVOStatistics::SetCurrentCar(cars[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZUVOManager::Instance()->raceModes = c.mode;
        const CarState* states[] = {&c.a, &c.b, &c.c};
        for (size_t i = 0; i < 3; ++i) {
            // All six values are written for every case, because the cars are shared and a finish,
            // points or a flag left from the case before would change the order.
            cars[i]->Position = states[i]->position;
            cars[i]->endRace = states[i]->over;
            cars[i]->totalTime = states[i]->total;
            cars[i]->speedTrapPoints = states[i]->points;
            cars[i]->haveTheFlag = states[i]->flag;
            cars[i]->racePosition = states[i]->place;
        }
        Stats().InitializeDriverList();
        ZUVOStatistics::ForceStandingsUpdate();
        EXPECT_EQ(Order(), c.order);
        // The sort also writes the places back, numbered from 1 in list order, replacing those the
        // case put in.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Stats().OpponentsVar[i]->racePosition, static_cast<int>(i) + 1);
    }
}

TEST_F(StatisticsTest, EqualCarsKeepTheirOrderAndAQuietPassRaisesNothing) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(4);
    ZUVOStatistics::SetCurrentCar(cars[0]);
    for (auto* car : cars) car->Position = 0.0f;
    // Turns ABCD into DBCA. As all positions are equal, a pass that keeps ties in place leaves
    // this order, while one that falls back on names or entry order would undo it.
    std::swap(Stats().OpponentsVar[0], Stats().OpponentsVar[3]);
    // This first pass writes the places for the swapped order. The listeners are added only
    // afterwards, so the next pass should have nothing to report.
    ZUVOStatistics::ForceStandingsUpdate();
    EXPECT_EQ(Order(), "DBCA");
    int changes = 0, any = 0, mine = 0;
    Stats().onRacePositionChanged.Add([&changes](int, int) { ++changes; });
    Stats().onRacePositionChangedAnyCar.Add([&any] { ++any; });
    Stats().onCurrentCarPositionChange.Add([&mine](int) { ++mine; });
    ZUVOStatistics::ForceStandingsUpdate();
    EXPECT_EQ(Order(), "DBCA");
    EXPECT_EQ(changes + any + mine, 0);
    // C moves from third to first: D, B, C, A becomes C, D, B, A. Three cars change place and A
    // remains fourth, hence three single events, one event for the whole pass and none for the
    // current car.
    cars[2]->Position = -10.0f;
    ZUVOStatistics::ForceStandingsUpdate();
    EXPECT_EQ(Order(), "CDBA");
    EXPECT_EQ(changes, 3) << "C, D and B moved";
    EXPECT_EQ(any, 1);
    EXPECT_EQ(mine, 0) << "A is the current car and stays last";
}

// The camera's target decides the current car. When it changes, the lap and change events must
// follow the new car and let go of the old one.
TEST_F(StatisticsTest, SwitchingTheCurrentCarMovesItsEventsToTheNewCar) {
    engine::SceneObject* cameraObject = engine::SceneObject::Create("Camera");
    ZUVOCarCamera* camera = cameraObject->AddComponent<ZUVOCarCamera>();
    std::vector<ZUVOCarControllerAI*> cars = Cars(2);
    camera->target = engine::Ref<engine::Transform>(cars[0]->transform());
    int changed = 0;
    std::vector<int> laps;
    Stats().onCurrentCarChanged.Add([&changed] { ++changed; });
    Stats().onCurrentCarLapCompleted.Add([&laps](int lap) { laps.push_back(lap); });
    Frames(3);
    ASSERT_EQ(ZUVOStatistics::GetCurrentCar(), cars[0]);
    EXPECT_EQ(changed, 1);
    // No lap was completed yet; the listeners are told the car's lap when it becomes the current
    // one.
    EXPECT_EQ(laps, (std::vector<int>{1}));
    // A lap different from the first car's, so that the value in the event shows which car it came
    // from.
    cars[1]->Lap = 2;
    camera->changeTarget();
    ASSERT_EQ(ZUVOStatistics::GetCurrentCar(), cars[1]);
    Frames(1);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(laps, (std::vector<int>{1, 2})) << "the new car's lap at once";
    cars[0]->TriggerOnLapCompleted();
    EXPECT_EQ(laps.size(), 2u) << "the old car's laps no longer reach the listeners";
    cars[1]->TriggerOnLapCompleted();
    EXPECT_EQ(laps.size(), 3u);
}

TEST_F(StatisticsTest, RaceWithoutACameraCountsDownAndSorts) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(2);
    // Without a camera nothing picks the current car, so the test names it itself.
    ZUVOStatistics::SetCurrentCar(cars[1]);
    // Long enough for the go, which comes 4 s after the count-down begins.
    Seconds(5.0f);
    EXPECT_TRUE(ZUVOStatistics::GetCanRace());
    EXPECT_EQ(Stats().GetCarCamera(), nullptr);
    EXPECT_GT(Stats().GetCurrentCarPosition(), 0);
}

// Hundredths are cut off, not rounded: 83.456 s ends in 45, and 59.999 s stays at 59:99 instead of
// becoming a full minute. From an hour on the text gets longer: 3725.5 s is 1 h 2 min 5.5 s and
// reads 01:02:05:50 after a leading 00.
TEST_F(StatisticsTest, TimeFormat) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {
        {83.456f, "01:23:45"}, {3725.5f, "00:01:02:05:50"}, {59.999f, "00:59:99"}, {0.0f, "00:00:00"}};
    for (const Case& c : cases) {
        std::string text;
        Stats().timeFormat(c.seconds, text);
        EXPECT_EQ(text, c.text) << c.seconds;
    }
}

}  // namespace
