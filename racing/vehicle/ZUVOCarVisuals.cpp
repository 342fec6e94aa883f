/*
 * Drives what a running car shows: brake lights with their flares, the steering wheel model,
 * exhaust flames with point lights, and tire smoke. Awake looks up the skidmarks and the simple
 * physics, then Start finds the flame outlets, builds flames and lights, sizes the per-wheel
 * arrays and sets setUp_ last. Until that flag is set, and while paused, Update does nothing;
 * otherwise it turns the steering wheel, steps the brake lights, updates the tires by one of two
 * paths and ends with the flames. Flames and their lights share an outlet index, and the per-wheel
 * arrays follow the order of the controller's wheels.
 */
#include "racing/vehicle/ZUVOCarVisuals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOClock.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVOSimplePhysics.h"
#include "racing/vehicle/ZUVOSkidmarks.h"
#include "racing/vehicle/ZUVOSoundController.h"
#include "racing/vehicle/ZUVOWheel.h"

using namespace engine;

// Carries no fields: Start uses just its transform and whether it is enabled.
KESTREL_REGISTER(ZUVOBackFireFinder) {}

KESTREL_REGISTER(ZUVOCarVisuals) {
    KESTREL_FIELDS(ZUVOCarVisuals, steeringZUVOWheel, steeringZUVOWheelMaxAngle, brakeLightsTransform,
                   frontTiresSkidmarksWidth, rearTiresSkidmarksWidth, frontTiresSkidmarkOffset,
                   rearTiresSkidmarkOffset, skidSmokeThreshold, skidMarkThreshold, skidmarkOffsetMultiplier,
                   skidEffectsThreshold, useBackFireLight, backfireSystem, particleMultiplier,
                   lightMultiplier, lightRange, backFireLightColor, brakeIntensityRate, brakeOffColor,
                   brakeOnColor, shaderParameterType, useBackFireForNitro, nitroParticleSystem, useNitroLight,
                   nitroParticleMultiplier, nitroLightMultiplier, nitroLightRange, nitroLightColor,
                   activateNitroEffect, activateBackFireEffect, propertyName, tireSmoke, useTireSmoke,
                   onOffBrakeLightsRenderers, useSimplePhysics);
    KESTREL_METHODS(ZUVOCarVisuals, brakeLight, BrakeIntensity, GetVisualSteeringMaxAngle,
                    SetVisualSteeringMaxAngle);
}

namespace {
// Fallback for CreateFlames when no template particle system is set.
const char* const kFlameAsset = "Efectos/BackFireParticles";
const char* const kBrakeLightShader = "Car/LightsEmmissive";
}  // namespace

// --- Creation and set-up

void ZUVOCarVisuals::Awake() {
    skid = Ref<ZUVOSkidmarks>(SceneObject::FindObjectOfType<ZUVOSkidmarks>());
    // The order is track, grass, sand, the same as in records below. Without a ZUVOSkidmarks in
    // the scene the three flags stay true.
    useLegacyParticle = {true, true, true};
    if (const ZUVOSkidmarks* s = skid.Get()) {
        const ZUVOSkidmarks::ZUVOPhysicsMaterials* records[3] = {
            &s->trackPhysicMaterial, &s->grassPhysicMaterial, &s->sandPhysicMaterial};
        for (size_t k = 0; k < 3; ++k) {
            const auto& e = records[k]->newParticlesEmitters;
            // Only the first emitter of a surface decides. The flag turns false when that emitter
            // exists, is not marked legacy and has a pyrix system; an empty list keeps it true.
            useLegacyParticle[k] = !(!e.empty() && !e[0].useLegacy && e[0].pyrix);
        }
    }
    simplePhysics = Ref<ZUVOSimplePhysics>(GetComponent<ZUVOSimplePhysics>());
}

