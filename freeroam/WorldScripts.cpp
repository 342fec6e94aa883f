/*
 * Runs small independent scene behaviours: music, moving scenery, timed removal and widget fades.
 * They share no state with one another; each works on its own object or on references it holds.
 * The platform and hammer hand a looping tween to the tween library in Start and do nothing
 * afterwards, while the rotators and faders advance one step per update. In backgoundMusic, Start
 * plays the first clip and Update picks the next once playback stops.
 */
#include "freeroam/WorldScripts.h"

#include <algorithm>

#include "core/TheManager.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetProgressBar.h"

using engine::SceneObject;
using engine::Time;
using engine::Vec3;

KESTREL_REGISTER(MusicPlayer) {
    KESTREL_FIELDS(MusicPlayer, intro, loop);
    KESTREL_METHODS(MusicPlayer, playLoop);
}
KESTREL_REGISTER(backgoundMusic) {
    KESTREL_FIELDS(backgoundMusic, bgMusic, volume, loopOneMusic, randomPlay, musicIndex,
                   backgroundMusicSource);
}
KESTREL_REGISTER(PlatformMover) {
    KESTREL_FIELDS(PlatformMover, moveDistance, movingTime);
}
KESTREL_REGISTER(HammerMover) {
    KESTREL_FIELDS(HammerMover, rotateZ);
}
KESTREL_REGISTER(BasicTurner) {
    KESTREL_FIELDS(BasicTurner, speed);
}
KESTREL_REGISTER(RigidbodyRotator) {
    KESTREL_FIELDS(RigidbodyRotator, rb, velocity, dr);
}
KESTREL_REGISTER(ObjectRotator) {
    KESTREL_FIELDS(ObjectRotator, rot_speed_x, rot_speed_y, rot_speed_z, local, useUnscaledTime);
}
KESTREL_REGISTER(propcollision) {}
KESTREL_REGISTER(InstantiatorOnCreate) {
    KESTREL_FIELDS(InstantiatorOnCreate, templateAsset);
}
KESTREL_REGISTER(ArenaManager) {
    KESTREL_FIELDS(ArenaManager, carPosition);
}
KESTREL_REGISTER(TimedDestroyer) {
    KESTREL_FIELDS(TimedDestroyer, time);
}
KESTREL_REGISTER(TimedDestroyerMultiple) {}
KESTREL_REGISTER(bomsphere) {}
KESTREL_REGISTER(AlphaFaderClose) {
    KESTREL_FIELDS(AlphaFaderClose, widget, value, duration);
}
KESTREL_REGISTER(AlphaFaderOut) {
    KESTREL_FIELDS(AlphaFaderOut, widget, value, duration);
}
KESTREL_REGISTER(SliderDecreaseValueOverTime) {
    KESTREL_FIELDS(SliderDecreaseValueOverTime, slider, time);
}
KESTREL_REGISTER(DisableObjectButton) {
    KESTREL_FIELDS(DisableObjectButton, objectToDisable);
    KESTREL_METHODS(DisableObjectButton, OnClick);
}

// ---- Music ------------------------------------------------------------------------------------------

void MusicPlayer::Start() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    if (intro) {
        source->clip = intro;
        source->loop = false;
        source->Play();
        // Starts the loop 0.02 s before the intro ends, at 9.98 s for a 10 s clip, so that no
        // silence falls between them.
        Invoke("playLoop", intro->Length() - 0.02f);
        return;
    }
    playLoop();
}

void MusicPlayer::playLoop() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    source->clip = loop;
    source->loop = true;
    source->Play();
}

engine::AudioSource* backgoundMusic::CreateAudioSource(std::shared_ptr<engine::AudioClip> clip, bool loop,
                                                       float volume) {
    SceneObject* o = SceneObject::Create("audio");
    o->transform().SetParent(transform(), false);
    o->transform().SetLocalPositionAndRotation(engine::kVecZero, engine::QuatOps::Identity());
    auto* source = o->AddComponent<engine::AudioSource>();
    source->clip = std::move(clip);
    source->loop = loop;
    source->SetVolume(volume);
    source->Play();
    return source;
}

void backgoundMusic::NextIndex() {
    const int count = static_cast<int>(bgMusic.size());
    // Callers make sure the list is not empty, since index 0 is used as it stands. With 3 clips
    // the index goes 0, 1, 2, then 3 wraps to 0.
    if (musicIndex >= count || musicIndex < 0) musicIndex = 0;
    // Both ends are included, so the last clip can be drawn, and the same clip may come twice
    // running.
    if (randomPlay) musicIndex = engine::Random::RangeInclusive(0, count - 1);
}

void backgoundMusic::Start() {
    if (bgMusic.empty()) return;
    NextIndex();
    backgroundMusicSource = CreateAudioSource(bgMusic[static_cast<size_t>(musicIndex)], loopOneMusic, volume);
    ++musicIndex;
}

void backgoundMusic::Update() {
    engine::AudioSource* source = backgroundMusicSource.Get();
    if (!source) return;
    // Copied every frame, so clearing loopOneMusic during play lets the current clip finish and
    // the list move on.
    source->loop = loopOneMusic;
    if (source->IsPlaying() || bgMusic.empty()) return;
    NextIndex();
    source->clip = bgMusic[static_cast<size_t>(musicIndex)];
    ++musicIndex;
    source->Play();
}

