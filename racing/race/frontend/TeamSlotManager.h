#pragma once

#include "platform/engine/Ref.h"
#include "racing/race/frontend/ZUVOSlotManager.h"

class GarageCarSelectionManager;

// The team list of the widget car choice: one slot per championship team; a press makes it the
// player's team and shows its cars. Hidden without a championship system.
class TeamSlotManager : public ZUVOSlotManager {
    KESTREL_COMPONENT(TeamSlotManager, ZUVOSlotManager)
public:
    bool disableMeAtStart = false;
    engine::Ref<GarageCarSelectionManager> carManager;

    void SetTeam(int team);
    void PopulateSlots() override;
    void Start() override;
};
