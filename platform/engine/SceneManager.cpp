/*
 * Replaces the running scene with one built from a JSON file, either at once or through a request
 * kept in file-level state until ProcessPendingLoad picks it up. A load checks the name and the
 * file before it touches the old scene, then moves the survivors over, swaps the scenes, builds
 * the objects and only then wakes them. Inside a frame, a load turns into such a request.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/AssetStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectBuilder.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace engine {
namespace {
std::string activeName;
std::string pendingName;
bool pending = false;
}  // namespace

void SceneManager::LoadScene(const std::string& name) {
    pendingName = name;
    pending = true;
}

bool SceneManager::HasPendingLoad() { return pending; }

const std::string& SceneManager::ActiveSceneName() { return activeName; }

bool SceneManager::SceneExists(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && AssetStore::Exists("Scenes/" + name);
}

Event<const std::string&>& SceneManager::SceneLoaded() {
    static Event<const std::string&> event;
    return event;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        Log::Error("Scene \"" + name + "\" is not a valid scene name");
        return false;
    }
    const std::string file = "Scenes/" + name + ".json";
    Json data;
    if (Engine::Get().InFrame()) {
        // Objects of the running frame may be on the stack; the scene is replaced at the end of it.
        LoadScene(name);
        // True here means that the scene file was found, not that the scene is built.
        return SceneExists(name);
    }
    if (!AssetStore::Exists("Scenes/" + name)) {
        Log::Error("Scene \"" + name + "\" cannot be loaded: " + AssetStore::Root() + "/" + file + " does not exist");
        return false;
    }
    if (!AssetStore::ReadJson(file, data)) return false;
    if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) {
        Log::Error(file + ": a scene needs an \"objects\" array");
        return false;
    }
    std::vector<std::string> first;
    if (data.contains("first") && data["first"].is_array()) {
        for (const Json& t : data["first"]) {
            if (t.is_string()) first.push_back(t.get<std::string>());
        }
    }

    Engine& engine = Engine::Get();
    Scene& old = engine.CurrentScene();
    old.DestroyAllExceptPersistent();
    auto next = std::make_unique<Scene>();
    next->name = name;
    // Survivors must leave the old scene before the swap, or they would stay behind in it.
    old.MovePersistentTo(*next);
    engine.SwapScene(std::move(next));
    engine.NotifySceneUnloaded();

    Scene& scene = engine.CurrentScene();
    activeName = name;
    // While loading is on, attached components are not activated, so EndLoading runs Awake with
    // every object built and its fields filled.
    scene.BeginLoading();
    ObjectBuilder builder(file, &scene);
    for (const Json& o : data["objects"]) builder.BuildObject(o, nullptr);
    builder.FillFields();
    scene.EndLoading(builder.Built(), first);
    engine.NotifySceneLoaded();
    SceneLoaded().Invoke(name);
    return true;
}

void SceneManager::ProcessPendingLoad() {
    if (!pending) return;
    // Cleared before the load, and the name copied, so a callback that asks for another scene
    // meanwhile leaves a request that stands for the next call.
    pending = false;
    const std::string name = pendingName;
    LoadSceneNow(name);
}

void SceneManager::Reset() {
    activeName.clear();
    pendingName.clear();
    pending = false;
}

}  // namespace engine
