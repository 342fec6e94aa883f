#include "core/SceneLoaderManager.h"

#include "core/AdvertServices.h"
#include "core/Keys.h"
#include "core/SceneOpenerButton.h"
#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"

KESTREL_REGISTER(SceneLoaderManager) {}

// The class-wide state and operations, for drive scripts (the component's own name is taken by the
// component type).
KESTREL_STATIC_CLASS(SceneTransition) {
    KESTREL_FIELDS(SceneLoaderManager, sceneNameToLoad, count);
    KESTREL_FIELDS(SceneOpenerButton, previousSceneName);
    KESTREL_METHODS(SceneLoaderManager, PaceAdverts, TargetScene);
}

void SceneLoaderManager::Awake() {
    PaceAdverts();
}

void SceneLoaderManager::Start() {
    const std::string target = TargetScene();
    engine::AssetStore::UnloadUnused();
    TheManager::GetCurrentCarValues(1);
    engine::SceneManager::LoadScene(target);
}

void SceneLoaderManager::PaceAdverts() {
    // A new player on the way to the first car sees no adverts.
    if (engine::Prefs::GetInt(Keys::kGameStatus) == 2) return;
    ++count;
    if (count == 2) {
        AdvertServices::Get().ShowInterstitial();
        count = 0;
    }
    if (count == 1) AdvertServices::Get().ShowEngineAdvert();
}

std::string SceneLoaderManager::TargetScene() {
    const std::string& name = sceneNameToLoad;
    if (!name.empty() && name != SceneOpenerButton::kTransitionScene &&
        engine::SceneManager::SceneExists(name)) {
        return name;
    }
    engine::Log::Error("SceneLoader: there is no scene \"" + name + "\" to open; opening \"" +
                       kFallbackScene + "\" instead");
    return kFallbackScene;
}
