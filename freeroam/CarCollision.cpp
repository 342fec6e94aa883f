#include "freeroam/CarCollision.h"

KESTREL_REGISTER(CarCollision) {
    t.Field("grounded", &CarCollision::grounded)
        .Field("firstTimeGrounded", &CarCollision::firstTimeGrounded)
        .Field("touched", &CarCollision::touched);
}
