/*
 * Alternates the red and blue lamps of a siren bar by repainting their materials. Each frame LitAt
 * turns the game time and the siren flag into the one lamp to light, and Update hands it to Show
 * only when it differs from the last one painted. Start has to run first, because it stores the
 * base colours that Show scales from.
 */
#include "racing/vehicle/ZUVOPoliceLights.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOClock.h"

using engine::Color;
using engine::Material;
using engine::MeshRenderer;

KESTREL_REGISTER(ZUVOPoliceLights) {
    KESTREL_FIELDS(ZUVOPoliceLights, redLamp, blueLamp, period, redGlow, blueGlow, darkShade, flashWithoutSiren);
    KESTREL_METHODS(ZUVOPoliceLights, LitLamp);
}

namespace {

const std::string kEmission = "_EmissionColor";

// The lamp's own material (its colour kept in base), or none when it has nothing to draw with.
Material* OwnMaterial(MeshRenderer* lamp, Color& base) {
    if (!lamp || lamp->sharedMaterials.empty() || !lamp->sharedMaterials[0]) return nullptr;
    Material* m = lamp->GetMaterial().get();
    base = m->color;
    return m;
}

}  // namespace

ZUVOPoliceLights::Lamp ZUVOPoliceLights::LitAt(float t, bool siren) const {
    // The negated comparison also turns away a NaN period; a zero one would make fmod return NaN.
    if ((!siren && !flashWithoutSiren) || !(period > 0.0f) || !std::isfinite(t)) return Lamp::None;
    // Each half of the period belongs to one lamp, which flashes twice in it: on, off, on, off.
    const float phase = std::fmod(std::max(t, 0.0f), period) / period;  // 0..1
    const Lamp owner = phase < 0.5f ? Lamp::Red : Lamp::Blue;
    // With a period of 0.6 s, red is lit from 0 to 0.09 s and from 0.135 to 0.225 s. At t = 0.4
    // the phase is 0.67 and inHalf 0.33, which falls in blue's gap, so the result is None.
    const float inHalf = std::fmod(phase * 2.0f, 1.0f);
    const bool on = inHalf < 0.3f || (inHalf >= 0.45f && inHalf < 0.75f);
    return on ? owner : Lamp::None;
}

void ZUVOPoliceLights::Start() {
    hub_ = engine::Ref<ZUVOCarControllInput>(GetComponentInParent<ZUVOCarControllInput>());
    // The base colours must be read before the first Show, which overwrites the same material
    // colour with a shaded one.
    const bool red = OwnMaterial(redLamp.Get(), redBase_) != nullptr;
    const bool blue = OwnMaterial(blueLamp.Get(), blueBase_) != nullptr;
    if (!red || !blue) {
        engine::Log::Warning("ZUVOPoliceLights: " + gameObject()->transform().Path() + " has no " +
                             (red ? "blue" : "red") + " lamp to flash");
    }
    // Makes Update paint even when the result is None, which lit_ may already hold.
    shown_ = false;
    Update();
}

void ZUVOPoliceLights::Update() {
    const ZUVOCarControllInput* hub = hub_.Get();
    const Lamp lamp = LitAt(zuvo::Now(), hub && hub->activatePoliceSiren);
    if (shown_ && lamp == lit_) return;
    Show(lamp);
}

void ZUVOPoliceLights::Show(Lamp lamp) {
    lit_ = lamp;
    shown_ = true;
    const auto paint = [this](MeshRenderer* r, Color base, Color glow, bool on) {
        if (!r || r->sharedMaterials.empty() || !r->sharedMaterials[0]) return;
        Material* m = r->GetMaterial().get();
        m->color = on ? base : Color(engine::Vec3(base) * darkShade, base.a);
        m->SetColor(kEmission, on ? glow : Color(0.0f));
    };
    paint(redLamp.Get(), redBase_, redGlow, lamp == Lamp::Red);
    paint(blueLamp.Get(), blueBase_, blueGlow, lamp == Lamp::Blue);
}
