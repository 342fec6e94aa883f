// Free-roam challenges: the 30 s bet drift over a whole challenge set, and a frame of the map while a
// time trial runs (clock, checkpoint marker, dashboard, the car driving).
#include <benchmark/benchmark.h>

#include "core/Keys.h"
#include "core/TheManager.h"
#include "freeroam/EventProperties.h"
#include "freeroam/GamePlayManager.h"
#include "freeroam/MenuController.h"
#include "platform/device/DeviceClock.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/vehicle/CarController.h"
#include "tests/support/StoredCars.h"

namespace {

// A headless engine on the game's assets with a COMPETITOR career that owns a car, in free roam.
class FreeroamBench {
public:
    FreeroamBench() {
        engine::Log::SetEcho(false);
        engine::Engine::Get().Reset();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        engine::Prefs::Open("");
        device::DeviceClock::SetFixed(12, 100);
        stored_cars::StoreTestCar("Bob");
        engine::Prefs::SetInt(Keys::kGameStatus, 3);
        engine::Prefs::SetInt(CareerKey("Bob", Keys::kCareerStatus), 2);
        engine::Prefs::SetInt(CareerKey("Bob", Keys::kCup), 200);
        engine::Prefs::SetInt(CareerKey("Bob", Keys::kCurrentEventLevel), 3);
        engine::Prefs::SetInt(CareerKey("Bob", Keys::kCash), 100000);
        TheManager::GetCurrentCarValues(1);
        engine::SceneManager::LoadSceneNow("Freeroam");
        Frame();
    }
    ~FreeroamBench() {
        engine::Engine::Get().Reset();
        engine::AssetStore::ClearCache();
        engine::Prefs::Close();
        device::DeviceClock::ClearFixed();
    }
    static void Frame() { engine::Engine::Get().Frame(engine::Application::kHeadlessFrameSeconds); }
    static void Seconds(float s) {
        for (int n = 0; n < static_cast<int>(s * 60.0f); ++n) Frame();
    }
};

// One drift pass of every challenge's win and stake in the league's set, with the stored wins.
void BM_BetDriftPass(benchmark::State& state) {
    FreeroamBench bench;
    GamePlayManager* manager = engine::SceneObject::FindObjectOfType<GamePlayManager>();
    int challenges = 0;
    if (EventKeeper* keeper = GamePlayManager::CurrentKeeper()) {
        challenges = static_cast<int>(keeper->timeTrials.size() + keeper->parkours.size() +
                                      keeper->streetShows.size() + keeper->driftExtremes.size());
    }
    GamePlayManager::dontUpdateEvents = false;
    for (auto _ : state) manager->UpdateChallengeStatus();
    state.counters["challenges"] = challenges;
    state.SetItemsProcessed(state.iterations() * challenges);
}
BENCHMARK(BM_BetDriftPass)->Unit(benchmark::kMicrosecond);

// One headless frame of free roam while a time trial runs, the gas held.
void BM_FrameWithChallenge(benchmark::State& state) {
    FreeroamBench bench;
    MenuController* menu = engine::SceneObject::FindObjectOfType<MenuController>();
    engine::SceneObject* set = TheManager::currentEventParent.Get();
    EventProperties* trial = nullptr;
    for (EventProperties* e : set->GetComponentsInChildren<EventProperties>(true)) {
        if (e->eventType == "TimeTrial" && e->eventNo == "020") trial = e;
    }
    menu->eventProperties = trial;
    menu->ActivateEventTriggerParent();
    menu->ActivateAcceptBetParent();
    menu->StartEvent();
    FreeroamBench::Seconds(5.0f);
    if (vehicle::CarController* car = TheManager::vpk_controller.Get()) car->throttleInput = 1.0f;
    for (auto _ : state) {
        FreeroamBench::Frame();
        // A long run would end the lap trial's clock: keep it running.
        if (menu->timerClass) menu->AddChallengeTime(engine::Time::DeltaTime());
    }
    state.SetLabel(menu->runningEvent.eventType);
}
BENCHMARK(BM_FrameWithChallenge)->Unit(benchmark::kMicrosecond);

}  // namespace
