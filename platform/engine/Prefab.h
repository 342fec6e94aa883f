#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Json.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class SceneObject;
class Transform;

// A prefab asset: the JSON of one object tree, and a template built from it that is never in a scene
// (its components are filled but never called). Instantiating builds a fresh copy in the current scene.
class Prefab : public Asset {
public:
    Prefab();
    ~Prefab() override;

    // Builds the template; false when the data cannot be built at all.
    bool Init(const Json& root, const std::string& file);
    SceneObject* Root() const;
    const Json& Data() const { return data_; }
    const std::string& File() const { return file_; }
    void LogMissingComponent(const std::string& typeName) const;
    // Assets the template's fields refer to, kept alive with it.
    std::vector<std::shared_ptr<Asset>>& Held() { return held_; }

private:
    Json data_;
    std::string file_;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // parents before children
    std::vector<std::shared_ptr<Asset>> held_;
};

// Copies a prefab or a live object into the current scene; the copy's name gets "(Clone)". Creation
// callbacks of the copy run before this returns. nullptr (logged) on failure.
SceneObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
SceneObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);
namespace detail {
Object* InstantiateComponentOwner(const Object* originalComponent, Transform* parent);
}
// Copies the object of a component and returns the copy's matching component.
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
    return dynamic_cast<T*>(detail::InstantiateComponentOwner(originalComponent, parent));
}

}  // namespace engine
