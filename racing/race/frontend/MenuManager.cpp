/*
 * Carries the player's choices between the preference store, the level-load settings and the menu
 * widgets. Awake reads the store, Start announces the volumes and sets the sliders, and each later
 * scene load repeats both steps and also updates the cars' sound. The volumes live in this object,
 * while name, car and layout live in the level-load settings and are skipped when those are
 * absent. Setters write their value to the store at once, and SaveSettings writes the whole set
 * and commits it.
 */
#include "racing/race/frontend/MenuManager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Selectable.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOSoundController.h"

using engine::Log;
using engine::Prefs;

KESTREL_REGISTER(MenuManager) {
    KESTREL_FIELDS(MenuManager, carChooseSceneName, mainMenuSceneName, fxVolSlider, musicVolSlider,
                   defaultLaps, dontDestroyOnLoad, teamSelectedByPlayer);
    KESTREL_METHODS(MenuManager, SetFXVolume, SetMusicVolume, LoadSettings, SaveSettings, UpdateSlidersValues,
                    ApplyVolumeToCars, SetTrack, LoadSelectedTrack, GoToCarSelectionScene, GoToMainMenuScene,
                    SetPlayerName, GetCurrentPlayerName, SetSelectedCar, SetChampionShipToRace, SetPlayerTeam,
                    SaveChampionshipPoints, LoadChampionshipPoints, FXVolume, MusicVolume);
}

namespace {

// The level-load settings the front end writes into; none logs once per call site's purpose.
ZUVOLevelLoadVariables* Settings(const char* purpose) {
    ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance();
    if (!s) Log::Warning(std::string("No race settings object to ") + purpose);
    return s;
}

void LoadSceneNamed(const std::string& name, const char* what) {
    // An empty name is caught here too, so a scene field left unset ends in a logged error and the
    // current scene stays.
    if (name.empty() || !engine::SceneManager::SceneExists(name)) {
        Log::Error(std::string("The ") + what + " scene \"" + name + "\" does not exist");
        return;
    }
    engine::SceneManager::LoadScene(name);
}

}  // namespace

MenuManager* MenuManager::Instance() {
    // The search lets callers that run before the manager's Awake find it; the result is then kept
    // for later calls.
    if (!_instance)
        _instance = engine::Ref<MenuManager>(engine::SceneObject::FindObjectOfType<MenuManager>());
    return _instance.Get();
}

void MenuManager::SetFXVolume(float volume) {
    // The value is taken as given, since the range is enforced where stored values are read. The
    // field is set before the event, so a listener that calls FXVolume() already gets the new
    // volume.
    _FXVolume = volume;
    Prefs::SetFloat(kFXVolumeKey, volume);
    if (onAudioVolumeChanges.Count() > 0) onAudioVolumeChanges.Invoke(volume);
}

void MenuManager::SetMusicVolume(float volume) {
    _MusicVolume = volume;
    Prefs::SetFloat(kMusicVolumeKey, volume);
    if (onMusicVolumeChanges.Count() > 0) onMusicVolumeChanges.Invoke(volume);
}

void MenuManager::LoadSettings() {
    if (ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance()) {
        ZUVOPlayerSettings& first = s->firstPlayerSettings;
        // Keys are tested before reading, so a setting that was never stored keeps the value the
        // settings object already has.
        if (Prefs::HasKey(kControlKey))
            first.controlAsigments.mobileControlSelected = Prefs::GetInt(kControlKey);
        // A layout chosen in an earlier run drives the race from its start, as one chosen in this run.
        if (Prefs::GetInt(kControlChosenKey) == 1)
            first.controlAsigments.controlType = ZUVOPlayerControls::ControlType::Mobile;
        if (Prefs::HasKey(kPlayerNameKey)) first.playerName = Prefs::GetString(kPlayerNameKey);
        if (Prefs::HasKey(kDefaultCarKey)) first.selectedCar = Prefs::GetString(kDefaultCarKey);
    }
    // A stored volume outside 0..1 (or not a number) is held to the range; NaN is full volume.
    auto storedVolume = [](const char* key) {
        const float v = Prefs::GetFloat(key, 1.0f);
        return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
    };
    // Going through the setter tells the listeners and writes the corrected value back: a stored
    // 1.7 becomes 1. With no stored key, the current volume stays and no event is raised here.
    if (Prefs::HasKey(kFXVolumeKey)) SetFXVolume(storedVolume(kFXVolumeKey));
    if (Prefs::HasKey(kMusicVolumeKey)) SetMusicVolume(storedVolume(kMusicVolumeKey));
}

void MenuManager::SaveSettings() {
    if (const ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance()) {
        const ZUVOPlayerSettings& first = s->firstPlayerSettings;
        Prefs::SetInt(kControlKey, first.controlAsigments.mobileControlSelected);
        // The mark is written for a mobile layout and not reset otherwise, so a choice from an
        // earlier run survives a save made with another control type.
        if (first.controlAsigments.controlType == ZUVOPlayerControls::ControlType::Mobile)
            Prefs::SetInt(kControlChosenKey, 1);
        Prefs::SetString(kPlayerNameKey, first.playerName);
        Prefs::SetString(kDefaultCarKey, first.selectedCar);
    }
    // The volumes belong to this object, so they are saved even when there is no race settings
    // object.
    Prefs::SetFloat(kFXVolumeKey, _FXVolume);
    Prefs::SetFloat(kMusicVolumeKey, _MusicVolume);
    // On the disk now, not at the end of the frame: a kill right after the tap keeps them.
    Prefs::Save();
}

