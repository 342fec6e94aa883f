// What the tyres leave on the ground each frame (skid marks, smoke, surface particles), the surfaces the
// tyres teach the skid-mark table, and the pose of the wheel models.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Particles.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOCarVisuals.h"
#include "racing/vehicle/ZUVOClock.h"
#include "racing/vehicle/ZUVOSimplePhysics.h"
#include "racing/vehicle/ZUVOSkidmarks.h"
#include "racing/vehicle/ZUVOWheel.h"

using namespace engine;

namespace {

constexpr float kRadToDeg = 57.29578f;

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII letters.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Contains(const std::string& s, const char* word) {
    return s.find(word) != std::string::npos;
}

float Sign(float x) {
    // Zero counts as positive, so a wheel at rest still gets a direction and the result is never
    // 0.
    return x >= 0.0f ? 1.0f : -1.0f;
}

// Teaches the grass, sand and grass-and-sand records a material they do not know yet, by its name.
void LearnByName(ZUVOSkidmarks& s, const std::shared_ptr<PhysicMaterial>& m) {
    // Matching ignores case, and a material with an empty name is matched by its path instead.
    const std::string name = Lower(m->name.empty() ? m->Path() : m->name);
    const bool grass = Contains(name, "grass");
    const bool sand = Contains(name, "sand");
    // A record is filled only while it is empty, so the first matching material stays. A name with
    // both words can go only to the combined record: once that one is taken, the exclusions below
    // keep the material out of the grass and sand records too.
    if (!s.grassSandPhysicMaterial.physicsMaterials && grass && sand) {
        s.grassSandPhysicMaterial.physicsMaterials = m;
        return;
    }
    if (!s.grassPhysicMaterial.physicsMaterials && grass && !sand) s.grassPhysicMaterial.physicsMaterials = m;
    if (!s.sandPhysicMaterial.physicsMaterials && sand && !grass) s.sandPhysicMaterial.physicsMaterials = m;
}

}  // namespace

float ZUVOCarVisuals::TreadWidth(const ZUVOWheel& w) const {
    // The root's x scale carries the width over to scaled cars: 0.275 m on a car scaled by 2 gives
    // 0.55 m.
    return (w.isFront ? frontTiresSkidmarksWidth : rearTiresSkidmarksWidth) *
           transform()->Root()->GetLossyScale().x;
}

void ZUVOCarVisuals::TrackEffects(size_t i, ZUVOWheel& w, Vec3 contact, Vec3 N, Vec3 lead, float dt, float si,
                                  bool spin, Vec3 smokeVelocity, float smokeSlip) {
    // An intensity of 0 or less ends the trail. The -1 makes the next mark start a new one instead
    // of being joined to the old end across the gap.
    if (si <= 0.0f) {
        lastSkid[i] = -1;
        return;
    }
    ZUVOSkidmarks& s = *skid;
    const float now = zuvo::Now();
    const Transform& wt = *w.transform();
    const float width = TreadWidth(w);
    // Within a trail one section per physics step at most; a new trail always gets its first section
    // (at frame times of a physics step or less it would otherwise never begin).
    if (lastSkid[i] == -1 || dt > Time::FixedDeltaTime()) {
        // A tyre rolling along its heading lays the full width, one sliding sideways a little of it.
        const float k =
            Mathf::Clamp(std::fabs(glm::dot(VecOps::Normalized(w.wheelVelo), wt.Forward())), 0.35f, 1.0f);
        // The index returned here goes back in with the next section, which is what links the
        // sections into one trail. A wheel moving at 60 degrees to its heading gives k = 0.5, so a
        // 0.275 m tread lays about 0.14 m; a fully sideways one is held at 0.35 of the width.
        lastSkid[i] = s.AddSkidMark(contact + lead + wt.Right() * skidMarkOffset[i], N,
                                    si - skidMarkThreshold, lastSkid[i], width * k);
        // The time is stored only when a section is laid, so the caller's dt grows over the frames
        // in between. With 8 ms frames and a 20 ms step it reads 8, 16, then 24 ms, and the third
        // frame lays the next section.
        lastEmitTime[i] = now;
    }
    const bool pyrix = !useLegacyParticle[0];
    const SceneObject* model = w.model.Get();
    const Vec3 modelRight = model ? model->transform().Right() : wt.Right();
    if (spin) {
        // A spinning wheel gets an extra puff, one radius from the model's centre along its own
        // down axis and at a random place across the tread.
        const Vec3 P = (model ? model->transform().GetPosition() : wt.GetPosition()) -
                       (model ? model->transform().Up() : wt.Up()) * w.radius +
                       modelRight * Random::Range(-width / 2.0f, width / 2.0f);
        // tireSmoke may hold fewer entries than there are wheels, hence the bound. The system
        // starts only from the stopped state, under drive torque and at a carSpeed up to 12;
        // PoseWheel stops it above that speed or once the spin ends, if useTireSmoke is set.
        if (pyrix && i < tireSmoke.size()) {
            ParticleSystem* smoke = tireSmoke[i].Get();
            if (smoke && smoke->IsStopped() && w.driveTorque > 0.0f && carController->carSpeed <= 12.0f)
                smoke->Play();
        }
        lastSmoke[i] = s.addSmoke(P, N, si - skidSmokeThreshold, smokeVelocity, smokeSlip, lastSmoke[i],
                                  lastEmitTimeSmoke[i], w.radius, true, pyrix);
    }
    const Vec3 P2 = contact + modelRight * Random::Range(-width / 2.0f, width / 2.0f);
    // After a spin puff, lastSmoke already holds the position that call returned, so this call
    // continues from there.
    lastSmoke[i] = s.addSmoke(P2, N, si - skidSmokeThreshold, smokeVelocity, smokeSlip, lastSmoke[i],
                              lastEmitTimeSmoke[i], w.radius, false, pyrix);
    // Written after both smoke calls, so that the two of them measure from the same previous
    // emission time.
    lastEmitTimeSmoke[i] = now;
}

