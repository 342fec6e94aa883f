/*
 * Turns a car's running state into sound. Start creates one child audio source per assigned clip,
 * and Update then sets pitch and volume each frame from the car input hub, the drivetrain and the
 * wheels. The built-in layers run first and raise event flags such as braking, scratching and
 * shifting; ExtraClips runs last, matches those flags against the user-defined clips and clears
 * the momentary ones. Crash and BackFire are called from outside between frames, play at once and
 * leave their flags for the next ExtraClips pass. Volumes are scaled by masterVolume, and a
 * missing clip or source silences just its own layer.
 */
#include "racing/vehicle/ZUVOSoundController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOClock.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVOWheel.h"

using namespace engine;
using Events = ZUVOSoundController::ZUVOAudioEvents;
using PitchOpt = ZUVOSoundController::ZUVOAudioPitchOptions;
using VolOpt = ZUVOSoundController::ZUVOAudioVolumeOptions;
using Clips = ZUVOSoundController::ZUVOAudioClips;

// Each string repeats its enumerator letter for letter, odd spellings included, so the name and
// the code identifier stay the same. An enumerator added later needs its own row here to have a
// name.
std::vector<std::pair<Events, std::string>> engine::EnumNames<Events>::Values() {
    return {{Events::None, "None"},
            {Events::Overtake, "Overtake"},
            {Events::OvertakeLeft, "OvertakeLeft"},
            {Events::OvertakeRight, "OvertakeRight"},
            {Events::Braking, "Braking"},
            {Events::Avoiding, "Avoiding"},
            {Events::AvoidingLeft, "AvoidingLeft"},
            {Events::AvoidingRight, "AvoidingRight"},
            {Events::Backfire, "Backfire"},
            {Events::Scratch, "Scratch"},
            {Events::TurboBlowoff, "TurboBlowoff"},
            {Events::StartEngine, "StartEngine"},
            {Events::Physic_Material, "Physic_Material"},
            {Events::Crash, "Crash"},
            {Events::Shifting, "Shifting"},
            {Events::WinningRace, "WinningRace"},
            {Events::LossingRace, "LossingRace"},
            {Events::PlaceOnRace, "PlaceOnRace"},
            {Events::Nitro, "Nitro"},
            {Events::shiftingUp, "shiftingUp"},
            {Events::shiftingDown, "shiftingDown"}};
}
std::vector<std::pair<PitchOpt, std::string>> engine::EnumNames<PitchOpt>::Values() {
    return {{PitchOpt::None, "None"},
            {PitchOpt::RpmDependent, "RpmDependent"},
            {PitchOpt::SpeedDependent, "SpeedDependent"},
            {PitchOpt::ThrottleDependent, "ThrottleDependent"},
            {PitchOpt::Randomized, "Randomized"},
            {PitchOpt::Tire_Grip_n_Force, "Tire_Grip_n_Force"}};
}
// There is no Randomized row here, unlike the pitch options: a random choice exists for pitch but
// not for volume.
std::vector<std::pair<VolOpt, std::string>> engine::EnumNames<VolOpt>::Values() {
    return {{VolOpt::None, "None"},
            {VolOpt::RpmDependent, "RpmDependent"},
            {VolOpt::SpeedDependent, "SpeedDependent"},
            {VolOpt::ThrottleDependent, "ThrottleDependent"},
            {VolOpt::Tire_Grip_n_Force, "Tire_Grip_n_Force"}};
}
std::vector<std::pair<ZUVOSoundController::ZUVOButtonEvents, std::string>>
engine::EnumNames<ZUVOSoundController::ZUVOButtonEvents>::Values() {
    using B = ZUVOSoundController::ZUVOButtonEvents;
    return {
        {B::GetButtonUp, "GetButtonUp"}, {B::GetButton, "GetButton"}, {B::GetButtonDown, "GetButtonDown"}};
}

const zuvo::RecordFields<Clips>& Clips::Fields() {
    // The static is built on the first call and shared by later ones, so the returned reference
    // stays valid. Playback state kept on a clip, such as source, lastTimePlayed,
    // numberOfTimesPlayed and isTouchingMaterial, is not listed, because Start and the event code
    // fill it while the game runs.
    static const auto fields = KESTREL_RECORD_FIELDS(
        Clips, audio, multipleAudioClips, volume, volumeMultiplier, pitch, minPitch, maxPitch, minVol, maxVol,
        volMinSpeed, volMaxSpeed, pitchMinSpeed, pitchMaxSpeed, loop, play, playOnAwake, randomClips,
        bypassEffects, priority, dopplerLevel, maxDistance, minDistance, pan, panLevel, spread, rolloffMode,
        audioName, onOffManualCtrl, onOffInput, isSwitch, numberOfPlaysPerEvent, endRacePlaceNumber,
        isTimeInterval, isPerNumberOfPlays, timeInterval, materialName, playIfImCurrentCar, events, pitchOpt,
        volOpt, playOneShot, rate, engineDependent, buttonEvents, useCurves, rpmPitch, rpmVol, throttleVol,
        gripSpeedVol, gripSpeedPitch, tireForceVol, tireForcePitch);
    return fields;
}

