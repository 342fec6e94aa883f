#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "tests/support/EngineFixture.h"

// Cars for the navigator: a body without gravity, a box of the car's size, an input hub, an AI driver
// and a navigator, on external vehicle physics (no drivetrain of their own, so no wheels needed).
// Tests drive them by placing them along a path, one physics step per frame.
namespace navfixture {

using engine::SceneObject;
using engine::Vec3;

struct Car {
    SceneObject* object = nullptr;
    ZUVOCarControllInput* hub = nullptr;
    ZUVOCarControllerAI* ai = nullptr;
    ZUVONavigateTWaypoints* nav = nullptr;
    engine::Rigidbody* body = nullptr;
};

inline Car AddCar(const std::string& name, Vec3 position, Vec3 heading, float length = 4.5f) {
    engine::Scene* scene = engine::Scene::Current();
    scene->BeginLoading();
    Car car;
    car.object = SceneObject::Create(name);
    car.object->transform().SetPositionAndRotation(position, engine::QuatOps::LookRotation(heading));
    car.object->AddComponent<engine::BoxCollider>()->size = Vec3(2.0f, 1.4f, length);
    car.body = car.object->AddComponent<engine::Rigidbody>();
    car.body->useGravity = false;
    car.hub = car.object->AddComponent<ZUVOCarControllInput>();
    car.ai = car.object->AddComponent<ZUVOCarControllerAI>();
    car.ai->isExternalCarPhysics = true;
    car.nav = car.object->AddComponent<ZUVONavigateTWaypoints>();
    scene->EndLoading({car.object});
    return car;
}

// One frame of one physics step.
inline void Step() {
    engine::Engine::Get().Frame(engine::Time::FixedDeltaTime());
}

inline void Place(const Car& car, Vec3 position, Vec3 heading) {
    car.object->transform().SetPositionAndRotation(position, engine::QuatOps::LookRotation(heading));
}

// Moves the car along the path in pieces of at most `step` metres, one frame each.
template <class Each>
void DriveAlong(const Car& car, const std::vector<Vec3>& path, float step, Each&& each) {
    for (size_t k = 1; k < path.size(); ++k) {
        const Vec3 a = path[k - 1], b = path[k];
        const float length = glm::length(b - a);
        if (length <= 0.0f) continue;
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / step)));
        const Vec3 heading = (b - a) / length;
        for (int i = 1; i <= pieces; ++i) {
            Place(car, a + (b - a) * (static_cast<float>(i) / static_cast<float>(pieces)), heading);
            Step();
            each();
        }
    }
}
inline void DriveAlong(const Car& car, const std::vector<Vec3>& path, float step) {
    DriveAlong(car, path, step, [] {});
}

// Points on a circle of the given radius from angle a0 to a1 (radians), the direction of travel of the
// circle fixture (a left turn with growing angle).
inline std::vector<Vec3> Arc(float radius, float a0, float a1, float step) {
    std::vector<Vec3> out;
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(a1 - a0) * radius / step)));
    for (int i = 0; i <= n; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
        out.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
    }
    return out;
}

inline Vec3 ArcHeading(float a) {
    return Vec3(-std::sin(a), 0.0f, std::cos(a));
}

// The points of a line, positions only.
inline std::vector<Vec3> PathOf(const TransformList& line, int from, int to) {
    std::vector<Vec3> out;
    for (int i = from; i <= to; ++i) out.push_back(track::Point(line, i)->GetPosition());
    return out;
}

// Resets the class-wide race state that tests share.
inline void ResetRaceStatics() {
    ZUVOStatistics::totalLaps = 5;
    ZUVOStatistics::canRace = false;
    ZUVOStatistics::CurrentCar = nullptr;
    ZUVOWPManager::waypoints = ZUVOWPManager::waypointsRight = ZUVOWPManager::waypointsLeft = nullptr;
    ZUVOWPManager::waypointsPits = nullptr;
    engine::Time::SetTimeScale(1.0f);
}

// A fresh engine per test, and none of the race state an earlier test left class-wide.
class RaceStateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetRaceStatics();
    }
    void TearDown() override {
        ResetRaceStatics();
        EngineTest::TearDown();
    }
};

}  // namespace navfixture
