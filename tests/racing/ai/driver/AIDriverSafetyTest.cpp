// What the driver must not do with odd values: write a made-up speed into the hub, read the catch-up
// player from the wrong list, take no grip for unlimited grip, or pass a value that is not a number on.
#include <cmath>
#include <limits>

#include "racing/vehicle/ZUVOWheel.h"
#include "tests/racing/ai/driver/AIDriverFixture.h"

using engine::Vec3;

namespace {

using AISafetyTest = aifixture::AIDriverTest;

TEST_F(AISafetyTest, BrakePlannerAtAStandstillLeavesTheHubsSpeedAlone) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    Steps(2);
    car.hub->SetCarSpeed(0.0f);
    const float b = car.ai->GetBrake();
    EXPECT_TRUE(std::isfinite(b));
    EXPECT_FLOAT_EQ(car.hub->GetCarSpeed(), 0.0f);
}

TEST_F(AISafetyTest, CatchUpPlayerIsFoundInTheOpponentListItReads) {
    LoadTrack();
    // A car the drivers cannot race against (neither drivetrain nor external physics) comes first.
    engine::SceneObject* idle = engine::SceneObject::Create("Idle");
    ZUVOManager::Instance()->OpponentsVar.emplace_back(idle->AddComponent<ZUVOCarControllerAI>());
    aifixture::Racer player = AddRacer("Player", 0);
    player.ai->playerNumber = 0;
    aifixture::Racer other = AddRacer("Other", 20);
    other.ai->enableDAC = true;
    Steps(2);
    ASSERT_EQ(other.ai->OpponentsVar.size(), 1u);
    EXPECT_EQ(other.ai->player1IndexDAC, 0);
    EXPECT_TRUE(other.ai->enableDAC);
    // The lists change: the index follows.
    aifixture::Racer third = AddRacer("Third", 40);
    Steps(2);
    other.ai->OpponentsVar.insert(other.ai->OpponentsVar.begin(), engine::Ref<ZUVOCarControllerAI>(third.ai));
    other.ai->UpdateOppVarsQty();
    EXPECT_EQ(other.ai->player1IndexDAC, 1);
    other.ai->OpponentsVar.erase(other.ai->OpponentsVar.begin() + 1);
    other.ai->UpdateOppVarsQty();
    EXPECT_EQ(other.ai->player1IndexDAC, -1);
    Steps(2);  // the catch-up without its player does nothing harmful
    EXPECT_FLOAT_EQ(other.ai->CorneringSpeedFactorDAC, 1.0f);
}

TEST_F(AISafetyTest, NoLateralGripKeepsTheLastCoefficient) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    Start();
    Seconds(1.0f);
    const float before = (*car.ai->kFriction)[0];
    ASSERT_GT(before, 0.1f);
    for (const auto& w : car.ai->wheels) w->friction = 0.0f;
    car.ai->getFriction();
    EXPECT_FLOAT_EQ((*car.ai->kFriction)[0], before);
    car.ai->GeneralCalculations();
    EXPECT_LT(car.ai->GetMaxSpeed(5, 40.0f, car.nav->waypoints), 100.0f) << "a 40 m curve keeps its limit";
}

TEST_F(AISafetyTest, NothingThatIsNotANumberReachesTheHub) {
    LoadTrack();
    aifixture::Racer car = AddRacer("Racer", 0);
    Start();
    Seconds(1.0f);
    car.ai->CA = std::numeric_limits<float>::infinity();
    car.ai->CW = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 20; ++i) {
        Steps(1);
        ASSERT_TRUE(std::isfinite(car.ai->d));
        ASSERT_TRUE(std::isfinite(car.hub->inputSteer));
        ASSERT_TRUE(std::isfinite(car.hub->GetThrottleInput()));
        ASSERT_TRUE(std::isfinite(car.hub->GetBrakeInput()));
        car.ai->CA = std::numeric_limits<float>::infinity();
        car.ai->CW = std::numeric_limits<float>::quiet_NaN();
    }
}

}  // namespace