// --- Full wheel model

void ZUVOCarVisuals::tireModelVisuals() {
    ZUVOCarControllInput& hub = *carController;
    // Both sound flags are cleared once per pass and set again by the wheels on those surfaces, so
    // one wheel on grass is enough to keep grassSound on.
    hub.grassSound = hub.gravelSound = false;
    ZUVOSkidmarks* s = skid.Get();
    const float now = zuvo::Now();
    // The per-wheel arrays are indexed by i, so wheels beyond the size of lastSkid are neither
    // given effects nor posed.
    for (size_t i = 0; i < wheels.size() && i < lastSkid.size(); ++i) {
        ZUVOWheel* w = wheels[i].Get();
        if (!w) continue;
        bool spinning = false;
        // The effects run in a lambda so that its early returns skip only the effects: a wheel in
        // the air or standing still must still reach PoseWheel below.
        [&] {
            // Zero compression is taken as a wheel off the ground, which also ends its trail.
            if (!s || w->compression == 0.0f) {
                lastSkid[i] = -1;
                return;
            }
            // A new trail has no earlier section to measure from, so it takes the frame time; a
            // running one takes the time since its last section.
            const float dt = lastSkid[i] == -1 ? Time::DeltaTime() : now - lastEmitTime[i];
            // The lead moves the mark along the wheel's travel: 20 m/s over 0.025 s with a
            // multiplier of 1 puts it 0.5 m ahead of the contact point.
            const Vec3 L = w->wheelVelo * dt * skidmarkOffsetMultiplier;
            Collider* collider;
            Vec3 C, N;
            if (w->oldSuspension) {
                collider = w->hit.collider;
                C = w->hit.point;
                N = w->hit.normal;
            } else {
                collider = w->hit1.collider;
                C = w->hit1.point;
                N = w->hit1.normal;
            }
            if (!collider) return;
            const std::shared_ptr<PhysicMaterial>& M = collider->sharedMaterial;
            const float width = TreadWidth(*w);
            const Transform& wt = *w->transform();
            SceneObject* model = w->model.Get();
            const Vec3 modelRight = model ? model->transform().Right() : wt.Right();
            // Friction decides what counts as track: a material with a dynamicFriction of 1 or
            // more does, one with 0.6 goes to the loose-surface branch. Ground without a material
            // follows the default record's flag.
            const bool track =
                (!M && s->defaulNoPhysicMaterial.useTrackParticles) || (M && M->dynamicFriction >= 1.0f);
            if (track) {
                // The first grippy material met becomes the track material. The flag then ends the
                // whole pass, so this wheel and those after it get their effects and pose from the
                // next call on.
                if (!s->trackPhysicMaterial.physicsMaterials && M && M->dynamicFriction >= 1.0f) {
                    s->trackPhysicMaterial.physicsMaterials = M;
                    learnedThisFrame_ = true;
                    return;
                }
                // Spin means more than 80% of the allowed slip ratio: with a maxSlip of 0.1, a
                // slipRatio of 0.09 gives 0.9 and counts.
                spinning = std::fabs(w->slipRatio / w->maxSlip) > 0.8f;
                // With the default threshold of 0.5, a slipVelo of 10 gives 0.7 - 0.5 = 0.2. Below
                // about 7.1 the result is negative and TrackEffects ends the trail.
                TrackEffects(i, *w, C, N, L, dt, std::fabs(w->slipVelo) * 0.07f - skidEffectsThreshold,
                             spinning, w->wheelVelo, w->slipVelo);
                return;
            }

            // Loose ground takes no skid marks, so a wheel coming back to the track starts a new
            // trail.
            lastSkid[i] = -1;
            const float omega = std::fabs(w->angularVelocity);
            // A wheel that hardly turns throws up nothing. The -1 replaces the stored time, so the
            // next emission is not handed the time from before the stop.
            if (omega <= 0.1f) {
                lastEmitTimeOthers[i] = -1.0f;
                return;
            }
            // Slow wheels go by rotation alone: 8 rad/s gives 0.08. From 10 rad/s the larger of
            // rotation and slip counts, so 30 rad/s with a slipVelo of 5 gives max(0.3, 0.35) =
            // 0.35, capped at 1.
            const float I =
                omega < 10.0f
                    ? omega * 0.01f
                    : Mathf::Clamp(std::max(omega * 0.01f, std::fabs(w->slipVelo) * 0.07f), 0.0f, 1.0f);
            const Vec3 P = C + w->gameObject()->transform().Right() * skidMarkOffset[i] +
                           modelRight * Random::Range(-width / 2.0f, width / 2.0f);
            Transform* wheelTransform = w->GetZUVOWheelTransform();
            auto grassStep = [&] {
                hub.grassSound = true;
                lastGrass[i] = s->addGrass(P, N, I, w->wheelVelo, wheelTransform, lastGrass[i],
                                           lastEmitTimeOthers[i], !useLegacyParticle[1]);
            };
            auto sandStep = [&] {
                hub.gravelSound = true;
                lastPowder[i] = s->addPowder(P, N, I, w->wheelVelo, wheelTransform, lastPowder[i],
                                             lastEmitTimeOthers[i], !useLegacyParticle[2]);
            };
            // Negative codes pick the built-in effects: -2 grass, -3 sand, -4 both. -5 uses the
            // default record's flags on ground without a material, and otherwise only tries to
            // learn the material by name, with no particles in that pass. Codes from 0 up index
            // physicsMaterials, and other values emit nothing.
            const int code = w->materialIndex;
            if (code == -2) {
                grassStep();
            } else if (code == -3) {
                sandStep();
            } else if (code == -4) {
                grassStep();
                sandStep();
            } else if (code == -5 && !M) {
                if (s->defaulNoPhysicMaterial.useGrassParticles) grassStep();
                if (s->defaulNoPhysicMaterial.useSandParticles) sandStep();
            } else if (code == -5) {
                LearnByName(*s, M);
            } else if (code >= 0 && code < static_cast<int>(s->physicsMaterials.size()) &&
                       static_cast<size_t>(code) < lastPosition.size()) {
                const auto& entries = s->physicsMaterials[static_cast<size_t>(code)].newParticlesEmitters;
                for (size_t e = 0; e < entries.size() && e < lastPosition[static_cast<size_t>(code)].size();
                     ++e) {
                    // The innermost vector is indexed by wheel with no size check here, so
                    // lastPosition must hold an entry per wheel for each emitter it lists.
                    Vec3& last = lastPosition[static_cast<size_t>(code)][e][i];
                    // The legacy emitter wins when it is both chosen and present; the pyrix one is
                    // used only if that fails, so an entry never emits twice.
                    if (entries[e].useLegacy && entries[e].emitter) {
                        last = s->addParticle(P, N, I, w->wheelVelo, w, last, lastEmitTimeOthers[i], code,
                                              static_cast<int>(e), false);
                    } else if (entries[e].pyrix) {
                        last = s->addParticle(P, N, I, w->wheelVelo, w, last, lastEmitTimeOthers[i], code,
                                              static_cast<int>(e), true);
                    }
                }
            }
            lastEmitTimeOthers[i] = now;
        }();
        // The lambda can only leave itself, so the flag carries its request to end the pass out to
        // the loop.
        if (learnedThisFrame_) {
            learnedThisFrame_ = false;
            return;
        }
        PoseWheel(i, *w, spinning);
    }
}

