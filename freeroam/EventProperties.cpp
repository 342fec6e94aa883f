#include "freeroam/EventProperties.h"

#include "core/Keys.h"
#include "core/TheManager.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(EventProperties) {
    t.Field("eventType", &EventProperties::eventType)
        .Field("eventNo", &EventProperties::eventNo)
        .Field("eventName", &EventProperties::eventName)
        .Field("cashReward", &EventProperties::cashReward)
        .Field("cupReward", &EventProperties::cupReward)
        .Field("time", &EventProperties::time)
        .Field("requiredPointsToComplete", &EventProperties::requiredPointsToComplete)
        .Field("freeMode", &EventProperties::freeMode)
        .Field("driftCheckpointMode", &EventProperties::driftCheckpointMode)
        .Field("cursorForMap", &EventProperties::cursorForMap)
        .Field("cursorForMiniMap", &EventProperties::cursorForMiniMap)
        .Field("lap", &EventProperties::lap)
        .Field("winCash", &EventProperties::winCash)
        .Field("loseCash", &EventProperties::loseCash)
        .Method("DestroyEvent", &EventProperties::DestroyEvent);
}
KESTREL_REGISTER(EventKeeper) {
    t.Field("eventLevel", &EventKeeper::eventLevel)
        .Field("cityEventsParent", &EventKeeper::cityEventsParent)
        .Field("portEventsParent", &EventKeeper::portEventsParent)
        .Field("airportEventsParent", &EventKeeper::airportEventsParent)
        .Field("countrysideEventsParent", &EventKeeper::countrysideEventsParent)
        .Field("timeTrials", &EventKeeper::timeTrials)
        .Field("speedCameras", &EventKeeper::speedCameras)
        .Field("parkours", &EventKeeper::parkours)
        .Field("streetShows", &EventKeeper::streetShows)
        .Field("driftExtremes", &EventKeeper::driftExtremes);
}
KESTREL_REGISTER(EventIconRotator) {}

int EventProperties::SetEventLevel() const {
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
    if (engine::Prefs::GetInt(CompletionKey()) == 1) engine::SceneObject::Destroy(gameObject());
}

void EventIconRotator::Update() {
    if (engine::Transform* camera = ct.Get()) transform()->SetRotation(camera->GetRotation());
}
