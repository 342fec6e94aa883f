/*
 * Samples every listed car into parallel lists and later drives the same cars from those samples.
 * FixedUpdate calls Forward, which stores a key frame every Rate() steps while recording and
 * blends two neighbouring ones through Apply while playing; Update handles the keys and calls
 * Backwards, which goes on when time scale 0 stops the physics steps. replayMode, isRecording,
 * paused and playingBackwards together select the path. currentFramePlay is the playhead, and
 * currentSystemFrame counts steps inside a segment for recording and playback alike. cars[i] and
 * carsKeyFrames[i] must describe the same car, so BuildCarRecords fills both together.
 */
#include "racing/race/replay/ZUVOReplaySystem.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/input/ZUVOPlayerControls.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVOWheel.h"

using engine::Log;
using engine::Time;
using R = ZUVOReplaySystem;
using Mode = ZUVOReplaySystem::ReplayMode;

KESTREL_REGISTER(ZUVOReplaySystem) {
    KESTREL_FIELDS(R, cars, replayMode, carCamera, currentFramePlay, currentFrameRecord, totalFrames, paused,
                   isRecording);
    KESTREL_FIELDS(R, playingBackwards, currentSystemFrame, frameRate, mainButtonPanels,
                   disableButtonsWhileRaceNotFinished, autoStartRecording);
    KESTREL_METHODS(R, StartRecording, Stop, Play, PlayBackwards, Rewind, SeekFrame, GiveControlBack,
                    GetKeyFramesLength, InterpolationFactor, KeyFrameCount, Paused, IsRecording);
}

namespace engine {
// Pairs each replay mode with its text name. A mode added to the enum needs its pair here too.
template <>
struct EnumNames<ZUVOReplaySystem::ReplayMode> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOReplaySystem::ReplayMode, std::string>> Values() {
        return {{Mode::StandBy, "StandBy"}, {Mode::Play, "Play"}, {Mode::Record, "Record"}};
    }
};
}  // namespace engine

namespace {

// Prefers the Rigidbody on the car itself and falls back to the one its input hub refers to. The
// result may be null, and callers then work through the transform or leave the velocities at zero.
engine::Rigidbody* BodyOf(const ZUVOCarControllerAI& car) {
    if (auto* body = car.GetComponent<engine::Rigidbody>()) return body;
    const ZUVOCarControllInput* hub = car.GetComponent<ZUVOCarControllInput>();
    return hub ? hub->body.Get() : nullptr;
}

}  // namespace

// All step counting goes through this clamp and not through frameRate, because InterpolationFactor
// divides by Rate() - 1 and a rate of 1 would divide by zero.
int ZUVOReplaySystem::Rate() const {
    return std::max(kMinFrameRate, frameRate);
}

int ZUVOReplaySystem::KeyFrameCount(int car) const {
    if (car < 0 || car >= static_cast<int>(carsKeyFrames.size())) return 0;
    return static_cast<int>(carsKeyFrames[static_cast<size_t>(car)].keyFrames.size());
}

// This is the last playable index, not a count: 40 key frames give 39. None and one both give 0,
// which Forward takes as nothing to play through.
int ZUVOReplaySystem::GetKeyFramesLength() const {
    size_t most = 0;
    for (const ZUVOCarDetail& d : carsKeyFrames) most = std::max(most, d.keyFrames.size());
    return most > 0 ? static_cast<int>(most) - 1 : 0;
}

