/*
 * Keeps a car's obstacle list in step with what lies inside the sensor volume. Start finds the
 * volume and the driver on the root object, and decides whether the volume is queried by hand. If
 * so, FixedUpdate compares the overlapping colliders with those of the step before and calls
 * OnTriggerEnter and OnTriggerExit itself. Both change the driver's list, which the coroutine
 * CheckForOpponents also prunes, one entry a second.
 */
#include "racing/ai/driver/ZUVOObstacleSensor.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/driver/ZUVOObstacle.h"
#include "racing/vehicle/ColliderBounds.h"

KESTREL_REGISTER(ZUVOObstacleSensor) {
    KESTREL_FIELDS(ZUVOObstacleSensor, carAI, obstacleSensor, currentCheck);
}

// Only the collider's own object and the root are looked at; an obstacle component on an object
// between them is not found.
ZUVOObstacle* ZUVOObstacleSensor::ObstacleOf(const engine::Collider& other) {
    if (auto* o = other.gameObject()->GetComponent<ZUVOObstacle>()) return o;
    return other.transform()->Root()->gameObject()->GetComponent<ZUVOObstacle>();
}

void ZUVOObstacleSensor::Start() {
    engine::SceneObject* root = transform()->Root()->gameObject();
    if (!obstacleSensor) obstacleSensor = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    engine::Collider* volume = obstacleSensor.Get();
    // On the car's body the volume is never a live trigger, with a driver or without one.
    const bool onBody = volume && volume->attachedRigidbody() &&
                        volume->attachedRigidbody() == root->GetComponent<engine::Rigidbody>();
    if (onBody) volume->SetEnabled(false);
    carAI = engine::Ref<ZUVOCarControllerAI>(root->GetComponent<ZUVOCarControllerAI>());
    if (!carAI) return;
    // Set only once a driver is found, so on a car without one the volume stays disabled and
    // FixedUpdate returns at once.
    queried = onBody;
    StartCoroutine(CheckForOpponents());
}

namespace {
bool Tagged(const engine::Collider& c) {
    return c.gameObject()->CompareTag("obstacle") || c.gameObject()->CompareTag("flag");
}
}  // namespace

void ZUVOObstacleSensor::FixedUpdate() {
    if (!queried || !carAI || !obstacleSensor) return;
    const std::vector<ZUVOObstacle*>& obstacles = ZUVOObstacle::Awakened();
    // Only what carries an obstacle counts as entering (on its own object or on its root), so the
    // obstacles are the whole broad phase, and with none about (most tracks) there is nothing to do.
    if (obstacles.empty() && inside.empty()) return;
    const engine::Bounds box = engine::WorldBounds(*obstacleSensor);
    const engine::Transform* car = carAI->transform();
    std::vector<engine::Collider*> now;
    const auto consider = [&](engine::Collider* c) {
        if (!c->IsEnabled() || !c->gameObject()->ActiveInHierarchy() || c->transform()->Root() == car) return;
        if (Tagged(*c) && engine::WorldBounds(*c).Intersects(box)) now.push_back(c);
    };
    for (ZUVOObstacle* o : obstacles) {
        engine::SceneObject* object = o->gameObject();
        if (!object || object->IsTemplate() || !object->ActiveInHierarchy()) continue;
        // An obstacle with a parent brings only its own object's colliders, while one at the root
        // brings everything below it. This mirrors ObstacleOf, which could not lead from a deeper
        // collider back to an obstacle in mid-hierarchy.
        if (object->transform().Parent()) {
            for (engine::Collider* c : object->GetComponents<engine::Collider>()) consider(c);
        } else {
            for (engine::Collider* c : object->GetComponentsInChildren<engine::Collider>()) consider(c);
        }
    }
    // Met in the order the colliders were made, each once.
    std::sort(now.begin(), now.end(), [](const engine::Collider* a, const engine::Collider* b) {
        return a->DispatchOrder() < b->DispatchOrder();
    });
    // A collider can be gathered twice, once through its own obstacle and once through an obstacle
    // at its root. The sort has put such duplicates side by side, as std::unique needs.
    now.erase(std::unique(now.begin(), now.end()), now.end());
    // Exits are handled before entries, so an obstacle that has one collider leaving and another
    // arriving in the same step is removed and then added again. References whose collider is gone
    // are skipped.
    for (const auto& r : inside)
        if (r && std::find(now.begin(), now.end(), r.Get()) == now.end()) OnTriggerExit(r.Get());
    std::vector<engine::Ref<engine::Collider>> entered;
    entered.reserve(now.size());
    for (engine::Collider* c : now) {
        const bool wasInside = std::any_of(inside.begin(), inside.end(),
                                           [c](const engine::Ref<engine::Collider>& r) { return r.Get() == c; });
        if (!wasInside) OnTriggerEnter(c);
        entered.emplace_back(c);
    }
    // Replaced only now, because the loops above compare with the contents of the previous step.
    inside = std::move(entered);
}

void ZUVOObstacleSensor::OnTriggerExit(engine::Collider* other) {
    // What leaves the volume leaves the list, as the car's own trigger exit would have it.
    if (!other || !carAI || !Tagged(*other)) return;
    if (const ZUVOObstacle* obstacle = ObstacleOf(*other)) carAI->RemoveObstacle(obstacle);
}

void ZUVOObstacleSensor::OnTriggerEnter(engine::Collider* other) {
    if (!other || !carAI || !Tagged(*other)) return;
    if (ZUVOObstacle* obstacle = ObstacleOf(*other)) carAI->AddObstacle(obstacle);
}

engine::Routine ZUVOObstacleSensor::CheckForOpponents() {
    for (;;) {
        co_await engine::WaitSeconds{1.0f};
        // Fetched anew after each wait, since the car may have gone in the meantime; the coroutine
        // then ends.
        ZUVOCarControllerAI* ai = carAI.Get();
        if (!ai) co_return;
        auto& list = ai->obstacleVars;
        if (list.empty()) continue;
        // The list can shrink between checks through OnTriggerExit, so an index past the end
        // starts again at 0.
        if (currentCheck < 0 || currentCheck >= static_cast<int>(list.size())) currentCheck = 0;
        const ZUVOObstacle* o = list[static_cast<size_t>(currentCheck)].Get();
        const engine::Collider* volume = obstacleSensor.Get();
        // An entry goes when its obstacle no longer exists or its position is outside the volume's
        // box. Without a volume only the first test applies.
        if (!o || (volume && !engine::WorldBounds(*volume).Contains(o->transform()->GetPosition()))) {
            list.erase(list.begin() + currentCheck);
            // Cancels the increment below, because the next entry has moved into this slot: with
            // A, B, C and index 1, removing B leaves C at 1, which is checked next.
            --currentCheck;
        }
        ++currentCheck;
    }
}
