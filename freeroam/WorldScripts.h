#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class Prefab;
class Rigidbody;
class SceneObject;
}  // namespace engine
namespace widgets {
class WidgetRect;
class WidgetSlider;
}  // namespace widgets

// Small components that scene data and assets attach to objects of the game's scenes: music, movers
// and rotators of scenery, timed destroyers, widget fades, a one-line arena start, a button that hides
// an object, and a list shuffle.

// An intro clip, then a loop, on the audio source of its object.
class MusicPlayer : public engine::Component {
    KESTREL_COMPONENT(MusicPlayer, engine::Component)

public:
    std::shared_ptr<engine::AudioClip> intro, loop;

    void Start() override;
    void playLoop();
};

// Background music from a list, one clip after another (or at random) on a source it makes.
class backgoundMusic : public engine::Component {
    KESTREL_COMPONENT(backgoundMusic, engine::Component)

public:
    std::vector<std::shared_ptr<engine::AudioClip>> bgMusic;
    float volume = 1.0f;
    bool loopOneMusic = false;
    bool randomPlay = false;
    int musicIndex = 0;  // the next clip
    engine::Ref<engine::AudioSource> backgroundMusicSource;

    // A child "audio" at this object with a source playing the clip.
    engine::AudioSource* CreateAudioSource(std::shared_ptr<engine::AudioClip> clip, bool loop, float volume);
    void Start() override;
    void Update() override;

private:
    void NextIndex();
};

// Moves its object back and forth by moveDistance, one way in movingTime seconds.
class PlatformMover : public engine::Component {
    KESTREL_COMPONENT(PlatformMover, engine::Component)

public:
    engine::Vec3 moveDistance{0.0f};  // m
    float movingTime = 1.0f;          // s

    void Start() override;
};

// Swings its object about z to rotateZ and back, 3 s each way.
class HammerMover : public engine::Component {
    KESTREL_COMPONENT(HammerMover, engine::Component)

public:
    float rotateZ = 0.0f;  // degrees

    void Start() override;
};

class BasicTurner : public engine::Component {
    KESTREL_COMPONENT(BasicTurner, engine::Component)

public:
    float speed = 0.0f;  // degrees per physics step about its own x

    void FixedUpdate() override;
};

// Turns a rigid body through the physics engine.
class RigidbodyRotator : public engine::Component {
    KESTREL_COMPONENT(RigidbodyRotator, engine::Component)

public:
    engine::Ref<engine::Rigidbody> rb;
    engine::Vec3 velocity{0.0f};              // degrees per second about x, y, z
    engine::Quat dr{1.0f, 0.0f, 0.0f, 0.0f};  // the last step's turn

    void FixedUpdate() override;
};

class ObjectRotator : public engine::Component {
    KESTREL_COMPONENT(ObjectRotator, engine::Component)

public:
    float rot_speed_x = 0.0f, rot_speed_y = 0.0f, rot_speed_z = 0.0f;
    bool local = false;  // turn about its up axis by rot_speed_x radians a second
    bool useUnscaledTime = false;

    void LateUpdate() override;
};

// A solid hit on an object tagged "prop" gives it a rigid body, so it falls and tumbles.
class propcollision : public engine::Component {
    KESTREL_COMPONENT(propcollision, engine::Component)

public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class InstantiatorOnCreate : public engine::Component {
    KESTREL_COMPONENT(InstantiatorOnCreate, engine::Component)

public:
    std::shared_ptr<engine::Prefab> templateAsset;

    void Awake() override;
};

// The start of an arena scene: the player car at carPosition, and nothing else is needed to drive.
class ArenaManager : public engine::Component {
    KESTREL_COMPONENT(ArenaManager, engine::Component)

public:
    engine::Ref<engine::SceneObject> carPosition;

    void Awake() override;
};

class TimedDestroyer : public engine::Component {
    KESTREL_COMPONENT(TimedDestroyer, engine::Component)

public:
    float time = 0.0f;  // s

    void Awake() override;
};

class TimedDestroyerMultiple : public TimedDestroyer {
    KESTREL_COMPONENT(TimedDestroyerMultiple, TimedDestroyer)
};

// Removes its object 0.5 s after its first frame.
class bomsphere : public engine::Component {
    KESTREL_COMPONENT(bomsphere, engine::Component)

public:
    void Update() override;

private:
    bool requested_ = false;
};

// Fades its widget in over duration seconds.
class AlphaFaderClose : public engine::Component {
    KESTREL_COMPONENT(AlphaFaderClose, engine::Component)

public:
    engine::Ref<widgets::WidgetRect> widget;
    float value = 0.0f;
    float duration = 1.0f;

    void Awake() override;
    void Update() override;
};

// Fades its widget out over duration seconds, then removes its object.
class AlphaFaderOut : public engine::Component {
    KESTREL_COMPONENT(AlphaFaderOut, engine::Component)

public:
    engine::Ref<widgets::WidgetRect> widget;
    float value = 1.0f;
    float duration = 1.0f;

    void Awake() override;
    void Update() override;
};

// Empties a full slider in time seconds.
class SliderDecreaseValueOverTime : public engine::Component {
    KESTREL_COMPONENT(SliderDecreaseValueOverTime, engine::Component)

public:
    engine::Ref<widgets::WidgetSlider> slider;
    float time = 1.0f;

    void Update() override;
};

class DisableObjectButton : public engine::Component {
    KESTREL_COMPONENT(DisableObjectButton, engine::Component)

public:
    engine::Ref<engine::SceneObject> objectToDisable;

    void OnClick();
};

// List helpers the game and the racing framework share.
class MyExtensions {
public:
    // Swaps every index with one drawn uniformly from the whole list (which is not the unbiased shuffle;
    // kept so that a seed gives the orders it always gave).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (int n = 0; n < static_cast<int>(list.size()); ++n) {
            Swap(list, n, engine::Random::RangeInclusive(0, static_cast<int>(list.size()) - 1));
        }
    }
    template <class T>
    static void Swap(std::vector<T>& list, int i, int j) {
        using std::swap;
        swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
};
