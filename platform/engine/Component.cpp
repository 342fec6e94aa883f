/*
 * Connects a component to its owning object and to the scene that object is in. Tag, transform and
 * message calls go to the owner, while routines and timers are handed to the scene, which is
 * looked up on each call. SetEnabled keeps the wanted state in enabled_ apart from live_, which
 * tells whether the component is actually running.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace engine {

KESTREL_REGISTER(Component) {
    KESTREL_METHODS(Component, SetEnabled, IsEnabled);
}

Component::~Component() = default;

Transform* Component::transform() const {
    return owner_ ? &owner_->transform() : nullptr;
}

const std::string& Component::tag() const {
    // Static because the function returns a reference that must outlive the call.
    static const std::string kNone;
    return owner_ ? owner_->tag : kNone;
}

bool Component::CompareTag(const std::string& t) const {
    return owner_ && owner_->tag == t;
}

bool Component::IsActiveAndEnabled() const {
    return live_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Scene* scene = owner_ ? owner_->GetScene() : nullptr;
    // The new flag is kept even when no callback can run now, as during loading, destruction or on
    // an inactive object.
    if (!scene || scene->IsLoading() || IsDestroying() || !owner_->ActiveInHierarchy()) return;
    if (enabled) {
        // OnEnable is left to the scene's activation, whereas OnDisable is called directly below,
        // and only for a component that was live.
        scene->Activate(this);
    } else if (live_) {
        // Cleared and delisted first, so IsActiveAndEnabled is already false inside OnDisable.
        live_ = false;
        scene->Delist(this);
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    Scene* scene = owner_ ? owner_->GetScene() : nullptr;
    if (!scene) {
        Log::Error("StartCoroutine: the component is not in a scene");
        return {};
    }
    // Only the object's active state and destruction matter here; a disabled component on an
    // active object may still start routines.
    if (!owner_->ActiveInHierarchy() || IsDestroying()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + owner_->GetName() +
                     "' is inactive!");
        return {};
    }
    return scene->StartRoutine(this, std::move(routine));
}

RoutineHandle Component::StartCoroutine(const std::string& methodName) {
    const MethodInfo* m = GetType().FindMethod(methodName);
    if (!m) {
        Log::Error("StartCoroutine: " + GetType().name + " has no routine \"" + methodName + "\"");
        return {};
    }
    Json ignored;
    LoadContext context;
    m->call(this, {}, ignored, context);
    return {};
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (Scene* scene = owner_ ? owner_->GetScene() : nullptr) scene->StopRoutine(handle);
}

void Component::StopAllCoroutines() {
    if (Scene* scene = owner_ ? owner_->GetScene() : nullptr) scene->StopRoutinesOf(this);
}

void Component::Invoke(const std::string& methodName, float delaySeconds) {
    InvokeRepeating(methodName, delaySeconds, 0.0f);
}

void Component::InvokeRepeating(const std::string& methodName, float delaySeconds, float repeatSeconds) {
    Scene* scene = owner_ ? owner_->GetScene() : nullptr;
    if (!scene) return;
    // Checked now so that a wrong name is reported at the call and no timer is added.
    if (!GetType().FindMethod(methodName)) {
        Log::Error("Trying to Invoke method: " + GetType().name + "." + methodName + " couldn't be called.");
        return;
    }
    // Zero means a single call, so a negative interval acts like Invoke: ("Fire", 2, -1) adds the
    // same timer as Invoke("Fire", 2).
    if (repeatSeconds < 0.0f) repeatSeconds = 0.0f;
    scene->AddTimer(this, methodName, delaySeconds, repeatSeconds);
}

void Component::CancelInvoke(const std::string& methodName) {
    if (Scene* scene = owner_ ? owner_->GetScene() : nullptr) scene->CancelTimers(this, methodName);
}

void Component::CancelInvoke() {
    if (Scene* scene = owner_ ? owner_->GetScene() : nullptr) scene->CancelTimers(this, "");
}

bool Component::IsInvoking(const std::string& methodName) const {
    const Scene* scene = owner_ ? owner_->GetScene() : nullptr;
    return scene && scene->HasTimer(this, methodName);
}

void Component::SendMessage(const std::string& method, const std::vector<Json>& args) const {
    if (owner_) owner_->SendMessage(method, args);
}

namespace detail {
// self must have been converted from a Component pointer, because a cast back from void* cannot
// adjust the address of another base.
void StartRoutineOn(void* self, Routine routine) {
    if (!self) {
        Log::Error("A routine can only be started on a component");
        return;
    }
    static_cast<Component*>(self)->StartCoroutine(std::move(routine));
}
}  // namespace detail

}  // namespace engine
