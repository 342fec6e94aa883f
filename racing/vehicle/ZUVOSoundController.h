/*
 * Declares a component that keeps a clip, an audio source and volume or pitch settings for the
 * built-in sounds of a car, and beside them a list of extra clips described by data. Start and
 * Update are the engine's entry points, while Crash, BackFire and PlaySoundByEvent can be called
 * by other code. Clips are shared pointers and sources are engine Refs, so a source can be empty
 * and has to be checked. The specialisations at the end attach text names to the enums and a JSON
 * form to the extra clip record.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioBackend.h"
#include "racing/vehicle/ZUVOSceneData.h"

namespace engine {
class AudioClip;
class AudioSource;
class PhysicMaterial;
}  // namespace engine

class ZUVOCarControllInput;
class ZUVODrivetrain;

// The sound of a racing car: one positional source per layer (engine, tyres, surfaces, wind, brakes,
// turbo, gears, crashes, backfire, engine start, siren, tyre bumps), shaped each frame from the car's
// state, and extra clips from scene data that play on events the driver, the race and the car raise.
class ZUVOSoundController : public engine::Component {
    KESTREL_COMPONENT(ZUVOSoundController, engine::Component)
public:
    // Values run from 0 without gaps, so an event inserted in the middle shifts the later ones:
    // Backfire is 8 and shiftingDown 20. Add new events at the end if a number may have been
    // stored, and give them a name in the EnumNames specialisation below.
    enum class ZUVOAudioEvents {
        None = 0,
        Overtake,
        OvertakeLeft,
        OvertakeRight,
        Braking,
        Avoiding,
        AvoidingLeft,
        AvoidingRight,
        Backfire,
        Scratch,
        TurboBlowoff,
        StartEngine,
        Physic_Material,
        Crash,
        Shifting,
        WinningRace,
        LossingRace,
        PlaceOnRace,
        Nitro,
        shiftingUp,
        shiftingDown
    };
    // Not interchangeable with the volume options by number: Randomized exists just here, so
    // Tire_Grip_n_Force is 5 in this enum and 4 in the other. Convert by case, not by cast.
    enum class ZUVOAudioPitchOptions {
        None = 0,
        RpmDependent,
        SpeedDependent,
        ThrottleDependent,
        Randomized,
        Tire_Grip_n_Force
    };
    enum class ZUVOAudioVolumeOptions {
        None = 0,
        RpmDependent,
        SpeedDependent,
        ThrottleDependent,
        Tire_Grip_n_Force
    };
    // Zero means GetButtonUp, but a new ZUVOAudioClips starts with GetButton, which is 1, so a
    // zeroed value is not the default.
    enum class ZUVOButtonEvents { GetButtonUp = 0, GetButton, GetButtonDown };

    // One extra clip with its source, its pitch and volume rules and the events that play it.
    struct ZUVOAudioClips {
        std::shared_ptr<engine::AudioClip> audio;
        std::vector<std::shared_ptr<engine::AudioClip>> multipleAudioClips;
        engine::Ref<engine::AudioSource> source;
        float volume = 1.0f;
        float volumeMultiplier = 1.0f;
        float pitch = 1.0f;
        // Both ranges start as the single value 1, which leaves pitch and volume neutral until the
        // data widen them.
        float minPitch = 1.0f, maxPitch = 1.0f;
        float minVol = 1.0f, maxVol = 1.0f;
        float volMinSpeed = 0.0f;    // m/s
        // The default upper limit of 100 m/s equals 360 km/h.
        float volMaxSpeed = 100.0f;  // m/s
        float pitchMinSpeed = 0.0f, pitchMaxSpeed = 100.0f;
        bool loop = false;
        bool play = false;
        bool playOnAwake = false;
        bool randomClips = false;
        bool bypassEffects = false;
        int priority = 128;
        float dopplerLevel = 1.0f;
        float maxDistance = 500.0f, minDistance = 1.0f;  // m
        float pan = 0.0f;
        float panLevel = 1.0f;
        float spread = 0.0f;
        engine::AudioRolloffMode rolloffMode = engine::AudioRolloffMode::Logarithmic;
        std::string audioName = "audioClip";
        bool onOffManualCtrl = false;
        std::string onOffInput;
        bool isSwitch = false;
        int numberOfPlaysPerEvent = 1;
        // Running state kept among the settings, like lastTimePlayed: copying a record copies its
        // progress too, so work on the original by reference.
        int numberOfTimesPlayed = 0;
        int endRacePlaceNumber = 0;
        float lastTimePlayed = 0.0f;
        bool isTimeInterval = false;
        bool isPerNumberOfPlays = false;
        float timeInterval = 0.0f;  // s
        std::shared_ptr<engine::PhysicMaterial> materialName;
        bool isTouchingMaterial = false;
        bool playIfImCurrentCar = false;
        float lastimeButtonPress = 0.0f;
        // One clip may list several events; an empty list ties it to none.
        std::vector<ZUVOAudioEvents> events;
        ZUVOAudioPitchOptions pitchOpt = ZUVOAudioPitchOptions::None;
        ZUVOAudioVolumeOptions volOpt = ZUVOAudioVolumeOptions::None;
        bool playOneShot = false;
        // The default of 0.2 s allows at most five one-shots a second.
        float rate = 0.2f;  // s between button one-shots
        bool engineDependent = false;
        ZUVOButtonEvents buttonEvents = ZUVOButtonEvents::GetButton;
        bool useCurves = false;
        engine::AnimationCurve rpmPitch, rpmVol, throttleVol;
        engine::AnimationCurve gripSpeedVol, gripSpeedPitch;
        engine::AnimationCurve tireForceVol, tireForcePitch;
        // Static, so one field table serves the whole type rather than each record carrying its
        // own.
        static const zuvo::RecordFields<ZUVOAudioClips>& Fields();
    };

    std::shared_ptr<engine::AudioClip> engine, skid, turbo, blowOffValve, gears, gravel;
    std::shared_ptr<engine::AudioClip> crashLowSpeedSound;
    float crashLowVolume = 1.0f;
    std::shared_ptr<engine::AudioClip> crashHighSpeedSound;
    float crashHighVolume = 1.0f;
    std::shared_ptr<engine::AudioClip> backFire;
    // Measured against lastCrashTime, which starts at 0; 0.2 s means no more than five crash
    // sounds a second.
    float crashTime = 0.2f;  // s between two crash sounds
    engine::Ref<engine::AudioSource> carAudio, engineSource, skidSource, turboSource, blowOffValveSource,
        gearsSource, gravelSource, backFireSource;
    float lastCrashTime = 0.0f;
    // The default of 0 asks for no pause between backfires.
    float backFireTime = 0.0f;  // s between two backfire sounds
    float lastBackFireTime = 0.0f;
    bool blowedOff = false;
    engine::Ref<ZUVOCarControllInput> car;
    engine::Ref<ZUVODrivetrain> drivetrain;
    std::shared_ptr<engine::AudioClip> startEngine;
    engine::Ref<engine::AudioSource> startEngineSource;
    float startEngineVolume = 1.0f;
    bool startedEngine = false;
    std::shared_ptr<engine::AudioClip> tireBump;
    // This vector and lastTireBumpTime both start empty, so neither may be indexed before it has
    // been filled.
    std::vector<engine::Ref<engine::AudioSource>> tireBumpSource;
    float timeBetweenBumps = 0.1f;  // s
    std::vector<float> lastTireBumpTime;
    // Factors, so 1 leaves a layer's volume as it is and 0 mutes it.
    float engineVolumeMultiplier = 1.0f, skidVolumeMultiplier = 1.0f, turboVolumeMultiplier = 1.0f,
          blowOffValveVolumeMultiplier = 1.0f, gearsVolumeMultiplier = 1.0f, gravelVolumeMultiplier = 1.0f,
          backFireVolumeMultiplier = 1.0f, tireBumpVolumeMultiplier = 1.0f;
    float tireBumpSensitivity = 10.0f;
    std::shared_ptr<engine::AudioClip> wind;
    engine::Ref<engine::AudioSource> windSource;
    float windPitchRatio = 1.0f, windVolume = 1.0f;
    std::shared_ptr<engine::AudioClip> breakSound;
    engine::Ref<engine::AudioSource> breakSoundSource;
    float breakSoundVolume = 1.0f;
    std::shared_ptr<engine::AudioClip> grass;
    engine::Ref<engine::AudioSource> grassSource;
    float grassVolume = 1.0f;
    // Grass and gravel have the same four limits, which match the pitch and volume parameters of
    // SurfaceLayer.
    float grassMinPitch = 0.5f, grassMaxPitch = 1.0f, grassMinVol = 0.5f, grassMaxVol = 1.0f;
    float gravelMinPitch = 0.5f, gravelMaxPitch = 1.0f, gravelMinVol = 0.5f, gravelMaxVol = 1.0f;
    float skidMinPitch = 0.8f, skidMaxPitch = 1.1f;
    float engineMinPitch = 0.5f, engineMaxPitch = 1.3f;
    float turboMinPitch = 0.5f, turboMaxPitch = 0.5f;
    float turboMinVol = 0.3f, turboMaxVol = 0.6f;
    std::shared_ptr<engine::AudioClip> scratch;
    engine::Ref<engine::AudioSource> scratchSource;
    // Starts at 0 where the other volumes start at 1, so the scratch layer is silent until damage
    // raises it.
    float scratchVolume = 0.0f;  // 0..1, raised and lowered by the collision damage
    float scratchVolumeMultiplier = 1.0f;
    float scratchMinPitch = 0.8f, scratchMaxPitch = 1.1f;
    float speedRatio = 0.0f;
    std::shared_ptr<engine::AudioClip> policeSiren;
    engine::Ref<engine::AudioSource> policeSirenSource;
    float policeSirenVolume = 1.0f;
    float masterVolume = 1.0f;
    // Records are held by value: growing the vector invalidates references to its elements, and a
    // loop by value would put play counts into a copy that is then lost.
    std::vector<ZUVOAudioClips> extraAudioClips;
    // Event flags of the extra clips.
    bool backfire = false, startingEngine = false;
    bool avoiding = false, avoidingLeft = false, avoidingRight = false;
    bool overtaking = false, overtakingLeft = false, overtakingRight = false;
    bool shifting = false, braking = false, scratching = false, turboBlowingOff = false, collision = false;
    bool raceEnded = false;
    bool currentCar = false;
    int racePosition = 0;
    std::vector<int> audioWithMaterialsIndex;
    bool isSkid = false;  // the tyres slide (written each physics step by the driving aids)
    float backFireDopplerLevel = 1.0f, gearsDopplerLevel = 1.0f, tireBumpsDopplerLevel = 1.0f,
          blowOffDopplerLevel = 1.0f;
    float skidEffectsThreshold = 0.3f;
    float skidEffectsSensitivity = 0.07f;
    float _tiresForce = 0.0f;

    // A crash sound for an impact; a factor above 0.9 counts as a strong one.
    void Crash(float volumeFactor);
    void BackFire();

    // The source getters return borrowed pointers, null while the Ref is empty. Check them at each
    // use and do not delete or store them.
    engine::AudioSource* GetCrashSource() const { return carAudio.Get(); }
    engine::AudioSource* GetEngineSource() const { return engineSource.Get(); }
    engine::AudioSource* GetSkidSource() const { return skidSource.Get(); }
    engine::AudioSource* GetTurboSource() const { return turboSource.Get(); }
    engine::AudioSource* GetBlowOffValveSource() const { return blowOffValveSource.Get(); }
    engine::AudioSource* GetGearsSource() const { return gearsSource.Get(); }
    engine::AudioSource* GetGravelSource() const { return gravelSource.Get(); }
    engine::AudioSource* GetBackFireSource() const { return backFireSource.Get(); }
    engine::AudioSource* GetStartEngineSource() const { return startEngineSource.Get(); }
    // Returned by reference, so it shows later changes to the vector and must not outlive this
    // component.
    const std::vector<engine::Ref<engine::AudioSource>>& GetTireBumpSource() const { return tireBumpSource; }
    float tiresForce() const { return _tiresForce; }

    // The default rotation is the identity, since the quaternion constructor takes w first. A raw
    // pointer comes back; the members above hold sources through Refs instead.
    engine::AudioSource* CreateAudioSource(const std::shared_ptr<engine::AudioClip>& clip, bool loop,
                                           float volume, bool play, bool playOnAwake, bool noAudioClip,
                                           const std::string& nameAudio,
                                           engine::Vec3 pos = engine::Vec3(0.0f),
                                           engine::Quat rot = engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The record is passed by mutable reference because its play count and last play time live
    // inside it.
    void PlaySoundByEvent(ZUVOAudioClips& audioClip);

    void Start() override;
    void Update() override;

private:
    void Silence();
    void EngineLayer();
    // The factor sits between the pitch limits and the volume limits. All of these are floats, so
    // swapped arguments compile without a warning.
    void SurfaceLayer(engine::AudioSource* source, bool onSurface, float minPitch, float maxPitch,
                      float factor, float minVol, float maxVol);
    void TurboAndBlowOff();
    void TyreBumpsAndForce();
    void ExtraClips();
    // Const on both sides: the question changes neither the flags nor the record, so it can be
    // asked for several events in a row.
    bool EventOccurs(const ZUVOAudioClips& c, ZUVOAudioEvents e) const;
    void ButtonControl(ZUVOAudioClips& c);
};

namespace engine {
// These specialisations have to be visible before the first use that would instantiate the general
// template, so they stay in the header beside the enums; the name lists themselves are only
// declared here.
template <>
struct EnumNames<ZUVOSoundController::ZUVOAudioEvents> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOSoundController::ZUVOAudioEvents, std::string>> Values();
};
template <>
struct EnumNames<ZUVOSoundController::ZUVOAudioPitchOptions> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOSoundController::ZUVOAudioPitchOptions, std::string>> Values();
};
template <>
struct EnumNames<ZUVOSoundController::ZUVOAudioVolumeOptions> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOSoundController::ZUVOAudioVolumeOptions, std::string>> Values();
};
template <>
struct EnumNames<ZUVOSoundController::ZUVOButtonEvents> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOSoundController::ZUVOButtonEvents, std::string>> Values();
};
// Adds nothing of its own to RecordTraits, so extra clips are read and written by the same rules
// as other records built on it.
template <>
struct JsonTraits<ZUVOSoundController::ZUVOAudioClips>
    : zuvo::RecordTraits<ZUVOSoundController::ZUVOAudioClips> {};
}  // namespace engine
