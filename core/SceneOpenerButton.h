#pragma once

#include <string>

#include "platform/engine/Component.h"

// On a clickable control that leaves the scene: records the target and loads the transition scene
// "SceneLoader", which loads the target.
class SceneOpenerButton : public engine::Component {
    KESTREL_COMPONENT(SceneOpenerButton, engine::Component)

public:
    std::string sceneName;  // set in scene data, or by the shop-entrance prompt

    // Stores the target in SceneLoaderManager::sceneNameToLoad, sets the time scale to 1, records the
    // scene being left when the target is "Freeroam", and loads "SceneLoader" at the end of the frame.
    void OnClick();

    static constexpr const char* kTransitionScene = "SceneLoader";
    // The scene that last opened free roam; free roam picks its spawn point by it.
    static inline std::string previousSceneName;
};
