#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class LineRenderer;
class Material;
class SceneObject;
}  // namespace engine

class ZUVOWheel;

// Shows a wheel's tyre forces and load as three lines, 1 m per 1000 N (a tuning aid).
class ZUVOWheelVisualForces : public engine::Component {
    KESTREL_COMPONENT(ZUVOWheelVisualForces, engine::Component)
public:
    engine::Ref<engine::LineRenderer> fx, fy, normalForce;
    std::shared_ptr<engine::Material> material;
    engine::Ref<engine::SceneObject> fxObject, fyObject, normalForceObject;
    engine::Ref<ZUVOWheel> wheel;

    void Start() override;
    void FixedUpdate() override;
};