KESTREL_REGISTER(ZUVOSoundController) {
    // The cooldown stamps and latches lastCrashTime, lastBackFireTime, blowedOff and startedEngine
    // are not listed. crashTime is, but Start replaces its value when both crash clips are
    // assigned.
    KESTREL_FIELDS(ZUVOSoundController, engine, skid, turbo, blowOffValve, gears, gravel, crashLowSpeedSound,
                   crashLowVolume, crashHighSpeedSound, crashHighVolume, backFire, crashTime, startEngine,
                   startEngineVolume, tireBump, timeBetweenBumps, engineVolumeMultiplier,
                   skidVolumeMultiplier, turboVolumeMultiplier, blowOffValveVolumeMultiplier,
                   gearsVolumeMultiplier, gravelVolumeMultiplier, backFireVolumeMultiplier,
                   tireBumpVolumeMultiplier, tireBumpSensitivity, wind, windPitchRatio, windVolume,
                   breakSound, breakSoundVolume, grass, grassVolume, grassMinPitch, grassMaxPitch,
                   grassMinVol, grassMaxVol, gravelMinPitch, gravelMaxPitch, gravelMinVol, gravelMaxVol,
                   skidMinPitch, skidMaxPitch, engineMinPitch, engineMaxPitch, turboMinPitch, turboMaxPitch,
                   turboMinVol, turboMaxVol, scratch, scratchVolume, scratchVolumeMultiplier, scratchMinPitch,
                   scratchMaxPitch, speedRatio, policeSiren, policeSirenVolume, masterVolume, extraAudioClips,
                   backfire, startingEngine, avoiding, avoidingLeft, avoidingRight, overtaking,
                   overtakingLeft, overtakingRight, shifting, braking, scratching, turboBlowingOff, collision,
                   raceEnded, currentCar, racePosition, isSkid, backFireDopplerLevel, gearsDopplerLevel,
                   tireBumpsDopplerLevel, blowOffDopplerLevel, skidEffectsThreshold, skidEffectsSensitivity);
    KESTREL_METHODS(ZUVOSoundController, Crash, BackFire, tiresForce);
}

namespace {

// Takes a fixed step per call, not per second, so the fade length follows the frame rate: from
// full volume it needs about 100 calls, roughly 1.7 s at 60 frames per second.
void Fade(AudioSource* s) {
    if (s) s->SetVolume(s->GetVolume() - 0.01f);
}
void SetVolume(AudioSource* s, float v) {
    if (s) s->SetVolume(v);
}

}  // namespace

// --- Set-up

AudioSource* ZUVOSoundController::CreateAudioSource(const std::shared_ptr<AudioClip>& clip, bool loop,
                                                    float volume, bool play, bool playOnAwake,
                                                    bool noAudioClip, const std::string& nameAudio, Vec3 pos,
                                                    Quat rot) {
    // No clip means no child object and a null result. Callers store that null in their Ref, and
    // the per-frame code tests for it before using the source.
    if (!clip) return nullptr;
    SceneObject* o = SceneObject::Create("audio" + nameAudio);
    // The false keeps the local values instead of the world pose, and the next line then sets pos
    // and rot relative to the car.
    o->transform().SetParent(transform(), false);
    o->transform().SetLocalPositionAndRotation(pos, rot);
    AudioSource* s = o->AddComponent<AudioSource>();
    if (!noAudioClip) s->clip = clip;
    s->loop = loop;
    s->SetVolume(volume);
    s->spatialBlend = 1.0f;
    s->playOnAwake = playOnAwake;
    // Tests the source's own clip, not the argument, because with noAudioClip the source is left
    // without one and there would be nothing to play.
    if (play && s->clip) {
        s->Play();
    } else {
        s->Stop();
    }
    return s;
}