// Makes one flame per outlet, cloned from the template if there is one, else from the fallback
// asset. Results are written by outlet index, so the caller must have sized flames, and lights
// when withLight is set, to at least the number of outlets.
void ZUVOCarVisuals::CreateFlames(const Ref<ParticleSystem>& templ, bool withLight, float range, Color color,
                                  std::vector<Ref<ParticleSystem>>& flames, std::vector<Ref<Light>>& lights,
                                  const std::vector<Transform*>& outlets) {
    std::shared_ptr<Prefab> asset;
    if (!templ && !outlets.empty()) asset = AssetStore::LoadPrefab(kFlameAsset);
    for (size_t i = 0; i < outlets.size(); ++i) {
        const Vec3 at = outlets[i]->GetPosition();
        const Quat rot = outlets[i]->GetRotation();
        SceneObject* flame = nullptr;
        if (const ParticleSystem* t = templ.Get()) {
            flame = Instantiate(t->gameObject(), at, rot);
        } else if (asset) {
            flame = Instantiate(*asset, at, rot);
        }
        // A skipped outlet leaves empty references at its index, which is why BackFireVisual tests
        // each one before use.
        if (!flame) continue;
        if (withLight) {
            SceneObject* lo = SceneObject::Create("BackFireLight");
            lo->transform().SetParent(&flame->transform(), false);
            lo->transform().SetLocalPositionAndRotation(Vec3(0.0f, 0.0f, 0.2f), QuatOps::Identity());
            Light* light = lo->AddComponent<Light>();
            light->type = LightType::Point;
            light->range = range;
            light->color = color;
            // The light starts dark and disabled; BackFireVisual enables it when a flame fires.
            light->intensity = 0.0f;
            light->SetEnabled(false);
            lights[i] = Ref<Light>(light);
        }
        flames[i] = Ref<ParticleSystem>(flame->GetComponent<ParticleSystem>());
        flame->transform().SetParent(transform()->Root(), true);
    }
}

void ZUVOCarVisuals::Start() {
    if (propertyName.empty()) propertyName = "_Intensity";
    std::vector<Transform*> outlets;
    for (ZUVOBackFireFinder* f : gameObject()->GetComponentsInChildren<ZUVOBackFireFinder>()) {
        // A disabled finder gives no outlet, and so no flame or light.
        if (f->IsEnabled()) outlets.push_back(f->transform());
    }
    const size_t n = outlets.size();
    // Set 0 holds the backfire flames. Set 1 exists only when nitro has flames of its own, and
    // BackFireVisual checks the size before it touches that set.
    particleSystem1.assign(useBackFireForNitro ? 1 : 2, std::vector<Ref<ParticleSystem>>(n));
    backFireLights.assign(n, Ref<Light>());
    nitroLights.assign(n, Ref<Light>());
    CreateFlames(backfireSystem, useBackFireLight, lightRange, backFireLightColor, particleSystem1[0],
                 backFireLights, outlets);
    if (!useBackFireForNitro) {
        CreateFlames(nitroParticleSystem, useNitroLight, nitroLightRange, nitroLightColor, particleSystem1[1],
                     nitroLights, outlets);
    }

    carController = Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
    if (!carController) {
        Log::Error("ZUVOCarVisuals on \"" + gameObject()->GetName() +
                   "\": no ZUVOCarControllInput on the car; no visuals");
        // Leaving here keeps setUp_ from being set, so Update never reaches its uses of
        // carController.
        return;
    }
    const size_t w = carController->wheels.size();
    skidMarkOffset.assign(w, 0.0f);
    soundController = Ref<ZUVOSoundController>(GetComponent<ZUVOSoundController>());
    drivetrain = Ref<ZUVODrivetrain>(GetComponent<ZUVODrivetrain>());
    lastSkid.assign(w, -1);
    lastSmoke.assign(w, Vec3(0.0f));
    lastGrass.assign(w, Vec3(0.0f));
    lastPowder.assign(w, Vec3(0.0f));
    lastEmitTime.assign(w, 0.0f);
    lastEmitTimeOthers.assign(w, 0.0f);
    lastEmitTimeSmoke.assign(w, 0.0f);
    lastPosition.clear();
    if (const ZUVOSkidmarks* s = skid.Get()) {
        for (const auto& record : s->physicsMaterials) {
            // Indexed by surface material, then emitter, then wheel.
            lastPosition.emplace_back(record.newParticlesEmitters.size(), std::vector<Vec3>(w, Vec3(0.0f)));
        }
    }
    // The call also fills brakeLightRenderers and brakeLightsFlare, which ApplyBrakeLights needs
    // along with these indices.
    brakeLightsIndex = getBrakeLights();

    const ZUVOSkidmarks* s = skid.Get();
    if (s && !s->trackPhysicMaterial.newParticlesEmitters.empty()) {
        const ZUVOSkidmarks::ZUVONewParticles& E = s->trackPhysicMaterial.newParticlesEmitters[0];
        // With a tire system on the first track emitter, the list from the scene is replaced by
        // one empty slot per wheel, filled below. Without one the scene's list stays, and
        // useTireSmoke tells whether either way left a non-empty list.
        if (E.pyrixTire) tireSmoke.assign(w, Ref<ParticleSystem>());
        useTireSmoke = !tireSmoke.empty();
        const float scale = transform()->Root()->GetLossyScale().x;
        for (size_t j = 0; j < w; ++j) {
            const ZUVOWheel* wheel = carController->wheels[j].Get();
            if (!wheel) continue;
            float offset = (wheel->isFront ? frontTiresSkidmarkOffset : rearTiresSkidmarkOffset) * scale;
            // Left wheels mirror right ones: an offset of 0.1 on a car scaled by 2 gives 0.2 on
            // the right and -0.2 on the left.
            if (wheel->isLeft) offset = -offset;
            skidMarkOffset[j] = offset;
            if (E.pyrixTire && !E.useLegacy && wheel->model && wheel->model->transform().Parent()) {
                SceneObject* smoke =
                    Instantiate(E.pyrixTire->gameObject(), wheel->model->transform().Parent(), false);
                if (!smoke) continue;
                const float width =
                    (wheel->isFront ? frontTiresSkidmarksWidth : rearTiresSkidmarksWidth) * scale;
                Transform& st = smoke->transform();
                st.SetLocalEulerAngles(Vec3(0.0f, wheel->isLeft ? -90.0f : 90.0f, 0.0f));
                st.SetLocalPosition(Vec3(wheel->isLeft ? width / 2.0f : -width / 2.0f, 0.0f, 0.0f));
                // After the quarter turn about y the smoke's local z lies along its parent's x
                // axis, so z takes the tire width and the other two axes take the radius. The
                // position above shifts it by half that width, to opposite sides for left and
                // right.
                st.SetLocalScale(Vec3(wheel->radius, wheel->radius, width));
                tireSmoke[j] = Ref<ParticleSystem>(smoke->GetComponent<ParticleSystem>());
            }
        }
    }
    wheels = carController->wheels;
    // Set last, because Update relies on the controller and the arrays prepared above.
    setUp_ = true;
}

