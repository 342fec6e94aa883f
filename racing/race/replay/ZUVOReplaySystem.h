#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}
class ZUVOCarCamera;
class ZUVOCarControllerAI;

// Records the race of every car and plays it back forwards or backwards, and hands the cars back to
// live driving from any replayed moment. Every `frameRate` physics steps it takes a key frame of each
// car's pose, motion and controls; playback interpolates between key frames and forces the cars' bodies
// and inputs. The game is frozen (time scale 0) while playback is paused or runs backwards. Keys: R
// records, T plays, U rewinds, Y plays backwards, I stops, G gives control back and records on.
class ZUVOReplaySystem : public engine::Component {
    KESTREL_COMPONENT(ZUVOReplaySystem, engine::Component)

public:
    enum class ReplayMode : int { StandBy = 0, Play = 1, Record = 2 };

    // One car at one moment.
    struct ZUVOKeyFrame {
        int frame = 0;  // recording step when sampled
        engine::Vec3 position{0.0f};
        engine::Vec3 velocity{0.0f};         // m/s
        engine::Vec3 angularVelocity{0.0f};  // rad/s
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float inputSteer = 0.0f;  // -1..1
        float inputThrottle = 0.0f;
        float inputBrake = 0.0f;
        float inputHandBrake = 0.0f;
        float rpm = 0.0f;
        // Whether the engine ran: a replay from the start passes through the moment before it was
        // started, and the engine must be running again when its car is handed back.
        bool engineStarted = false;
        int currentWaypoint = 0;
        std::vector<float> wheelsAngularVelo;  // rad/s, in the input hub's wheel order
    };
    // The recording of one car.
    struct ZUVOCarDetail {
        std::vector<ZUVOKeyFrame> keyFrames;
        std::string carPrefabName;  // the car's name without "(Clone)"
        int carGridPosition = 0;
    };

    static constexpr int kMinFrameRate = 2;

    std::vector<engine::Ref<ZUVOCarControllerAI>> cars;  // as the statistics listed them when recording began
    std::vector<ZUVOCarDetail> carsKeyFrames;            // one per car, same order
    ReplayMode replayMode = ReplayMode::StandBy;
    engine::Ref<ZUVOCarCamera> carCamera;
    int currentFramePlay = 0;    // key frame being played
    int currentFrameRecord = 0;  // physics steps since recording began
    int totalFrames = 0;
    bool paused = false;
    bool isRecording = false;
    bool playingBackwards = false;
    int currentSystemFrame = 0;  // steps (frames, backwards) since the last key frame
    int frameRate = 5;           // physics steps a key frame; values below 2 count as 2
    engine::Ref<engine::SceneObject> mainButtonPanels;
    bool disableButtonsWhileRaceNotFinished = true;
    bool autoStartRecording = true;
    // The most key frames kept per car (ten minutes of the race at a key frame every fifth step): a
    // longer race keeps its latest stretch, dropping its oldest key frames a tenth at a time, so that
    // memory stays flat however many laps are driven.
    int maxKeyFrames = 6000;

    bool Paused() const { return paused; }
    bool IsRecording() const { return isRecording; }

    void StartRecording();
    void Stop();
    void Play();
    void PlayBackwards();
    void Rewind();
    void SeekFrame(int f);
    void GiveControlBack(bool continueRecording);
    // The largest key-frame count among the cars, minus one (0 with none).
    int GetKeyFramesLength() const;
    // The interpolation factor between the key frames being played.
    float InterpolationFactor() const;
    int KeyFrameCount(int car) const;

    void Forward();    // each physics step
    void Backwards();  // each frame

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    int Rate() const;
    void BuildCarRecords();
    void TakeKeyFrame();
    void DropOldestKeyFrames();
    void EndPlayback();
    void Apply(ZUVOCarControllerAI& car, const ZUVOKeyFrame& a, const ZUVOKeyFrame& b, float t,
               bool throughTransform) const;
    void ApplyExactly(ZUVOCarControllerAI& car, const ZUVOKeyFrame& k) const;
    static void SetWheels(ZUVOCarControllerAI& car, const std::vector<float>& values);
    static void SetPlayerControls(ZUVOCarControllerAI& car, bool enabled);

    bool started_ = false;
    bool toldOfLimit_ = false;
    uint64_t restartHook_ = 0;
};
