#include "racing/vehicle/ZUVOCarControllInput.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ZUVODrivetrain.h"

KESTREL_REGISTER(ZUVOCarControllInput) {
    t.Field("carPilot", &ZUVOCarControllInput::carPilot);
    t.Field("goPits", &ZUVOCarControllInput::goPits);
    t.Field("topSpeed", &ZUVOCarControllInput::topSpeed);
    t.Field("carSpeed", &ZUVOCarControllInput::carSpeed);
    t.Method("GetCarSpeed", &ZUVOCarControllInput::GetCarSpeed);
    t.Method("GetGoPits", &ZUVOCarControllInput::GetGoPits);
    t.Method("SetGoPits", &ZUVOCarControllInput::SetGoPits);
}

void ZUVOCarControllInput::Awake() {
    if (!body) body = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!drivetrain) drivetrain = engine::Ref<ZUVODrivetrain>(GetComponentInChildren<ZUVODrivetrain>());
    // The body's size: the box colliders below the car, in its own frame.
    bool first = true;
    for (const engine::BoxCollider* box : gameObject()->GetComponentsInChildren<engine::BoxCollider>()) {
        if (box->isTrigger) continue;
        engine::Bounds b{box->center, box->size * 0.5f};
        const engine::Mat4 toCar = transform()->WorldToLocalMatrix() * box->transform()->LocalToWorldMatrix();
        b = b.Transformed(toCar);
        if (first)
            carSize = b;
        else
            carSize.Encapsulate(b);
        first = false;
    }
}

void ZUVOCarControllInput::FixedUpdate() {
    carSpeed = body ? std::fabs(transform()->InverseTransformDirection(body->GetVelocity()).z) : 0.0f;
}
