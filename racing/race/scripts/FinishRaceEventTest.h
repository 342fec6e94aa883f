#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOCarControllerAI;

// On a car: logs "FINISHED!" when the car's race is over.
class FinishRaceEventTest : public engine::Component {
    KESTREL_COMPONENT(FinishRaceEventTest, engine::Component)
public:
    engine::Ref<ZUVOCarControllerAI> car;

    void Start() override;
    void OnDestroy() override;

protected:
    void Hook(ZUVOCarControllerAI* driver);

private:
    uint64_t hook_ = 0;
};

// In a race scene: logs "FINISHED!" when the race of the last player's car in the race is over.
class FinishRaceEventGlobal : public FinishRaceEventTest {
    KESTREL_COMPONENT(FinishRaceEventGlobal, FinishRaceEventTest)
public:
    void Start() override;
};
