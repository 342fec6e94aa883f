#pragma once

#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace engine {

// Scenes are files assets/Scenes/NAME.json: {"name": ..., "first": [types whose creation runs first],
// "objects": [...]}. A load replaces the current scene at the end of the frame, keeping the objects that
// survive loads.
class SceneManager {
public:
    static void LoadScene(const std::string& name);
    // Builds the scene now (start-up and tests). False (logged) when the scene file is missing or
    // malformed; the current scene is then left as it is.
    static bool LoadSceneNow(const std::string& name);
    static const std::string& ActiveSceneName();
    static bool SceneExists(const std::string& name);
    static bool HasPendingLoad();
    static Event<const std::string&>& SceneLoaded();

    // Engine side.
    static void ProcessPendingLoad();
    static void Reset();
};

}  // namespace engine
