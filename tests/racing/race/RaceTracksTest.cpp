// The race tracks as they ship: stored processed, and on the circuit a car low on fuel takes the pit
// lane, stops in its own box and rejoins.
#include <string>

#include "platform/engine/Log.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "tests/racing/ai/driver/AIDriverFixture.h"

namespace {

class RaceTracksTest : public aifixture::AIDriverTest {
protected:
    void SetUp() override {
        aifixture::AIDriverTest::SetUp();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);  // the cars are placed from the game's assets
        ZUVOCarCamera::SetInitialView(false);
    }
    void TearDown() override {
        ZUVOCarCamera::SetInitialView(true);
        engine::AssetStore::SetRoot(KESTREL_FIXTURES);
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

TEST_F(RaceTracksTest, ACarLowOnFuelPitsIntoItsOwnBoxOnTheCircuit) {
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("RaceCircuit"));
    Steps(2);
    ZUVOCarCamera::SetInitialView(false);  // the camera's fly-over ends and the count-down runs
    EXPECT_FALSE(Logged(log, "will not pit")) << "every car has a box on the lane";
    ZUVOCarControllerAI* car = nullptr;
    for (ZUVOCarControllerAI* ai : engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>())
        if (!ai->isPlayer && !car) car = ai;
    ASSERT_NE(car, nullptr);
    auto* hub = car->GetComponent<ZUVOCarControllInput>();
    auto* nav = car->GetComponent<ZUVONavigateTWaypoints>();
    engine::Rigidbody* tank = hub->GetDrivetrain()->fuelTankBody.Get();
    ASSERT_NE(tank, nullptr);
    tank->mass = 10.0f;  // kg, well below half the tank
    bool wentIn = false, stopped = false;
    for (int step = 0; step < 50 * 150 && !car->alreadyPit; ++step) {
        Steps(1);
        wentIn = wentIn || nav->onPits;
        stopped = stopped || (nav->onPits && car->isPitting);
    }
    EXPECT_TRUE(wentIn) << "low fuel sends the car down the lane";
    EXPECT_TRUE(stopped) << "it stops in its box";
    EXPECT_NEAR(tank->mass, car->fuelTankCapacity, 1.0f) << "refuelled";
    for (int step = 0; step < 50 * 40 && nav->onPits; ++step) Steps(1);
    EXPECT_FALSE(nav->onPits) << "and it rejoins the track";
}

}  // namespace
