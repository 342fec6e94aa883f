#pragma once

#include "racing/race/frontend/ZUVOSlotManager.h"

// The championship list of the widget menus: one slot per championship of the championship system; a
// press applies that championship to the race settings at once. Hidden without a championship system.
class ChampionShipSlotManager : public ZUVOSlotManager {
    KESTREL_COMPONENT(ChampionShipSlotManager, ZUVOSlotManager)
public:
    bool disableMeAtStart = false;

    void SetChampionship(int champ);
    void PopulateSlots() override;
    void Start() override;
};
