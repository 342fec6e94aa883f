#include "racing/vehicle/ZUVOAntiRollBar.h"

#include "racing/vehicle/ZUVOWheel.h"

KESTREL_REGISTER(ZUVOAntiRollBar) {
    t.Field("wheel1", &ZUVOAntiRollBar::wheel1);
    t.Field("wheel2", &ZUVOAntiRollBar::wheel2);
    t.Field("coefficient", &ZUVOAntiRollBar::coefficient);
    t.Method("GetCoefficient", &ZUVOAntiRollBar::GetCoefficient);
    t.Method("SetCoefficient", &ZUVOAntiRollBar::SetCoefficient);
}

void ZUVOAntiRollBar::FixedUpdate() {
    ZUVOWheel* w1 = wheel1.Get();
    ZUVOWheel* w2 = wheel2.Get();
    if (!w1 || !w2) return;
    if (w1->GetOnGround() && w2->GetOnGround()) {
        const float f = (w1->compression - w2->compression) * coefficient;
        w1->suspensionForceInput = f;
        w2->suspensionForceInput = -f;
    } else {
        w1->suspensionForceInput = w2->suspensionForceInput = 0.0f;
    }
}
