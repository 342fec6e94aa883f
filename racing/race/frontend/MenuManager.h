#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace ui {
class Slider;
}

// The race front end's settings holder: the scene names of the menus, the volumes, the player's name,
// car and on-screen layout (kept in the preference store) and the player's team choice. The first one
// created is the instance; with dontDestroyOnLoad it lives for the whole run and reads the stored
// settings again after every scene load.
class MenuManager : public engine::Component {
    KESTREL_COMPONENT(MenuManager, engine::Component)
public:
    using OnAudioVolumeChanges = engine::Event<float>;
    using OnMusicVolumeChanges = engine::Event<float>;

    static constexpr const char* kControlKey = "Control";
    // 1 once the player chose an on-screen layout: "Control" is written with the other keys whether
    // or not a layout was chosen, so it alone cannot tell a choice from the default.
    static constexpr const char* kControlChosenKey = "ControlChosen";
    static constexpr const char* kPlayerNameKey = "PlayerName";
    static constexpr const char* kDefaultCarKey = "DefaultCar";
    static constexpr const char* kFXVolumeKey = "FXVolume";
    static constexpr const char* kMusicVolumeKey = "MusicVolume";

    std::string carChooseSceneName;
    std::string mainMenuSceneName;
    engine::Ref<ui::Slider> fxVolSlider;
    engine::Ref<ui::Slider> musicVolSlider;
    int defaultLaps = 10;
    bool dontDestroyOnLoad = false;
    int teamSelectedByPlayer = 0;

    // Hooks for audio components, raised with the new volume (0..1).
    static inline OnAudioVolumeChanges onAudioVolumeChanges;
    static inline OnAudioVolumeChanges onMusicVolumeChanges;

    // The registered manager, or the first live one in the loaded scenes; none when there is none.
    static MenuManager* Instance();

    float FXVolume() const { return _FXVolume; }
    void SetFXVolume(float volume);
    float MusicVolume() const { return _MusicVolume; }
    void SetMusicVolume(float volume);

    void LoadSettings();
    // Writes the five keys (and whether a layout was chosen) and commits them to the save at once.
    void SaveSettings();
    void UpdateSlidersValues();
    void ApplyVolumeToCars();

    // A single race on the named scene: the current championship is left.
    void SetTrack(const std::string& sceneName);
    void LoadSelectedTrack();
    void GoToCarSelectionScene();
    void GoToMainMenuScene();
    void SetPlayerName(const std::string& name);
    std::string GetCurrentPlayerName() const;
    void SetSelectedCar(const std::string& carName);
    // Applies the championship at that index of the championship system to the race settings.
    void SetChampionShipToRace(int index);
    void SetPlayerTeam(int team);
    void SaveChampionshipPoints(const std::string& championship) { (void)championship; }
    void LoadChampionshipPoints(const std::string& championship) { (void)championship; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RaiseVolumeEvents() const;
    void SceneWasLoaded();

    static inline engine::Ref<MenuManager> _instance;
    float _FXVolume = 1.0f;
    float _MusicVolume = 1.0f;
    uint64_t sceneLoadedId_ = 0;
};
