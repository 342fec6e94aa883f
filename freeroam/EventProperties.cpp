/*
 * Removes a challenge that the current player has completed, and turns icons with the camera.
 * Awake runs DestroyEvent, which looks up CompletionKey in the prefs; the key depends on the
 * player's name and the event level, so both must be settled before these objects wake.
 */
#include "freeroam/EventProperties.h"

#include "core/Keys.h"
#include "core/TheManager.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(EventProperties) {
    KESTREL_FIELDS(EventProperties, eventType, eventNo, eventName, cashReward, cupReward, time,
                   requiredPointsToComplete, freeMode, driftCheckpointMode, cursorForMap, cursorForMiniMap,
                   lap, winCash, loseCash);
    KESTREL_METHODS(EventProperties, DestroyEvent);
}
KESTREL_REGISTER(EventKeeper) {
    KESTREL_FIELDS(EventKeeper, eventLevel, cityEventsParent, portEventsParent, airportEventsParent,
                   countrysideEventsParent, timeTrials, speedCameras, parkours, streetShows, driftExtremes);
}
KESTREL_REGISTER(EventIconRotator) {}

int EventProperties::SetEventLevel() const {
    // Only reads, from the nearest source outwards: a keeper above this object, then the current
    // event set, then the career level.
    if (const EventKeeper* keeper = GetComponentInParent<EventKeeper>()) return keeper->eventLevel;
    if (engine::SceneObject* set = TheManager::currentEventParent.Get()) {
        if (const EventKeeper* keeper = set->GetComponent<EventKeeper>()) return keeper->eventLevel;
    }
    return TheManager::CareerEventLevel();
}

std::string EventProperties::CompletionKey() const {
    return ChallengeKey(TheManager::currentPlayerName, SetEventLevel(), eventType, eventNo);
}

void EventProperties::Awake() {
    DestroyEvent();
}

void EventProperties::DestroyEvent() {
    // Only a stored 1 removes the object; other values leave it.
    if (engine::Prefs::GetInt(CompletionKey()) == 1) engine::SceneObject::Destroy(gameObject());
}

void EventIconRotator::Update() {
    // Takes the whole rotation, pitch and roll included; without a camera the icon stays as it is.
    if (engine::Transform* camera = ct.Get()) transform()->SetRotation(camera->GetRotation());
}
