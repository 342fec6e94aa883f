// The race tracks as they ship: stored processed, and on the circuit a car low on fuel takes the pit
// lane, stops in its own box and rejoins, in the default field and in a full one.
#include <set>
#include <string>

#include "bench/RaceStart.h"

#include "platform/engine/Log.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "tests/racing/ai/driver/AIDriverFixture.h"

namespace {

class RaceTracksTest : public aifixture::AIDriverTest {
public:
    void SetUp() override {
        aifixture::AIDriverTest::SetUp();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);  // the cars are placed from the game's assets
        ZUVOCarCamera::SetInitialView(false);
    }
    void TearDown() override {
        ZUVOCarCamera::SetInitialView(true);
        engine::AssetStore::SetRoot(KESTREL_FIXTURES);
        engine::Log::SetEcho(true);
        aifixture::AIDriverTest::TearDown();
    }
    static bool Logged(const engine::LogCapture& log, const std::string& text) {
        for (const auto& e : log.Entries())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(RaceTracksTest, TracksStartWithoutProcessingTheirData) {
    for (const char* name : {"RaceCircuit", "RaceSprint"}) {
        engine::LogCapture log;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(name));
        Steps(2);
        EXPECT_FALSE(Logged(log, "pre-processed")) << name;
        EXPECT_FALSE(Logged(log, "processed at scene start")) << name;
        EXPECT_GT(ZUVOWPManager::Instance()->GetLapLength(), 1400.0f) << name;
    }
}

// A car low on fuel in a field of `aiCars` AI cars (and the player's), the first one placed or the
// one with the last pit box, takes the lane, stops in its box and rejoins.
void PitStopInAField(int aiCars, bool lastBox) {
    engine::LogCapture log;
    ASSERT_TRUE(LoadBenchCircuit([&](ZUVOLevelLoadVariables& s) { s.numberOfAiCars = aiCars; }));
    aifixture::AIDriverTest::Steps(2);
    EXPECT_FALSE(RaceTracksTest::Logged(log, "will not pit")) << "every car has a box on the lane";
    EXPECT_FALSE(RaceTracksTest::Logged(log, "were asked for")) << "the whole field races";
    ZUVOCarControllerAI* car = nullptr;
    std::set<int> boxes;
    int cars = 0;
    for (ZUVOCarControllerAI* ai : engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>()) {
        ++cars;
        EXPECT_TRUE(ai->hasPitBox) << ai->driverName;
        EXPECT_TRUE(boxes.insert(ai->GetMyPit()).second) << ai->driverName << " shares pit point " << ai->GetMyPit();
        if (ai->isPlayer) continue;
        if (!car || (lastBox ? ai->pitNumber > car->pitNumber : ai->pitNumber < car->pitNumber)) car = ai;
    }
    EXPECT_EQ(cars, aiCars + 1);
    ASSERT_NE(car, nullptr);
    if (lastBox)  // the rest of the field has been placed and boxed: only this car drives on
        for (ZUVOCarControllerAI* ai : engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>())
            if (ai != car) engine::SceneObject::Destroy(ai->gameObject());
    auto* hub = car->GetComponent<ZUVOCarControllInput>();
    auto* nav = car->GetComponent<ZUVONavigateTWaypoints>();
    engine::Rigidbody* tank = hub->GetDrivetrain()->fuelTankBody.Get();
    ASSERT_NE(tank, nullptr);
    tank->mass = 10.0f;  // kg, well below half the tank
    bool wentIn = false, stopped = false;
    for (int step = 0; step < 50 * 150 && !car->alreadyPit; ++step) {
        aifixture::AIDriverTest::Steps(1);
        wentIn = wentIn || nav->onPits;
        stopped = stopped || (nav->onPits && car->isPitting);
    }
    EXPECT_TRUE(wentIn) << "low fuel sends the car down the lane";
    EXPECT_TRUE(stopped) << "it stops in its box";
    EXPECT_NEAR(tank->mass, car->fuelTankCapacity, 1.0f) << "refuelled";
    for (int step = 0; step < 50 * 40 && nav->onPits; ++step) aifixture::AIDriverTest::Steps(1);
    EXPECT_FALSE(nav->onPits) << "and it rejoins the track";
}

TEST_F(RaceTracksTest, ACarLowOnFuelPitsIntoItsOwnBoxOnTheCircuit) {
    ZUVOCarCamera::SetInitialView(false);  // no fly-over: the count-down runs
    PitStopInAField(7, false);
}

// The circuit's lane has a box for every car of a full grid: 34 AI cars and the player's.
TEST_F(RaceTracksTest, AFullFieldHasABoxEachAndTheLastBoxTakesItsCar) {
    ZUVOCarCamera::SetInitialView(false);
    PitStopInAField(34, true);
}

}  // namespace