// Runs from 0 to 1 inclusive over one segment. At a rate of 5, steps 0 to 4 give 0, 0.25, 0.5,
// 0.75 and 1, so step 4 already reaches the second key frame and the next segment starts from that
// same pose.
float ZUVOReplaySystem::InterpolationFactor() const {
    return static_cast<float>(currentSystemFrame) / static_cast<float>(Rate() - 1);
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void ZUVOReplaySystem::Awake() {
    if (!carCamera)
        carCamera = engine::Ref<ZUVOCarCamera>(engine::SceneObject::FindObjectOfType<ZUVOCarCamera>());
    // A restarted race has new cars: the recording starts again with them.
    const engine::Ref<R> self(this);
    // The handler holds a Ref and not a bare pointer, so it can test whether this component still
    // exists when the event fires. Restarts before the first Update are ignored, since that Update
    // starts the recording itself.
    restartHook_ = ZUVOStatistics::onRaceRestarted.Add([self] {
        if (self && self->started_) self->StartRecording();
    });
    if (frameRate < kMinFrameRate) {
        Log::Warning("A replay key frame every " + std::to_string(frameRate) +
                     " physics steps cannot be played; " + "one every " + std::to_string(kMinFrameRate) +
                     " is taken");
    }
}

void ZUVOReplaySystem::OnDestroy() {
    ZUVOStatistics::onRaceRestarted.Remove(restartHook_);
}

void ZUVOReplaySystem::Update() {
    // The flag is raised before the attempt, so this runs once. If there are no statistics or
    // drivers yet, recording waits for the R key or a race restart.
    if (!started_) {
        started_ = true;
        StartRecording();
    }
    if (disableButtonsWhileRaceNotFinished && mainButtonPanels) {
        const ZUVOCarControllerAI* current = ZUVOStatistics::GetCurrentCar();
        const bool show = current && current->GetEndRace();
        // The panel is touched only when its state has to change, not on every frame.
        if (mainButtonPanels->ActiveSelf() != show) mainButtonPanels->SetActive(show);
    }
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyUp(KeyCode::R)) StartRecording();
    if (Input::GetKeyUp(KeyCode::T)) Play();
    if (Input::GetKeyUp(KeyCode::U)) Rewind();
    if (Input::GetKeyUp(KeyCode::Y)) PlayBackwards();
    if (Input::GetKeyUp(KeyCode::I)) Stop();
    if (Input::GetKeyUp(KeyCode::G)) GiveControlBack(true);
    // Comes after the key handling, so releasing Y already moves the cars in the same frame.
    Backwards();
}

void ZUVOReplaySystem::FixedUpdate() {
    Forward();
}

// ---------------------------------------------------------------------------------------------------
// Operations

void ZUVOReplaySystem::BuildCarRecords() {
    // Callers check that the statistics instance exists before they come here.
    cars = ZUVOStatistics::Instance()->GetAllDrivers();
    carsKeyFrames.clear();
    for (const auto& car : cars) {
        ZUVOCarDetail detail;
        if (car) {
            detail.carPrefabName = car->GetCarName();
            detail.carGridPosition = car->myGridPosition;
        }
        // An empty car slot still gets a record; skipping it would shift every later car onto its
        // neighbour's key frames.
        carsKeyFrames.push_back(std::move(detail));
    }
}

void ZUVOReplaySystem::StartRecording() {
    // Without statistics the present recording and mode are left as they are. With statistics but
    // no drivers, the old records are already gone by the time recording is switched off.
    if (!ZUVOStatistics::Instance()) return;
    BuildCarRecords();
    if (cars.empty()) {
        isRecording = false;
        return;
    }
    currentFrameRecord = 0;
    currentSystemFrame = 0;
    isRecording = true;
    replayMode = Mode::Record;
    playingBackwards = false;
}

void ZUVOReplaySystem::Stop() {
    EndPlayback();
}

// Continues from currentFramePlay, so Play after Stop resumes where playback halted. After a run
// to the end the playhead rests on the last key frame, and Rewind has to come first or playback
// ends again on its first step.
void ZUVOReplaySystem::Play() {
    playingBackwards = false;
    paused = false;
    isRecording = false;
    replayMode = Mode::Play;
    currentSystemFrame = 0;
    Time::SetTimeScale(1.0f);
    for (const auto& car : cars) {
        if (!car) continue;
        // Every car is put under the pilot flag and loses its player controls, so that live input
        // does not compete with the recorded input. GiveControlBack clears the flag for the cars
        // that are not the player's and enables the controls again.
        if (auto* hub = car->GetComponent<ZUVOCarControllInput>()) hub->carPilot = true;
        SetPlayerControls(*car, false);
    }
}

