// The small race scripts on the test track: the throttle helper, the automatic start, the forced stop at
// the end, and the damage shares.
#include <numeric>

#include "racing/race/scripts/AutoThrottle.h"
#include "racing/race/scripts/CarDamagePercentage.h"
#include "racing/race/scripts/EndRaceForceStop.h"
#include "racing/race/scripts/StartRaceAutomatically.h"
#include "tests/racing/race/setup/RaceFixture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

using RaceScriptsTest = racefixture::RaceTest;

navfixture::Car CarAt(const std::string& name, Vec3 at) {
    navfixture::Car car = navfixture::AddCar(name, at, Vec3(0.0f, 0.0f, 1.0f));
    ZUVOManager::Instance()->OpponentsVar.emplace_back(car.ai);
    return car;
}

TEST_F(RaceScriptsTest, AutoThrottleLeavesAnAIDrivenCarAlone) {
    navfixture::Car ai = CarAt("AI", Vec3(0.0f, 0.0f, 300.0f));
    navfixture::Car human = CarAt("Human", Vec3(10.0f, 0.0f, 300.0f));
    human.ai->rollingStart = false;  // a human drives it from the grid, not the AI until the start
    human.hub->carPilot = true;
    auto* off = ai.object->AddComponent<AutoThrottle>();
    auto* on = human.object->AddComponent<AutoThrottle>();
    Frames(2);
    EXPECT_FALSE(off->IsEnabled());
    EXPECT_TRUE(on->IsEnabled());
}

TEST_F(RaceScriptsTest, StartRaceAutomaticallyEndsThePreviewOnceTheCameraIsClose) {
    ZUVOCarCamera::SetInitialView(true);
    SceneObject* cameraObject = SceneObject::Create("Camera");
    cameraObject->AddComponent<ZUVOCarCamera>();
    SceneObject* spot = SceneObject::Create("StartSpot");
    spot->transform().SetPosition(Vec3(0.0f, 0.0f, 50.0f));
    auto* start = spot->AddComponent<StartRaceAutomatically>();
    Frames(2);
    EXPECT_TRUE(ZUVOCarCamera::GetInitialView()) << "still far away";
    cameraObject->transform().SetPosition(Vec3(0.0f, 0.0f, 45.0f));
    // The preview moves the camera itself; hold it at the spot for the check.
    start->Update();
    EXPECT_FALSE(ZUVOCarCamera::GetInitialView());
    EXPECT_FALSE(start->IsEnabled());
}

TEST_F(RaceScriptsTest, EndRaceForceStopBrakesEveryFinishedCarOnce) {
    navfixture::Car done = CarAt("Done", Vec3(0.0f, 0.0f, 300.0f));
    navfixture::Car racing = CarAt("Racing", Vec3(10.0f, 0.0f, 300.0f));
    ZUVOStatistics::Instance()->InitializeDriverList();
    SceneObject::Create("Stopper")->AddComponent<EndRaceForceStop>();
    Frames(2);
    done.ai->endRace = true;
    Frames(3);
    EXPECT_FALSE(done.ai->IsEnabled());
    EXPECT_TRUE(racing.ai->IsEnabled());
    EXPECT_FLOAT_EQ(ZUVOManager::Instance()->roadWidth, 20.0f);
}

TEST_F(RaceScriptsTest, DamageRiseIsSharedOverThePartsToTheLastPercent) {
    auto* meter = SceneObject::Create("Damage")->AddComponent<CarDamagePercentage>();
    meter->damageDetail.resize(4);
    meter->damageDetail[2].damage = 95.0f;  // nearly gone already: its health stops at 0
    meter->lastTotalDamage = 20.0f;
    meter->totalDamage = 60.0f;
    meter->CalculatePartsDamage();
    float rise = 0.0f;
    for (const auto& part : meter->damageDetail) {
        EXPECT_GE(part.health, 0.0f);
        EXPECT_FLOAT_EQ(part.health, std::max(0.0f, 100.0f - part.damage));
        rise += part.damage;
    }
    EXPECT_NEAR(rise - 95.0f, 40.0f, 1e-3f) << "the four shares add up to the rise";
    EXPECT_FLOAT_EQ(meter->vehicleSurvivalProbability, 15.0f);
    meter->damageDetail.clear();
    meter->CalculatePartsDamage();  // no parts: nothing to share
}

}  // namespace