void MenuManager::UpdateSlidersValues() {
    if (ui::Slider* s = fxVolSlider.Get()) s->SetValue(_FXVolume);
    if (ui::Slider* s = musicVolSlider.Get()) s->SetValue(_MusicVolume);
}

void MenuManager::ApplyVolumeToCars() {
    ZUVOStatistics* stats = ZUVOStatistics::Instance();
    if (!stats) return;
    // Cars get the effects volume; the music volume reaches its listeners through its own event.
    // Empty entries and cars without a sound controller are passed over.
    for (const auto& car : stats->GetAllDriversList()) {
        if (!car) continue;
        if (auto* sound = car->GetComponent<ZUVOSoundController>()) sound->masterVolume = _FXVolume;
    }
}

void MenuManager::SetTrack(const std::string& sceneName) {
    // The championship is cleared even when there is no settings object to take the track.
    ChampionShipSystem::ClearCurrentChampionShip();
    if (ZUVOLevelLoadVariables* s = Settings("take the track")) s->trackToRace = sceneName;
}

void MenuManager::LoadSelectedTrack() {
    if (const ZUVOLevelLoadVariables* s = Settings("name the track")) LoadSceneNamed(s->trackToRace, "race");
}

void MenuManager::GoToCarSelectionScene() {
    LoadSceneNamed(carChooseSceneName, "car selection");
}

void MenuManager::GoToMainMenuScene() {
    LoadSceneNamed(mainMenuSceneName, "main menu");
}

void MenuManager::SetPlayerName(const std::string& name) {
    // Without a settings object the name is not stored either, so the store and the settings do
    // not drift apart here.
    if (ZUVOLevelLoadVariables* s = Settings("take the player's name")) {
        s->firstPlayerSettings.playerName = name;
        Prefs::SetString(kPlayerNameKey, name);
    }
}

std::string MenuManager::GetCurrentPlayerName() const {
    // Asks for the settings directly, not through Settings(), so reading the name logs no warning
    // when they are absent.
    const ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance();
    return s ? s->firstPlayerSettings.playerName : std::string();
}

void MenuManager::SetSelectedCar(const std::string& carName) {
    if (ZUVOLevelLoadVariables* s = Settings("take the player's car")) {
        s->firstPlayerSettings.selectedCar = carName;
        Prefs::SetString(kDefaultCarKey, carName);
    }
}

void MenuManager::SetChampionShipToRace(int index) {
    if (ChampionShipSystem* system = ChampionShipSystem::Instance())
        system->ApplyChampionShipAt(index);
    else
        Log::Warning("No championship system to race championship " + std::to_string(index));
}

void MenuManager::SetPlayerTeam(int team) {
    // The team is kept here as well because the garage reads teamSelectedByPlayer when it lists
    // the team's cars.
    teamSelectedByPlayer = team;
    if (ChampionShipSystem* system = ChampionShipSystem::Instance()) system->playerSelectedTeam = team;
}

// LoadSettings raises an event just for volumes found in the store. This raises both, so listeners
// also learn of volumes still at their defaults.
void MenuManager::RaiseVolumeEvents() const {
    if (onAudioVolumeChanges.Count() > 0) onAudioVolumeChanges.Invoke(_FXVolume);
    if (onMusicVolumeChanges.Count() > 0) onMusicVolumeChanges.Invoke(_MusicVolume);
}

void MenuManager::SceneWasLoaded() {
    // Loading comes first because the steps after it pass on the volumes it reads.
    LoadSettings();
    RaiseVolumeEvents();
    UpdateSlidersValues();
    ApplyVolumeToCars();
}

void MenuManager::Awake() {
    if (dontDestroyOnLoad) engine::SceneObject::DontDestroyOnLoad(gameObject());
    LoadSettings();
    // A manager already registered keeps its place, so a second one from a newly loaded scene does
    // not take over.
    if (!_instance) _instance = engine::Ref<MenuManager>(this);
    // Through a handle: an object freed with its scene (no OnDestroy) must not be called back.
    const engine::Ref<MenuManager> self(this);
    // The id is kept so that OnDestroy can remove exactly this callback.
    sceneLoadedId_ = engine::SceneManager::SceneLoaded().Add([self](const std::string&) {
        if (self) self->SceneWasLoaded();
    });
}

void MenuManager::Start() {
    RaiseVolumeEvents();
    UpdateSlidersValues();
}

void MenuManager::OnDestroy() {
    engine::SceneManager::SceneLoaded().Remove(sceneLoadedId_);
    // Another manager being destroyed must not clear the registered one, hence the comparison.
    if (_instance == this) _instance = nullptr;
}
