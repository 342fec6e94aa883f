#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}

// The performance stage of the tuning shop: when it is first shown it builds the current car as it is
// stored (the car as it drives, without the shop's previews) at `carPosition`.
class PerformanceManager : public engine::Component {
    KESTREL_COMPONENT(PerformanceManager, engine::Component)

public:
    engine::Ref<engine::SceneObject> car;          // scene data; not read
    engine::Ref<engine::SceneObject> carPosition;  // where the car stands
    std::string currentPartsName;                  // scene data; not read

    void Awake() override;
    // Packages are applied by the shop's purchase; this hook changes nothing.
    void ApplyPerformanceChanges();
};
