#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOCarControllInput;

// Holds the throttle of a human-driven car: revs at the line before the go, full throttle less the
// brake after it, out of reverse at a standstill, and one shift up at the go.
class AutoThrottle : public engine::Component {
    KESTREL_COMPONENT(AutoThrottle, engine::Component)
public:
    engine::Ref<ZUVOCarControllInput> carInput;
    bool once = false;  // the shift at the go is done

    void Start() override;
    void LateUpdate() override;
};
