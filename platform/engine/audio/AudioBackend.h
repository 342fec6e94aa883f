#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class AudioClip;

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

// Everything a playing voice needs besides its clip.
struct VoiceParams {
    float volume = 1.0f;  // 0..1, mute already applied
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 flat, 1 fully positioned
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
    float dopplerLevel = 1.0f;
    float reverbSend = 0.0f;  // 0..1 share sent to the reverb of the zone the listener is in
};

struct ListenerParams {
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 velocity{0.0f};
    float volume = 1.0f;
    bool paused = false;
};

// The sound side. Voices are numbered; a voice plays one clip at a time. The null back end plays
// nothing but runs the same clock, so a voice stops at the end of a clip that does not loop.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    virtual void Play(int voice, const AudioClip& clip, const VoiceParams& params, float startSeconds) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice, bool paused) = 0;
    virtual void Update(int voice, const VoiceParams& params) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual float Time(int voice) const = 0;  // seconds into the clip
    // A fire-and-forget sound; it ends with its clip.
    virtual void PlayOneShot(const AudioClip& clip, const VoiceParams& params) = 0;
    virtual int OneShotsPlaying() const = 0;
    virtual void SetListener(const ListenerParams& listener) = 0;
    // Advances the clock by real seconds (the null back end's time; OpenAL keeps its own).
    virtual void Step(float realSeconds) = 0;
    virtual void Forget(const AudioClip* clip) { (void)clip; }
    // Whether the voices' positions and velocities are heard (the null back end keeps only the clock).
    virtual bool PlacesVoices() const { return true; }

    static AudioBackend* Current();
    static void SetCurrent(AudioBackend* backend);
    static void ForgetClip(const AudioClip* clip);
};

std::unique_ptr<AudioBackend> CreateNullAudioBackend();
// Opens the default OpenAL device; null (with a logged warning) when there is none.
std::unique_ptr<AudioBackend> CreateOpenALBackend();

}  // namespace engine
