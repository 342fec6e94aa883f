#include "core/SceneOpenerButton.h"

#include "core/SceneLoaderManager.h"
#include "freeroam/GamePlayManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

KESTREL_REGISTER(SceneOpenerButton) {
    KESTREL_FIELDS(SceneOpenerButton, sceneName);
    KESTREL_METHODS(SceneOpenerButton, OnClick);
}

void SceneOpenerButton::OnClick() {
    SceneLoaderManager::sceneNameToLoad = sceneName;
    engine::Time::SetTimeScale(1.0f);
    if (sceneName == "Freeroam") GamePlayManager::previousSceneName = engine::SceneManager::ActiveSceneName();
    engine::SceneManager::LoadScene(kTransitionScene);
}