// Returns, for each brake light, the material slot to write, and rebuilds the renderer and flare
// lists on the way. A light without a renderer or a matching material gets slot 0.
std::vector<int> ZUVOCarVisuals::getBrakeLights() {
    const size_t n = brakeLightsTransform.size();
    std::vector<int> result(n, 0);
    brakeLightRenderers.assign(n, Ref<MeshRenderer>());
    if (n == 0) return result;
    size_t f = 0;
    // The first light's flare count sets the row width for the whole table. If the first entry is
    // empty the width is 0 and no flare is recorded.
    if (Transform* first = brakeLightsTransform[0].Get())
        f = first->gameObject()->GetComponentsInChildren<LensFlare>().size();
    std::vector<Ref<LensFlare>> table(n * f);
    for (size_t i = 0; i < n; ++i) {
        Transform* light = brakeLightsTransform[i].Get();
        if (!light) continue;
        brakeLightRenderers[i] = Ref<MeshRenderer>(light->gameObject()->GetComponent<MeshRenderer>());
        const std::vector<LensFlare*> flares = light->gameObject()->GetComponentsInChildren<LensFlare>();
        // Flare k of light i goes to i * f + k: with three flares per light, flare 2 of light 1 is
        // entry 5. Flares beyond the row width are dropped, and a light with fewer leaves empty
        // entries.
        for (size_t k = 0; k < flares.size() && k < f; ++k) table[i * f + k] = Ref<LensFlare>(flares[k]);
    }
    brakeLightsFlare = std::move(table);
    for (size_t l = 0; l < n; ++l) {
        MeshRenderer* r = brakeLightRenderers[l].Get();
        if (!r) continue;
        const auto materials = r->GetMaterials();
        for (size_t m = 0; m < materials.size(); ++m) {
            if (materials[m] && materials[m]->GetShader() &&
                materials[m]->GetShader()->Name() == kBrakeLightShader) {
                // The search goes on after a match, so the last matching slot wins: matches at 1
                // and 3 give 3.
                result[l] = static_cast<int>(m);
            }
        }
    }
    return result;
}

// --- Each frame

void ZUVOCarVisuals::Update() {
    // The setUp_ test also guards the unchecked uses of carController below.
    if (zuvo::Paused() || !setUp_) return;
    steeringZUVOWheelRotation();
    brakeLight(carController->actualBrake);
    if (useSimplePhysics) {
        tireModelVisualsSimplePhysics();
    } else {
        tireModelVisuals();
    }
    BackFireVisual();
}

// Moves the intensity by one fixed step per call, not scaled by time: at a rate of 0.5 it takes
// ten calls from 0 to 5. A negative input leaves the intensity where it is.
void ZUVOCarVisuals::brakeLight(float brakeInput) {
    if (brakeInput > 0.0f) {
        brakeIntensity += brakeIntensityRate;
    } else if (brakeInput == 0.0f) {
        brakeIntensity -= brakeIntensityRate;
    }
    brakeIntensity = Mathf::Clamp(brakeIntensity, 0.0f, 5.0f);
    // The lights count as on until the intensity has fallen back to 0, so they fade after the
    // pedal is released.
    ApplyBrakeLights(brakeIntensity > 0.0f);
}

