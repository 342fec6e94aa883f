#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeInfo.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;

// Base of everything the engine calls back. Callbacks run only while the component is enabled and its
// object is active in the scene (Awake once when the object is first active).
class Component : public Object {
public:
    using Super = Component;
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }

    Component() = default;
    ~Component() override;

    SceneObject* gameObject() const { return owner_; }
    Transform* transform() const;
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines: started at once, resumed by the engine, ended with the component or when its object is
    // deactivated. Starting one on an inactive object is refused with a warning.
    RoutineHandle StartCoroutine(Routine routine);
    // Starts the registered routine method of this name (a method returning Routine, no arguments).
    RoutineHandle StartCoroutine(const std::string& methodName);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    // Timers on game time, calling a registered method by name.
    void Invoke(const std::string& methodName, float delaySeconds);
    void InvokeRepeating(const std::string& methodName, float delaySeconds, float repeatSeconds);
    void CancelInvoke(const std::string& methodName);
    void CancelInvoke();
    bool IsInvoking(const std::string& methodName) const;

    // Sends to every component of this object that has the method.
    void SendMessage(const std::string& method, const std::vector<Json>& args = {}) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    // Engine side.
    bool IsAwake() const { return awake_; }
    bool IsStarted() const { return started_; }
    bool IsLive() const { return live_; }  // OnEnable called and OnDisable not since
    // Which per-frame callbacks the component's type has (all of them when it was made without its type).
    uint8_t FrameCallbacks() const { return frameCallbacks_; }
    // Which physics callbacks it has (ContactCallback bits; all of them when made without its type).
    uint8_t ContactCallbacks() const { return contactCallbacks_; }
    // Creation order across scenes: the order the engine calls and serves components in.
    uint64_t DispatchOrder() const { return dispatchOrder_; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class ObjectBuilder;
    template <class T>
    friend std::unique_ptr<Component> detail::NewComponent();
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool live_ = false;
    uint8_t frameCallbacks_ = kAllFrameCallbacks;
    uint8_t contactCallbacks_ = kAllContactCallbacks;
    uint8_t listed_ = 0;  // the scene's frame lists it is in
    size_t dispatchIndex_ = static_cast<size_t>(-1);
    uint64_t dispatchOrder_ = 0;
};

namespace detail {
// The component as a T, or none: by the registered type where T has one of its own, which is cheaper
// than a dynamic_cast; a dynamic_cast otherwise (interfaces, types without a registration).
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T> && HasOwnType<T>) {
        return c && c->GetType().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

template <class T>
std::unique_ptr<Component> NewComponent() {
    std::unique_ptr<Component> c(new T());
    c->frameCallbacks_ = FrameCallbacksOf<T>();
    c->contactCallbacks_ = ContactCallbacksOf<T>();
    return c;
}
}  // namespace detail

}  // namespace engine

#include "platform/engine/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_ ? owner_->GetComponentInParent<T>() : nullptr;
}
}  // namespace engine
