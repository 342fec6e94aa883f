/*
 * Links two wheels so that a difference in their compression feeds equal and opposite forces into
 * their suspensions.
 */
#include "racing/vehicle/ZUVOAntiRollBar.h"

#include "racing/vehicle/ZUVOWheel.h"

KESTREL_REGISTER(ZUVOAntiRollBar) {
    KESTREL_FIELDS(ZUVOAntiRollBar, wheel1, wheel2, coefficient);
    KESTREL_METHODS(ZUVOAntiRollBar, GetCoefficient, SetCoefficient);
}

void ZUVOAntiRollBar::FixedUpdate() {
    ZUVOWheel* w1 = wheel1.Get();
    ZUVOWheel* w2 = wheel2.Get();
    if (!w1 || !w2) return;
    if (w1->GetOnGround() && w2->GetOnGround()) {
        // Compressions 0.3 and 0.1 with coefficient 1000 give 200 and -200.
        const float f = (w1->compression - w2->compression) * coefficient;
        w1->suspensionForceInput = f;
        w2->suspensionForceInput = -f;
    } else {
        // Cleared so that the last force does not persist once a wheel lifts off.
        w1->suspensionForceInput = w2->suspensionForceInput = 0.0f;
    }
}