void ZUVOCarVisuals::ApplyBrakeLights(bool on) {
    const size_t n = brakeLightsTransform.size();
    for (size_t i = 0; i < n && i < brakeLightRenderers.size(); ++i) {
        MeshRenderer* r = brakeLightRenderers[i].Get();
        if (!r) continue;
        if (onOffBrakeLightsRenderers) {
            r->SetEnabled(on);
            // Skips just the material work; the flares after the loop are still switched.
            continue;
        }
        if (r->sharedMaterials.empty()) continue;
        const size_t index = i < brakeLightsIndex.size() ? static_cast<size_t>(brakeLightsIndex[i]) : 0;
        // The renderer's own copy of the material, made on the first write, keeps what was written:
        // the same value again is left out while nothing else has changed the material.
        if (brakeLightMemos_.size() <= i) brakeLightMemos_.resize(i + 1);
        // Taken after the resize, which could otherwise move the entries and leave this reference
        // dangling.
        BrakeLightMemo& memo = brakeLightMemos_[i];
        const bool color = shaderParameterType == ShaderParameterType::Color;
        // The blend saturates at 1 while the intensity runs to 5. After a release from 5 at a rate
        // of 0.5, eight calls pass before the color starts to change.
        const Color c =
            color ? (on ? VecOps::LerpColor(brakeOffColor, brakeOnColor, Mathf::Clamp01(brakeIntensity))
                        : brakeOffColor)
                  : Color(0.0f);
        // The half that the chosen parameter type does not use is held at a constant, so it cannot
        // make the memo comparison fail.
        const float value = color ? 0.0f : (on ? brakeIntensity : 0.0f);
        if (memo.material && index < r->sharedMaterials.size() &&
            r->sharedMaterials[index] == memo.material && memo.material->Revision() == memo.revision &&
            memo.on == on && std::memcmp(&memo.value, &value, sizeof value) == 0 &&
            std::memcmp(&memo.color, &c, sizeof c) == 0)
            continue;
        const auto materials = r->GetMaterials();
        if (index >= materials.size() || !materials[index]) continue;
        Material& m = *materials[index];
        if (color) {
            m.SetColor(propertyName, c);
        } else {
            m.SetFloat(propertyName, value);
        }
        // The revision is read after the write, so this write itself does not look like an outside
        // change on the next call.
        memo = BrakeLightMemo{materials[index], m.Revision(), on, value, c};
    }
    if (n == 0) return;
    // Flares are switched only when their state differs. An empty light list has returned above,
    // since getBrakeLights does not rebuild the table in that case.
    for (const Ref<LensFlare>& f : brakeLightsFlare) {
        if (LensFlare* flare = f.Get(); flare && flare->IsEnabled() != on) flare->SetEnabled(on);
    }
}

void ZUVOCarVisuals::steeringZUVOWheelRotation() {
    SceneObject* model = steeringZUVOWheel.Get();
    if (!model) return;
    Transform& t = model->transform();
    // Only z is replaced, so the model keeps its own x and y tilt.
    Vec3 e = t.GetLocalEulerAngles();
    const float max = steeringZUVOWheelMaxAngle;
    if (carController->carPilot) {
        const ZUVOWheel* first = !wheels.empty() ? wheels[0].Get() : nullptr;
        const float s = first ? first->steering : 0.0f;
        // Blends from the previous target, not from the angle last shown. With a fixed step of
        // 0.02 s the factor is 0.8: going from 0 to a steering of 0.5 with a maximum of 100 shows
        // -40, then -50 on the next call.
        e.z = Mathf::Lerp(-lastSteering * max, -s * max, Time::FixedDeltaTime() * 40.0f);
        lastSteering = s;
    } else {
        const float target = carController->inputSteer;
        if (lastSteering != target) {
            // At most 0.03 per call, so a full turn from 0 to 1 needs about 33 calls to reach
            // 0.99. Close to the target the step is 0.999 of the gap, which cannot overshoot.
            const float step = std::min(std::fabs(lastSteering - target) * 0.999f, 0.03f);
            lastSteering = Mathf::MoveTowards(lastSteering, target, step);
        }
        lastSteering = Mathf::Clamp(lastSteering, -1.0f, 1.0f);
        e.z = -lastSteering * max;
    }
    t.SetLocalEulerAngles(e);
}

