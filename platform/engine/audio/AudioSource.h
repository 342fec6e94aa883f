#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/AudioClip.h"

namespace engine {

template <>
struct EnumNames<AudioRolloffMode> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<AudioRolloffMode, std::string>> Values() {
        return {{AudioRolloffMode::Logarithmic, "Logarithmic"}, {AudioRolloffMode::Linear, "Linear"},
                {AudioRolloffMode::Custom, "Custom"}};
    }
};

// A sound in the world. Volume is held within 0..1; a 3D source (spatialBlend 1) fades with distance
// from minDistance to maxDistance.
class AudioSource : public Component {
    KESTREL_COMPONENT(AudioSource, Component)
public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    bool bypassEffects = false;
    float pitch = 1.0f;
    float spatialBlend = 0.0f;  // 0 flat, 1 3D
    float minDistance = 1.0f;   // m
    float maxDistance = 500.0f;  // m
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float dopplerLevel = 1.0f;
    float spread = 0.0f;     // degrees
    float panStereo = 0.0f;  // -1..1
    int priority = 128;      // 0 highest .. 256

    // Scene data may hold any number here; every read and SetVolume hold it within 0..1.
    float volume = 1.0f;
    float GetVolume() const;
    void SetVolume(float v);

    void Play();
    void PlayDelayed(float seconds);
    void Stop();
    void Pause();
    void UnPause();
    // A sound over whatever this source plays, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    bool IsPlaying() const;
    // Seconds into the clip.
    float GetTime() const;
    void SetTime(float seconds);

    // Script and message forms.
    void PlayClip() { Play(); }
    float Volume() const { return GetVolume(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Keeps the voice's parameters in step (position, volume, pitch ...); called by the audio module.
    void Sync();
    // Without placed, the position and velocity stay zero (for a back end that does not place voices).
    VoiceParams Params(bool placed = true) const;

private:
    int Voice();
    int voice_ = 0;
    float delay_ = -1.0f;  // seconds until a delayed start
    bool paused_ = false;
    bool wantPlaying_ = false;  // played while disabled: starts on enable
    float startTime_ = 0.0f;
    Vec3 lastPosition_{0.0f};
    bool hasLast_ = false;
    Vec3 velocity_{0.0f};
    friend class AudioSystem;
};

// The ears, on the camera usually. Volume and pause are global.
class AudioListener : public Component {
    KESTREL_COMPONENT(AudioListener, Component)
public:
    static float volume;  // 0..1, every sound
    static bool pause;    // every source holds where it is
    static float GetVolume() { return volume; }
    static void SetVolume(float v);
    static void SetPause(bool p) { pause = p; }
};

// A space where sounds get reverb: full inside minDistance, fading out to maxDistance.
class AudioReverbZone : public Component {
    KESTREL_COMPONENT(AudioReverbZone, Component)
public:
    float minDistance = 10.0f;  // m
    float maxDistance = 15.0f;  // m
    int reverbPreset = 1;
    // How much the listener at position is in this zone, 0..1.
    float Blend(Vec3 listener) const;
};

// The audio module: starts the back end, keeps sources and the listener in step each frame.
class AudioSystem : public EngineModule {
public:
    // OpenAL unless useNull; falls back to the null back end when no device opens.
    static AudioSystem& Start(bool useNull);
    static void Stop();
    static AudioSystem* Get();
    AudioBackend& Backend() { return *backend_; }
    // The reverb share of the listener's position this frame, 0..1.
    float ReverbLevel() const { return reverb_; }
    // One-shots started by any source, by clip name, since the last ForgetOneShots (the same with
    // every back end, so that tests and drive scripts hear a click headless).
    static int OneShotsPlayed(const std::string& clipName);
    static void ForgetOneShots();

    void EndFrame() override;

private:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}
    std::unique_ptr<AudioBackend> backend_;
    float reverb_ = 0.0f;
};

}  // namespace engine
