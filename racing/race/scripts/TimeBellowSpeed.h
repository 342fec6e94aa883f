#pragma once

#include "platform/engine/Component.h"
#include "racing/race/scripts/RaceScriptText.h"

// Shows how long the current car has been slower than minSpd.
class TimeBellowSpeed : public engine::Component {
    KESTREL_COMPONENT(TimeBellowSpeed, engine::Component)
public:
    float minSpd = 0.0f;        // m/s
    float ellapsedTime = 0.0f;  // s
    RaceScriptText text;

    float EllapsedTime() const { return ellapsedTime; }
    void Start() override { text.Find(gameObject()); }
    void Update() override;
};