void ZUVOCarVisuals::PoseWheel(size_t i, ZUVOWheel& w, bool spinning) {
    // The memos grow on demand. The reference below is taken after the resize, which may move the
    // array.
    if (poseMemos_.size() <= i) poseMemos_.resize(i + 1);
    std::array<PoseMemo, 2>& memo = poseMemos_[i];
    // Camber is mirrored between the sides, so one positive CamberAngle tilts the left and right
    // wheels in opposite directions.
    const float c = w.isLeft ? w.CamberAngle : -w.CamberAngle;
    // Q is the wheel's local offset, worked out per suspension type and shared by model and
    // caliper. Without a model it stays zero, and the caliper sits at its parent's origin.
    Vec3 Q(0.0f);
    if (SceneObject* model = w.model.Get()) {
        Transform& mt = model->transform();
        if (useTireSmoke && i < tireSmoke.size()) {
            if (ParticleSystem* smoke = tireSmoke[i].Get()) {
                Transform& st = *smoke->transform();
                const Vec3 p = st.GetLocalPosition();
                // Only the height follows the wheel. It is read before the model is moved below,
                // so the smoke trails the suspension by one call.
                st.SetLocalPosition(Vec3(p.x, mt.GetLocalPosition().y, p.z));
                const Vec3 e = st.GetLocalEulerAngles();
                const float a = w.isLeft ? -4.0f : 4.0f;
                // Four degrees are added to z at each call, with the sign set by the car's side
                // and the direction of rotation.
                st.SetLocalEulerAngles(Vec3(0.0f, e.y, e.z + a * Sign(w.angularVelocity)));
                if (!(spinning && carController->carSpeed <= 12.0f) && smoke->IsPlaying()) smoke->Stop();
            }
        }
        // Roll comes in radians and is converted; steering is a fraction of the lock, so 0.5 of a
        // 30 degree maximum turns the wheel by 15 degrees.
        mt.SetLocalEulerAngles(Vec3(w.rotation * kRadToDeg, w.maxSteeringAngle * w.steering, 0.0f));
        Transform* wheelTransform = w.GetZUVOWheelTransform();
        switch (w.suspensionType) {
            case ZUVOWheel::SuspensionType::Old: {
                // The target runs from -suspensionTravel when fully extended to 0 at full
                // compression: 0.25 of a 0.2 m travel gives -0.15 m. The wheel eases towards it,
                // covering 70% of the gap in a 0.02 s frame; the clamp stops long frames from
                // overshooting.
                const float y =
                    Mathf::Lerp(mt.GetLocalPosition().y, (w.compression - 1.0f) * w.suspensionTravel,
                                Mathf::Clamp(Time::DeltaTime() * 35.0f, 0.0f, 1.0f));
                Q = Vec3(0.0f, y, 0.0f);
                if (Transform* camber = w.GetCamberTransform()) {
                    // memo[0] serves the camber transform here and the wheel transform in the
                    // Basic case. It records which transform it describes, so changing the
                    // suspension type cannot produce a false match.
                    SetLocalEuler(*camber, Vec3(w.tireAngles.x, w.tireAngles.y, w.tireAngles.z + c), memo[0]);
                }
                break;
            }
            case ZUVOWheel::SuspensionType::Basic: {
                const Vec3 p = w.basicSuspension.GetWheelPosition(w.compression, w.suspensionTravel);
                Q = Vec3(0.0f, p.y - w.wheelLocalPosition.y - w.suspensionTravel, 0.0f);
                if (wheelTransform)
                    SetLocalEuler(*wheelTransform, Vec3(w.tireAngles.x, w.tireAngles.y, w.tireAngles.z + c),
                                  memo[0]);
                break;
            }
            case ZUVOWheel::SuspensionType::MacPherson:
            case ZUVOWheel::SuspensionType::Double_Whishbone: {
                // This resets the rotation before the mount is multiplied on below. Without it the
                // mount rotation would pile up on itself at every call.
                if (wheelTransform) wheelTransform->SetLocalEulerAngles(Vec3(0.0f, 0.0f, c));
                Vec3 p;
                Quat mount;
                if (w.suspensionType == ZUVOWheel::SuspensionType::MacPherson) {
                    p = w.macPhersonSuspension.GetWheelPosition(w.compression, w.suspensionTravel,
                                                                w.wheelLocalPosition, w.isLeft);
                    mount = w.macPhersonSuspension.mountrot;
                } else {
                    p = w.wishBoneSuspension.GetWheelPosition(w.compression, w.wheelLocalPosition,
                                                              w.suspensionTravel, w.isLeft);
                    mount = w.wishBoneSuspension.mountrot;
                }
                // x and z are taken relative to the wheel's rest position, while y is used as the
                // suspension returns it.
                Q = Vec3(p.x - w.wheelLocalPosition.x, p.y, p.z - w.wheelLocalPosition.z);
                if (wheelTransform)
                    wheelTransform->SetLocalRotation(wheelTransform->GetLocalRotation() * mount);
                break;
            }
        }
        mt.SetLocalPosition(Q);
    }
    if (SceneObject* caliper = w.modelCalliper.Get()) {
        Transform& ct = caliper->transform();
        ct.SetLocalPosition(Q);
        // The caliper shares the wheel's offset, steering and camber but keeps its own x angle, so
        // it does not roll with the wheel.
        SetLocalEuler(ct, Vec3(LocalEulerX(ct, memo[1]), w.maxSteeringAngle * w.steering, c), memo[1]);
    }
}