// Builds the sources in the state the frame code expects: loops start playing at volume 0 and are
// later only made louder or quieter, while one-shot sources stay stopped until PlayOneShot. Car
// and drivetrain are looked up before the tyre and turbo sources, whose creation depends on them.
void ZUVOSoundController::Start() {
    // Remembers which clips react to a ground material, so the per-wheel test need not search each
    // clip's events every frame. These are positions in extraAudioClips, so that list must not be
    // shortened or reordered after Start.
    for (size_t i = 0; i < extraAudioClips.size(); ++i) {
        const auto& ev = extraAudioClips[i].events;
        if (std::find(ev.begin(), ev.end(), Events::Physic_Material) != ev.end()) {
            audioWithMaterialsIndex.push_back(static_cast<int>(i));
        }
    }
    scratchVolume = 0.0f;
    auto looping = [&](const std::shared_ptr<AudioClip>& clip, const char* name) {
        return Ref<AudioSource>(CreateAudioSource(clip, true, 0.0f, true, true, false, name));
    };
    auto oneShot = [&](const std::shared_ptr<AudioClip>& clip, const char* name, float doppler = 1.0f) {
        AudioSource* s = CreateAudioSource(clip, false, 0.0f, false, false, false, name);
        if (s) s->dopplerLevel = doppler;
        return Ref<AudioSource>(s);
    };
    engineSource = looping(this->engine, "Engine");
    windSource = looping(wind, "Wind");
    breakSoundSource = looping(breakSound, "BreakSound");
    grassSource = looping(grass, "Grass Sound");
    scratchSource = looping(scratch, "ScratchSound");
    skidSource = looping(skid, "Skid");
    gravelSource = looping(gravel, "Gravel");
    backFireSource = oneShot(backFire, "BackFire", backFireDopplerLevel);
    carAudio = oneShot(crashLowSpeedSound, "Crash");
    startEngineSource = oneShot(startEngine, "Start Engine");
    policeSirenSource = looping(policeSiren, "Police Siren");
    // The longer of the two clips becomes the minimum gap between crash sounds: with lengths of
    // 1.2 s and 2.0 s, Crash ignores calls for 2.0 s after one it accepted.
    if (crashLowSpeedSound && crashHighSpeedSound) {
        crashTime = std::max(crashLowSpeedSound->Length(), crashHighSpeedSound->Length());
    }
    if (backFire) backFireTime = backFire->Length();
    gearsSource = oneShot(gears, "gears", gearsDopplerLevel);

    car = Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
    drivetrain = Ref<ZUVODrivetrain>(GetComponent<ZUVODrivetrain>());
    if (const ZUVOCarControllInput* hub = car.Get()) {
        for (const Ref<ZUVOWheel>& w : hub->wheels) {
            // Places the bump source at the wheel, in the car's local space. An empty wheel slot
            // still gets an entry, at the car's origin, because tireBumpSource and
            // lastTireBumpTime are indexed by wheel number and must stay in step with hub->wheels.
            const Vec3 at =
                w ? transform()->InverseTransformPoint(w->transform()->GetPosition()) : Vec3(0.0f);
            AudioSource* s = CreateAudioSource(tireBump, false, 0.0f, false, false, false, "TireBump1", at);
            if (s) s->dopplerLevel = tireBumpsDopplerLevel;
            tireBumpSource.emplace_back(s);
            lastTireBumpTime.push_back(0.0f);
        }
    }
    // PSI is read once here: a car whose PSI is 0 at this moment gets no turbo sources, and a
    // later change of PSI does not create them.
    if (const ZUVODrivetrain* d = drivetrain.Get(); d && d->PSI != 0.0f) {
        turboSource = looping(turbo, "Turbo");
        blowOffValveSource = oneShot(blowOffValve, "BlowoffValve", blowOffDopplerLevel);
    }
    for (ZUVOAudioClips& c : extraAudioClips) {
        AudioSource* s = CreateAudioSource(c.audio, c.loop, 0.0f, c.play, c.playOnAwake, false, c.audioName);
        // A clip entry without audio keeps an empty source. ExtraClips still walks its events, but
        // the playing code returns before it does anything with the sound.
        if (!s) continue;
        s->bypassEffects = c.bypassEffects;
        s->priority = c.priority;
        s->dopplerLevel = c.dopplerLevel;
        s->maxDistance = c.maxDistance;
        s->minDistance = c.minDistance;
        s->panStereo = c.pan;
        // Overrides the 1.0 set by CreateAudioSource, so an extra clip can be mixed differently
        // from the built-in sounds.
        s->spatialBlend = c.panLevel;
        s->spread = c.spread;
        s->rolloffMode = c.rolloffMode;
        c.source = Ref<AudioSource>(s);
    }
}

// --- Each frame

