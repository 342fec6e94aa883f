#pragma once

#include <vector>

#include "platform/engine/Ref.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/vehicle/ZUVOMonobehaviorSingleton.h"
#include "racing/vehicle/ZUVORaceState.h"

class ZUVOManager;

// The race scene's statistics object: whether the cars may race yet, the car the player looks at, the
// number of laps and the start time, and the racers in standings order. This is the part the track,
// the navigators and the drivers rely on; the count-down, the race events and the per-mode standings
// rules belong here as well.
class ZUVOStatistics : public ZUVOMonobehaviorSingleton<ZUVOStatistics> {
    KESTREL_COMPONENT(ZUVOStatistics, ZUVOMonobehaviorSingleton<ZUVOStatistics>)

public:
    // The race state the cars and drivers read, kept where they can reach it.
    static inline int& totalLaps = ZUVORaceState::totalLaps;
    static inline bool& canRace = ZUVORaceState::canRace;  // the start has been given
    static inline engine::Ref<ZUVOCarControllerAI>& CurrentCar =
        ZUVOCarControllerAI::followedCar;      // followed by the camera
    static inline float raceStartTime = 0.0f;  // s of game time
    static inline float startTime1 = 0.0f;     // s of game time

    std::vector<engine::Ref<ZUVOCarControllerAI>> OpponentsVar;  // the racers, in standings order
    engine::Ref<ZUVOManager> manager;

    static bool GetCanRace() { return canRace; }
    static void SetCanRace(bool value) { canRace = value; }
    static ZUVOCarControllerAI* GetCurrentCar() { return CurrentCar.Get(); }
    static void SetCurrentCar(ZUVOCarControllerAI* car);
    static int GetTotalLaps() { return totalLaps; }
    std::vector<engine::Ref<ZUVOCarControllerAI>>& GetAllDriversList() { return OpponentsVar; }

    // Sorts the racers now and gives each its place: finished cars first by total time, then the others
    // by race position value (lower is further ahead).
    static void ForceStandingsUpdate();

    // Registers itself, takes the race manager and holds the cars until the start.
    void Awake() override;
    void Update() override;

private:
    void SortStandings();
};
