/*
 * Gives the vehicle tests a headless world that starts the same way each time, plus the means to
 * fill it and run it. Fresh resets the engine, physics, time scale, random numbers and race flag;
 * then a test lays a track, adds the prefab car or one built in code, and advances by fixed steps.
 * The helpers are static and work on global engine state, so free functions can use them too, but
 * two scenes cannot exist side by side. A built car stays inactive until Activate, which leaves
 * time to change its parts before they start.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOCarVisuals.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVOSoundController.h"
#include "racing/vehicle/ZUVOWheel.h"

// A fresh headless scene on the game's assets with a long flat track slab; every frame is one physics
// step. Cars are the racing framework's test car.
class RacingVehicleTest : public ::testing::Test {
public:
    void SetUp() override {
        Fresh();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
    }
    void TearDown() override {
        Fresh();
        // Has to follow Fresh, which sets the flag to true; the other way round, the next test
        // would begin with racing allowed.
        ZUVOStatistics::SetCanRace(false);
        engine::AssetStore::ClearCache();
    }

    static void Fresh() {
        engine::Engine::Get().Reset();
        engine::Physics::ResetWorld();
        engine::Physics::ResetCollisionMatrix();
        // Set again each time because tests change the global gravity, for example to zero.
        engine::Physics::SetGravity(engine::Vec3(0.0f, -9.81f, 0.0f));
        engine::Physics::SetQueriesHitTriggers(true);
        engine::Time::SetTimeScale(1.0f);
        // A fixed seed, so that repeated runs draw the same random numbers.
        engine::Random::Seed(1);
        ZUVOStatistics::SetCanRace(true);
    }

    static void Steps(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().Frame(engine::Time::FixedDeltaTime());
    }
    // Rounds to the nearest whole number of steps. The added half guards against a quotient such
    // as 74.9999 for 1.5 s at 0.02 s, which the cast alone would cut to 74.
    static void Seconds(float s) { Steps(static_cast<int>(s / engine::Time::FixedDeltaTime() + 0.5f)); }

    // The track: 3 km of 100 m slabs, 80 m wide, top at y = 0, of the given surface material. (Slabs,
    // since ray casts against one very long box lose precision.)
    static engine::SceneObject* Track(const std::string& material = "Racing/PhysicMaterials/Track") {
        engine::SceneObject* track = engine::SceneObject::Create("Track");
        const auto surface = engine::AssetStore::Load<engine::PhysicMaterial>(material);
        for (int i = 0; i < 30; ++i) {
            engine::SceneObject* o = engine::SceneObject::Create("Slab" + std::to_string(i));
            o->transform().SetParent(&track->transform(), false);
            // The first slab is centred at z = -50 and spans -100 to 0, the last reaches 2900. A
            // car placed at the origin therefore has 100 m of track behind it. Each slab is 1 m
            // thick, so a centre at -0.5 puts its top at 0.
            o->transform().SetPosition(engine::Vec3(0.0f, -0.5f, -50.0f + 100.0f * static_cast<float>(i)));
            auto* c = o->AddComponent<engine::BoxCollider>();
            c->size = engine::Vec3(80.0f, 1.0f, 100.0f);
            c->sharedMaterial = surface;
        }
        return track;
    }
    static engine::SceneObject* Skidmarks() {
        auto prefab = engine::AssetStore::LoadPrefab("Racing/Skidmarks");
        return prefab ? engine::Instantiate(*prefab) : nullptr;
    }
    static ZUVOCarControllInput* Car(const std::string& path = "Racing/Cars/TestCar",
                                     engine::Vec3 at = engine::Vec3(0.0f, 0.3f, 0.0f), float yaw = 0.0f) {
        auto prefab = engine::AssetStore::LoadPrefab(path);
        // A missing prefab gives null instead of a failure here, so it is up to the test to check
        // the result.
        if (!prefab) return nullptr;
        engine::SceneObject* car = engine::Instantiate(*prefab, at, engine::QuatOps::Euler(0.0f, yaw, 0.0f));
        return car ? car->GetComponent<ZUVOCarControllInput>() : nullptr;
    }
    // A car put together in code, its objects inactive until Activate: a body box, a centre-of-mass
    // marker and wheels at the given local positions (wheels later in the list come first in the array
    // when reversed is set); wheels 2 and 3 are powered.
    struct Built {
        // Plain pointers that own nothing. The objects belong to the scene, so a Built must not be
        // used after the next Fresh.
        engine::SceneObject* root = nullptr;
        ZUVOCarControllInput* hub = nullptr;
        ZUVODrivetrain* drivetrain = nullptr;
        // In the order of the given positions, which is also the order of the hub's own wheel
        // list.
        std::vector<ZUVOWheel*> wheels;
        void Activate() { root->SetActive(true); }
    };
    static Built BuildCar(const std::vector<engine::Vec3>& wheelAt, engine::Vec3 com, float mass = 1000.0f,
                          bool withDrivetrain = true) {
        Built b;
        b.root = engine::SceneObject::Create("BuiltCar");
        // Switched off before any component is added, so that the parts do not start with half of
        // their settings and references missing.
        b.root->SetActive(false);
        b.root->AddComponent<engine::Rigidbody>()->mass = mass;
        engine::SceneObject* shell = engine::SceneObject::Create("Shell");
        shell->transform().SetParent(&b.root->transform(), false);
        shell->transform().SetLocalPosition(engine::Vec3(0.0f, 0.8f, 0.0f));
        shell->AddComponent<engine::BoxCollider>()->size = engine::Vec3(1.8f, 0.6f, 4.2f);
        engine::SceneObject* marker = engine::SceneObject::Create("COM");
        marker->transform().SetParent(&b.root->transform(), false);
        marker->transform().SetLocalPosition(com);
        for (size_t i = 0; i < wheelAt.size(); ++i) {
            engine::SceneObject* w = engine::SceneObject::Create("Wheel" + std::to_string(i));
            w->layer = 8;
            w->transform().SetParent(&b.root->transform(), false);
            w->transform().SetLocalPosition(wheelAt[i]);
            ZUVOWheel* wheel = w->AddComponent<ZUVOWheel>();
            wheel->radius = 0.33f;
            wheel->oldSuspension = false;
            wheel->newSuspensionSpring = 150000.0f;
            // Every layer except 8, the one the wheel objects are put on, so a wheel does not take
            // itself or another wheel for the ground.
            wheel->layers = ~(1 << 8);
            b.wheels.push_back(wheel);
        }
        if (withDrivetrain) {
            b.drivetrain = b.root->AddComponent<ZUVODrivetrain>();
            // Index 0 is reverse, index 1 has ratio 0 and is neutral, and the forward gears run
            // from index 2 to 6.
            b.drivetrain->gearRatios = {-3.2f, 0.0f, 3.2f, 2.1f, 1.5f, 1.15f, 0.8f};
            // A car with only two wheels gets a drivetrain that powers none of them.
            for (size_t i = 2; i < b.wheels.size(); ++i)
                b.drivetrain->poweredZUVOWheels.emplace_back(b.wheels[i]);
            engine::SceneObject* tank = engine::SceneObject::Create("FuelTank");
            tank->transform().SetParent(&b.root->transform(), false);
            auto* tb = tank->AddComponent<engine::Rigidbody>();
            // Kinematic and without gravity, so the tank does not fall away from the car as a body
            // of its own.
            tb->isKinematic = true;
            tb->useGravity = false;
            tb->mass = 40.0f;
        }
        b.hub = b.root->AddComponent<ZUVOCarControllInput>();
        if (withDrivetrain) {
            b.root->AddComponent<ZUVOSoundController>();
            b.root->AddComponent<ZUVOCarVisuals>();
        }
        b.hub->centerOfMass = engine::Ref<engine::Transform>(&marker->transform());
        for (ZUVOWheel* w : b.wheels) b.hub->wheels.emplace_back(w);
        return b;
    }

    // An index beyond the list throws instead of reading past its end.
    static ZUVOWheel* Wheel(ZUVOCarControllInput* car, size_t i) { return car->wheels.at(i).Get(); }
    static float ForwardSpeed(ZUVOCarControllInput* car) { return car->bodyVelocity.z; }
};

// The test car settled on the track with its engine running.
class SettledCarTest : public RacingVehicleTest {
protected:
    // The base class has to go first, since it clears the scene that the track and car are then
    // put into.
    void SetUp() override {
        RacingVehicleTest::SetUp();
        Track();
        car = Car();
        ASSERT_NE(car, nullptr);
        Seconds(2.0f);
        // Fetched after the two seconds, when the car has started and found its parts.
        d = car->GetDrivetrain();
        body = car->body.Get();
    }
    ZUVOCarControllInput* car = nullptr;
    ZUVODrivetrain* d = nullptr;
    engine::Rigidbody* body = nullptr;
};