void ZUVOCarVisuals::SetLocalEuler(Transform& t, Vec3 degrees, PoseMemo& memo) {
    const Quat now = t.GetLocalRotation();
    // The current rotation is compared as well as the angles, so a transform that something else
    // has turned is set again. The test is bit for bit: 0 and -0 count as different, which costs
    // only a repeated write.
    if (memo.target == &t && std::memcmp(&degrees, &memo.angles, sizeof degrees) == 0 &&
        std::memcmp(&now, &memo.rotation, sizeof now) == 0)
        return;
    t.SetLocalEulerAngles(degrees);
    memo.target = &t;
    memo.angles = degrees;
    // The rotation is read back from the transform, because the next call compares against what
    // the transform holds.
    memo.rotation = t.GetLocalRotation();
}

float ZUVOCarVisuals::LocalEulerX(const Transform& t, PoseMemo& memo) {
    const Quat now = t.GetLocalRotation();
    // The cached angle is valid only for this transform at exactly this rotation; anything else
    // converts afresh.
    if (memo.xTarget == &t && std::memcmp(&now, &memo.xOf, sizeof now) == 0) return memo.angleX;
    memo.xTarget = &t;
    memo.xOf = now;
    memo.angleX = t.GetLocalEulerAngleX();
    return memo.angleX;
}

