#include "racing/race/standings/ZUVOStatistics.h"

#include <algorithm>

#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"


KESTREL_REGISTER(ZUVOStatistics) {
    KESTREL_FIELDS(ZUVOStatistics, OpponentsVar, manager);
    KESTREL_METHODS(ZUVOStatistics, GetCanRace, SetCanRace, GetTotalLaps, ForceStandingsUpdate,
                    OnApplicationQuit);
}

// The drivers ask for a sort when a car finishes a lap or the race.
[[maybe_unused]] static const bool kStandingsHook = [] {
    ZUVORaceState::onStandingsChanged = &ZUVOStatistics::ForceStandingsUpdate;
    return true;
}();

void ZUVOStatistics::SetCurrentCar(ZUVOCarControllerAI* car) {
    CurrentCar = engine::Ref<ZUVOCarControllerAI>(car);
}

void ZUVOStatistics::Awake() {
    _instance = engine::Ref<ZUVOStatistics>(this);
    manager = engine::Ref<ZUVOManager>(ZUVOManager::Instance());
    canRace = false;
}

void ZUVOStatistics::Update() {
    SortStandings();
}

void ZUVOStatistics::ForceStandingsUpdate() {
    if (ZUVOStatistics* s = Instance()) s->SortStandings();
}

void ZUVOStatistics::SortStandings() {
    // Cars added to the race manager since the last pass join the racers.
    if (manager) {
        for (const auto& car : manager->OpponentsVar) {
            if (car && std::find(OpponentsVar.begin(), OpponentsVar.end(), car) == OpponentsVar.end()) {
                OpponentsVar.push_back(car);
            }
        }
    }
    std::erase_if(OpponentsVar, [](const engine::Ref<ZUVOCarControllerAI>& car) { return !car; });
    std::stable_sort(OpponentsVar.begin(), OpponentsVar.end(), [](const auto& a, const auto& b) {
        const bool aOver = a->GetEndRace(), bOver = b->GetEndRace();
        if (aOver && bOver) return a->GetTotalTime() < b->GetTotalTime();
        if (aOver != bOver) return aOver;
        return a->GetPosition() < b->GetPosition();
    });
    for (size_t i = 0; i < OpponentsVar.size(); ++i) OpponentsVar[i]->racePosition = static_cast<int>(i) + 1;
}
