#include "racing/race/championship/ChampionShipResultsWindow.h"

#include "platform/engine/gui/GUILayout.h"
#include "platform/engine/render/RenderSettings.h"
#include "racing/race/championship/ChampionShipSystem.h"

KESTREL_REGISTER(ChampionShipResultsWindow) {
    KESTREL_FIELDS(ChampionShipResultsWindow, centre);
}

void ChampionShipResultsWindow::OnGUI() {
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system || !system->enableGUI) {
        placed_ = false;
        return;
    }
    if (centre && !placed_) {
        windowRect.x = 0.5f * (static_cast<float>(engine::Screen::Width()) - windowRect.width);
        windowRect.y = 0.15f * static_cast<float>(engine::Screen::Height());
        placed_ = true;
    }
    const engine::Ref<ChampionShipSystem> ref(system);
    const char* title = ChampionShipSystem::GetCurrentChampionShip() ? "Championship results" : "Race over";
    windowRect = engine::GUILayout::Window(
        kWindowId, windowRect,
        [ref](int id) {
            if (ref) ref->EndRaceResultsWindow(id);
        },
        title);
}
