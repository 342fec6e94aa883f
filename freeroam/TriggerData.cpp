/*
 * Gives objects of the free-roam map their data and small behaviours. The pickups and the speed
 * camera read stored progress once, in Awake, under keys built from the current player name, so
 * that name must be set before they are created. Nearest is a lookup for callers, and the arrow
 * follows the car every frame.
 */
#include "freeroam/TriggerData.h"

#include "core/Keys.h"
#include "core/TheManager.h"
#include "freeroam/EventProperties.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(InteractiveTrigger) {
    KESTREL_FIELDS(InteractiveTrigger, voidEnterName, voidExitName);
}
KESTREL_REGISTER(DestructibleProp) {
    KESTREL_FIELDS(DestructibleProp, objectToInstantiate);
}
KESTREL_REGISTER(RestartCarPositions) {
    KESTREL_FIELDS(RestartCarPositions, restartPositions);
}
KESTREL_REGISTER(LockedMapKeeper) {
    KESTREL_FIELDS(LockedMapKeeper, mapName);
}
KESTREL_REGISTER(ItemProperties) {
    KESTREL_FIELDS(ItemProperties, itemType, itemID);
}
KESTREL_REGISTER(DiamondProperties) {
    KESTREL_FIELDS(DiamondProperties, diamondID);
}
KESTREL_REGISTER(NavArrow) {
    KESTREL_FIELDS(NavArrow, target, carTransform, above);
}
KESTREL_REGISTER(SpeedCameraKeeper) {
    KESTREL_FIELDS(SpeedCameraKeeper, requiredSpeed);
}

engine::Transform* RestartCarPositions::Nearest(engine::Vec3 point) const {
    engine::Transform* best = nullptr;
    // Also the cut-off: a position this far away or farther is not picked.
    float bestDistance = 1000000.0f;  // m
    for (const auto& candidate : restartPositions) {
        engine::Transform* t = candidate.Get();
        if (!t) continue;
        const float d = glm::distance(t->GetPosition(), point);
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    return best;
}

void ItemProperties::Awake() {
    // Only a collectible goes once taken. The locked-area marks of the maps carry one too, to name their
    // map piece; they stay, and UnlockMapLocked hides them on both maps at once.
    if (!gameObject()->CompareTag("item")) return;
    // The key is built from player, type and ID, so a pickup taken in one career stays in another.
    if (engine::Prefs::GetInt(CollectibleKey(TheManager::currentPlayerName, itemType, itemID)) == 1) {
        engine::SceneObject::Destroy(gameObject());
    }
}

void DiamondProperties::Awake() {
    if (engine::Prefs::GetInt(
            CollectibleKey(TheManager::currentPlayerName, Keys::kDiamondCollected, diamondID)) == 1) {
        engine::SceneObject::Destroy(gameObject());
    }
}

void NavArrow::LateUpdate() {
    engine::Transform* car = carTransform.Get();
    if (!car) return;
    // The offset is added in world axes, so the arrow stays overhead even when the car rolls over.
    transform()->SetPosition(car->GetPosition() + above);
    // Without a target the arrow keeps its last direction.
    if (engine::Transform* t = target.Get()) transform()->LookAt(t->GetPosition());
}

void SpeedCameraKeeper::Awake() {
    const EventProperties* props = GetComponent<EventProperties>();
    if (!props) return;
    const int steps =
        engine::Prefs::GetInt(ChallengeKey(TheManager::currentPlayerName, TheManager::CareerEventLevel(),
                                           Keys::kSpeedCamera, props->eventNo, Keys::kLowerSpeed));
    // A camera set to 120 km/h with 2 stored steps asks for 100.
    requiredSpeed -= 10.0f * static_cast<float>(steps);
}
