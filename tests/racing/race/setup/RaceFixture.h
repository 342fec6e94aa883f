#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/race/setup/ZUVOPlaceCars.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "tests/racing/ai/track/NavigatorFixture.h"

// The test track with race settings, a grid and a car placer added in code. Cars come from the
// fixture folder "RaceCars" (box cars on external physics: an input hub, an AI driver, a navigator and
// one camera view). The placer places when Place() creates it, with the settings as the test left them.
namespace racefixture {

using engine::SceneObject;
using engine::Vec3;

class RaceTest : public navfixture::RaceStateTest {
protected:
    ZUVOLevelLoadVariables* settings = nullptr;
    SceneObject* grid = nullptr;
    ZUVOPlaceCars* placer = nullptr;

    void SetUp() override {
        navfixture::RaceStateTest::SetUp();
        engine::Random::Seed(3);
        ZUVOPlaceCars::randomRange = nullptr;
        ZUVOCarCamera::SetInitialView(false);
        ZUVOStatistics::raceStartTime = 0.0f;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("TestTrack"));
        if (SceneObject* car = SceneObject::Find("Car")) SceneObject::DestroyImmediate(car);
        if (ZUVOManager* m = ZUVOManager::Instance()) m->OpponentsVar.clear();
        settings = SceneObject::Create("RaceSettings")->AddComponent<ZUVOLevelLoadVariables>();
        settings->driversNames = {"Ann", "Ben", "Cas", "Dee", "Eve", "Fin", "Gus", "Hal"};
        settings->carsFolders = {"RaceCars"};
        settings->laps = 2;
        settings->initialPreviewOnRace = false;
        Track().pitsActive = false;
        Grid(8);
    }
    void TearDown() override {
        ZUVOPlaceCars::randomRange = nullptr;
        ZUVOCarCamera::SetInitialView(true);
        navfixture::RaceStateTest::TearDown();
    }

    static ZUVOWPManager& Track() { return *ZUVOWPManager::Instance(); }

    // A standing grid of `slots` slots behind the line, two columns.
    void Grid(int slots) {
        if (grid) SceneObject::DestroyImmediate(grid);
        grid = SceneObject::Create("Grid");
        const engine::Transform* p0 = track::Point(ZUVOWPManager::waypoints, 0);
        for (int k = 0; k < slots; ++k) {
            SceneObject* slot = SceneObject::Create("Slot" + std::to_string(k));
            slot->transform().SetParent(&grid->transform(), false);
            const Vec3 back = -p0->Forward() * (8.0f + 7.0f * static_cast<float>(k));
            const Vec3 side = p0->Right() * (k % 2 == 0 ? -2.8f : 2.8f);
            slot->transform().SetPositionAndRotation(p0->GetPosition() + back + side, p0->GetRotation());
        }
    }

    // A car of the scene that the player drives, on no particular spot.
    static ZUVOCarControllerAI* PlayerCar(const std::string& name = "PlayerCar") {
        navfixture::Car car = navfixture::AddCar(name, Vec3(200.0f, 0.0f, 200.0f), Vec3(0.0f, 0.0f, 1.0f));
        car.hub->carPilot = true;
        car.ai->isPlayer = true;
        return car.ai;
    }

    // Creates the placer, which places at once.
    ZUVOPlaceCars* Place() {
        engine::Scene* scene = engine::Scene::Current();
        scene->BeginLoading();
        SceneObject* race = SceneObject::Create("Race");
        placer = race->AddComponent<ZUVOPlaceCars>();
        placer->gridPositionsCars = engine::Ref<engine::Transform>(&grid->transform());
        scene->EndLoading({race});
        return placer;
    }

    // Uniform draws replaced by a script of values, repeated from the start when it runs out.
    static void ScriptDraws(std::vector<int> values) {
        auto index = std::make_shared<size_t>(0);
        ZUVOPlaceCars::randomRange = [values, index](int lo, int hi) {
            const int v = values.empty() ? lo : values[(*index)++ % values.size()];
            return std::clamp(v, lo, std::max(lo, hi - 1));
        };
    }

    int Spawned() const { return placer ? static_cast<int>(placer->GetSpawnedCars().size()) : 0; }
    static int Racers() {
        const ZUVOStatistics* s = ZUVOStatistics::Instance();
        return s ? static_cast<int>(s->OpponentsVar.size()) : 0;
    }
    // Slots of the spawned cars, in spawn order.
    std::vector<int> SpawnedSlots() const {
        std::vector<int> out;
        for (const auto& car : placer->GetSpawnedCars()) {
            if (car) out.push_back(car->GetComponent<ZUVOCarControllerAI>()->myGridPosition);
        }
        return out;
    }
};

}  // namespace racefixture
