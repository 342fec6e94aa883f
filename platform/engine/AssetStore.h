#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Json.h"

namespace engine {

class Prefab;
class SceneObject;
class Component;

// Plain data of a JSON asset whose kind is "data".
class DataAsset : public Asset {
public:
    Json data;
};

// Assets by path without extension under the asset root ("Cars/080" is assets/Cars/080.json,
// assets/Cars/080.png ...). JSON files are prefabs unless their "kind" says otherwise. Loaded assets are
// cached and shared until UnloadUnused drops those nobody holds. A missing or malformed asset logs an
// error naming the path and the problem and gives nullptr.
class AssetStore {
public:
    using FileLoader = std::function<std::shared_ptr<Asset>(const std::string& path, const std::string& file)>;
    using JsonLoader =
        std::function<std::shared_ptr<Asset>(const std::string& path, const Json& data, const std::string& file)>;

    static void SetRoot(const std::string& directory);
    static const std::string& Root();
    // A loader for files with this extension (".png", ".wav", ".obj").
    static void RegisterLoader(const std::string& extension, FileLoader loader);
    // A loader for JSON files whose "kind" is this ("material", "mesh" ...).
    static void RegisterJsonKind(const std::string& kind, JsonLoader loader);

    // The first asset at path that accept takes (any, when accept is empty); quiet when none exists.
    static std::shared_ptr<Asset> Find(const std::string& path, const std::function<bool(const Asset*)>& accept = {});
    // The same, logging an error when there is none.
    static std::shared_ptr<Asset> Load(const std::string& path, const std::function<bool(const Asset*)>& accept = {});
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        static_assert(std::is_base_of_v<Asset, T>, "Load<T> is for asset types; use LoadComponent for components");
        return std::dynamic_pointer_cast<T>(Load(path, [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; }));
    }
    static std::shared_ptr<Prefab> LoadPrefab(const std::string& path);
    // The component of type T on the root of the prefab at path (the prefab's template, never in a
    // scene). The caller keeps the prefab alive through holder while it uses the component.
    template <class T>
    static T* LoadComponent(const std::string& path, std::shared_ptr<Prefab>* holder = nullptr);
    static bool Exists(const std::string& path);

    // Asset paths directly in folder, in name order.
    static std::vector<std::string> List(const std::string& folder);
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& p : List(folder)) {
            if (auto a = std::dynamic_pointer_cast<T>(Find(p, [](const Asset* x) { return dynamic_cast<const T*>(x) != nullptr; }))) {
                out.push_back(a);
            }
        }
        return out;
    }

    // Drops cached assets that nobody else holds; returns how many.
    static int UnloadUnused();
    static size_t CachedCount();
    static void ClearCache();

    // Reads and parses a JSON file under the root; logs "file:line:column: problem" on failure.
    static bool ReadJson(const std::string& file, Json& out);
};

}  // namespace engine

#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"

namespace engine {
template <class T>
T* AssetStore::LoadComponent(const std::string& path, std::shared_ptr<Prefab>* holder) {
    std::shared_ptr<Prefab> prefab = LoadPrefab(path);
    if (!prefab) return nullptr;
    T* component = prefab->Root() ? prefab->Root()->template GetComponent<T>() : nullptr;
    if (!component) prefab->LogMissingComponent(typeid(T).name());
    if (holder) *holder = prefab;
    return component;
}
}  // namespace engine
