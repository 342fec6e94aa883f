// Bets of the league's challenges: drawn when a league is first entered, restored or re-drawn at each
// free-roam start, and drifting every 30 s while the player drives.
#include <algorithm>
#include <functional>

#include "core/Keys.h"
#include "core/TheManager.h"
#include "freeroam/EventProperties.h"
#include "freeroam/GamePlayManager.h"
#include "freeroam/MenuController.h"
#include "platform/device/DeviceClock.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

using engine::Mathf;
using engine::Prefs;
using engine::Random;

namespace {

// Every challenge of the set that carries a bet, in the one order every pass keeps; empty entries are
// skipped.
void ForEachChallenge(const EventKeeper& keeper, const std::function<void(EventProperties&)>& visit) {
    // speedCameras is not in this list, so none of the three passes prices a speed camera.
    for (const auto* list :
         {&keeper.parkours, &keeper.timeTrials, &keeper.driftExtremes, &keeper.streetShows}) {
        for (const auto& entry : *list) {
            engine::SceneObject* o = entry.Get();
            if (EventProperties* event = o ? o->GetComponent<EventProperties>() : nullptr) visit(*event);
        }
    }
}

// Built from the keeper's level, not the career's, and shared by the three passes so that each
// reads what another stored. Only the win is kept under it, never the stake.
std::string BetKey(const EventKeeper& keeper, const EventProperties& event) {
    return ChallengeKey(TheManager::currentPlayerName, keeper.eventLevel, event.eventType, event.eventNo,
                        Keys::kCurrentCashBet);
}

std::string CareerKeyOf(const char* name) {
    return CareerKey(TheManager::currentPlayerName, name);
}

}  // namespace

EventKeeper* GamePlayManager::CurrentKeeper() {
    engine::SceneObject* set = TheManager::currentEventParent.Get();
    return set ? set->GetComponent<EventKeeper>() : nullptr;
}

// With a reference bet of 500 the cap is 5000: 4 becomes 10, 996 becomes 1000, 1234 becomes 1200
// and 9000 becomes 5000. The lower bound keeps a priced win above 0, which UpdateChallengeStatus
// needs for its division.
int GamePlayManager::roundInt(float amount) const {
    const float c = Mathf::Clamp(amount, 10.0f, static_cast<float>(TheManager::desiredCashBet()) * 10.0f);
    if (c >= 1000.0f) return Mathf::RoundToInt(c / 100.0f) * 100;
    return Mathf::RoundToInt(c / 10.0f) * 10;
}

void GamePlayManager::StartChallengeBets() {
    if (careerStatus == 1) return;
    // A clock set back by more than an hour, or another day, counts as a long absence.
    longTimeSince = false;
    const int hour = device::DeviceClock::Hour();
    const int day = device::DeviceClock::DayOfYear();
    const int previousHour = Prefs::GetInt(CareerKeyOf(Keys::kPreviousOpenedHour));
    const int previousDay = Prefs::GetInt(CareerKeyOf(Keys::kPreviousOpenedDay));
    // The hours are whole numbers: 15 and then 13 gives 2 and counts, 15 and then 14 gives 1 and
    // does not. Hours that pass forward within one day give a negative number and do not count
    // either.
    if (static_cast<float>(previousHour - hour) > 1.0f || previousDay != day) longTimeSince = true;
    // Stored before the keeper is looked up, so the visit is recorded even when there is no set.
    Prefs::SetInt(CareerKeyOf(Keys::kPreviousOpenedHour), hour);
    Prefs::SetInt(CareerKeyOf(Keys::kPreviousOpenedDay), day);

    EventKeeper* keeper = CurrentKeeper();
    if (!keeper) return;
    // The first draw writes its wins under the same keys, so the loop below reads them straight
    // back and handles new and old leagues alike.
    if (Prefs::GetInt(LeagueKey(TheManager::currentPlayerName, keeper->eventLevel, Keys::kSetBets)) != 1) {
        SetChallengeBetsFirstTime();
    }
    ForEachChallenge(*keeper, [&](EventProperties& event) {
        ep = &event;
        const std::string key = BetKey(*keeper, event);
        const int stored = Prefs::GetInt(key);
        float m = 1.0f;
        if (longTimeSince) {
            randomResetValue = Random::Range(0.0f, 20.0f);
            // The draw runs from 0 to 20, so at heat 5 about one bet in four collapses to 5 to 10
            // percent of its win. The larger a bet has grown, the likelier it is to fall after an
            // absence.
            m = randomResetValue < static_cast<float>(TheManager::currentChallengeHeat(stored))
                    ? Random::Range(0.05f, 0.1f)
                    : Random::Range(0.7f, 2.0f);
        }
        randomizeCashBet = m;
        // Without an absence m is 1 and the stored win is only clamped again to the present
        // reference bet. With m = 1.5, a stored 400 becomes 600.
        event.winCash = roundInt(static_cast<float>(Mathf::RoundToInt(static_cast<float>(stored) * m)));
        // The stake is drawn anew at each start. With loseDifficulty 1 the share lies between 0.2
        // and 1, so a win of 600 and a share of 0.5 give a stake of 300.
        randomizeLoseBet = Random::Range(loseDifficulty / 5.0f, loseDifficulty);
        event.loseCash = roundInt(static_cast<float>(event.winCash) * randomizeLoseBet);
        event.cupReward = TheManager::cupReward();
        Prefs::SetInt(key, event.winCash);
    });
}

