#include "racing/vehicle/ZUVOCarDamage.h"

KESTREL_REGISTER(ZUVOCarDamage) {
    t.Field("carWidth", &ZUVOCarDamage::carWidth);
    t.Field("carDepth", &ZUVOCarDamage::carDepth);
    t.Field("carHeight", &ZUVOCarDamage::carHeight);
    t.Field("disableDamage", &ZUVOCarDamage::disableDamage);
    t.Field("totalDamage", &ZUVOCarDamage::totalDamage);
}