void ZUVOSoundController::Silence() {
    // Only volumes are set to zero; the sources are not stopped, so loops keep running and are
    // heard again as soon as their layers raise the volume. The list holds pointers to the Refs,
    // and empty ones are skipped by SetVolume.
    for (const Ref<AudioSource>* s :
         {&engineSource, &carAudio, &skidSource, &turboSource, &blowOffValveSource, &gearsSource,
          &gravelSource, &backFireSource, &breakSoundSource, &grassSource, &windSource, &scratchSource}) {
        SetVolume(s->Get(), 0.0f);
    }
}

// Order matters here. speedRatio is computed first because the surface, scratch, wind and brake
// sounds use it; TyreBumpsAndForce runs before ExtraClips because it supplies _tiresForce and the
// material contacts; ExtraClips comes last because it reads and clears the flags the earlier steps
// raise.
void ZUVOSoundController::Update() {
    ZUVOCarControllInput* hub = car.Get();
    if (zuvo::Paused()) {
        Silence();
    } else if (hub) {
        const float m = masterVolume;
        const float v = hub->carSpeed;
        // At or below 0.1, which includes negative speeds, the ratio is 0. This keeps layers
        // scaled by it at their standstill level.
        speedRatio = v > 0.1f ? v / hub->topSpeed : 0.0f;
        if (drivetrain && this->engine) EngineLayer();
        if (skid && skidSource) {
            if (isSkid) {
                skidSource->pitch =
                    Mathf::Clamp(std::fabs(hub->slipVelo) / 20.0f, skidMinPitch, skidMaxPitch);
                // The threshold is subtracted after the sensitivity is applied, so it is not a
                // slip speed by itself. With sensitivity 0.1 and threshold 0.5 the skid is silent
                // up to a slip of 5 and reaches full level at 15.
                skidSource->SetVolume(
                    m *
                    Mathf::Clamp01(std::fabs(hub->slipVelo) * skidEffectsSensitivity - skidEffectsThreshold) *
                    skidVolumeMultiplier);
            } else {
                skidSource->SetVolume(0.0f);
            }
        }
        if (gravel) {
            SurfaceLayer(gravelSource.Get(), hub->gravelSound, gravelMinPitch, gravelMaxPitch,
                         gravelVolumeMultiplier, gravelMinVol, gravelMaxVol);
        }
        if (grass) {
            SurfaceLayer(grassSource.Get(), hub->grassSound, grassMinPitch, grassMaxPitch, grassVolume,
                         grassMinVol, grassMaxVol);
        }
        if (ZUVODrivetrain* d = drivetrain.Get(); d && d->shiftingSoundSignal) {
            // Raised even without a gear clip, so that extra clips bound to Shifting still hear of
            // the change in this frame.
            shifting = true;
            if (gears && gearsSource) {
                gearsSource->SetVolume(gearsVolumeMultiplier * m);
                gearsSource->PlayOneShot(gears);
            }
        }
        if (scratch && scratchSource) {
            // scratchVolume is written back clamped, so larger values do not build up. The 0.3
            // below keeps a scratch audible at standstill: it plays at 0.3 of its level there and
            // at 1.3 at top speed.
            scratchVolume = Mathf::Clamp01(scratchVolume);
            scratchSource->pitch = Random::Range(scratchMinPitch, scratchMaxPitch);
            scratchSource->SetVolume((speedRatio + 0.3f) * scratchVolumeMultiplier * scratchVolume * m);
            if (scratchSource->GetVolume() > 0.0f) scratching = true;
        }
        TurboAndBlowOff();
        if (ZUVODrivetrain* d = drivetrain.Get()) {
            // startedEngine makes this fire once per start: it is set on the first frame the
            // drivetrain reports startEngine, even with no clip to play, and is released only when
            // that signal goes false again.
            if (d->startEngine && !startedEngine) {
                if (startEngine && startEngineSource) {
                    startEngineSource->SetVolume(startEngineVolume * m);
                    startEngineSource->PlayOneShot(startEngine);
                    startingEngine = true;
                }
                startedEngine = true;
            } else if (!d->startEngine) {
                startedEngine = false;
            }
        }
        TyreBumpsAndForce();
        if (wind && windSource) {
            windSource->pitch = windPitchRatio * speedRatio * 1.3f + 0.5f;
            windSource->SetVolume(m * windVolume * speedRatio);
        }
        if (breakSound) {
            if (AudioSource* s = breakSoundSource.Get()) {
                // A car held on the brake at standstill fades out instead of squealing. While
                // moving, volume grows with speed: full brake at half of top speed gives 0.8 * 0.5
                // + 0.2 = 0.6 of breakSoundVolume, before masterVolume.
                if (hub->actualBrake > 0.0f && v > 0.2f) {
                    s->SetVolume(hub->actualBrake * breakSoundVolume * m * (0.8f * speedRatio + 0.2f));
                } else {
                    Fade(s);
                }
            }
            if (hub->actualBrake > 0.0f) braking = true;
        }
        if (policeSiren && policeSirenSource)
            policeSirenSource->SetVolume(hub->activatePoliceSiren ? policeSirenVolume * m : 0.0f);
        if (!extraAudioClips.empty()) ExtraClips();
    }
    // Runs after the clips have seen the shift, and also while paused or without a hub. Without
    // clearing the signal here, the gear sound would start again each frame; a shift signalled
    // during a pause is dropped.
    if (ZUVODrivetrain* d = drivetrain.Get()) {
        shifting = false;
        d->shiftingSoundSignal = false;
    }
}

