/*
 * Takes a race from the count-down to the final places. Start sets up the sounds and launches the
 * CountDown coroutine, which holds the shared canRace flag false until the go and then gives the
 * listed racers one common start time. From then on Update runs StandingsPass, which sorts
 * OpponentsVar by the rules of the race mode, writes the new places into the cars and raises
 * events for what changed. Restarts go through Initialize, which repeats Awake and the first-frame
 * set-up, so both must stay repeatable on a live object.
 */
#include "racing/race/standings/ZUVOStatistics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOSoundController.h"

using S = ZUVOStatistics;
using engine::Time;
using Modes = ZUVOManager::RaceModes;

KESTREL_REGISTER(ZUVOStatistics) {
    KESTREL_FIELDS(S, StartRace, StartRace2, stratRaceSource, stratRace2Source, OpponentsVar,
                   currentCarPosition, carCameraScript, manager);
    KESTREL_FIELDS(S, startCounterTime, startRaceManually, dontAddCops, lastCurrentCar, timeCounter, day,
                   hour, min);
    KESTREL_FIELDS(S, sec, fraction);
    KESTREL_METHODS(S, GetCanRace, SetCanRace, GetTotalLaps, GetCurrentCarPosition, GetCurrentCarTotalTime,
                    GetCurrentCarTotalTimeString, GetCurrentCarEndRace, InitializeDriverList, StartTheRace);
    KESTREL_METHODS(S, ForceStandingsUpdate, DestroyAllCars, Initialize, RestartRaceWithoutDestroyingCars,
                    TimerStart, CountingDown, GetRacerCount, OnApplicationQuit);
}

