#pragma once

#include <string>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/driver/ZUVOObstacle.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "tests/racing/ai/track/NavigatorFixture.h"

// The test track on the ground with the racing framework's own test car driven by its AI driver.
namespace aifixture {

using engine::SceneObject;
using engine::Vec3;

struct Racer {
    SceneObject* object = nullptr;
    ZUVOCarControllInput* hub = nullptr;
    ZUVOCarControllerAI* ai = nullptr;
    ZUVONavigateTWaypoints* nav = nullptr;
};

class AIDriverTest : public navfixture::RaceStateTest {
public:
    void SetUp() override {
        navfixture::RaceStateTest::SetUp();
        engine::Physics::ResetWorld();
        engine::Physics::ResetCollisionMatrix();
        engine::Physics::SetGravity(Vec3(0.0f, -9.81f, 0.0f));
        engine::Random::Seed(7);
    }
    void TearDown() override {
        ZUVOStatistics::canRace = false;
        navfixture::RaceStateTest::TearDown();
    }

    // The test track as it ships, processed ahead, with the ground under it and without its own car.
    static void LoadTrack() {
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        const bool loaded = engine::SceneManager::LoadSceneNow("TestTrack");
        engine::AssetStore::SetRoot(KESTREL_FIXTURES);
        ASSERT_TRUE(loaded);
        if (SceneObject* car = SceneObject::Find("Car")) SceneObject::Destroy(car);
        SceneObject* ground = SceneObject::Create("Ground");
        for (int x = -1; x <= 1; ++x) {
            for (int z = -2; z <= 2; ++z) {
                SceneObject* slab = SceneObject::Create("Slab");
                slab->transform().SetParent(&ground->transform(), false);
                slab->transform().SetPosition(
                    Vec3(50.0f * static_cast<float>(x), -0.5f, 50.0f * static_cast<float>(z)));
                slab->AddComponent<engine::BoxCollider>()->size = Vec3(50.0f, 1.0f, 50.0f);
            }
        }
    }

    // The test car at racing-line point `point` (moved sideways by `lateral` m), with a driver and a
    // navigator, entered in the race.
    static Racer AddRacer(const std::string& name, int point, float lateral = 0.0f) {
        const engine::Transform* p = track::Point(ZUVOWPManager::waypoints, point);
        Racer r;
        if (!p) return r;
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        auto prefab = engine::AssetStore::LoadPrefab("Racing/Cars/TestCar");
        engine::AssetStore::SetRoot(KESTREL_FIXTURES);
        if (!prefab) return r;
        r.object = engine::Instantiate(
            *prefab, p->GetPosition() + p->Right() * lateral + Vec3(0.0f, 0.3f, 0.0f), p->GetRotation());
        r.object->SetName(name);
        r.object->tag = "Player";
        r.hub = r.object->GetComponent<ZUVOCarControllInput>();
        r.ai = r.object->AddComponent<ZUVOCarControllerAI>();
        r.ai->driverName = name;
        r.ai->rollingStart = false;
        r.nav = r.object->AddComponent<ZUVONavigateTWaypoints>();
        if (ZUVOManager* race = ZUVOManager::Instance()) race->OpponentsVar.emplace_back(r.ai);
        return r;
    }

    // The grid: the cars stand with their engines running, then the start is given. The test gives it
    // itself, so the track's count-down waits; the cars are the racers, the first one the current car.
    static void Start() {
        if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) {
            stats->startRaceManually = true;
            stats->InitializeDriverList();
            if (!ZUVOStatistics::CurrentCar && !stats->OpponentsVar.empty())
                ZUVOStatistics::SetCurrentCar(stats->OpponentsVar.front().Get());
        }
        Seconds(1.5f);
        ZUVOStatistics::canRace = true;
    }

    // A box standing on the track at racing-line point `point`, `lateral` m to the right of it, that the
    // drivers treat as an obstacle; with a body when it is to move.
    static engine::SceneObject* AddObstacle(int point, float lateral, Vec3 size, bool moving = false) {
        const engine::Transform* p = track::Point(ZUVOWPManager::waypoints, point);
        if (!p) return nullptr;
        SceneObject* o = SceneObject::Create("Obstacle");
        o->tag = "obstacle";
        o->transform().SetPositionAndRotation(
            p->GetPosition() + p->Right() * lateral + Vec3(0.0f, size.y * 0.5f, 0.0f), p->GetRotation());
        o->AddComponent<engine::BoxCollider>()->size = size;
        if (moving) {
            auto* body = o->AddComponent<engine::Rigidbody>();
            body->useGravity = false;
            body->mass = 5000.0f;
            body->constraints = engine::RigidbodyConstraints::FreezeRotation;
        }
        o->AddComponent<ZUVOObstacle>();
        return o;
    }

    static void Steps(int n) {
        for (int i = 0; i < n; ++i) navfixture::Step();
    }
    static void Seconds(float s) { Steps(static_cast<int>(s / engine::Time::FixedDeltaTime() + 0.5f)); }
};

}  // namespace aifixture
