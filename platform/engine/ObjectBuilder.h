#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Json.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

// Turns the JSON of scene and prefab files into objects: first every object and component of the file
// (in file order), then their fields, so that "#id" references may point forwards. Problems are logged
// with the file and the object's path; what cannot be built is skipped, never fatal. A component is
// {"type": TYPE, field: value ...}, or {"component": TYPE, ...} for a type that has a field named "type".
class ObjectBuilder {
public:
    // scene == nullptr builds templates owned by detachedOwner.
    ObjectBuilder(std::string file, Scene* scene, std::vector<std::unique_ptr<SceneObject>>* detachedOwner = nullptr);

    // Builds one object (and its children) under parent.
    SceneObject* BuildObject(const Json& data, Transform* parent);
    // Reads the fields of everything built so far; call once after the Build calls.
    void FillFields();

    // Every object built, in file order (parents before children).
    const std::vector<SceneObject*>& Built() const { return built_; }
    int ErrorCount() const { return errors_; }

    // Writes a live object tree as JSON that BuildObject reads back; references inside the tree point at
    // the copy, those outside at the same objects.
    static Json Serialize(const SceneObject& root);

private:
    struct PendingFields {
        class Component* component;
        const Json* data;
        std::string where;
    };
    void Error(const std::string& where, const std::string& problem);
    SceneObject* NewObject(const std::string& name);

    std::string file_;
    Scene* scene_;
    std::vector<std::unique_ptr<SceneObject>>* detachedOwner_;
    std::vector<SceneObject*> built_;
    std::vector<PendingFields> pending_;
    std::unordered_map<std::string, SceneObject*> ids_;
    int errors_ = 0;
};

}  // namespace engine
