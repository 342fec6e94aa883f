#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Camera;
class TextMesh;
class Transform;
}  // namespace engine
class ZUVOCarControllerAI;

// A name label riding on a car: the driver's name, optionally after its place, turned the way the
// camera looks, and hidden on the car the player looks from.
class ZUVOObjectLabel : public engine::Component {
    KESTREL_COMPONENT(ZUVOObjectLabel, engine::Component)
public:
    bool useMainCamera = true;
    engine::Ref<engine::Camera> cameraToUse;
    bool addCarPos = false;
    bool enableForPlayerCar = false;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Transform> thisTransform;
    engine::Ref<engine::Transform> camTransform;
    engine::Ref<engine::TextMesh> text;
    engine::Ref<ZUVOCarControllerAI> AI;
    int lastRacePosition = 0;

    void Start() override;
    void LateUpdate() override;
};