// Dereferences the drivetrain unchecked, so the caller must test it first. engineMaxPitch is the
// amount added at maxRPM, not the upper limit: with 0.5 and 1.0, half revs give a pitch of 1.0.
void ZUVOSoundController::EngineLayer() {
    const ZUVODrivetrain& d = *drivetrain;
    AudioSource* s = engineSource.Get();
    if (!s) return;
    s->pitch = engineMinPitch + engineMaxPitch * d.rpm / d.maxRPM;
    // Volume runs from 0.4 at zero revs to 1.0 at maxRPM, for example 0.7 at half revs, before the
    // multipliers. A minRPM of 0 makes the sound die away gradually instead.
    if (d.minRPM != 0.0f) {
        s->SetVolume(engineVolumeMultiplier * masterVolume * (0.6f * d.rpm / d.maxRPM + 0.4f));
    } else {
        Fade(s);
    }
}

// Shared by gravel and grass. It reads the car unchecked and uses speedRatio from the current
// frame, so call it only from the hub branch of Update, after that value is set.
void ZUVOSoundController::SurfaceLayer(AudioSource* s, bool onSurface, float minPitch, float maxPitch,
                                       float factor, float minVol, float maxVol) {
    if (!s) return;
    const ZUVOCarControllInput& hub = *car;
    s->pitch = Mathf::Clamp(std::fabs(hub.carSpeed / 20.0f), minPitch, maxPitch);
    if (!hub.onGround || !onSurface) {
        s->SetVolume(0.0f);
        return;
    }
    // A moving car on the surface is never quieter than minVol, while a standing one may fall to
    // 0. The limits apply before masterVolume: factor 0.5 at a tenth of top speed gives 0.5 * 0.1
    // * 10 = 0.5, then clamped.
    const float lo = hub.carSpeed > 0.1f ? minVol : 0.0f;
    s->SetVolume(masterVolume * Mathf::Clamp(factor * std::fabs(speedRatio) * 10.0f, lo, maxVol));
}

void ZUVOSoundController::TurboAndBlowOff() {
    ZUVODrivetrain* d = drivetrain.Get();
    if (!d || d->PSI == 0.0f) return;
    const float m = masterVolume;
    if (AudioSource* s = turboSource.Get(); turbo && s) {
        s->pitch = turboMinPitch + turboMaxPitch * d->rpm / d->maxRPM;
        if (d->throttle > 0.0f && d->minRPM != 0.0f) {
            s->SetVolume(turboVolumeMultiplier * m * (turboMinVol + d->throttle * turboMaxVol));
        } else {
            Fade(s);
        }
        s->SetVolume(std::max(s->GetVolume() - 0.1f, 0.0f));
    }
    if (!blowOffValve) return;
    const float p = d->turboAirPresure, q = d->lastTurboAirPresure;
    // The valve sounds when pressure has dropped by more than 2 with the throttle plate less than
    // half open. blowedOff then blocks a repeat until the plate is at least half open again.
    if (p < q && d->throttlePlatePosition < 0.5f && !blowedOff) {
        if (q - p > 2.0f) {
            if (AudioSource* s = blowOffValveSource.Get()) {
                // Loudness follows the pressure before the drop: at 70 percent of PSI or less it
                // is 0, and at exactly PSI it is 0.3 before the multipliers.
                s->SetVolume(m * Mathf::Clamp01(q / d->PSI - 0.7f) * blowOffValveVolumeMultiplier);
                s->PlayOneShot(blowOffValve, m);
            }
            blowedOff = true;
            turboBlowingOff = true;
            d->lastTurboAirPresure = 0.0f;
            d->lastRpm = 0.0f;
        }
    } else if (blowedOff && d->throttlePlatePosition >= 0.5f) {
        blowedOff = false;
    }
}

