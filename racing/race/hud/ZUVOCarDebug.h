#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/canvas/Rect.h"

class ZUVOCarControllInput;

// A developer window listing the tyre values of every wheel of the current car, and the car's mass
// against the load its wheels carry.
class ZUVOCarDebug : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarDebug, engine::Component)
public:
    engine::Ref<ZUVOCarControllInput> carInput;
    engine::Rect windowsRect{150.0f, 150.0f, 700.0f, 200.0f};
    float calculatedMass = 0.0f;  // N, the wheels' normal loads

    void OnCarChanged();
    // The window's lines: seven labels a wheel, then the two mass labels.
    std::vector<std::vector<std::string>> Lines() const;

    void Start() override;
    void FixedUpdate() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    uint64_t hook_ = 0;
};
