/*
 * Passes the in-race menu's buttons on to the car placer, the championship system and the camera.
 * The first two are looked up at each press, while the camera is found once in Start.
 */
#include "racing/race/frontend/InGameUIManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/setup/ZUVOPlaceCars.h"

KESTREL_REGISTER(InGameUIManager) {
    KESTREL_FIELDS(InGameUIManager, carCam, mainMenuScene);
    KESTREL_METHODS(InGameUIManager, RestartRace, ReturnToMainMenu, NextRace, CycleCameraCarView,
                    OnRaceStart);
}

void InGameUIManager::Start() {
    // The camera found in the scene replaces whatever reference the scene data gave carCam.
    carCam = engine::Ref<ZUVOCarCamera>(engine::SceneObject::FindObjectOfType<ZUVOCarCamera>());
}

void InGameUIManager::RestartRace() {
    if (ZUVOPlaceCars* placer = ZUVOPlaceCars::Instance()) placer->RestartRaceAutoPositionCarsOnGrid();
}

void InGameUIManager::ReturnToMainMenu() {
    // A running championship handles the way back itself, so mainMenuScene counts in a single race
    // alone.
    if (ChampionShipSystem* system = ChampionShipSystem::Instance()) {
        system->LoadMainMenuScene();
        return;
    }
    // A missing or unknown scene name is logged and the player stays in the race.
    if (mainMenuScene.empty() || !engine::SceneManager::SceneExists(mainMenuScene)) {
        engine::Log::Error("The in-race menu's main menu scene \"" + mainMenuScene + "\" does not exist");
        return;
    }
    engine::SceneManager::LoadScene(mainMenuScene);
}

void InGameUIManager::NextRace() {
    if (ChampionShipSystem* system = ChampionShipSystem::Instance())
        system->LoadNextTrack();
    else
        engine::Log::Warning("There is no next race without a championship");
}

void InGameUIManager::CycleCameraCarView() {
    if (ZUVOCarCamera* cam = carCam.Get()) cam->changeView();
}
