/*
 * Shows the championship results window while the system exists, has its GUI enabled and holds a
 * current championship. The first GUI pass that meets these conditions hides the listed scene
 * objects, later ones only draw, and the first that fails them brings the objects back. The
 * window's content comes from the championship system.
 */
#include "racing/race/championship/ChampionShipResultsWindow.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GUILayout.h"
#include "platform/engine/render/RenderSettings.h"
#include "racing/race/championship/ChampionShipSystem.h"

KESTREL_REGISTER(ChampionShipResultsWindow) {
    KESTREL_FIELDS(ChampionShipResultsWindow, centre, skin, hideWhileShown);
}

void ChampionShipResultsWindow::HideOthers(bool hide) {
    if (hide) {
        for (const std::string& name : hideWhileShown) {
            engine::SceneObject* o = engine::SceneObject::Find(name);
            // Its own object is skipped, since switching that off would stop the window too. Only
            // names recorded here are switched on again later.
            if (!o || o == gameObject()) continue;
            o->SetActive(false);
            hidden_.push_back(name);
        }
        return;
    }
    // The objects are inactive by now, so the lookup has to include inactive ones. Clearing the
    // list makes a repeated call harmless.
    for (const std::string& name : hidden_)
        if (engine::SceneObject* o = engine::SceneObject::FindIncludingInactive(name)) o->SetActive(true);
    hidden_.clear();
}

void ChampionShipResultsWindow::OnDisable() {
    HideOthers(false);
}

void ChampionShipResultsWindow::OnGUI() {
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system || !system->enableGUI || !ChampionShipSystem::GetCurrentChampionShip()) {
        placed_ = false;
        // A scene load takes the hidden objects with it; only those still there come back.
        if (!hidden_.empty()) HideOthers(false);
        return;
    }
    if (!placed_) {
        placed_ = true;
        HideOthers(true);
    }
    const engine::Vec2 screen(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
    // The tighter side decides: 1920x1080 gives 1.5, but 1920x720 gives 1. The lower bound keeps
    // the divisions below from dividing by zero.
    const float scale = std::max(1e-3f, std::min(screen.x / 1280.0f, screen.y / 720.0f));
    if (centre) {
        // Kept in the middle of the screen in the window's own pixels, whatever the screen does.
        windowRect.x = 0.5f * (screen.x / scale - windowRect.width);
        // At 1080 pixels high and scale 1.5 the screen is 720 window units high, so y is 108.
        windowRect.y = 0.15f * screen.y / scale;
    }
    const engine::Affine2D unscaled = engine::GUI::matrix;
    engine::GUIUtility::ScaleAroundPivot(engine::Vec2(scale), engine::Vec2(0.0f));
    const std::shared_ptr<engine::GUISkin> before = engine::GUI::skin;
    if (skin) engine::GUI::skin = skin;
    const engine::Ref<ChampionShipSystem> ref(system);
    windowRect = engine::GUILayout::Window(
        kWindowId, windowRect,
        [ref](int id) {
            if (ref) ref->EndRaceResultsWindow(id);
        },
        "Championship results");
    // Skin and matrix are shared by all GUI drawing, so both are put back.
    engine::GUI::skin = before;
    engine::GUI::matrix = unscaled;
}