// Makes three things in one walk over the wheels: bump sounds, the material contacts used by
// ExtraClips, and _tiresForce, the average tyre force relative to load. It reads the car
// unchecked, so it needs the hub test in Update.
void ZUVOSoundController::TyreBumpsAndForce() {
    const ZUVOCarControllInput& hub = *car;
    const float now = zuvo::Now();
    float sum = 0.0f;
    const size_t n = hub.wheels.size();
    for (size_t i = 0; i < n; ++i) {
        const ZUVOWheel* w = hub.wheels[i].Get();
        if (!w) continue;
        // Each wheel adds half of Fx + Fy divided by its load. Four wheels whose Fx + Fy equals
        // their load add 0.5 each, so the average below is 2.0 / 4 = 0.5.
        sum += (w->Fx + w->Fy) * 0.5f / w->GetNormalForce();
        // Each wheel has its own cooldown, so front and rear wheels can both sound on the same
        // bump. The size checks cover a wheel list that has grown since Start sized these arrays.
        if (tireBump && std::fabs(w->compresionRatio) > 2.0f && i < lastTireBumpTime.size() &&
            now - lastTireBumpTime[i] > timeBetweenBumps) {
            lastTireBumpTime[i] = now;
            if (AudioSource* s = i < tireBumpSource.size() ? tireBumpSource[i].Get() : nullptr) {
                s->SetVolume(masterVolume * Mathf::Clamp01(w->compresionRatio / 10.0f) *
                             tireBumpVolumeMultiplier);
                s->PlayOneShot(tireBump);
            }
        }
        if (!extraAudioClips.empty() && !audioWithMaterialsIndex.empty()) {
            const Collider* ground = w->oldSuspension ? w->GetHit().collider : w->GetRayHit().collider;
            if (ground && ground->sharedMaterial) {
                for (int k : audioWithMaterialsIndex) {
                    ZUVOAudioClips& c = extraAudioClips[static_cast<size_t>(k)];
                    // Compares with the collider's material itself, not with a text name. One
                    // wheel on the material is enough, and the flag stays raised until ExtraClips
                    // consumes it.
                    if (c.materialName == ground->sharedMaterial) c.isTouchingMaterial = true;
                }
            }
        }
    }
    const float q = std::fabs(sum / static_cast<float>(n));
    // With no wheels, or with zero force on zero load, the division gives NaN, which becomes 0 so
    // that it does not reach the curves. An infinite result, from a force on zero load, is clamped
    // to 1.
    _tiresForce = std::isnan(q) ? 0.0f : Mathf::Clamp01(q);
}

// --- Extra clips

bool ZUVOSoundController::EventOccurs(const ZUVOAudioClips& c, ZUVOAudioEvents e) const {
    const ZUVODrivetrain* d = drivetrain.Get();
    switch (e) {
        case Events::WinningRace:
            return raceEnded && racePosition == 1;
        case Events::LossingRace:
            return raceEnded && racePosition != 1;
        case Events::PlaceOnRace:
            return raceEnded && racePosition == c.endRacePlaceNumber;
        case Events::Overtake:
            return overtaking;
        case Events::OvertakeLeft:
            return overtakingLeft;
        case Events::OvertakeRight:
            return overtakingRight;
        case Events::Braking:
            return braking;
        case Events::Avoiding:
            return avoiding;
        case Events::AvoidingLeft:
            return avoidingLeft;
        case Events::AvoidingRight:
            return avoidingRight;
        case Events::Backfire:
            return backfire;
        case Events::Scratch:
            return scratching;
        case Events::TurboBlowoff:
            return turboBlowingOff;
        case Events::StartEngine:
            return startingEngine;
        case Events::Crash:
            return collision;
        case Events::Shifting:
            return shifting;
        case Events::Nitro:
            return car && car->activateNitro;
        case Events::shiftingUp:
            return d && d->shiftingUpSoundSignal;
        case Events::shiftingDown:
            return d && d->shiftingDownSoundSignal;
        // ExtraClips handles these two itself before it would ask here: None goes to the button
        // control, and Physic_Material mutes or unmutes the source.
        case Events::None:
        case Events::Physic_Material:
            return false;
    }
    return false;
}