void ZUVOReplaySystem::PlayBackwards() {
    paused = false;
    isRecording = false;
    replayMode = Mode::Play;
    currentSystemFrame = 0;
    // Freezing time keeps physics from pushing the cars forward while Backwards places them frame
    // by frame.
    Time::SetTimeScale(0.0f);
    for (const auto& car : cars) {
        if (!car) continue;
        if (auto* nav = car->GetComponent<ZUVONavigateTWaypoints>()) nav->debugMode = true;
    }
    playingBackwards = true;
    // Reverse playback starts from the newest key frame, wherever the playhead was.
    currentFramePlay = GetKeyFramesLength();
    if (!carCamera)
        carCamera = engine::Ref<ZUVOCarCamera>(engine::SceneObject::FindObjectOfType<ZUVOCarCamera>());
    if (!carCamera) return;
    // Time scale is 0 during reverse playback, so the camera has to ignore it to keep following
    // the car.
    carCamera->ignoreTimeScale = true;
}

// Moves the playhead only. Mode, time scale and the cars' poses stay as they are until playback
// advances.
void ZUVOReplaySystem::Rewind() {
    currentFramePlay = 0;
    currentSystemFrame = 0;
}

// Has an effect only in Play mode; once playback has ended the mode is StandBy and the call is
// ignored. The step count inside the segment is kept, so blending carries on at the same fraction
// from the new key frame.
void ZUVOReplaySystem::SeekFrame(int f) {
    // Key frames, not steps: a frame past the recording would be played from nothing.
    if (f >= 0 && replayMode == Mode::Play && f <= GetKeyFramesLength()) currentFramePlay = f;
}

void ZUVOReplaySystem::GiveControlBack(bool continueRecording) {
    // While recording, the cars are already driven live, so there is nothing to hand back.
    if (replayMode == Mode::Record) return;
    for (size_t c = 0; c < cars.size() && c < carsKeyFrames.size(); ++c) {
        ZUVOCarControllerAI* car = cars[c].Get();
        if (!car) continue;
        if (!car->isPlayer) {
            if (auto* hub = car->GetComponent<ZUVOCarControllInput>()) hub->carPilot = false;
        }
        SetPlayerControls(*car, true);
        const std::vector<ZUVOKeyFrame>& keys = carsKeyFrames[c].keyFrames;
        if (keys.empty()) continue;
        // The index is clamped for each car, because a car with a shorter recording may have no
        // key frame at the playhead; it then gets its own last one.
        ApplyExactly(
            *car,
            keys[static_cast<size_t>(std::clamp(currentFramePlay, 0, static_cast<int>(keys.size()) - 1))]);
    }
    // Playback may have left time frozen. Physics has to run again for the body moves requested by
    // ApplyExactly to be carried out.
    Time::SetTimeScale(1.0f);
    paused = true;
    replayMode = Mode::StandBy;
    if (!continueRecording || !ZUVOStatistics::Instance()) return;
    currentFrameRecord = currentFramePlay;
    if (cars.empty()) BuildCarRecords();
    if (cars.empty()) {
        isRecording = false;
        return;
    }
    // The replayed future is dropped: recording goes on from this moment.
    for (ZUVOCarDetail& d : carsKeyFrames) {
        // With the playhead at 12, a car with 40 key frames keeps indices 0 to 11 and its next
        // sample is stored at 12. Shorter recordings are left alone, since resizing them would add
        // blank key frames.
        if (static_cast<int>(d.keyFrames.size()) > currentFrameRecord)
            d.keyFrames.resize(static_cast<size_t>(std::max(0, currentFrameRecord)));
    }
    currentSystemFrame = 0;
    isRecording = true;
    replayMode = Mode::Record;
    playingBackwards = false;
}

