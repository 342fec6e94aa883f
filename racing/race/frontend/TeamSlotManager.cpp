/*
 * Fills one slot per championship team with its name and logo and binds the slot's press to
 * SetTeam. Start looks up the car list and creates the slots before they are filled. A press
 * records the team with the menu, then moves the player within a championship still at its first
 * track, and last refreshes the car list, so that the refresh comes after the change of team.
 */
#include "racing/race/frontend/TeamSlotManager.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/frontend/GarageCarSelectionManager.h"
#include "racing/race/frontend/MenuManager.h"
#include "racing/race/frontend/ZUVOSlotDetail.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"

KESTREL_REGISTER(TeamSlotManager) {
    KESTREL_FIELDS(TeamSlotManager, disableMeAtStart, carManager);
    KESTREL_METHODS(TeamSlotManager, SetTeam);
}

namespace {

// The widget menus apply a championship when its slot is pressed, before the team is chosen: the
// player's entry then joined the team chosen before. Choosing the team moves the player's entry into
// it and applies the championship again, so that the player scores for the team they race for.
void RejoinCurrentChampionship(ChampionShipSystem& system, int team) {
    const auto& current = ChampionShipSystem::currentChampionShip;
    ZUVOLevelLoadVariables* settings = ZUVOLevelLoadVariables::Instance();
    // Once the championship has moved past track 0, the team memberships stay as they are.
    if (!current || !settings || current->currentTrack != 0) return;
    // Team member lists hold positions in championShipDrivers, so the player is looked up as an
    // index. If several drivers are flagged the last one counts; if none is, -1 matches no driver.
    int player = -1;
    for (size_t i = 0; i < system.championShipDrivers.size(); ++i) {
        if (system.championShipDrivers[i].imPlayer) player = static_cast<int>(i);
    }
    // Takes the player out of each team, so that only the chosen one is flagged afterwards: with
    // player 2, members 0, 2, 5 become 0, 5. Inside the loop `team` is the team record and hides
    // the index parameter, which is used again below.
    for (size_t k = 0; k < system.championshipTeams.size(); ++k) {
        auto& team = system.championshipTeams[k];
        team.isPlayerAssignedToTeam = false;
        auto& members = team.teamDrivers;
        members.erase(std::remove(members.begin(), members.end(), player), members.end());
    }
    // The flag must be set before the championship is applied, since the loop has just cleared it
    // on all teams. The index is used unchecked here because SetTeam has already tested its range.
    system.championshipTeams[static_cast<size_t>(team)].isPlayerAssignedToTeam = true;
    system.ApplyChampionShipToLevelLoad(settings, current);
}

}  // namespace

void TeamSlotManager::SetTeam(int team) {
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system || team < 0 || team >= static_cast<int>(system->championshipTeams.size())) {
        engine::Log::Error("There is no championship team " + std::to_string(team));
        return;
    }
    if (MenuManager* menu = MenuManager::Instance()) menu->SetPlayerTeam(team);
    RejoinCurrentChampionship(*system, team);
    if (GarageCarSelectionManager* cars = carManager.Get()) {
        // This call takes no team index, so the choice has to be recorded before it, and the list
        // is refreshed before a car is selected.
        cars->UpdateCarListForSelectedTeam();
        cars->SetSelectedCar();
    }
}

void TeamSlotManager::PopulateSlots() {
    const ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system) return;
    const engine::Ref<TeamSlotManager> self(this);
    // Stops at the shorter list, since InitSlots creates no slots when the parent or template is
    // not set.
    for (size_t i = 0; i < system->championshipTeams.size() && i < slots.size(); ++i) {
        ZUVOSlotDetail* slot = slots[i].Get();
        if (!slot) continue;
        const auto& team = system->championshipTeams[i];
        if (auto* part = slot->GetSlotComponent("teamname")) part->SetText(team.teamName);
        if (auto* part = slot->GetSlotComponent("logo")) part->SetImage(team.icon);
        const int index = static_cast<int>(i);
        // The listener holds a Ref and tests it at the press, so a button that outlives this
        // manager does nothing.
        BindPress(*slot, [self, index] {
            if (self) self->SetTeam(index);
        });
    }
}

void TeamSlotManager::Start() {
    carManager = engine::Ref<GarageCarSelectionManager>(
        engine::SceneObject::FindObjectOfType<GarageCarSelectionManager>());
    if (const ChampionShipSystem* system = ChampionShipSystem::Instance()) {
        InitSlots(static_cast<int>(system->championshipTeams.size()));
        PopulateSlots();
    } else {
        gameObject()->SetActive(false);
    }
    // Hidden only after the slots are built, so the list is already filled when something shows it
    // later.
    if (disableMeAtStart) gameObject()->SetActive(false);
}
