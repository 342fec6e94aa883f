/*
 * Relays calls from menu widgets to the menu manager, which holds the actual settings. The manager
 * is looked up on every call and nothing is cached here, so these methods work with whichever
 * manager is current. When there is none, the call is logged and has no other effect.
 */
#include "racing/race/frontend/MainMenuUIMAnager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Selectable.h"
#include "racing/race/frontend/MenuManager.h"

KESTREL_REGISTER(MainMenuUIMAnager) {
    KESTREL_FIELDS(MainMenuUIMAnager, FXVolSlider, MusicVolSlider);
    KESTREL_METHODS(MainMenuUIMAnager, SetFXVolume, SetMusicVolume, UpdateSlidersValues, SaveSettings,
                    SetTrack, GoToCarSelectionScene, GoToMainMenuScene, SetPlayerName, GetCurrentPlayerName,
                    SetChampionShipToRace, SetPlayerTeam, SetLaps, Quit);
}

namespace {

// The manager to forward to; a menu scene without one (and none kept) cannot act, which is logged.
MenuManager* Manager() {
    MenuManager* m = MenuManager::Instance();
    if (!m) engine::Log::Warning("No menu manager in this scene or kept from an earlier one");
    return m;
}

}  // namespace

void MainMenuUIMAnager::Awake() {
    if (MenuManager* m = Manager()) {
        // A manager kept from an earlier scene may still refer to that scene's sliders. This
        // scene's sliders are handed over first, so that the update below sets these and not the
        // old ones.
        m->fxVolSlider = FXVolSlider;
        m->musicVolSlider = MusicVolSlider;
        m->UpdateSlidersValues();
    }
}

void MainMenuUIMAnager::SetFXVolume(float volume) {
    if (MenuManager* m = Manager()) m->SetFXVolume(volume);
}

void MainMenuUIMAnager::SetMusicVolume(float volume) {
    if (MenuManager* m = Manager()) m->SetMusicVolume(volume);
}

void MainMenuUIMAnager::UpdateSlidersValues() {
    if (MenuManager* m = Manager()) m->UpdateSlidersValues();
}

void MainMenuUIMAnager::SaveSettings() {
    if (MenuManager* m = Manager()) m->SaveSettings();
}

void MainMenuUIMAnager::SetTrack(const std::string& sceneName) {
    // Choosing a track this way also leaves the current championship, as the manager clears it.
    if (MenuManager* m = Manager()) m->SetTrack(sceneName);
}

void MainMenuUIMAnager::GoToCarSelectionScene() {
    if (MenuManager* m = Manager()) m->GoToCarSelectionScene();
}

void MainMenuUIMAnager::GoToMainMenuScene() {
    if (MenuManager* m = Manager()) m->GoToMainMenuScene();
}

void MainMenuUIMAnager::SetPlayerName(const std::string& name) {
    if (MenuManager* m = Manager()) m->SetPlayerName(name);
}

std::string MainMenuUIMAnager::GetCurrentPlayerName() const {
    MenuManager* m = Manager();
    // Without a manager the name is empty, so a caller cannot tell that case from a player with no
    // name.
    return m ? m->GetCurrentPlayerName() : std::string();
}

void MainMenuUIMAnager::SetChampionShipToRace(int index) {
    // The index is passed on as it is; the manager hands it to the championship system.
    if (MenuManager* m = Manager()) m->SetChampionShipToRace(index);
}

void MainMenuUIMAnager::SetPlayerTeam(int team) {
    if (MenuManager* m = Manager()) m->SetPlayerTeam(team);
}

void MainMenuUIMAnager::Quit() {
    // Quitting goes straight to the engine and so works without a menu manager.
    engine::Engine::Get().RequestQuit(0);
}
