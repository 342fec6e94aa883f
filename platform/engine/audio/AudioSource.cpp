/*
 * Turns the state of sources, listener and reverb zones into calls on the current audio back end.
 * A source's Play, Stop and Pause reach the back end at once, while changes to its fields are
 * passed on by Sync, which AudioSystem::EndFrame runs for the served sources after setting the
 * reverb level and the listener. Start installs a back end and hooks the system into the engine,
 * and Stop undoes both. With no current back end, sources use a null one, so the same calls still
 * work.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ServedList.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace engine {

namespace {
std::unique_ptr<AudioSystem> gAudio;
// What the sound module serves each frame.
ServedList<AudioListener>& gListeners = *new ServedList<AudioListener>();
ServedList<AudioReverbZone>& gReverbZones = *new ServedList<AudioReverbZone>();
ServedList<AudioSource>& gSources = *new ServedList<AudioSource>();
// Used when no audio module runs (tests that only build objects): state is still kept.
AudioBackend& Fallback() {
    static std::unique_ptr<AudioBackend> null = CreateNullAudioBackend();
    return *null;
}
AudioBackend& Backend() {
    if (AudioBackend* b = AudioBackend::Current()) return *b;
    return Fallback();
}
// Keyed by clip name, so clips with the same name share one count.
std::map<std::string, int>& OneShotCounts() {
    static std::map<std::string, int> counts;
    return counts;
}

}  // namespace

int AudioSystem::OneShotsPlayed(const std::string& clipName) {
    const auto it = OneShotCounts().find(clipName);
    return it == OneShotCounts().end() ? 0 : it->second;
}
void AudioSystem::ForgetOneShots() { OneShotCounts().clear(); }

// For drive scripts: "expect-call AudioSystem OneShotsPlayed Click => 1".
KESTREL_STATIC_CLASS(AudioSystem) {
    KESTREL_METHODS(AudioSystem, OneShotsPlayed, ForgetOneShots);
}

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

void AudioListener::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
}

KESTREL_REGISTER(AudioSource) {
    KESTREL_FIELDS(AudioSource, clip, playOnAwake, loop, mute, bypassEffects, volume, pitch, spatialBlend,
                   minDistance, maxDistance, rolloffMode, dopplerLevel, spread, panStereo, priority);
    t.Method("Play", &AudioSource::PlayClip);
    KESTREL_METHODS(AudioSource, Stop, Pause, UnPause, SetVolume);
    t.Method("GetVolume", &AudioSource::Volume);
    KESTREL_METHODS(AudioSource, IsPlaying);
}

KESTREL_REGISTER(AudioListener) {}

KESTREL_REGISTER(AudioReverbZone) {
    KESTREL_FIELDS(AudioReverbZone, minDistance, maxDistance, reverbPreset);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
}
float AudioSource::GetVolume() const {
    return std::clamp(volume, 0.0f, 1.0f);
}

// 0 means no voice yet. One is created when a clip first really plays and is kept until OnDestroy,
// so a source that never plays takes none.
int AudioSource::Voice() {
    if (!voice_) voice_ = Backend().CreateVoice();
    return voice_;
}

// Gathers the fields into what the back end takes. With placed false, position and velocity keep
// their zero defaults and the transform is not asked.
VoiceParams AudioSource::Params(bool placed) const {
    VoiceParams p;
    p.volume = mute ? 0.0f : GetVolume();
    p.pitch = pitch;
    p.loop = loop;
    p.spatialBlend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (placed) {
        p.position = transform()->GetPosition();
        p.velocity = velocity_;
    }
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    p.rolloff = rolloffMode;
    p.dopplerLevel = dopplerLevel;
    if (!bypassEffects)
        if (AudioSystem* a = AudioSystem::Get()) p.reverbSend = a->ReverbLevel();
    return p;
}

void AudioSource::Awake() {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Only a note: OnEnable clears it and calls Play, so enabling the source again later does not
    // restart the clip.
    if (playOnAwake && clip) wantPlaying_ = true;
}

void AudioSource::OnEnable() {
    // Its velocity counts from the first frame it is heard again.
    hasLast_ = false;
    if (wantPlaying_) {
        wantPlaying_ = false;
        Play();
    }
}

void AudioSource::OnDisable() {
    if (voice_) Backend().Stop(voice_);
    delay_ = -1.0f;
    paused_ = false;
}

void AudioSource::OnDestroy() {
    if (voice_) Backend().DestroyVoice(voice_);
    voice_ = 0;
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AudioSource on \"" + gameObject()->GetName() + "\": Play without a clip");
        return;
    }
    // A Play on an inactive source is remembered for the next OnEnable, unless Stop clears it
    // first.
    if (!IsActiveAndEnabled()) {
        wantPlaying_ = true;
        return;
    }
    delay_ = -1.0f;
    paused_ = false;
    Backend().Play(Voice(), *clip, Params(), startTime_);
    startTime_ = 0.0f;
}

void AudioSource::PlayDelayed(float seconds) {
    if (seconds <= 0.0f) {
        Play();
        return;
    }
    // A sound already playing is cut now, not when the delay ends. Sync counts delay_ down; a
    // negative value means nothing is waiting.
    if (voice_) Backend().Stop(voice_);
    delay_ = seconds;
}

void AudioSource::Stop() {
    delay_ = -1.0f;
    paused_ = false;
    wantPlaying_ = false;
    if (voice_) Backend().Stop(voice_);
}

void AudioSource::Pause() {
    if (voice_ && Backend().IsPlaying(voice_)) {
        Backend().Pause(voice_, true);
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    if (paused_ && voice_) Backend().Pause(voice_, false);
    paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource on \"" + gameObject()->GetName() + "\": PlayOneShot without a clip");
        return;
    }
    VoiceParams p = Params();
    // A negative scale counts as 0 and the product is capped: volume 0.5 scaled by 3 gives 1. A
    // muted source stays at 0.
    p.volume = std::clamp(p.volume * std::max(0.0f, volumeScale), 0.0f, 1.0f);
    p.loop = false;
    // No voice number is kept, so this source's Stop and Pause do not address the sound.
    Backend().PlayOneShot(*oneShot, p);
    ++OneShotCounts()[oneShot->name];
}

bool AudioSource::IsPlaying() const {
    // A paused source does not count as playing; a delayed one does, as it is about to.
    if (delay_ >= 0.0f) return true;
    return voice_ && !paused_ && Backend().IsPlaying(voice_);
}

float AudioSource::GetTime() const {
    return voice_ ? Backend().Time(voice_) : startTime_;
}

void AudioSource::SetTime(float seconds) {
    const float t = clip ? std::clamp(seconds, 0.0f, clip->Length()) : 0.0f;
    // A playing voice is moved by starting it again at t; otherwise t waits in startTime_ for the
    // next Play.
    if (voice_ && Backend().IsPlaying(voice_) && clip) {
        Backend().Play(voice_, *clip, Params(), t);
    } else {
        startTime_ = t;
    }
}

void AudioSource::Sync() {
    const float dt = Time::UnscaledDeltaTime();
    AudioBackend& backend = Backend();
    // A back end that does not place its voices (the null one) is spared the world position of every
    // source each frame.
    const bool placed = backend.PlacesVoices();
    if (placed) {
        const Vec3 here = transform()->GetPosition();
        // Zero until there is an earlier position to compare with, so being enabled somewhere new
        // is not heard as a fast move. Going from x = 1 to x = 1.5 in 0.5 s gives 1 unit per
        // second.
        velocity_ = hasLast_ && dt > 0.0f ? (here - lastPosition_) / dt : Vec3(0.0f);
        lastPosition_ = here;
        hasLast_ = true;
    } else {
        hasLast_ = false;
    }
    if (delay_ >= 0.0f && !AudioListener::pause) {
        // The wait uses unscaled time and stands still while the listener is paused. With 0.05 s
        // left and frames of 0.02 s, the clip starts on the third frame.
        delay_ -= dt;
        if (delay_ < 0.0f) Play();
    }
    if (voice_) backend.Update(voice_, Params(placed));
}

float AudioReverbZone::Blend(Vec3 listener) const {
    const float d = glm::length(listener - transform()->GetPosition());
    if (d <= minDistance) return 1.0f;
    // The second test also keeps the division below from meeting a zero or negative width.
    if (d >= maxDistance || maxDistance <= minDistance) return 0.0f;
    // With minDistance 2 and maxDistance 10, a listener at distance 4 gets 1 - 2 / 8 = 0.75.
    return 1.0f - (d - minDistance) / (maxDistance - minDistance);
}

AudioSystem& AudioSystem::Start(bool useNull) {
    Stop();
    std::unique_ptr<AudioBackend> backend = useNull ? nullptr : CreateOpenALBackend();
    if (!backend) backend = CreateNullAudioBackend();
    gAudio.reset(new AudioSystem(std::move(backend)));
    AudioBackend::SetCurrent(gAudio->backend_.get());
    Engine::Get().AddModule(gAudio.get(), 110);
    return *gAudio;
}

void AudioSystem::Stop() {
    if (!gAudio) return;
    // The engine and AudioBackend hold raw pointers, so both are withdrawn before reset frees the
    // objects.
    Engine::Get().RemoveModule(gAudio.get());
    AudioBackend::SetCurrent(nullptr);
    gAudio.reset();
}

AudioSystem* AudioSystem::Get() {
    return gAudio.get();
}

void AudioSystem::EndFrame() {
    ListenerParams l;
    l.volume = AudioListener::volume;
    l.paused = AudioListener::pause;
    if (AudioListener* listener = gListeners.First()) {
        const Transform* t = listener->transform();
        l.position = t->GetPosition();
        l.forward = t->Forward();
        l.up = t->Up();
    }
    // Starts from zero each frame, as the strongest zone wins by max and an old value would
    // otherwise stick. This comes before the sources are synced because their Params reads the
    // reverb level. Without a listener, zones are measured from the origin.
    reverb_ = 0.0f;
    gReverbZones.ForEach([&](AudioReverbZone* z) { reverb_ = std::max(reverb_, z->Blend(l.position)); });
    backend_->SetListener(l);
    gSources.ForEach([](AudioSource* s) { s->Sync(); });
    backend_->Step(Time::UnscaledDeltaTime());
}

}  // namespace engine
