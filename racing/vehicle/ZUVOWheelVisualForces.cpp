/*
 * Draws a wheel's forces as lines hanging from the wheel's own object. Start looks up the wheel
 * and builds a child object with a two-point line for each force; FixedUpdate then moves only the
 * far ends. Without a wheel the lines are still made but stay at zero length.
 */
#include "racing/vehicle/ZUVOWheelVisualForces.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/Material.h"
#include "racing/vehicle/ZUVOWheel.h"

using namespace engine;

KESTREL_REGISTER(ZUVOWheelVisualForces) {
    KESTREL_FIELDS(ZUVOWheelVisualForces, material);
}

void ZUVOWheelVisualForces::Start() {
    wheel = Ref<ZUVOWheel>(GetComponent<ZUVOWheel>());
    const float r = wheel ? wheel->radius : 0.0f;
    // Set on the shared material itself, so whatever else draws with it changes its queue too.
    if (material) material->renderQueue = 4000;
    auto line = [&](const char* name, float w0, float w1, Vec3 first, Ref<SceneObject>& object) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetParent(transform(), false);
        o->transform().SetLocalPositionAndRotation(kVecZero, QuatOps::Identity());
        LineRenderer* l = o->AddComponent<LineRenderer>();
        // Points are local to the wheel's object, so the lines follow it without point 0 being
        // rewritten.
        l->useWorldSpace = false;
        l->SetPositionCount(2);
        l->SetWidth(w0, w1);
        l->material = material;
        l->SetPosition(0, first);
        l->SetPosition(1, first);
        object = Ref<SceneObject>(o);
        return Ref<LineRenderer>(l);
    };
    fx = line("fx", 0.05f, 0.1f, Vec3(0.0f, -r, 0.0f), fxObject);
    fy = line("fy", 0.05f, 0.1f, Vec3(0.0f, -r, 0.0f), fyObject);
    normalForce = line("normalForce", 0.1f, 0.15f, Vec3(0.0f, r, 0.0f), normalForceObject);
}

void ZUVOWheelVisualForces::FixedUpdate() {
    const ZUVOWheel* w = wheel.Get();
    if (!w) return;
    // An Fx of 2500 puts the end 2.5 along local z; a negative one puts it behind.
    if (LineRenderer* l = fx.Get()) l->SetPosition(1, Vec3(0.0f, -w->radius, w->Fx / 1000.0f));
    if (LineRenderer* l = fy.Get()) l->SetPosition(1, Vec3(w->Fy / 1000.0f, -w->radius, 0.0f));
    if (LineRenderer* l = normalForce.Get()) l->SetPosition(1, w->groundNormal * w->normalForce / 1000.0f);
}
