/*
 * Registers the physical figures handed to the driver and builds the front-wheel reference point
 * from the wheels' render bounds.
 */
#include "racing/ai/ZUVOCarControllerAI.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/render/MeshRenderer.h"

using namespace engine;

KESTREL_REGISTER(ZUVOCarControllerAI) {
    t.Field("rollingStart", &ZUVOCarControllerAI::rollingStart);
    t.Field("frictionExternalPhysics", &ZUVOCarControllerAI::frictionExternalPhysics);
    t.Field("hFactorExternalPhysics", &ZUVOCarControllerAI::hFactorExternalPhysics);
    t.Field("clFactorExternalPhysics", &ZUVOCarControllerAI::clFactorExternalPhysics);
    t.Field("wingaFactorExternalPhysics", &ZUVOCarControllerAI::wingaFactorExternalPhysics);
    t.Field("maxSteerLockExternalPhysics", &ZUVOCarControllerAI::maxSteerLockExternalPhysics);
    t.Field("frontWheelsCenter", &ZUVOCarControllerAI::frontWheelsCenter);
    t.Method("SetHFactorExternalPhysics", &ZUVOCarControllerAI::SetHFactorExternalPhysics);
    t.Method("SetClFactorExternalPhysics", &ZUVOCarControllerAI::SetClFactorExternalPhysics);
    t.Method("SetWingaFactorExternalPhysics", &ZUVOCarControllerAI::SetWingaFactorExternalPhysics);
    t.Method("SetMaxSteerLockExternalPhysics", &ZUVOCarControllerAI::SetMaxSteerLockExternalPhysics);
}

void ZUVOCarControllerAI::ZUVOWheelsCenter(const std::vector<Transform*>& frontWheels) {
    // The first wheel must exist because its position seeds the box; later empty entries are
    // skipped.
    if (frontWheels.empty() || frontWheels[0] == nullptr) return;
    Transform& car = *transform();
    const Vec3 position = car.GetPosition();
    const Quat rotation = car.GetRotation();
    // World bounds follow the world's axes, so the car is set to no rotation for measuring and its
    // pose is put back at the end.
    car.SetPositionAndRotation(kVecZero, QuatOps::Identity());

    SceneObject* center = SceneObject::Create("FrontZUVOWheelsCenter");
    center->transform().SetRotation(QuatOps::Identity());
    // Starting from a point at the first wheel keeps the origin out of the box and gives a usable
    // centre when no renderer is found.
    Bounds box{frontWheels[0]->GetPosition(), kVecZero};
    for (Transform* wheel : frontWheels) {
        if (!wheel) continue;
        for (MeshRenderer* r : wheel->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
            box.Encapsulate(r->WorldBounds());
        }
    }
    center->transform().SetPosition(box.center);
    // Attached while the car is still at the origin, so the offset kept is the one measured.
    center->transform().SetParent(&car, true);
    frontWheelsCenter = Ref<SceneObject>(center);

    car.SetPositionAndRotation(position, rotation);
}
