/*
 * Builds a rear-driven test car and a road for tests that run the vehicle code in the physics
 * scene. A test can lay Road, call BuildCar and hand the resulting TestCar to Launch, which steps
 * the simulation around a velocity change. The gear and downforce switches are shared by the whole
 * program, so SetUp gives them known values before each test.
 */
#pragma once

#include <array>
#include <string>

#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "tests/platform/engine/physics/PhysicsFixture.h"

namespace vehicle::testing {

using namespace engine;

// A 1400 kg rear-driven car of the game's stock figures, on a long flat road along +z.
struct TestCar {
    SceneObject* root = nullptr;
    Rigidbody* body = nullptr;
    CarController* car = nullptr;
    // Order is front left, front right, rear left, rear right; BuildCar relies on it when it links
    // the controller's four wheel fields.
    std::array<CarWheelCollider*, 4> wheels{};
};

class CarTest : public engine::testing::PhysicsTest {
public:
    void SetUp() override {
        PhysicsTest::SetUp();
        VehicleSettings::automaticGear = true;
        VehicleSettings::dontApplyDownforce = false;
    }
    void TearDown() override {
        VehicleSettings::automaticGear = true;
        PhysicsTest::TearDown();
    }

    static SceneObject* Road(float length = 3000.0f) {
        // The top face lies at y = 0. At the default length the centre is at z = 1400, so the road
        // runs from -100 to 2900 and leaves 100 behind a car at the origin.
        return Box("Road", Vec3(0.0f, -0.5f, length * 0.5f - 100.0f), Vec3(200.0f, 1.0f, length));
    }

    // At the default height the wheel mounts sit at y = 0.95, above radius plus suspension travel
    // (0.54), so the car starts clear of the road and drops onto it.
    static TestCar BuildCar(Vec3 position = Vec3(0.0f, 0.6f, 0.0f), const std::string& name = "Car") {
        TestCar t;
        t.root = SceneObject::Create(name);
        t.root->transform().SetPosition(position);
        t.body = t.root->AddComponent<Rigidbody>();
        t.body->mass = 1400.0f;
        t.body->drag = 0.01f;
        t.body->angularDrag = 0.05f;
        SceneObject* chassis = SceneObject::Create("Chassis");
        chassis->transform().SetParent(&t.root->transform());
        chassis->transform().SetLocalPosition(Vec3(0.0f, 0.55f, 0.0f));
        chassis->AddComponent<BoxCollider>()->size = Vec3(1.8f, 0.6f, 4.2f);
        SceneObject* com = SceneObject::Create("COM");
        com->transform().SetParent(&t.root->transform());
        com->transform().SetLocalPosition(Vec3(0.0f, 0.25f, 0.0f));
        const Vec3 at[4] = {
            {-0.8f, 0.35f, 1.35f}, {0.8f, 0.35f, 1.35f}, {-0.8f, 0.35f, -1.35f}, {0.8f, 0.35f, -1.35f}};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = SceneObject::Create(names[i]);
            w->transform().SetParent(&t.root->transform());
            w->transform().SetLocalPosition(at[i]);
            auto* wc = w->AddComponent<CarWheelCollider>();
            wc->radius = 0.34f;
            wc->suspensionDistance = 0.2f;
            wc->suspensionSpring = JointSpring{35000.0f, 3500.0f, 0.5f};
            // Even indices are the left wheels, matching the negative x in the position table.
            wc->isLeft = i % 2 == 0;
            t.wheels[static_cast<size_t>(i)] = wc;
        }
        t.car = t.root->AddComponent<CarController>();
        t.car->chassis = Ref<SceneObject>(chassis);
        t.car->COM = Ref<SceneObject>(com);
        t.car->frontLeftWheelCollider = Ref<CarWheelCollider>(t.wheels[0]);
        t.car->frontRightWheelCollider = Ref<CarWheelCollider>(t.wheels[1]);
        t.car->rearLeftWheelCollider = Ref<CarWheelCollider>(t.wheels[2]);
        t.car->rearRightWheelCollider = Ref<CarWheelCollider>(t.wheels[3]);
        t.car->engineTorque = 1666.67f;
        t.car->maxSpeed = 157.69f;
        t.car->brakeTorque = 2000.0f;
        return t;
    }

    // Sets the car rolling straight ahead at this speed and lets the wheels catch up.
    static void Launch(TestCar& t, float kmh) {
        Steps(1);
        // Converts km/h to m/s, so 90 becomes 25. This replaces the whole velocity, including any
        // fall gathered so far.
        t.body->SetVelocity(t.root->transform().Forward() * (kmh / 3.6f));
        Steps(10);
    }
};

}  // namespace vehicle::testing