void ZUVOSoundController::ButtonControl(ZUVOAudioClips& c) {
    AudioSource* s = c.source.Get();
    if (!c.onOffManualCtrl || !s) return;
    bool pressed = false;
    switch (c.buttonEvents) {
        case ZUVOButtonEvents::GetButtonUp:
            pressed = Input::GetButtonUp(c.onOffInput);
            break;
        case ZUVOButtonEvents::GetButton:
            pressed = Input::GetButton(c.onOffInput);
            break;
        case ZUVOButtonEvents::GetButtonDown:
            pressed = Input::GetButtonDown(c.onOffInput);
            break;
    }
    const float now = zuvo::Now();
    if (c.isSwitch) {
        // The 0.2 s gap keeps one press from toggling the sound several times. With GetButton,
        // which stays true while held, the sound flips again each time the gap has passed.
        if (pressed && now - c.lastimeButtonPress > 0.2f) {
            c.lastimeButtonPress = now;
            if (s->IsPlaying()) {
                s->Stop();
            } else {
                s->Play();
            }
        }
        return;
    }
    // Outside switch mode the sound follows the button: a normal clip is started if it is not
    // already playing and stopped on a frame without the press, while a one-shot repeats after
    // more than rate seconds and is left to ring out.
    if (pressed) {
        if (!c.playOneShot) {
            if (!s->IsPlaying()) s->Play();
        } else if (now - c.lastimeButtonPress > c.rate) {
            s->PlayOneShot(c.audio);
            c.lastimeButtonPress = now;
        }
    } else if (!c.playOneShot) {
        s->Stop();
    }
}

// Called on each frame the event holds, so without a play limit or a time interval a lasting
// event, such as active nitro, starts the clip anew every frame. Looping clips are left out
// because Start or the button control runs them.
void ZUVOSoundController::PlaySoundByEvent(ZUVOAudioClips& c) {
    if (c.loop) return;
    bool refused = false;
    if (c.isPerNumberOfPlays) {
        if (c.numberOfTimesPlayed < c.numberOfPlaysPerEvent) {
            ++c.numberOfTimesPlayed;
        } else {
            refused = true;
        }
    }
    if (refused) return;
    const float now = zuvo::Now();
    if (c.isTimeInterval) {
        // With timeInterval 5 and a last play at 10 s, the next play is accepted only after 15 s.
        if (!(now - c.timeInterval > c.lastTimePlayed)) return;
        c.lastTimePlayed = now;
    }
    AudioSource* s = c.source.Get();
    if (!s || !c.audio) return;
    // Replaces the Doppler level Start copied from the clip, so event sounds play without a pitch
    // shift from the car's motion.
    s->dopplerLevel = 0.0f;
    s->PlayOneShot(c.audio);
}

