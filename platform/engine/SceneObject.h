#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Json.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeInfo.h"

namespace engine {

class Component;
class Scene;

enum class MessageOptions { RequireReceiver, DontRequireReceiver };

// An object of a scene (or of a prefab asset, where it is a template that the engine never calls):
// name, tag, layer, active flag, a transform and components.
class SceneObject : public Object {
public:
    // A new object in the current scene, at the origin, active.
    static SceneObject* Create(const std::string& name = "New Object");
    // A template object that belongs to no scene (prefab assets).
    static std::unique_ptr<SceneObject> CreateDetached(const std::string& name);
    ~SceneObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    std::string tag = "Untagged";
    int layer = 0;  // 0..31
    bool CompareTag(const std::string& t) const { return tag == t; }
    // Assets this object's data refers to (prefabs, materials ...), kept alive as long as it lives.
    std::vector<std::shared_ptr<Asset>> heldAssets;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    Scene* GetScene() const { return scene_; }
    bool IsTemplate() const { return scene_ == nullptr; }

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AttachComponent(detail::NewComponent<T>()));
    }
    // By registered type name; nullptr (logged) for an unknown or abstract type.
    Component* AddComponent(const std::string& typeName);
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = detail::ComponentAs<T>(c.get())) {
                if (!IsGone(c.get())) return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsGone(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.Children()) {
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent()) {
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    Component* GetComponent(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls the method on every component of this object that has it.
    bool SendMessage(const std::string& method, const std::vector<Json>& args = {},
                     MessageOptions options = MessageOptions::RequireReceiver);
    // The same on this object and every object below it (active ones only); no receiver required.
    void BroadcastMessage(const std::string& method, const std::vector<Json>& args = {},
                          MessageOptions options = MessageOptions::DontRequireReceiver);
    // The same on this object and every parent.
    void SendMessageUpwards(const std::string& method, const std::vector<Json>& args = {},
                            MessageOptions options = MessageOptions::DontRequireReceiver);

    // Deferred to the end of the frame (or after the delay in game time).
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    static void DestroyImmediate(Object* object);
    // Keeps a root object (and its children) across scene loads.
    static void DontDestroyOnLoad(SceneObject* object);
    bool SurvivesLoads() const { return persistent_; }

    // An active object by name, or by a path "A/B/C" from a root ("/A/B" also matches).
    static SceneObject* Find(const std::string& nameOrPath);
    // Also finds inactive objects.
    static SceneObject* FindIncludingInactive(const std::string& nameOrPath);
    static SceneObject* FindWithTag(const std::string& tag);
    static std::vector<SceneObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // Engine side.
    void OnParentChanged(bool wasActive);
    int RootIndex() const;
    uint64_t CreationOrder() const { return creationOrder_; }

private:
    friend class Scene;
    friend class Component;
    friend class ObjectBuilder;
    explicit SceneObject(std::string name);
    static bool IsGone(const Component* c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.Children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    // Runs the activation callbacks after the object's effective active state changed.
    void PropagateActive(bool wasActive);

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool persistent_ = false;
    uint64_t creationOrder_ = 0;
    size_t objectIndex_ = static_cast<size_t>(-1);
};

}  // namespace engine

#include "platform/engine/Scene.h"

namespace engine {
template <class T>
T* SceneObject::FindObjectOfType(bool includeInactive) {
    Scene* scene = Scene::Current();
    return scene ? scene->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> SceneObject::FindObjectsOfType(bool includeInactive) {
    Scene* scene = Scene::Current();
    return scene ? scene->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
}  // namespace engine
