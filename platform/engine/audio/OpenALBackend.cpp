// The OpenAL Soft back end. Our frame is left-handed and OpenAL's right-handed: z is mirrored at the
// one place the two meet, here.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/AudioClip.h"

namespace engine {

namespace {

// For example (1, 2, 3) becomes (1, 2, -3). Directions and velocities need the same flip as
// positions.
Vec3 ToAL(Vec3 v) { return {v.x, v.y, -v.z}; }

class OpenALBackend : public AudioBackend {
public:
    // Has to succeed before the other methods are used, since they call OpenAL on the context made
    // current here.
    bool Init() {
        device_ = alcOpenDevice(nullptr);
        if (!device_) return false;
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            if (context_) alcDestroyContext(context_);
            alcCloseDevice(device_);
            // The destructor looks at device_ alone, so null keeps it from releasing the context
            // and device a second time.
            device_ = nullptr;
            return false;
        }
        // With the extension each source picks its own distance model in Apply. Without it the
        // clamped inverse model set below holds for all of them, linear ones included.
        perSourceModel_ = alIsExtensionPresent("AL_EXT_source_distance_model");
        if (perSourceModel_) alEnable(AL_SOURCE_DISTANCE_MODEL);
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        InitReverb();
        Log::Info(std::string("Audio: OpenAL on \"") + alcGetString(device_, ALC_DEVICE_SPECIFIER) + "\"" +
                  (reverbSlot_ ? " with reverb" : ""));
        return true;
    }

    ~OpenALBackend() override {
        if (!device_) return;
        // The order matters: OpenAL refuses to delete a buffer or an effect slot that a source
        // still uses, so the sources go first. The context must stop being current before it is
        // destroyed, and the device closes last.
        for (auto& [id, v] : voices_) alDeleteSources(1, &v.source);
        for (ALuint s : oneShots_) alDeleteSources(1, &s);
        for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
        if (reverbSlot_) {
            deleteSlots_(1, &reverbSlot_);
            deleteEffects_(1, &reverbEffect_);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    const char* Name() const override { return "openal"; }

    int CreateVoice() override {
        Voice v;
        alGenSources(1, &v.source);
        voices_[next_] = v;
        return next_++;
    }

    void DestroyVoice(int voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        voices_.erase(it);
    }

    void Play(int voice, const AudioClip& clip, const VoiceParams& params, float start) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        const ALuint s = it->second.source;
        // OpenAL does not accept a new buffer on a playing or paused source, so it is stopped
        // first.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
        Apply(s, params);
        // The offset refers to the attached buffer, so it is set after AL_BUFFER; on a stopped
        // source it takes effect at the next play.
        alSourcef(s, AL_SEC_OFFSET, std::clamp(start, 0.0f, clip.Length()));
        alSourcePlay(s);
    }

    void Stop(int voice) override {
        auto it = voices_.find(voice);
        if (it != voices_.end()) alSourceStop(it->second.source);
    }

    void Pause(int voice, bool paused) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        // The state is checked because alSourcePlay on a source that already plays starts it again
        // from the beginning, and on a stopped one would start it. Only a paused source is
        // resumed.
        ALint state = 0;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(it->second.source);
        if (!paused && state == AL_PAUSED) alSourcePlay(it->second.source);
    }

    void Update(int voice, const VoiceParams& params) override {
        auto it = voices_.find(voice);
        if (it != voices_.end()) Apply(it->second.source, params);
    }

    bool IsPlaying(int voice) const override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return false;
        ALint state = 0;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        // A paused voice has not finished, so it counts as playing here.
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    float Time(int voice) const override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return 0.0f;
        float t = 0.0f;
        alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
        return t;
    }

