#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Transform;
}
class ZUVOCarCamera;

// Beside the track: ends the start preview once the flying camera comes close, so the count-down begins.
class StartRaceAutomatically : public engine::Component {
    KESTREL_COMPONENT(StartRaceAutomatically, engine::Component)
public:
    engine::Ref<ZUVOCarCamera> carCamera;
    float minDistanceToStartRace = 10.0f;  // m
    engine::Ref<engine::Transform> cameraTransform, myTransform;

    void Start() override;
    void Update() override;
};
