// Cost of a physics step with cars of the vehicle controller on a large static ground mesh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"

using namespace engine;
using vehicle::CarController;
using vehicle::CarWheelCollider;

namespace {

constexpr int kGridQuads = 224;    // 224 x 224 quads: 100,352 triangles
constexpr float kQuadSize = 4.0f;  // m: a 896 m square

// Gently rolling ground, the same on every run.
float GroundHeight(float x, float z) {
    // Depends on the position alone and stays within 0.4 of zero. The mesh and the cars' starting
    // heights both use it, so the cars start at the right height above the surface.
    return 0.4f * std::sin(x * 0.05f) * std::cos(z * 0.043f);
}

// Builds the grid row by row, centred on the origin: half is 448, so x and z run from -448 to 448.
void BuildGround() {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> triangles;
    const float half = kGridQuads * kQuadSize * 0.5f;
    // The bound is inclusive because 224 quads need 225 vertices a side, 50,625 in total.
    for (int j = 0; j <= kGridQuads; ++j) {
        for (int i = 0; i <= kGridQuads; ++i) {
            const float x = static_cast<float>(i) * kQuadSize - half;
            const float z = static_cast<float>(j) * kQuadSize - half;
            vertices.emplace_back(x, GroundHeight(x, z), z);
        }
    }
    const uint32_t row = kGridQuads + 1;
    for (uint32_t j = 0; j < kGridQuads; ++j) {
        for (uint32_t i = 0; i < kGridQuads; ++i) {
            // a and b are neighbours along x, c and d the same pair one row further in z. The
            // first quad has a = 0, b = 1, c = 225, d = 226 and gives triangles 0, 225, 1 and 1,
            // 225, 226. Both wind the same way, with (c - a) x (b - a) pointing up; changing the
            // order would turn the faces over.
            const uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    }
    SceneObject::Create("Ground")->AddComponent<MeshCollider>()->SetMesh(std::move(vertices),
                                                                         std::move(triangles));
}

// The root carries the body and the controller, while the chassis box and the four wheels are
// children placed relative to it. The scene owns the objects, so the returned pointer is good
// until the engine reset.
CarController* BuildCar(Vec3 position, int index) {
    SceneObject* root = SceneObject::Create("Car" + std::to_string(index));
    root->transform().SetPosition(position);
    Rigidbody* body = root->AddComponent<Rigidbody>();
    body->mass = 1400.0f;
    body->drag = 0.01f;
    SceneObject* chassis = SceneObject::Create("Chassis");
    chassis->transform().SetParent(&root->transform());
    chassis->transform().SetLocalPosition(Vec3(0.0f, 0.55f, 0.0f));
    chassis->AddComponent<BoxCollider>()->size = Vec3(1.8f, 0.6f, 4.2f);
    auto* car = root->AddComponent<CarController>();
    const Vec3 at[4] = {
        {-0.8f, 0.35f, 1.35f}, {0.8f, 0.35f, 1.35f}, {-0.8f, 0.35f, -1.35f}, {0.8f, 0.35f, -1.35f}};
    // Same order as the positions above: front left, front right, rear left, rear right. Changing
    // one array alone would hand the controller wheels in the wrong corners.
    Ref<CarWheelCollider>* slots[4] = {&car->frontLeftWheelCollider, &car->frontRightWheelCollider,
                                       &car->rearLeftWheelCollider, &car->rearRightWheelCollider};
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = SceneObject::Create("Wheel");
        w->transform().SetParent(&root->transform());
        w->transform().SetLocalPosition(at[i]);
        auto* wc = w->AddComponent<CarWheelCollider>();
        wc->radius = 0.34f;
        wc->suspensionDistance = 0.2f;
        *slots[i] = Ref<CarWheelCollider>(wc);
    }
    // Set after the colliders are in place. At 0.25 it is level with the underside of the chassis
    // box (0.55 - 0.3) and below the wheel centres at 0.35.
    body->SetCenterOfMass(Vec3(0.0f, 0.25f, 0.0f));
    car->engineTorque = 1666.67f;
    car->maxSpeed = 157.69f;
    // Circles of a few tens of metres, so every car keeps driving on the mesh.
    car->throttleInput = 0.4f;
    // Odd cars steer one way and even cars the other.
    car->steerInput = index % 2 ? 0.5f : -0.5f;
    return car;
}

void BM_PhysicsStepWithCars(benchmark::State& state) {
    Log::SetEcho(false);
    Engine::Get().Reset();
    Physics::ResetWorld();
    // At normal time scale, a frame of one fixed delta advances the simulation by one step.
    Time::SetTimeScale(1.0f);
    BuildGround();
    const int cars = static_cast<int>(state.range(0));
    // The smallest square grid that holds the cars: 10 cars give 4 per row, 200 give 15. With 200,
    // the starting positions run from -300 to 260 in x and -300 to 220 in z, well inside the mesh.
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cars))));
    const float spacing = 40.0f;
    std::vector<CarController*> built;
    for (int i = 0; i < cars; ++i) {
        const float x = (static_cast<float>(i % perRow) - perRow * 0.5f) * spacing;
        const float z = (static_cast<float>(i / perRow) - perRow * 0.5f) * spacing;
        built.push_back(BuildCar(Vec3(x, GroundHeight(x, z) + 0.6f, z), i));
    }
    const float step = Time::FixedDeltaTime();
    for (int i = 0; i < 150; ++i) Engine::Get().Frame(step);  // settle and get going
    // One frame of one fixed step: the physics step with the wheels, the cars' FixedUpdate, the
    // contact pass, and the cars' per-frame visual work.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) Engine::Get().Frame(step);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cars"] = cars;
    // Wall time per frame, shared among the cars: 2 s over 1000 iterations with 10 cars is 200
    // microseconds each.
    state.counters["us_per_car"] = seconds * 1e6 / static_cast<double>(state.iterations()) / cars;
    // Sanity: the cars are still on their wheels and moving.
    int driving = 0;
    // A car counts when it is grounded and also faster than 10. The share below is 1 when all of
    // them pass and 0.9 when one in ten does not.
    for (const CarController* c : built) driving += c->isGrounded && c->speed > 10.0f ? 1 : 0;
    state.counters["driving_share"] = static_cast<double>(driving) / cars;
    Engine::Get().Reset();
    Physics::ResetWorld();
}
BENCHMARK(BM_PhysicsStepWithCars)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