// Has two outcomes. During recording it only ends the recording, and the race runs on with its
// time scale untouched; otherwise it freezes the game in StandBy until Play or GiveControlBack
// sets the time scale to 1.
void ZUVOReplaySystem::EndPlayback() {
    if (isRecording) {
        isRecording = false;
        return;
    }
    paused = true;
    Time::SetTimeScale(0.0f);
    playingBackwards = false;
    replayMode = Mode::StandBy;
}

// ---------------------------------------------------------------------------------------------------
// Recording and playback

void ZUVOReplaySystem::DropOldestKeyFrames() {
    // The floor of 10 makes the tenth dropped below at least one key frame.
    const int limit = std::max(maxKeyFrames, 10);
    size_t most = 0;
    for (const ZUVOCarDetail& d : carsKeyFrames) most = std::max(most, d.keyFrames.size());
    if (most < static_cast<size_t>(limit)) return;
    // At the default 6000, reaching the limit removes 600 and leaves 5400, so the costly erase at
    // the front of the vectors happens once in 600 samples and not on each one.
    const size_t drop = static_cast<size_t>(limit / 10);
    if (!toldOfLimit_) {
        toldOfLimit_ = true;
        engine::Log::Info("Replay: the recording keeps the latest " + std::to_string(limit) +
                          " key frames of each car; older ones are dropped as the race goes on");
    }
    // Each car loses the same number, which keeps equal indices at equal moments across cars; a
    // shorter recording is simply emptied.
    for (ZUVOCarDetail& d : carsKeyFrames) {
        d.keyFrames.erase(d.keyFrames.begin(),
                          d.keyFrames.begin() + static_cast<std::ptrdiff_t>(std::min(drop, d.keyFrames.size())));
    }
    // Key frames are counted from the oldest kept.
    currentFramePlay = std::max(0, currentFramePlay - static_cast<int>(drop));
}

// Appends one sample for each car still present. Forward calls it after Rate() steps, so at a rate
// of 5 key frame 0 holds step 5 and key frame 1 holds step 10, not the state at the start. Room is
// made before the append, which keeps the lists within the limit.
void ZUVOReplaySystem::TakeKeyFrame() {
    DropOldestKeyFrames();
    for (size_t c = 0; c < cars.size() && c < carsKeyFrames.size(); ++c) {
        const ZUVOCarControllerAI* car = cars[c].Get();
        if (!car) continue;  // a car removed from the race keeps what it has
        ZUVOKeyFrame k;
        k.frame = currentFrameRecord;
        const engine::Transform* t = car->transform();
        k.position = t->GetPosition();
        k.rotation = t->GetRotation();
        if (const engine::Rigidbody* body = BodyOf(*car)) {
            k.velocity = body->GetVelocity();
            k.angularVelocity = body->GetAngularVelocity();
        }
        if (const ZUVOCarControllInput* hub = car->GetComponent<ZUVOCarControllInput>()) {
            k.inputSteer = hub->GetSteerInput();
            k.inputThrottle = hub->GetThrottleInput();
            k.inputBrake = hub->GetBrakeInput();
            k.inputHandBrake = hub->GetHandBrakeInput();
            if (const ZUVODrivetrain* drivetrain = hub->GetDrivetrain()) {
                k.rpm = drivetrain->rpm;
                k.engineStarted = drivetrain->engineStarted;
            }
            // A missing wheel is stored as 0 so that later wheels keep their position, which
            // SetWheels relies on.
            for (const auto& wheel : hub->GetZUVOWheels())
                k.wheelsAngularVelo.push_back(wheel ? wheel->angularVelocity : 0.0f);
        }
        if (const auto* nav = car->GetComponent<ZUVONavigateTWaypoints>())
            k.currentWaypoint = nav->currentWaypoint;
        carsKeyFrames[c].keyFrames.push_back(std::move(k));
    }
}