// --- Simple physics model

void ZUVOCarVisuals::tireModelVisualsSimplePhysics() {
    ZUVOCarControllInput& hub = *carController;
    // This model has one ground state for the whole car: contact, material and slip come from
    // simplePhysics and are the same for each wheel. Only the position, tread and spin rate are
    // the wheel's own.
    hub.grassSound = hub.gravelSound = false;
    ZUVOSkidmarks* s = skid.Get();
    ZUVOSimplePhysics* sp = simplePhysics.Get();
    const float now = zuvo::Now();
    for (size_t i = 0; i < wheels.size() && i < lastSkid.size(); ++i) {
        ZUVOWheel* w = wheels[i].Get();
        if (!w) continue;
        [&] {
            if (!s || !sp || !sp->onGround) {
                lastSkid[i] = -1;
                return;
            }
            const float dt = now - lastEmitTime[i];
            const Vec3 L = w->wheelVelo * dt * skidmarkOffsetMultiplier;
            const std::shared_ptr<PhysicMaterial>& M = sp->contactMaterial;
            const Transform& wt = *w->transform();
            // With no contact point per wheel, one is estimated a radius below the wheel's centre,
            // and the car's own up axis stands in for the ground normal.
            const Vec3 B = wt.GetPosition() - wt.Up() * w->radius;
            const Vec3 N = transform()->Up();
            if (!M) return;
            const float width = TreadWidth(*w);
            SceneObject* model = w->model.Get();
            const Vec3 modelRight = model ? model->transform().Right() : wt.Right();
            const Vec3 bodyVelocity = sp->body ? sp->body->GetVelocity() : Vec3(0.0f);
            // The two slips are averaged: 1.2 and 0.8 give 1.0, which leaves an intensity of 0.5
            // after the default threshold.
            const float slip = Mathf::Clamp((sp->longSlip + sp->lateralSlip) * 0.5f, 0.0f, 20.0f);
            // Here the default record's flag overrides friction: while it is set, each material is
            // treated as track and the loose-surface code below is not reached.
            if (s->defaulNoPhysicMaterial.useTrackParticles || M->dynamicFriction >= 1.0f) {
                if (!s->trackPhysicMaterial.physicsMaterials && M->dynamicFriction >= 1.0f) {
                    s->trackPhysicMaterial.physicsMaterials = M;
                    learnedThisFrame_ = true;
                    return;
                }
                TrackEffects(i, *w, B, N, L, dt, slip - skidEffectsThreshold, slip > 0.0f, bodyVelocity,
                             slip);
                return;
            }

            const float omega = std::fabs(w->angularVelocity);
            if (omega <= 0.1f) {
                lastEmitTimeOthers[i] = -1.0f;
                lastSkid[i] = -1;
                return;
            }
            const float I = std::fabs(slip - 0.7f);
            const Vec3 P = B + w->gameObject()->transform().Right() * skidMarkOffset[i] +
                           modelRight * Random::Range(-width / 2.0f, width / 2.0f);
            Transform* wheelTransform = w->GetZUVOWheelTransform();
            auto grassStep = [&] {
                hub.grassSound = true;
                lastGrass[i] = s->addGrass(P, N, I, bodyVelocity, wheelTransform, lastGrass[i],
                                           lastEmitTimeOthers[i], !useLegacyParticle[1]);
            };
            // Materials are matched by identity with the learned records. M is not null here, so
            // an empty record cannot match, and a material in none of the three emits nothing.
            if (M == s->grassPhysicMaterial.physicsMaterials) {
                grassStep();
            } else if (M == s->sandPhysicMaterial.physicsMaterials) {
                hub.gravelSound = true;
                lastPowder[i] = s->addPowder(P, N, I, bodyVelocity, wheelTransform, lastPowder[i],
                                             lastEmitTimeOthers[i], !useLegacyParticle[2]);
            } else if (M == s->grassSandPhysicMaterial.physicsMaterials) {
                grassStep();
            }
            lastEmitTimeOthers[i] = now;
            lastSkid[i] = -1;
        }();
        // As in the full model, learning the track material ends the pass, and the remaining
        // wheels are posed on the next call.
        if (learnedThisFrame_) {
            learnedThisFrame_ = false;
            return;
        }
        PoseWheelSimple(*w);
    }
}

