/*
 * Passes the target to the transition scene through SceneLoaderManager's class-wide name, written
 * before the load is requested.
 */
#include "core/SceneOpenerButton.h"

#include "core/SceneLoaderManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

KESTREL_REGISTER(SceneOpenerButton) {
    KESTREL_FIELDS(SceneOpenerButton, sceneName);
    KESTREL_METHODS(SceneOpenerButton, OnClick);
}

void SceneOpenerButton::OnClick() {
    SceneLoaderManager::sceneNameToLoad = sceneName;
    engine::Time::SetTimeScale(1.0f);
    // Any other target keeps the name recorded earlier.
    if (sceneName == "Freeroam") previousSceneName = engine::SceneManager::ActiveSceneName();
    engine::SceneManager::LoadScene(kTransitionScene);
}
