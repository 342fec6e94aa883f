#include "racing/ai/driver/ZUVOObstacleSensor.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/driver/ZUVOObstacle.h"
#include "racing/vehicle/ColliderBounds.h"

KESTREL_REGISTER(ZUVOObstacleSensor) {
    KESTREL_FIELDS(ZUVOObstacleSensor, carAI, obstacleSensor, currentCheck);
}

ZUVOObstacle* ZUVOObstacleSensor::ObstacleOf(const engine::Collider& other) {
    if (auto* o = other.gameObject()->GetComponent<ZUVOObstacle>()) return o;
    return other.transform()->Root()->gameObject()->GetComponent<ZUVOObstacle>();
}

void ZUVOObstacleSensor::Start() {
    carAI = engine::Ref<ZUVOCarControllerAI>(
        transform()->Root()->gameObject()->GetComponent<ZUVOCarControllerAI>());
    if (!carAI) return;
    if (!obstacleSensor) obstacleSensor = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    engine::Collider* volume = obstacleSensor.Get();
    if (volume && volume->attachedRigidbody() == carAI->GetComponent<engine::Rigidbody>()) {
        volume->SetEnabled(false);
        queried = true;
    }
    StartCoroutine(CheckForOpponents());
}

void ZUVOObstacleSensor::FixedUpdate() {
    if (!queried || !carAI || !obstacleSensor) return;
    const engine::Bounds box = engine::WorldBounds(*obstacleSensor);
    std::vector<engine::Ref<engine::Collider>> now;
    const engine::Transform* car = carAI->transform();
    for (engine::Collider* c : engine::Physics::OverlapSphere(box.center, glm::length(box.extents))) {
        if (!c->IsEnabled() || c->transform()->Root() == car) continue;
        if (!c->gameObject()->CompareTag("obstacle") && !c->gameObject()->CompareTag("flag")) continue;
        if (engine::WorldBounds(*c).Intersects(box)) now.emplace_back(c);
    }
    const auto has = [](const std::vector<engine::Ref<engine::Collider>>& list, const engine::Collider* c) {
        for (const auto& r : list)
            if (r.Get() == c) return true;
        return false;
    };
    for (const auto& r : inside)
        if (r && !has(now, r.Get())) OnTriggerExit(r.Get());
    for (const auto& r : now)
        if (!has(inside, r.Get())) OnTriggerEnter(r.Get());
    inside = std::move(now);
}

void ZUVOObstacleSensor::OnTriggerExit(engine::Collider* other) {
    // What leaves the volume leaves the list, as the car's own trigger exit would have it.
    if (!other || !carAI) return;
    if (!other->gameObject()->CompareTag("obstacle") && !other->gameObject()->CompareTag("flag")) return;
    if (const ZUVOObstacle* obstacle = ObstacleOf(*other)) carAI->RemoveObstacle(obstacle);
}

void ZUVOObstacleSensor::OnTriggerEnter(engine::Collider* other) {
    if (!other || !carAI) return;
    if (!other->gameObject()->CompareTag("obstacle") && !other->gameObject()->CompareTag("flag")) return;
    if (ZUVOObstacle* obstacle = ObstacleOf(*other)) carAI->AddObstacle(obstacle);
}

engine::Routine ZUVOObstacleSensor::CheckForOpponents() {
    for (;;) {
        co_await engine::WaitSeconds{1.0f};
        ZUVOCarControllerAI* ai = carAI.Get();
        if (!ai) co_return;
        auto& list = ai->obstacleVars;
        if (list.empty()) continue;
        if (currentCheck < 0 || currentCheck >= static_cast<int>(list.size())) currentCheck = 0;
        const ZUVOObstacle* o = list[static_cast<size_t>(currentCheck)].Get();
        const engine::Collider* volume = obstacleSensor.Get();
        if (!o || (volume && !engine::WorldBounds(*volume).Contains(o->transform()->GetPosition()))) {
            list.erase(list.begin() + currentCheck);
            --currentCheck;
        }
        ++currentCheck;
    }
}