void GamePlayManager::SetChallengeBetsFirstTime() {
    EventKeeper* keeper = CurrentKeeper();
    if (!keeper || careerStatus == 1) return;
    const float reference = static_cast<float>(TheManager::desiredCashBet());
    ForEachChallenge(*keeper, [&](EventProperties& event) {
        ep = &event;
        // First wins lie between half and seven times the reference bet.
        randomizeCashBet = Random::Range(0.5f, 7.0f);
        event.winCash = roundInt(static_cast<float>(Mathf::RoundToInt(reference * randomizeCashBet)));
        randomizeLoseBet = Random::Range(loseDifficulty / 5.0f, loseDifficulty);
        event.loseCash = roundInt(static_cast<float>(event.winCash) * randomizeLoseBet);
        // A new league's set pays its own league's cups from the first offer on.
        event.cupReward = TheManager::cupReward();
        Prefs::SetInt(BetKey(*keeper, event), event.winCash);
    });
    // Set after the whole set is priced, so a league gets its first draw once per career.
    Prefs::SetInt(LeagueKey(TheManager::currentPlayerName, keeper->eventLevel, Keys::kSetBets), 1);
}

// Runs on the timer begun in GamePlayManager::Start. dontUpdateEvents holds the amounts still
// while the player is looking at an offer.
void GamePlayManager::UpdateChallengeStatus() {
    EventKeeper* keeper = CurrentKeeper();
    if (!keeper || careerStatus == 1 || dontUpdateEvents) return;
    const int reference = TheManager::desiredCashBet();
    ForEachChallenge(*keeper, [&](EventProperties& event) {
        if (event.winCash <= 0) return;  // never priced: nothing to drift from
        ep = &event;
        // The division is between integers: with a reference of 500, a win of 300 gives 1, raised
        // to 1.2; 200 gives 2; 100 gives 5, cut to 3. Small bets can therefore grow faster than
        // large ones.
        defaultRandomizeMaxValue = Mathf::Clamp(static_cast<float>(reference / event.winCash), 1.2f, 3.0f);
        randomResetValue = Random::Range(0.0f, 200.0f);
        // Here the heat is set against 0 to 200, so heat 6 means about a 3 percent chance of
        // collapse in each pass.
        randomizeCashBet =
            randomResetValue < static_cast<float>(TheManager::currentChallengeHeat(event.winCash))
                ? Random::Range(0.05f, 0.2f)
                : Random::Range(defaultRandomizeMinValue, defaultRandomizeMaxValue);
        // The stake drifts apart from the win, with a fixed chance of 3 in 40 to collapse.
        randomizeLoseBet = Random::Range(0.0f, 40.0f) < 3.0f
                               ? Random::Range(0.05f, 0.2f)
                               : Random::Range(defaultRandomizeMinValue, defaultRandomizeMaxValue);
        event.winCash = roundInt(
            static_cast<float>(Mathf::RoundToInt(static_cast<float>(event.winCash) * randomizeCashBet)));
        // Built on the previous stake, not on the new win, and not stored.
        event.loseCash = roundInt(
            static_cast<float>(Mathf::RoundToInt(static_cast<float>(event.loseCash) * randomizeLoseBet)));
        Prefs::SetInt(BetKey(*keeper, event), event.winCash);
    });
    // The cursors stay; their heat bars follow the new wins.
    if (MenuController* menu = menuController.Get()) {
        if (menu->map) menu->UpdateMapCursors();
        menu->UpdateMiniMapCursors();
    }
}
