#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// One challenge of a league's challenge set (or a speed camera): its type, number, rewards, clock and
// bet. The object also carries the trigger volume tagged "event" (or "speedCamera").
class EventProperties : public engine::Component {
    KESTREL_COMPONENT(EventProperties, engine::Component)

public:
    std::string eventType;  // "TimeTrial", "Parkour", "StreetShow", "DriftExtreme" or "SpeedCamera"
    std::string eventNo;    // e.g. "010": names the layout asset and the challenge key
    std::string eventName;  // "SpeedCamera" for speed cameras
    int cashReward = 0;
    int cupReward = 0;
    float time = 0.0f;  // s on the challenge clock at the start
    int requiredPointsToComplete = 0;
    bool freeMode = false;
    bool driftCheckpointMode = false;
    engine::Ref<engine::SceneObject> cursorForMap, cursorForMiniMap;
    int lap = 0;
    int winCash = 0;   // win amount of the current bet
    int loseCash = 0;  // stake of the current bet

    // Removes the challenge object once its challenge key is 1 (won, or a captured speed camera). The
    // event level is the one of the set the challenge belongs to.
    void DestroyEvent();
    // The event level of the set this challenge belongs to (its EventKeeper, else the current set's);
    // the career's event level when it is in no set.
    int SetEventLevel() const;
    // The completion key of this challenge for the current career.
    std::string CompletionKey() const;

    void Awake() override;
};

// The root of a league's challenge set "Events/" + event level + "_EventsParent".
class EventKeeper : public engine::Component {
    KESTREL_COMPONENT(EventKeeper, engine::Component)

public:
    int eventLevel = 0;
    engine::Ref<engine::SceneObject> cityEventsParent, portEventsParent, airportEventsParent,
        countrysideEventsParent;
    std::vector<engine::Ref<engine::SceneObject>> timeTrials, speedCameras, parkours, streetShows,
        driftExtremes;
};

// Keeps a challenge icon turned like the chase camera.
class EventIconRotator : public engine::Component {
    KESTREL_COMPONENT(EventIconRotator, engine::Component)

public:
    static inline engine::Ref<engine::Transform> ct;  // the chase camera, set by the free-roam set-up

    void Update() override;
};
