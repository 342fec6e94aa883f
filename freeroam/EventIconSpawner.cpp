/*
 * Creates a challenge's icon from a prefab as a child of the challenge object, and fills in the
 * labels of an icon that belongs to a speed camera. The two components meet through the hierarchy:
 * EventIconKeeper reads the event and the required speed from its direct parent.
 */
#include "freeroam/EventIconSpawner.h"

#include <cmath>

#include "core/TheManager.h"
#include "freeroam/EventProperties.h"
#include "freeroam/SceneHelpers.h"
#include "freeroam/TriggerData.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(EventIconSpawner) {
    KESTREL_FIELDS(EventIconSpawner, iconNameToSpawn);
    KESTREL_METHODS(EventIconSpawner, InstantiateIcon);
}
KESTREL_REGISTER(EventIconKeeper) {
    KESTREL_FIELDS(EventIconKeeper, eventNameLabel, eventPurposeLabel, eventCashLabel);
}

void EventIconSpawner::Awake() {
    InstantiateIcon();
}

void EventIconSpawner::InstantiateIcon() {
    const auto icon = engine::AssetStore::LoadPrefab("Events/Icons/" + iconNameToSpawn);
    if (!icon) return;  // the store has named the missing path
    // The parent is passed in with the call because EventIconKeeper looks for it in Awake.
    engine::Instantiate(*icon, transform()->GetPosition(), engine::QuatOps::Identity(), transform());
}

void EventIconKeeper::Awake() {
    engine::Transform* parent = transform()->Parent();
    const EventProperties* event = parent ? parent->gameObject()->GetComponent<EventProperties>() : nullptr;
    // Icons of other event types keep the label texts they came with.
    if (!event || event->eventType != "SpeedCamera") return;
    const SpeedCameraKeeper* camera = parent->gameObject()->GetComponent<SpeedCameraKeeper>();
    const float required = camera ? camera->requiredSpeed : 0.0f;
    scene_helpers::SetText(eventNameLabel, "SPEED CAMERA");
    // Rounding up keeps the shown speed from falling below the required one: 90 at a multiplier of
    // 0.62 is 55.8 and shows as 56.
    scene_helpers::SetText(eventPurposeLabel,
                           engine::Format::Number(std::ceil(required * TheManager::mileMultiplier), "0") +
                               " " + TheManager::currentSpeedUnit);
    scene_helpers::SetText(eventCashLabel, engine::Format::N0(event->cashReward));
}