void ZUVOReplaySystem::Forward() {
    // Recording leaves before the playback code, so the two never advance the shared step counter
    // in the same call.
    if (isRecording && replayMode == Mode::Record) {
        ++currentSystemFrame;
        ++currentFrameRecord;
        totalFrames = currentFrameRecord;
        if (currentSystemFrame >= Rate()) {
            currentSystemFrame = 0;
            TakeKeyFrame();
        }
        return;
    }
    if (replayMode != Mode::Play || paused) return;
    ++currentSystemFrame;
    if (currentSystemFrame >= Rate()) {
        currentSystemFrame = 0;
        currentFramePlay += playingBackwards ? -1 : 1;
    }
    const float t = InterpolationFactor();
    bool ended = false;
    for (size_t c = 0; c < cars.size() && c < carsKeyFrames.size(); ++c) {
        ZUVOCarControllerAI* car = cars[c].Get();
        const std::vector<ZUVOKeyFrame>& keys = carsKeyFrames[c].keyFrames;
        if (!car || keys.empty()) continue;  // nothing recorded yet: nothing to play
        const int last = static_cast<int>(keys.size()) - 1;
        int a = currentFramePlay, b = a + 1;
        // With 10 key frames the last blend is 8 to 9. At playhead 9 both indices become 9, the
        // car lands exactly on its final sample and playback ends. One car running out ends it for
        // all, so the shortest recording among the cars still present sets the length.
        if (b > last) {
            a = b = last;
            ended = true;
        } else if (b < 0 || a < 0) {
            a = b = 0;
            ended = true;
        }
        // In the first segment the car is placed through its transform, as it may have to jump
        // there from anywhere on the track.
        Apply(*car, keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)], t, a == 0);
    }
    if (ended || GetKeyFramesLength() == 0) {
        currentFramePlay = std::clamp(currentFramePlay, 0, GetKeyFramesLength());
        EndPlayback();
    }
}

// Mirrors Forward on rendered frames, blending from the playhead to the key frame before it. From
// playhead 3 it blends 3 to 2, 2 to 1 and 1 to 0; on reaching 0 both ends are key frame 0, so the
// cars finish exactly on their first sample.
void ZUVOReplaySystem::Backwards() {
    if (!playingBackwards || paused || replayMode != Mode::Play) return;
    ++currentSystemFrame;
    if (currentSystemFrame >= Rate()) {
        currentSystemFrame = 0;
        --currentFramePlay;
    }
    const float t = InterpolationFactor();
    const bool ended = currentFramePlay - 1 < 0;
    if (ended) currentFramePlay = 0;
    // At time scale 0 no physics step comes to carry out a body move, so the pose has to be
    // written directly.
    const bool throughTransform = currentFramePlay == 0 || Time::TimeScale() == 0.0f;
    for (size_t c = 0; c < cars.size() && c < carsKeyFrames.size(); ++c) {
        ZUVOCarControllerAI* car = cars[c].Get();
        const std::vector<ZUVOKeyFrame>& keys = carsKeyFrames[c].keyFrames;
        if (!car || keys.empty()) continue;
        const int last = static_cast<int>(keys.size()) - 1;
        // The playhead follows the longest recording, so it is limited to this car's own last
        // index before use.
        const int a = std::min(currentFramePlay, last);
        const int p = ended ? a : std::max(0, a - 1);
        Apply(*car, keys[static_cast<size_t>(a)], keys[static_cast<size_t>(p)], t, throughTransform);
    }
    if (ended) EndPlayback();
}

