#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/vehicle/ZUVOMonobehaviorSingleton.h"
#include "racing/vehicle/ZUVORaceState.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
class ZUVOCarCamera;
class ZUVOManager;

// The race scene's statistics object: whether the cars may race yet, the car the player looks at, the
// number of laps and the start time. It counts the start down with its sounds and events, sorts the
// racers into standings every frame by the race mode, gives each car its place, raises the race events
// the HUD and the championship listen to, and restarts a race in place.
class ZUVOStatistics : public ZUVOMonobehaviorSingleton<ZUVOStatistics> {
    KESTREL_COMPONENT(ZUVOStatistics, ZUVOMonobehaviorSingleton<ZUVOStatistics>)

public:
    // The race state the cars and drivers read, kept where they can reach it.
    static inline int& totalLaps = ZUVORaceState::totalLaps;
    static inline bool& canRace = ZUVORaceState::canRace;  // the start has been given
    static inline engine::Ref<ZUVOCarControllerAI>& CurrentCar =
        ZUVOCarControllerAI::followedCar;      // followed by the camera
    static inline float raceStartTime = 0.0f;  // s of game time, the go
    static inline float startTime1 = 0.0f;     // s of game time
    static inline int racePositionFlag = 0;    // capture the flag: the place last given to the holder
    static inline engine::Event<> onRaceRestarted;

    std::shared_ptr<engine::AudioClip> StartRace;   // the count-down beep
    std::shared_ptr<engine::AudioClip> StartRace2;  // the go sound
    engine::Ref<engine::AudioSource> stratRaceSource, stratRace2Source;
    std::vector<engine::Ref<ZUVOCarControllerAI>> OpponentsVar;  // the racers, in standings order
    int currentCarPosition = 0;
    engine::Ref<ZUVOCarCamera> carCameraScript;
    engine::Ref<ZUVOManager> manager;
    int startCounterTime = 3;        // count-down seconds
    bool startRaceManually = false;  // the count-down waits for StartTheRace
    bool dontAddCops = true;         // cops not driven by a human are left out of the racers
    engine::Ref<ZUVOCarControllerAI> lastCurrentCar;
    std::string timeCounter;
    int day = 0, hour = 0, min = 0, sec = 0, fraction = 0;  // fields of the last formatted time

    engine::Event<> onStartingInitialCount;
    engine::Event<int> onInitialCounting;  // 1..startCounterTime, then -1 a second after the go
    engine::Event<> onRaceStart;
    engine::Event<int> onCurrentCarLapCompleted;
    engine::Event<bool> onCurrentCarWrongWay;
    engine::Event<int> onCurrentCarPositionChange;
    engine::Event<int, int> onRacePositionChanged;  // old place, new place
    engine::Event<> onRacePositionChangedAnyCar;
    engine::Event<> onCurrentCarChanged;

    static bool GetCanRace() { return canRace; }
    static void SetCanRace(bool value) { canRace = value; }
    static ZUVOCarControllerAI* GetCurrentCar() { return CurrentCar.Get(); }
    static void SetCurrentCar(ZUVOCarControllerAI* car);
    static int GetTotalLaps() { return totalLaps; }
    ZUVOCarCamera* GetCarCamera() const { return carCameraScript.Get(); }
    // A copy of the racers in the order of the last sort.
    std::vector<engine::Ref<ZUVOCarControllerAI>> GetAllDrivers() const { return OpponentsVar; }
    std::vector<engine::Ref<ZUVOCarControllerAI>>& GetAllDriversList() { return OpponentsVar; }
    int GetCarPosition(const ZUVOCarControllerAI* car) const;
    int GetRacerCount() const { return static_cast<int>(OpponentsVar.size()); }
    int GetCurrentCarPosition() const { return currentCarPosition; }
    float GetCurrentCarTotalTime() const;  // s
    std::string GetCurrentCarTotalTimeString();
    bool GetCurrentCarEndRace() const;

    // Builds the racers from the race manager's cars (called by the placer after it placed them).
    void InitializeDriverList();
    void AddOpponent(ZUVOCarControllerAI* car);
    bool RemoveOpponent(ZUVOCarControllerAI* car);
    // Releases a count-down that waits for a manual start.
    void StartTheRace();
    // Runs the standings pass now.
    static void ForceStandingsUpdate();
    // Destroys every racer's car at once and empties the racers.
    static void DestroyAllCars();
    // Restarts the statistics: the camera repeats its start-up and a fresh count-down begins.
    static void Initialize();
    // Restarts the race on the cars where they stand.
    static void RestartRaceWithoutDestroyingCars();

    // The standings order: negative puts x ahead.
    int compareOppPosition(const ZUVOCarControllerAI& x, const ZUVOCarControllerAI& y) const;
    static int compareOppTotalTime(const ZUVOCarControllerAI& x, const ZUVOCarControllerAI& y);
    // "mm:ss:hh", or "dd:hh:mm:ss:hh" from one hour on.
    void timeFormat(float seconds, std::string& text);
    static float TimerStart();
    static float getEllapsedTime(float start);
    engine::AudioSource* CreateAudioSource(const std::shared_ptr<engine::AudioClip>& clip, bool loop,
                                           float volume, bool play);
    // True while the count-down routine runs.
    bool CountingDown() const { return counting_; }

    // Registers itself, takes the race manager and holds the cars until the start.
    void Awake() override;
    // Audio sources, the camera and the count-down.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine CountDown();
    void FirstFrameSetUp();
    void StandingsPass();
    void SortStandings();
    bool PreviewOrFreeCamera() const;
    void HookCurrentCar(ZUVOCarControllerAI* car);
    void UnhookCurrentCar();

    engine::RoutineHandle countDown_{};
    bool counting_ = false;
    uint64_t lapHook_ = 0, wrongWayHook_ = 0;
};