namespace {

// A car qualifies when its input hub has a drivetrain or when it is marked as driven by external
// physics. The component lookup covers a car whose GetCarInputs returns null.
bool Drivable(const ZUVOCarControllerAI& car) {
    const ZUVOCarControllInput* hub =
        car.GetCarInputs() ? car.GetCarInputs() : car.GetComponent<ZUVOCarControllInput>();
    return (hub && hub->GetDrivetrain()) || car.isExternalCarPhysics;
}

// Compares by address, so a null item would match an empty reference; AddOpponent and
// InitializeDriverList rule out null before they call it.
template <class T>
bool Listed(const std::vector<engine::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
}

// Three-way order with the smaller value first: Compare(12, 30) is -1. Callers swap the arguments
// when the larger value should lead.
int Compare(float a, float b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// m: race position values of finished cars closer than this are a tie of cars at the line.
constexpr float kFinishedTie = 1.0f;

}  // namespace
// The drivers ask for a sort when a car finishes a lap or the race.
[[maybe_unused]] static const bool kStandingsHook = [] {
    // Assigned during static initialisation, so the hook needs no instance; ForceStandingsUpdate
    // does nothing while there is none.
    ZUVORaceState::onStandingsChanged = &ZUVOStatistics::ForceStandingsUpdate;
    return true;
}();

void ZUVOStatistics::SetCurrentCar(ZUVOCarControllerAI* car) {
    CurrentCar = engine::Ref<ZUVOCarControllerAI>(car);
}

void ZUVOStatistics::Awake() {
    _instance = engine::Ref<ZUVOStatistics>(this);
    manager = engine::Ref<ZUVOManager>(ZUVOManager::Instance());
    // The flag is static and shared with the cars, so it would carry over from the previous race.
    // It must be false before CountDown starts, because that routine ends early when it finds it
    // true.
    canRace = false;
}

void ZUVOStatistics::Start() {
    FirstFrameSetUp();
}

void ZUVOStatistics::OnDestroy() {
    // The callbacks sit in the car's events, not in this object, so they have to be taken out of
    // the car here.
    UnhookCurrentCar();
    // Another instance may have registered itself in Awake meanwhile; its registration must
    // survive the end of this one.
    if (_instance.Get() == this) _instance = nullptr;
}

// Runs from Start and again on each restart. The audio sources are created only when missing,
// otherwise a restart would add another pair of child objects.
void ZUVOStatistics::FirstFrameSetUp() {
    if (!stratRace2Source)
        stratRace2Source =
            engine::Ref<engine::AudioSource>(CreateAudioSource(StartRace2, false, 1.0f, false));
    if (!stratRaceSource)
        stratRaceSource = engine::Ref<engine::AudioSource>(CreateAudioSource(StartRace, false, 1.0f, false));
    for (engine::AudioSource* source : {stratRaceSource.Get(), stratRace2Source.Get()}) {
        if (source) source->rolloffMode = engine::AudioRolloffMode::Linear;
    }
    startTime1 = Time::Now();
    carCameraScript = engine::Ref<ZUVOCarCamera>(engine::SceneObject::FindObjectOfType<ZUVOCarCamera>());
    // A restart stops the count-down that is still running before it starts a fresh one.
    if (countDown_) StopCoroutine(countDown_);
    // The handle is kept so that the next restart can stop this routine; two of them running
    // together would beep and give the start twice.
    countDown_ = StartCoroutine(CountDown());
}

engine::AudioSource* ZUVOStatistics::CreateAudioSource(const std::shared_ptr<engine::AudioClip>& clip,
                                                       bool loop, float volume, bool play) {
    engine::SceneObject* audio = engine::SceneObject::Create("audio");
    audio->transform().SetParent(transform(), false);
    // Zero offset and the identity rotation (w comes first) put the source right on this object.
    audio->transform().SetLocalPositionAndRotation(engine::Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* source = audio->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->loop = loop;
    source->volume = volume;
    // With the linear rolloff set in FirstFrameSetUp, a range this long makes the volume fall very
    // slowly with distance.
    source->maxDistance = 150000.0f;
    if (play)
        source->Play();
    else
        source->Stop();
    return source;
}

// Holds back two things while it is true: CountDown does not begin, and StandingsPass leaves the
// places as they are.
bool ZUVOStatistics::PreviewOrFreeCamera() const {
    // A race without a race camera has no preview and no free camera to wait for.
    const ZUVOCarCamera* camera = carCameraScript.Get();
    return camera && (ZUVOCarCamera::GetInitialView() || camera->freeCamera);
}

// Waits for the camera, then for a manual start if one is asked for, then counts upwards. With
// startCounterTime 3 the counts 1, 2 and 3 go out 1, 2 and 3 seconds after the waiting ends, the
// go follows at 4 seconds and the closing -1 at 5.
engine::Routine ZUVOStatistics::CountDown() {
    counting_ = true;
    while (PreviewOrFreeCamera()) co_await engine::NextFrame{};
    onStartingInitialCount.Invoke();
    // Waits in a plain loop with the early end after it: clang 14 crashes splitting the coroutine
    // when the co_return sits inside the waiting loop.
    while (!canRace && startRaceManually) co_await engine::NextFrame{};
    // The start was already given elsewhere, for example through SetCanRace. The routine then ends
    // without beeps, start times or onRaceStart.
    if (canRace) {
        counting_ = false;
        co_return;
    }
    co_await engine::WaitSeconds{1.0f};
    for (int count = 1; count <= startCounterTime; ++count) {
        onInitialCounting.Invoke(count);
        if (stratRaceSource) {
            // Stopping first makes the beep play from its beginning even if the last one is still
            // sounding.
            stratRaceSource->Stop();
            stratRaceSource->Play();
        }
        co_await engine::WaitSeconds{1.0f};
    }
    if (stratRace2Source && !stratRace2Source->IsPlaying()) stratRace2Source->Play();
    canRace = true;
    // The clock is read once so that all listed racers get the same start time and their total
    // times can be compared. This happens before onRaceStart, so listeners find canRace and the
    // times already set.
    const float t = Time::Now();
    raceStartTime = t;
    for (const auto& car : OpponentsVar) {
        if (car) car->SetStartTime(t);
    }
    onRaceStart.Invoke();
    // The cars may already race during this second, yet CountingDown stays true until -1 has gone
    // out and one more frame has passed.
    co_await engine::WaitSeconds{1.0f};
    onInitialCounting.Invoke(-1);
    co_await engine::NextFrame{};
    counting_ = false;
}

// Does not give the start itself: it clears the flag that CountDown polls, and the counted seconds
// still follow. The free camera is switched off too, since it would hold the count-down back. The
// flag stays cleared, so a later restart does not wait for this call.
void ZUVOStatistics::StartTheRace() {
    startRaceManually = false;
    if (engine::Transform* parent = transform()->Parent()) {
        if (auto* camera = parent->gameObject()->GetComponentInChildren<ZUVOCarCamera>()) {
            camera->freeCamera = false;
            camera->forceFreeCamera = false;
        }
    }
    startTime1 = Time::Now();
}

// ---------------------------------------------------------------------------------------------------
// Racers

void ZUVOStatistics::InitializeDriverList() {
    // Cleared before the manager is checked, so without a manager the racer list ends up empty.
    OpponentsVar.clear();
    // Repeats what Awake sets, so the list can also be built before Awake has run.
    if (!_instance) _instance = engine::Ref<ZUVOStatistics>(this);
    if (!manager) manager = engine::Ref<ZUVOManager>(ZUVOManager::Instance());
    if (!manager) return;
    for (const auto& car : manager->OpponentsVar) {
        if (!car || !Drivable(*car)) continue;
        const ZUVOCarControllInput* hub =
            car->GetCarInputs() ? car->GetCarInputs() : car->GetComponent<ZUVOCarControllInput>();
        // A cop whose hub has carPilot set still counts as a racer.
        if (dontAddCops && car->copMode && !(hub && hub->carPilot)) continue;
        // A car listed twice would be given two places in every pass, so its place would change
        // back and forth and raise position events each frame.
        if (!Listed(OpponentsVar, car.Get())) OpponentsVar.push_back(car);
    }
}

// Ignores null, undrivable and already listed cars. A new racer goes to the end of the list and
// gets its place in a later standings pass. Cops are accepted here whatever dontAddCops says.
void ZUVOStatistics::AddOpponent(ZUVOCarControllerAI* car) {
    if (!car || !Drivable(*car) || Listed(OpponentsVar, car)) return;
    OpponentsVar.emplace_back(car);
    engine::Log::Info("Racer added: " + car->GetCarName() + ", " + std::to_string(OpponentsVar.size()) +
                      " racers");
}

// Returns true only if an entry was removed. The cars behind it move up when the next pass numbers
// the list again.
bool ZUVOStatistics::RemoveOpponent(ZUVOCarControllerAI* car) {
    const size_t before = OpponentsVar.size();
    std::erase_if(OpponentsVar, [car](const engine::Ref<ZUVOCarControllerAI>& r) { return r.Get() == car; });
    return OpponentsVar.size() != before;
}

// Returns 0 for a null car; places handed out by StandingsPass start at 1.
int ZUVOStatistics::GetCarPosition(const ZUVOCarControllerAI* car) const {
    return car ? car->racePosition : 0;
}

float ZUVOStatistics::GetCurrentCarTotalTime() const {
    const ZUVOCarControllerAI* car = CurrentCar.Get();
    return car ? car->GetTotalTime() : 0.0f;
}

// Formatting also overwrites hour, min, sec and fraction, so those fields then describe the
// current car's time.
std::string ZUVOStatistics::GetCurrentCarTotalTimeString() {
    timeFormat(GetCurrentCarTotalTime(), timeCounter);
    return timeCounter;
}

bool ZUVOStatistics::GetCurrentCarEndRace() const {
    const ZUVOCarControllerAI* car = CurrentCar.Get();
    return car && car->GetEndRace();
}

// ---------------------------------------------------------------------------------------------------
// Standings

void ZUVOStatistics::Update() {
    StandingsPass();
}

// Uses the same pass as Update, so it sorts nothing while time is stopped or the camera is in
// preview or free mode.
void ZUVOStatistics::ForceStandingsUpdate() {
    if (ZUVOStatistics* s = Instance()) s->StandingsPass();
}

// Finished cars, points or the flag decide first, depending on the mode; what they leave open
// falls through to the track position at the end. Without a manager the circuit rules apply. Every
// rule must stay consistent when x and y are swapped, because the sort relies on it.
int ZUVOStatistics::compareOppPosition(const ZUVOCarControllerAI& x, const ZUVOCarControllerAI& y) const {
    const Modes mode = manager ? manager->raceModes : Modes::Circuit;
    const bool xOver = x.GetEndRace(), yOver = y.GetEndRace();
    switch (mode) {
        case Modes::SpeedTrap:
            if (x.speedTrapPoints != 0.0f || y.speedTrapPoints != 0.0f) {
                // The arguments are swapped to put more points ahead: x with 250 against y with
                // 180 gives Compare(180, 250), which is -1.
                if (const int c = Compare(y.speedTrapPoints, x.speedTrapPoints)) return c;
                // Equal scores: a car without points stays behind by its track position.
                if (x.speedTrapPoints != 0.0f) return 0;
            }
            break;
        case Modes::CaptureTheFlag: {
            // The flag counts only for a car that has ended its race. A holder still on the track
            // is ranked by track position like the rest.
            const bool xWon = xOver && x.haveTheFlag, yWon = yOver && y.haveTheFlag;
            if (xWon != yWon) return xWon ? -1 : 1;
            break;
        }
        case Modes::LastManStanding:
            // An eliminated car's value stands still behind the field; the winner's ahead of it.
            if (xOver && yOver) return x.racePosition - y.racePosition;
            break;
        default:
            // Two finished cars rank by total time, and a finished car leads any car still racing,
            // whatever their track positions are.
            if (xOver && yOver) return Compare(x.GetTotalTime(), y.GetTotalTime());
            if (xOver != yOver) return xOver ? -1 : 1;
            break;
    }
    // Cars that crossed the finish all keep nearly the same value (the line's, less half their length):
    // between two of them the one that finished first stays ahead.
    if (xOver && yOver && std::fabs(x.GetPosition() - y.GetPosition()) < kFinishedTie)
        return Compare(x.raceEndTime, y.raceEndTime);
    // The smaller position value is ahead: 120 against 450 gives -1.
    return Compare(x.GetPosition(), y.GetPosition());
}

int ZUVOStatistics::compareOppTotalTime(const ZUVOCarControllerAI& x, const ZUVOCarControllerAI& y) {
    return Compare(x.GetTotalTime(), y.GetTotalTime());
}

void ZUVOStatistics::SortStandings() {
    // Empty references must go first, since the comparison below dereferences both of its cars.
    std::erase_if(OpponentsVar, [](const engine::Ref<ZUVOCarControllerAI>& car) { return !car; });
    // A stable sort on a strict weak order: equal cars keep the order of the last pass.
    std::stable_sort(OpponentsVar.begin(), OpponentsVar.end(),
                     [this](const auto& a, const auto& b) { return compareOppPosition(*a, *b) < 0; });
    if (!manager || manager->raceModes != Modes::LastManStanding) return;
    // Eliminated cars keep the places they went out on; the cars still racing fill the others.
    const size_t n = OpponentsVar.size();
    // Example with four cars sorted as A, D, B, C, where D went out in place 4: D takes slot 3,
    // the others queue as A, B, C and fill slots 0 to 2, giving A, B, C, D.
    std::vector<engine::Ref<ZUVOCarControllerAI>> placed(n), running;
    for (const auto& car : OpponentsVar) {
        const int p = car->racePosition;
        // A place outside 1..n, which can occur after racers were removed, or one that is already
        // taken sends the car to the queue instead, so no car is lost.
        if (car->GetEndRace() && p >= 1 && p <= static_cast<int>(n) && !placed[static_cast<size_t>(p - 1)])
            placed[static_cast<size_t>(p - 1)] = car;
        else
            running.push_back(car);
    }
    size_t next = 0;
    for (auto& slot : placed) {
        // The queue cannot run out: each car went either into a slot or into the queue, so there
        // are as many queued cars as empty slots.
        if (!slot) slot = running[next++];
    }
    OpponentsVar = std::move(placed);
}

// Sorts first, then numbers the list and reports the differences. The sound flag of the followed
// car is set before the early return, so it is also kept up while the game is paused.
void ZUVOStatistics::StandingsPass() {
    ZUVOCarControllerAI* current = CurrentCar.Get();
    if (current && current->GetCarInputs() && current->GetCarInputs()->soundController)
        current->GetCarInputs()->soundController->currentCar = true;
    if (Time::TimeScale() == 0.0f || PreviewOrFreeCamera()) return;
    SortStandings();
    // Without a followed car the list is still sorted, but no places are written and no events are
    // raised.
    if (!current) return;
    bool anyChanged = false;
    const bool flagRace = manager && manager->raceModes == Modes::CaptureTheFlag;
    // An index stays usable if a listener adds a racer and the vector reallocates; an iterator
    // would not.
    for (size_t i = 0; i < OpponentsVar.size(); ++i) {
        ZUVOCarControllerAI& car = *OpponentsVar[i];
        const int p = static_cast<int>(i) + 1;
        if (car.racePosition == p) continue;
        anyChanged = true;
        // Raised before the place is stored, because the old one is still needed: a car moving
        // from 3 to 2 sends (3, 2). Cars further down the list still hold their places from the
        // last pass at this moment.
        onRacePositionChanged.Invoke(car.racePosition, p);
        car.racePosition = p;
        if (flagRace && car.haveTheFlag) racePositionFlag = p;
        if (car.GetCarInputs() && car.GetCarInputs()->soundController)
            car.GetCarInputs()->soundController->racePosition = p;
        car.TriggerOnPositionChanged();
    }
    if (anyChanged) onRacePositionChangedAnyCar.Invoke();
    // This also notices a change of followed car: switching from the car in place 2 to the one in
    // place 5 raises the event with 5 although nobody overtook.
    const int before = currentCarPosition;
    currentCarPosition = current->racePosition;
    if (currentCarPosition != before) onCurrentCarPositionChange.Invoke(currentCarPosition);
    const ZUVOCarCamera* camera = carCameraScript.Get();
    // Until the camera has a target lastCurrentCar is left alone, so the switch is tried again in
    // the next pass.
    if (camera && camera->GetTarget() && lastCurrentCar.Get() != current) {
        onCurrentCarChanged.Invoke();
        // Must come before lastCurrentCar is replaced, because it finds the old car through that
        // field.
        UnhookCurrentCar();
        HookCurrentCar(current);
        // Sends the new car's lap at once; otherwise listeners would show the previous car's lap
        // until the next one is completed.
        onCurrentCarLapCompleted.Invoke(current->GetLap());
        lastCurrentCar = engine::Ref<ZUVOCarControllerAI>(current);
    }
}

// The callbacks capture nothing and look up the instance when they fire, so they hold no pointer
// to this object. The returned ids are needed to remove them again.
void ZUVOStatistics::HookCurrentCar(ZUVOCarControllerAI* car) {
    lapHook_ = car->onLapCompleted.Add([] {
        ZUVOStatistics* s = Instance();
        if (s && CurrentCar) s->onCurrentCarLapCompleted.Invoke(CurrentCar->GetLap());
    });
    wrongWayHook_ = car->onWrongWay.Add([](bool wrongWay) {
        if (ZUVOStatistics* s = Instance()) s->onCurrentCarWrongWay.Invoke(wrongWay);
    });
}

// When lastCurrentCar is empty, as before the first hook, only the ids are reset.
void ZUVOStatistics::UnhookCurrentCar() {
    if (ZUVOCarControllerAI* old = lastCurrentCar.Get()) {
        old->onLapCompleted.Remove(lapHook_);
        old->onWrongWay.Remove(wrongWayHook_);
    }
    lapHook_ = wrongWayHook_ = 0;
}

// ---------------------------------------------------------------------------------------------------
// Restarts

void ZUVOStatistics::DestroyAllCars() {
    ZUVOStatistics* s = Instance();
    if (!s) return;
    for (const auto& car : s->OpponentsVar) {
        // Destroys the topmost object of the car's hierarchy, so whatever shares that root with
        // the car goes too.
        if (car) engine::SceneObject::DestroyImmediate(car->transform()->Root()->gameObject());
    }
    s->OpponentsVar.clear();
}

// The order matters: Awake has to clear canRace before FirstFrameSetUp starts the count-down, and
// onRaceRestarted comes last, when the new count-down has been started.
void ZUVOStatistics::Initialize() {
    ZUVOStatistics* s = Instance();
    if (!s) return;
    if (ZUVOCarCamera* camera = engine::SceneObject::FindObjectOfType<ZUVOCarCamera>()) {
        camera->target = nullptr;
        camera->Initialize();
    }
    s->Awake();
    s->FirstFrameSetUp();
    onRaceRestarted.Invoke();
}

// Refills the manager's list from the cars found in the scene and resets each car before the new
// count-down begins. Without a manager the cars are still reset. The racer list of this object is
// not rebuilt here.
void ZUVOStatistics::RestartRaceWithoutDestroyingCars() {
    ZUVOManager* race = ZUVOManager::Instance();
    if (race) race->OpponentsVar.clear();
    for (ZUVOCarControllerAI* car : engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>()) {
        if (race) race->OpponentsVar.emplace_back(car);
        car->Initialize();
    }
    Initialize();
}

// ---------------------------------------------------------------------------------------------------
// Times

void ZUVOStatistics::timeFormat(float t, std::string& text) {
    hour = static_cast<int>(std::floor(t / 3600.0f));
    min = static_cast<int>(std::floor((t - 3600.0f * static_cast<float>(hour)) / 60.0f));
    sec = static_cast<int>(
        std::floor(t - 3600.0f * static_cast<float>(hour) - 60.0f * static_cast<float>(min)));
    fraction = static_cast<int>(std::floor(
        (t - 3600.0f * static_cast<float>(hour) - 60.0f * static_cast<float>(min) - static_cast<float>(sec)) *
        100.0f));
    const auto two = [](int v) { return engine::Format::Number(v, "00"); };
    text = hour != 0 ? two(day) + ":" + two(hour) + ":" + two(min) + ":" + two(sec) + ":" + two(fraction)
                     : two(min) + ":" + two(sec) + ":" + two(fraction);
}

// The caller keeps the returned value and passes it to getEllapsedTime, so several timers can run
// side by side.
float ZUVOStatistics::TimerStart() {
    return Time::Now();
}

float ZUVOStatistics::getEllapsedTime(float start) {
    return Time::Now() - start;
}