// Sets inputs, pose, wheels, velocities and drivetrain from two key frames. Continuous values are
// blended: rpm 2000 and 4000 at t 0.25 give 2500. Wheel speeds, the engine state and the waypoint
// are taken from the first key frame unblended, so they change only when the playhead moves. A car
// lacking a hub, body, drivetrain or navigator skips that part.
void ZUVOReplaySystem::Apply(ZUVOCarControllerAI& car, const ZUVOKeyFrame& a, const ZUVOKeyFrame& b, float t,
                             bool throughTransform) const {
    using engine::Mathf;
    using engine::QuatOps;
    using engine::VecOps;
    ZUVOCarControllInput* hub = car.GetComponent<ZUVOCarControllInput>();
    if (hub) {
        hub->setBrakeInput(Mathf::Lerp(a.inputBrake, b.inputBrake, t));
        hub->setHandBrakeInput(Mathf::Lerp(a.inputHandBrake, b.inputHandBrake, t));
        hub->setSteerInput(Mathf::Lerp(a.inputSteer, b.inputSteer, t));
        hub->setThrottleInput(Mathf::Lerp(a.inputThrottle, b.inputThrottle, t));
    }
    const engine::Vec3 position = VecOps::Lerp(a.position, b.position, t);
    const engine::Quat rotation = QuatOps::Lerp(a.rotation, b.rotation, t);
    engine::Rigidbody* body = BodyOf(car);
    if (throughTransform || !body) {
        car.transform()->SetPositionAndRotation(position, rotation);
    } else {
        body->MovePosition(position);
        body->MoveRotation(rotation);
    }
    SetWheels(car, a.wheelsAngularVelo);
    if (body) {
        body->SetVelocity(VecOps::Lerp(a.velocity, b.velocity, t));
        body->SetAngularVelocity(VecOps::Lerp(a.angularVelocity, b.angularVelocity, t));
    }
    if (ZUVODrivetrain* drivetrain = hub ? hub->GetDrivetrain() : nullptr) {
        drivetrain->rpm = Mathf::Lerp(a.rpm, b.rpm, t);
        drivetrain->engineStarted = a.engineStarted;
    }
    if (auto* nav = car.GetComponent<ZUVONavigateTWaypoints>()) nav->currentWaypoint = a.currentWaypoint;
}

// Restores one key frame without blending, so that live driving resumes from a state that was
// really sampled. The velocities matter here: without them a car handed back at speed would
// continue with whatever motion its body had.
void ZUVOReplaySystem::ApplyExactly(ZUVOCarControllerAI& car, const ZUVOKeyFrame& k) const {
    ZUVOCarControllInput* hub = car.GetComponent<ZUVOCarControllInput>();
    if (hub) {
        hub->setBrakeInput(k.inputBrake);
        hub->setHandBrakeInput(k.inputHandBrake);
        hub->setSteerInput(k.inputSteer);
        hub->setThrottleInput(k.inputThrottle);
    }
    if (engine::Rigidbody* body = BodyOf(car)) {
        body->MovePosition(k.position);
        body->MoveRotation(k.rotation);
        body->SetVelocity(k.velocity);
        body->SetAngularVelocity(k.angularVelocity);
    } else {
        car.transform()->SetPositionAndRotation(k.position, k.rotation);
    }
    if (ZUVODrivetrain* drivetrain = hub ? hub->GetDrivetrain() : nullptr) {
        drivetrain->rpm = k.rpm;
        drivetrain->engineStarted = k.engineStarted;
    }
    if (auto* nav = car.GetComponent<ZUVONavigateTWaypoints>()) nav->currentWaypoint = k.currentWaypoint;
    SetWheels(car, k.wheelsAngularVelo);
}

// Matches values to wheels by position. A wheel with no recorded value is set to 0 and does not
// keep its present spin.
void ZUVOReplaySystem::SetWheels(ZUVOCarControllerAI& car, const std::vector<float>& values) {
    const ZUVOCarControllInput* hub = car.GetComponent<ZUVOCarControllInput>();
    if (!hub) return;
    const auto& wheels = hub->GetZUVOWheels();
    for (size_t w = 0; w < wheels.size(); ++w) {
        if (!wheels[w]) continue;
        wheels[w]->angularVelocity = w < values.size() ? values[w] : 0.0f;
    }
}

// Cars without player controls, such as purely AI-driven ones, are left unchanged.
void ZUVOReplaySystem::SetPlayerControls(ZUVOCarControllerAI& car, bool enabled) {
    if (auto* controls = car.GetComponent<ZUVOPlayerControls>()) controls->SetEnabled(enabled);
}