// Picks flame size and light strength from engine power, then fires, flickers or silences the
// backfire set and, where it exists, the separate nitro set. It needs the drivetrain and the flame
// sets made by Start.
void ZUVOCarVisuals::BackFireVisual() {
    const ZUVODrivetrain* d = drivetrain.Get();
    if (particleSystem1.empty() || !d) return;
    const float now = zuvo::Now();
    const float P0 = d->originalPower;
    // Zero power is replaced by 0.2 percent of the original, so a flame still has some size.
    const float P = d->currentPower == 0.0f ? 0.002f * P0 : d->currentPower;
    // Full original power gives about 149.1 and zero power about 0.3. An original power of 0 gives
    // 0 instead of a division by zero.
    const float k = P0 != 0.0f ? (P / P0) * 0.2f * 745.6999f : 0.0f;
    const bool nitro = activateNitroEffect && d->nitroFuel > 0.0f && d->useNitro;
    // With a maxRPM of 6000 this means above 5000 rpm with the throttle under a quarter. Nitro
    // joins in here when it shares the backfire flames.
    const bool backfire = (activateBackFireEffect && d->rpm > d->maxRPM / 1.2f && d->throttle < 0.25f) ||
                          (nitro && useBackFireForNitro);

    // Called on the frames between two bursts, it flips each light between dark and the given
    // strength, which makes it flicker.
    auto toggle = [](std::vector<Ref<Light>>& lights, float intensity) {
        for (const Ref<Light>& l : lights) {
            if (Light* light = l.Get()) light->intensity = light->intensity == 0.0f ? intensity : 0.0f;
        }
    };
    auto pop = [&](std::vector<Ref<ParticleSystem>>& flames, std::vector<Ref<Light>>& lights, bool withLight,
                   float startSize, float lightIntensity) {
        for (const Ref<ParticleSystem>& f : flames) {
            if (ParticleSystem* ps = f.Get()) {
                ps->main.startSize = startSize;
                ps->emission.enabled = true;
                ps->Play();
            }
        }
        if (!withLight) return;
        for (const Ref<Light>& l : lights) {
            if (Light* light = l.Get()) {
                light->SetEnabled(true);
                light->intensity = lightIntensity;
            }
        }
    };
    // The counterpart of pop, run on each frame without the effect; it turns emission off and
    // leaves the particle objects in place for the next burst.
    auto quiet = [](std::vector<Ref<ParticleSystem>>& flames, std::vector<Ref<Light>>& lights,
                    bool withLight) {
        for (const Ref<ParticleSystem>& f : flames) {
            if (ParticleSystem* ps = f.Get()) ps->emission.enabled = false;
        }
        if (!withLight) return;
        for (const Ref<Light>& l : lights) {
            if (Light* light = l.Get()) {
                light->intensity = 0.0f;
                light->SetEnabled(false);
            }
        }
    };

    std::vector<Ref<ParticleSystem>>& backfireFlames = particleSystem1[0];
    if (backfire) {
        const float size = backfireFlames.empty() ? 0.0f : k;
        // A new threshold is drawn every frame, so bursts come at irregular gaps, and once more
        // than a second has passed one is certain.
        const float r = Random::Range(0.001f, 1.0f);
        if (now - lastBackFireTime > r) {
            pop(backfireFlames, backFireLights, useBackFireLight, size * particleMultiplier,
                2.0f * size * lightMultiplier);
            if (ZUVOSoundController* s = soundController.Get()) s->BackFire();
            lastBackFireTime = now;
        } else if (useBackFireLight) {
            toggle(backFireLights, 2.0f * size * lightMultiplier);
        }
    } else {
        quiet(backfireFlames, backFireLights, useBackFireLight);
    }

    // With shared flames nitro has already been handled as backfire, and there is no second set to
    // drive.
    if (useBackFireForNitro || particleSystem1.size() < 2) return;
    std::vector<Ref<ParticleSystem>>& nitroFlames = particleSystem1[1];
    if (nitro) {
        const float r = Random::Range(0.001f, 1.0f);
        // The timer is shared with the backfire flames. If those fired in this same frame the
        // difference is 0, so the nitro flames wait and only their lights flicker.
        if (now - lastBackFireTime > r) {
            pop(nitroFlames, nitroLights, useNitroLight, k * nitroParticleMultiplier,
                2.0f * k * nitroLightMultiplier);
            lastBackFireTime = now;
        } else if (useNitroLight) {
            toggle(nitroLights, 2.0f * k * nitroLightMultiplier);
        }
    } else {
        quiet(nitroFlames, nitroLights, useNitroLight);
    }
}
