#pragma once

#include "platform/engine/Component.h"
#include "racing/race/scripts/RaceScriptText.h"

// Shows the current car's longitudinal acceleration in g.
class LongitudinalGForce : public engine::Component {
    KESTREL_COMPONENT(LongitudinalGForce, engine::Component)
public:
    float totalGForce = 0.0f;   // g
    float lastVelocity = 0.0f;  // m/s
    RaceScriptText text;

    float TotalGForce() const { return totalGForce; }
    void Start() override { text.Find(gameObject()); }
    void Update() override;
};
