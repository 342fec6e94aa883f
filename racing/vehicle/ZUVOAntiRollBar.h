#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOWheel;

// Couples the suspension of the two wheels of one axle.
class ZUVOAntiRollBar : public engine::Component {
    KESTREL_COMPONENT(ZUVOAntiRollBar, engine::Component)
public:
    engine::Ref<ZUVOWheel> wheel1;
    engine::Ref<ZUVOWheel> wheel2;
    float coefficient = 6000.0f;  // N per unit of compression difference

    float GetCoefficient() const { return coefficient; }
    void SetCoefficient(float value) { coefficient = value; }

    void FixedUpdate() override;
};