void ZUVOCarVisuals::PoseWheelSimple(ZUVOWheel& w) {
    const ZUVOSimplePhysics* sp = simplePhysics.Get();
    if (!sp) return;
    // Steering and roll come from the simple physics, so wheels with the same lock take the same
    // angles.
    const float s = w.maxSteeringAngle * sp->steering;
    if (SceneObject* model = w.model.Get()) {
        model->transform().SetLocalEulerAngles(Vec3(sp->rotation * kRadToDeg, s, 0.0f));
        if (SceneObject* caliper = w.modelCalliper.Get()) {
            Transform& ct = caliper->transform();
            // In the air the caliper sinks by the suspension travel, on the ground it returns to
            // 0. A 0.02 s frame covers 40% of the gap: with 0.2 m of travel the first frame
            // reaches -0.08 m.
            const float target = sp->onGround ? 0.0f : -w.suspensionTravel;
            const float y = Mathf::Lerp(ct.GetLocalPosition().y, target,
                                        Mathf::Clamp(Time::DeltaTime() * 20.0f, 0.0f, 1.0f));
            ct.SetLocalPosition(Vec3(0.0f, y, 0.0f));
        }
    }
    // Done outside the model check, so a caliper without a wheel model still steers.
    if (SceneObject* caliper = w.modelCalliper.Get())
        caliper->transform().SetLocalEulerAngles(Vec3(0.0f, s, 0.0f));
}
