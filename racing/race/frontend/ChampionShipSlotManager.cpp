/*
 * Fills a list of slots with the name and icon of each championship and lets a press on a slot
 * pass that championship's index to the menu manager. Start asks for as many slots as there are
 * championships before it populates them, since PopulateSlots only fills slots that exist. Slot i
 * stands for entry i of championShipData throughout, and that index is what the press handler
 * carries.
 */
#include "racing/race/frontend/ChampionShipSlotManager.h"

#include "platform/engine/SceneObject.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/frontend/MenuManager.h"
#include "racing/race/frontend/ZUVOSlotDetail.h"

KESTREL_REGISTER(ChampionShipSlotManager) {
    KESTREL_FIELDS(ChampionShipSlotManager, disableMeAtStart);
    KESTREL_METHODS(ChampionShipSlotManager, SetChampionship);
}

void ChampionShipSlotManager::SetChampionship(int champ) {
    if (MenuManager* menu = MenuManager::Instance()) menu->SetChampionShipToRace(champ);
}

void ChampionShipSlotManager::PopulateSlots() {
    const ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system) return;
    // The press handler outlives this call, so it holds a Ref and tests it before use instead of
    // capturing a bare this pointer.
    const engine::Ref<ChampionShipSlotManager> self(this);
    for (size_t i = 0; i < system->championShipData.size() && i < slots.size(); ++i) {
        ZUVOSlotDetail* slot = slots[i].Get();
        const auto& champ = system->championShipData[i];
        // A missing slot or championship is passed over without moving the later ones up, so the
        // bound index still matches the championship list.
        if (!slot || !champ) continue;
        if (auto* part = slot->GetSlotComponent("champname")) part->SetText(champ->ChampionShipName);
        if (auto* part = slot->GetSlotComponent("logo")) part->SetImage(champ->icon);
        const int index = static_cast<int>(i);
        BindPress(*slot, [self, index] {
            if (self) self->SetChampionship(index);
        });
    }
}

void ChampionShipSlotManager::Start() {
    if (const ChampionShipSystem* system = ChampionShipSystem::Instance()) {
        InitSlots(static_cast<int>(system->championShipData.size()));
        PopulateSlots();
    } else {
        gameObject()->SetActive(false);
    }
    // Hiding comes after the slots are filled, so the list is ready when something shows this
    // object later.
    if (disableMeAtStart) gameObject()->SetActive(false);
}
