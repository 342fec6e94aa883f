#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class Slider;
}

// The menu-side end of the front end's settings: menu widgets call these in scene data, and each
// forwards to the menu manager kept from the splash.
class MainMenuUIMAnager : public engine::Component {
    KESTREL_COMPONENT(MainMenuUIMAnager, engine::Component)
public:
    engine::Ref<ui::Slider> FXVolSlider;
    engine::Ref<ui::Slider> MusicVolSlider;

    void SetFXVolume(float volume);
    void SetMusicVolume(float volume);
    void UpdateSlidersValues();
    void SaveSettings();
    void SetTrack(const std::string& sceneName);
    void GoToCarSelectionScene();
    void GoToMainMenuScene();
    void SetPlayerName(const std::string& name);
    std::string GetCurrentPlayerName() const;
    void SetChampionShipToRace(int index);
    void SetPlayerTeam(int team);
    void SetLaps(int laps) { (void)laps; }
    void Quit();

    void Awake() override;
};