void ZUVOSoundController::ExtraClips() {
    const ZUVOCarControllInput& hub = *car;
    const ZUVODrivetrain* d = drivetrain.Get();
    const float m = masterVolume;
    for (ZUVOAudioClips& c : extraAudioClips) {
        AudioSource* s = c.source.Get();
        if (s) {
            // Starts from the source's present values, so a choice that needs the drivetrain
            // leaves pitch or volume as it was when there is none. Both are set before the events
            // below, so a one-shot started in this frame already has the right level.
            float pitch = s->pitch;
            float volume = s->GetVolume();
            switch (c.pitchOpt) {
                case PitchOpt::None:
                    pitch = c.pitch;
                    break;
                case PitchOpt::RpmDependent:
                    if (d) pitch = c.minPitch + c.maxPitch * d->rpm / d->maxRPM;
                    break;
                case PitchOpt::SpeedDependent:
                    pitch = c.minPitch + c.maxPitch * hub.carSpeed / hub.topSpeed;
                    break;
                case PitchOpt::ThrottleDependent:
                    if (d) pitch = c.minPitch + c.maxPitch * d->EngineLoad();
                    break;
                case PitchOpt::Randomized:
                    pitch = Random::Range(c.minPitch, c.maxPitch);
                    break;
                case PitchOpt::Tire_Grip_n_Force:
                    // Averages a slip curve and a tyre-force curve. The slip is divided by 20
                    // first, so a slip of 10 reads the curve at 0.5; the force is already within
                    // 0..1.
                    pitch = (c.gripSpeedPitch.Evaluate(std::fabs(hub.slipVelo) / 20.0f) +
                             c.tireForcePitch.Evaluate(_tiresForce)) *
                            0.5f;
                    break;
            }
            switch (c.volOpt) {
                case VolOpt::None:
                    volume = m * c.volume;
                    break;
                case VolOpt::RpmDependent:
                    if (d) volume = m * c.minVol + c.maxVol * d->rpm / d->maxRPM;
                    break;
                case VolOpt::SpeedDependent:
                    volume = hub.carSpeed <= c.volMinSpeed
                                 ? 0.0f
                                 : m * c.minVol + c.maxVol * hub.carSpeed / c.volMaxSpeed;
                    break;
                case VolOpt::ThrottleDependent:
                    if (d) volume = m * (c.minVol + c.maxVol * d->EngineLoad());
                    break;
                case VolOpt::Tire_Grip_n_Force:
                    volume = c.gripSpeedVol.Evaluate(std::fabs(hub.slipVelo) / 20.0f) *
                             c.tireForceVol.Evaluate(_tiresForce) * c.volumeMultiplier;
                    break;
            }
            // The curves scale the volume chosen above, at most leaving it unchanged, but replace
            // the pitch altogether. A stopped engine is silent whatever the curves give at 0 rpm.
            if (c.useCurves && c.engineDependent && d) {
                volume *= Mathf::Clamp01(c.rpmVol.Evaluate(d->rpm) * c.throttleVol.Evaluate(d->EngineLoad()));
                pitch = Mathf::Clamp(c.rpmPitch.Evaluate(d->rpm), -3.0f, 3.0f);
                if (d->rpm == 0.0f) volume = 0.0f;
            }
            s->pitch = pitch;
            s->SetVolume(volume);
        }
        for (ZUVOAudioEvents e : c.events) {
            // currentCar is cleared at the end of each pass, so it has to be raised again before
            // the next one for these clips to keep reacting.
            if (c.playIfImCurrentCar && !currentCar) continue;
            if (e == Events::None) {
                ButtonControl(c);
            } else if (e == Events::Physic_Material) {
                // Consumes the contact found by TyreBumpsAndForce, which raises it again next
                // frame while a wheel is still on the material. Off the material the source is
                // only muted, so a loop keeps its place, and the play count starts afresh.
                if (c.isTouchingMaterial) {
                    c.isTouchingMaterial = false;
                    if (s) s->mute = false;
                } else {
                    if (s) s->mute = true;
                    c.numberOfTimesPlayed = 0;
                }
            } else if (EventOccurs(c, e)) {
                PlaySoundByEvent(c);
            } else {
                c.numberOfTimesPlayed = 0;
            }
        }
    }
    // Clears the momentary flags only after all clips have read them, so each is seen for one
    // pass. Overtaking, avoiding and race-end flags are left alone and last until whoever sets
    // them changes them.
    backfire = startingEngine = currentCar = braking = scratching = turboBlowingOff = collision = false;
    if (ZUVODrivetrain* dt = drivetrain.Get())
        dt->shiftingUpSoundSignal = dt->shiftingDownSoundSignal = false;
}

// --- Called by the damage and the visuals

void ZUVOSoundController::Crash(float volumeFactor) {
    const float now = zuvo::Now();
    if (!crashLowSpeedSound || !crashHighSpeedSound || now - crashTime <= lastCrashTime) return;
    collision = true;
    float level;
    const std::shared_ptr<AudioClip>* clip;
    // Hard hits use the other clip with a raised floor: a factor of 1.0 gives the full
    // crashHighVolume, while 0.9 still takes the low-speed clip at 0.9 * crashLowVolume. Factors
    // above 1 are accepted, since the level is clamped before playing.
    if (volumeFactor > 0.9f) {
        level = (0.5f * volumeFactor + 0.5f) * crashHighVolume;
        clip = &crashHighSpeedSound;
    } else {
        level = crashLowVolume * volumeFactor;
        clip = &crashLowSpeedSound;
    }
    if (AudioSource* s = carAudio.Get()) {
        s->SetVolume(masterVolume * Mathf::Clamp01(level));
        s->PlayOneShot(*clip);
    }
    lastCrashTime = now;
}

void ZUVOSoundController::BackFire() {
    const float now = zuvo::Now();
    const ZUVODrivetrain* d = drivetrain.Get();
    // The gap is the clip's own length, taken in Start, so one backfire finishes before the next
    // can begin.
    if (!backFire || !d || now - backFireTime <= lastBackFireTime) return;
    backfire = true;
    if (AudioSource* s = backFireSource.Get()) {
        // Revs give up to 0.5 and tuning adds to it: at maxRPM with unchanged power the level is
        // 0.5 + 0.1 = 0.6, and with doubled power 0.7, before the multipliers.
        s->SetVolume(backFireVolumeMultiplier * masterVolume *
                     (0.5f * d->rpm / d->maxRPM + 0.1f * d->maxPower / d->originalPower));
        s->PlayOneShot(backFire);
    }
    lastBackFireTime = now;
}
