#include "racing/race/standings/ZUVOStatistics.h"

#include <algorithm>

#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"

using S = ZUVOStatistics;

KESTREL_REGISTER(ZUVOStatistics) {
    t.Field("OpponentsVar", &S::OpponentsVar);
    t.Field("manager", &S::manager);
    t.Method("GetCanRace", &S::GetCanRace);
    t.Method("SetCanRace", &S::SetCanRace);
    t.Method("GetTotalLaps", &S::GetTotalLaps);
    t.Method("ForceStandingsUpdate", &S::ForceStandingsUpdate);
    t.Method("OnApplicationQuit", &S::OnApplicationQuit);
}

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
