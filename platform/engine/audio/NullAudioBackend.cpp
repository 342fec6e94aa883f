/*
 * Plays nothing but keeps the clocks of playing voices, so that start, loop, pause and end can be
 * followed without a sound device. Play fills a voice with the clip's length, a start position and
 * its parameters; Step then moves the positions on, and nothing advances between its calls. A
 * voice number that is not in the map is ignored, or reads as stopped at 0. The pointer to the
 * current back end lives here too.
 */
#include <algorithm>
#include <unordered_map>

#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/AudioClip.h"

namespace engine {

namespace {
AudioBackend* gCurrent = nullptr;
}

AudioBackend* AudioBackend::Current() { return gCurrent; }
void AudioBackend::SetCurrent(AudioBackend* backend) { gCurrent = backend; }
void AudioBackend::ForgetClip(const AudioClip* clip) {
    // With no current back end there is nothing to forget, so the call does nothing.
    if (gCurrent) gCurrent->Forget(clip);
}

namespace {

class NullAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    bool PlacesVoices() const override { return false; }
    int CreateVoice() override {
        voices_[next_] = {};
        // Counts up from 1 without reusing a number, so a destroyed voice's number does not reach
        // a newer voice.
        return next_++;
    }
    void DestroyVoice(int voice) override { voices_.erase(voice); }
    void Play(int voice, const AudioClip& clip, const VoiceParams& params, float start) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        // Replaces the whole state, so an earlier pause ends here too.
        it->second = {clip.Length(), std::clamp(start, 0.0f, clip.Length()), params, true, false};
    }
    void Stop(int voice) override {
        auto it = voices_.find(voice);
        if (it != voices_.end()) it->second.playing = false, it->second.time = 0.0f;
    }
    void Pause(int voice, bool paused) override {
        auto it = voices_.find(voice);
        if (it != voices_.end()) it->second.paused = paused;
    }
    void Update(int voice, const VoiceParams& params) override {
        auto it = voices_.find(voice);
        if (it != voices_.end()) it->second.params = params;
    }
    bool IsPlaying(int voice) const override {
        auto it = voices_.find(voice);
        // A paused voice still counts as playing.
        return it != voices_.end() && it->second.playing;
    }
    float Time(int voice) const override {
        auto it = voices_.find(voice);
        return it == voices_.end() ? 0.0f : it->second.time;
    }
    void PlayOneShot(const AudioClip& clip, const VoiceParams&) override {
        if (clip.Length() > 0.0f) oneShots_.push_back(clip.Length());
    }
    int OneShotsPlaying() const override { return static_cast<int>(oneShots_.size()); }
    void SetListener(const ListenerParams& l) override { listener_ = l; }
    void Step(float dt) override {
        if (listener_.paused || dt <= 0.0f) return;
        for (auto& [id, v] : voices_) {
            if (!v.playing || v.paused) continue;
            // Pitch scales the clock; a negative one counts as 0 and holds the position.
            v.time += dt * std::max(0.0f, v.params.pitch);
            if (v.time >= v.length) {
                if (v.params.loop && v.length > 0.0f) {
                    // Takes off all whole rounds at once: length 2 and time 5.5 give 5.5 - 2 * 2 =
                    // 1.5.
                    v.time -= v.length * static_cast<int>(v.time / v.length);
                } else {
                    v.playing = false;
                    v.time = 0.0f;
                }
            }
        }
        // One-shots are just seconds left to run; their pitch is not considered.
        for (float& left : oneShots_) left -= dt;
        oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [](float t) { return t <= 0.0f; }),
                        oneShots_.end());
    }

private:
    struct Voice {
        float length = 0.0f;
        float time = 0.0f;
        VoiceParams params;
        bool playing = false;
        bool paused = false;
    };
    std::unordered_map<int, Voice> voices_;
    std::vector<float> oneShots_;
    ListenerParams listener_;
    int next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace engine