    void PlayOneShot(const AudioClip& clip, const VoiceParams& params) override {
        // Finished sources are removed first, so that they don't count towards the limit below.
        ReapOneShots();
        if (oneShots_.size() >= 32) return;  // a burst beyond what can be heard is dropped
        ALuint s = 0;
        alGenSources(1, &s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
        VoiceParams p = params;
        // A looping one-shot would not reach its end and so would not be reaped.
        p.loop = false;
        Apply(s, p);
        alSourcePlay(s);
        oneShots_.push_back(s);
    }

    int OneShotsPlaying() const override {
        int n = 0;
        for (ALuint s : oneShots_) {
            ALint state = 0;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            // Adds 1 for a source that is playing; a paused or stopped one adds 0.
            n += state == AL_PLAYING;
        }
        return n;
    }

    void SetListener(const ListenerParams& l) override {
        const Vec3 p = ToAL(l.position), v = ToAL(l.velocity), f = ToAL(l.forward), u = ToAL(l.up);
        alListener3f(AL_POSITION, p.x, p.y, p.z);
        alListener3f(AL_VELOCITY, v.x, v.y, v.z);
        // OpenAL takes both directions in one array, forward first and then up.
        const float orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
        alListenerfv(AL_ORIENTATION, orientation);
        alListenerf(AL_GAIN, std::clamp(l.volume, 0.0f, 1.0f));
        // Acts on a change only. A second pass while paused would find the voices in AL_PAUSED,
        // clear their marks, and leave them silent after the pause ends.
        if (l.paused != paused_) {
            paused_ = l.paused;
            if (paused_) {
                alcSuspendContext(context_);
                for (auto& [id, voice] : voices_) {
                    ALint state = 0;
                    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
                    // Marks just the voices that this pause stops, so that one paused by its own
                    // source stays paused when the listener resumes.
                    voice.pausedByListener = state == AL_PLAYING;
                    if (voice.pausedByListener) alSourcePause(voice.source);
                }
            } else {
                for (auto& [id, voice] : voices_)
                    if (voice.pausedByListener) alSourcePlay(voice.source), voice.pausedByListener = false;
                alcProcessContext(context_);
            }
        }
    }

    // The time step is not needed, as OpenAL advances its sources itself; what is left to do is
    // free the finished one-shots.
    void Step(float) override { ReapOneShots(); }

    // Has to run before the clip's memory is released: buffers_ is keyed by address, so a new clip
    // at the same address would otherwise play the old sound.
    void Forget(const AudioClip* clip) override {
        auto it = buffers_.find(clip);
        if (it == buffers_.end()) return;
        // Detach the buffer from every source still holding it before deleting it.
        for (auto& [id, v] : voices_) {
            ALint b = 0;
            alGetSourcei(v.source, AL_BUFFER, &b);
            if (static_cast<ALuint>(b) == it->second) alSourceStop(v.source), alSourcei(v.source, AL_BUFFER, 0);
        }
        // A one-shot stopped here stays in the list until the next ReapOneShots deletes its
        // source.
        for (ALuint s : oneShots_) {
            ALint b = 0;
            alGetSourcei(s, AL_BUFFER, &b);
            if (static_cast<ALuint>(b) == it->second) alSourceStop(s), alSourcei(s, AL_BUFFER, 0);
        }
        alDeleteBuffers(1, &it->second);
        buffers_.erase(it);
    }

private:
    struct Voice {
        ALuint source = 0;
        // Set while the global pause holds this voice; it tells SetListener which voices to start
        // again.
        bool pausedByListener = false;
    };

    // Uploads a clip on first use and shares the buffer between all sources that play it.
    // alBufferData copies the samples, so a later change to them is not heard until Forget has
    // dropped the buffer.
    ALuint BufferFor(const AudioClip& clip) {
        auto it = buffers_.find(&clip);
        if (it != buffers_.end()) return it->second;
        ALuint b = 0;
        alGenBuffers(1, &b);
        // The size is in bytes, two for each 16-bit sample: 1000 samples give 2000.
        alBufferData(b, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples.data(),
                     static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)), clip.frequency);
        buffers_[&clip] = b;
        return b;
    }

    // Writes the full set of parameters, so nothing from an earlier use of the source remains.
    // Play, Update and PlayOneShot all come through here.
    void Apply(ALuint s, const VoiceParams& p) {
        alSourcef(s, AL_GAIN, std::clamp(p.volume, 0.0f, 1.0f));
        // OpenAL needs a pitch above zero, so 0 and negative values become 0.01.
        alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.01f, 4.0f));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // OpenAL has no partial blend, so the value works as a switch: 0.4 is flat, 0.5 is placed.
        // A flat source sits at the listener, being relative with a zero position, and its rolloff
        // of 0 keeps distance from fading it.
        const bool positioned = p.spatialBlend >= 0.5f;
        alSourcei(s, AL_SOURCE_RELATIVE, positioned ? AL_FALSE : AL_TRUE);
        const Vec3 pos = positioned ? ToAL(p.position) : Vec3(0.0f), vel = positioned ? ToAL(p.velocity) : Vec3(0.0f);
        alSource3f(s, AL_POSITION, pos.x, pos.y, pos.z);
        alSource3f(s, AL_VELOCITY, vel.x, vel.y, vel.z);
        alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
        // Keeps the far distance from falling below the near one: a minimum of 5 and a maximum of
        // 2 give 5.
        alSourcef(s, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
        alSourcef(s, AL_ROLLOFF_FACTOR, positioned ? 1.0f : 0.0f);
        // Linear is the one mode told apart; Logarithmic and Custom both use the inverse model.
        if (perSourceModel_)
            alSourcei(s, AL_DISTANCE_MODEL,
                      p.rolloff == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
        alSourcef(s, AL_DOPPLER_FACTOR, std::max(0.0f, p.dopplerLevel));
        if (reverbSlot_) {
            // A send of 0 or less connects the source to slot 0, which is none, so it stays dry.
            alSource3i(s, AL_AUXILIARY_SEND_FILTER, p.reverbSend > 0.0f ? static_cast<ALint>(reverbSlot_) : 0, 0,
                       AL_FILTER_NULL);
            alAuxiliaryEffectSlotf_(reverbSlot_, AL_EFFECTSLOT_GAIN, std::clamp(p.reverbSend, 0.0f, 1.0f));
        }
    }

    void ReapOneShots() {
        // The predicate also deletes the source. That works because remove_if applies it exactly
        // once to each element, and the erase then drops the dead names from the list.
        oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                       [](ALuint s) {
                                           ALint state = 0;
                                           alGetSourcei(s, AL_SOURCE_STATE, &state);
                                           if (state == AL_PLAYING || state == AL_PAUSED) return false;
                                           alDeleteSources(1, &s);
                                           return true;
                                       }),
                        oneShots_.end());
    }

    void InitReverb() {
        // Reverb is optional: on an early return reverbSlot_ stays 0, which the other methods test
        // before using the effect functions.
        if (!alcIsExtensionPresent(device_, "ALC_EXT_EFX")) return;
        // The effect functions belong to an extension and are looked up at run time, which needs a
        // current context. Nothing is created until all of them are found, the two delete
        // functions for the destructor included.
        auto genEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
        deleteEffects_ = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
        auto effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
        auto genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
        deleteSlots_ = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
        auto slotI = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
        alAuxiliaryEffectSlotf_ = reinterpret_cast<LPALAUXILIARYEFFECTSLOTF>(alGetProcAddress("alAuxiliaryEffectSlotf"));
        if (!genEffects || !deleteEffects_ || !effecti || !genSlots || !deleteSlots_ || !slotI || !alAuxiliaryEffectSlotf_)
            return;
        genEffects(1, &reverbEffect_);
        effecti(reverbEffect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        genSlots(1, &reverbSlot_);
        slotI(reverbSlot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(reverbEffect_));
        if (alGetError() != AL_NO_ERROR) {
            reverbSlot_ = 0;
        }
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool perSourceModel_ = false;
    bool paused_ = false;
    std::unordered_map<int, Voice> voices_;
    std::unordered_map<const AudioClip*, ALuint> buffers_;
    std::vector<ALuint> oneShots_;
    int next_ = 1;
    ALuint reverbEffect_ = 0, reverbSlot_ = 0;
    LPALDELETEEFFECTS deleteEffects_ = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots_ = nullptr;
    LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenALBackend() {
    auto al = std::make_unique<OpenALBackend>();
    if (!al->Init()) {
        Log::Warning("Audio: no OpenAL device could be opened; sound is off");
        // Null tells the caller to choose another back end. The half-made object is destroyed on
        // return, with device_ already null.
        return nullptr;
    }
    return al;
}

}  // namespace engine