// ---- Movers and rotators ----------------------------------------------------------------------------

void PlatformMover::Start() {
    tween::TweenArgs args;
    args.time = movingTime;
    args.ease = tween::EaseType::EaseInOutCubic;
    args.loop = tween::LoopType::PingPong;
    args.isLocal = true;
    // The target is relative to the local position at the start, so the platform travels with its
    // parent.
    tween::Tween::MoveTo(gameObject(), transform()->GetLocalPosition() + moveDistance, args);
}

void HammerMover::Start() {
    tween::TweenArgs args;
    args.time = 3.0f;
    args.ease = tween::EaseType::EaseInOutQuad;
    args.loop = tween::LoopType::PingPong;
    args.isLocal = true;
    Vec3 euler = transform()->GetLocalEulerAngles();
    // Only z is replaced; the target keeps the starting x and y angles.
    euler.z = rotateZ;
    tween::Tween::RotateTo(gameObject(), euler, args);
}

void BasicTurner::FixedUpdate() {
    // Not scaled by time: a speed of 2 at 50 physics steps a second is 100 degrees a second, and
    // another step length changes the rate.
    transform()->Rotate(Vec3(speed, 0.0f, 0.0f), engine::Space::Self);
}

void RigidbodyRotator::FixedUpdate() {
    engine::Rigidbody* body = rb.Get();
    if (!body) return;
    dr = engine::QuatOps::Euler(velocity * Time::FixedDeltaTime());
    // Multiplying on the right turns the body about its own axes; 90 degrees a second at a 0.02 s
    // step gives 1.8 degrees.
    body->MoveRotation(body->GetRotation() * dr);
}

void ObjectRotator::LateUpdate() {
    // Unscaled time keeps the object turning while a zero time scale pauses the game.
    const float dt = useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (local) {
        // The axis has the components of the object's world up, read in its own space.
        transform()->Rotate(transform()->Up(), rot_speed_x * dt * engine::Mathf::kRad2Deg,
                            engine::Space::Self);
    } else {
        // These speeds are degrees a second about the world axes; the local branch reads x alone,
        // as radians, so 1 there is about 57.3 degrees a second.
        transform()->Rotate(Vec3(rot_speed_x, rot_speed_y, rot_speed_z) * dt, engine::Space::World);
    }
}

void propcollision::OnCollisionEnter(const engine::Collision& collision) {
    SceneObject* other = collision.gameObject;
    // The body check keeps a second hit from adding another one.
    if (other && other->CompareTag("prop") && !other->GetComponent<engine::Rigidbody>()) {
        other->AddComponent<engine::Rigidbody>();
    }
}

// ---- Creation and destruction -----------------------------------------------------------------------

void InstantiatorOnCreate::Awake() {
    if (templateAsset)
        engine::Instantiate(*templateAsset, transform()->GetPosition(), transform()->GetRotation(),
                            transform());
}

void ArenaManager::Awake() {
    // Sets normal speed before the car is created, whatever scale was in force.
    Time::SetTimeScale(1.0f);
    SceneObject* at = carPosition.Get();
    TheManager::CreateCarForGamePlay(at ? &at->transform() : nullptr);
}

void TimedDestroyer::Awake() {
    // The delay is read once, so changing time later has no effect.
    SceneObject::Destroy(gameObject(), time);
}

void bomsphere::Update() {
    // Asked for once, in the first frame: the object goes 0.5 s later (asking again each frame would
    // change nothing, the first request comes first).
    if (requested_) return;
    requested_ = true;
    SceneObject::Destroy(gameObject(), 0.5f);
}

// ---- Widget fades -----------------------------------------------------------------------------------

void AlphaFaderClose::Awake() {
    widget = GetComponent<widgets::WidgetRect>();
    value = 0.0f;
}

void AlphaFaderClose::Update() {
    // With duration 2, a 0.5 s frame adds 0.25, and the minimum then holds the alpha at 1.
    // duration must not be zero.
    value = std::min(1.0f, value + Time::DeltaTime() / duration);
    if (widgets::WidgetRect* w = widget.Get()) w->SetAlpha(value);
}

void AlphaFaderOut::Awake() {
    widget = GetComponent<widgets::WidgetRect>();
    value = 1.0f;
}

void AlphaFaderOut::Update() {
    value -= Time::DeltaTime() / duration;
    if (widgets::WidgetRect* w = widget.Get()) w->SetAlpha(value);
    // value is left unclamped, since falling below zero is the signal to remove the object.
    if (value < 0.0f) SceneObject::Destroy(gameObject());
}

void SliderDecreaseValueOverTime::Update() {
    // The step is a share of a full slider: with time 4, a 0.02 s frame takes 0.005, and a
    // half-full slider empties in 2 s.
    if (widgets::WidgetSlider* s = slider.Get()) s->SetValue(s->GetValue() - Time::DeltaTime() / time);
}

void DisableObjectButton::OnClick() {
    if (SceneObject* o = objectToDisable.Get()) o->SetActive(false);
}
