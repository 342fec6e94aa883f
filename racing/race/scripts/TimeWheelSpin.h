#pragma once

#include "platform/engine/Component.h"
#include "racing/race/scripts/RaceScriptText.h"

// Shows how long the current car's wheels have stayed under a slip share.
class TimeWheelSpin : public engine::Component {
    KESTREL_COMPONENT(TimeWheelSpin, engine::Component)
public:
    float minWheelSpinPercentage = 0.0f;
    float ellapsedTime = 0.0f;  // s
    RaceScriptText text;

    float EllapsedTime() const { return ellapsedTime; }
    void Start() override { text.Find(gameObject()); }
    void Update() override;
};
