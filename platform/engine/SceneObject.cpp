/*
 * Ties objects, their components and the transform tree to the scene that owns them. An object's
 * effective active state follows from its own flag and those of its parents, and a change of it
 * becomes Activate or Deactivate calls on the components of the subtree. Messages and searches
 * walk the tree or the scene's object lists, while creation and destruction are handed to the
 * scene. While an object has no scene, its components are attached but neither registered nor
 * activated.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace engine {

// A new object's name changes no path that was built, so it is no rename.
SceneObject::SceneObject(std::string name) : transform_(this) {
    name_ = std::move(name);
}

SceneObject* SceneObject::Create(const std::string& name) {
    Scene* scene = Scene::Current();
    if (!scene) {
        Log::Error("SceneObject::Create(\"" + name + "\"): there is no scene");
        return nullptr;
    }
    return scene->CreateObject(name);
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(const std::string& name) {
    return std::unique_ptr<SceneObject>(new SceneObject(name));
}

SceneObject::~SceneObject() {
    for (auto& c : components_) {
        if (scene_) scene_->UnregisterComponent(c.get());
    }
    components_.clear();
    if (Transform* parent = transform_.Parent()) {
        // The parent's child list holds a plain pointer to this transform, so it has to come out
        // before the memory goes.
        auto& siblings = const_cast<std::vector<Transform*>&>(parent->Children());
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &transform_), siblings.end());
    }
}

bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        if (!t->gameObject()->activeSelf_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Read before the flag changes. Under a switched-off parent the state is false both before and
    // after, so no callback runs; the new flag counts once the parent is switched on.
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    PropagateActive(wasActive);
}

void SceneObject::PropagateActive(bool wasActive) {
    const bool nowActive = ActiveInHierarchy();
    if (wasActive == nowActive || !scene_ || scene_->IsLoading()) return;
    // Walk the subtree below objects that are themselves switched on; their effective state follows.
    std::vector<SceneObject*> stack{this};
    // The order is settled before the first callback, since a callback may change the tree.
    std::vector<SceneObject*> order;
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // This object is let through even when switched off: on deactivation its own flag is
        // already false, yet its components still have to be deactivated.
        if (o != this && !o->activeSelf_) continue;
        order.push_back(o);
        const auto& children = o->transform_.Children();
        // Pushed last to first so that they pop first to last: children A and B give the order
        // this, A, everything below A, then B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    for (SceneObject* o : order) {
        // By index, with the size read again each time: a callback that adds a component may move
        // the vector's storage.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (IsGone(c)) continue;
            if (nowActive) scene_->Activate(c);
            else scene_->Deactivate(c);
        }
    }
}

void SceneObject::OnParentChanged(bool wasActive) {
    // Parenting under an inactive object (or out of one) changes the effective state.
    PropagateActive(wasActive);
}

int SceneObject::RootIndex() const {
    if (!scene_) return 0;
    const auto roots = scene_->Roots();
    // An object that is not a root gets the number of roots, as the search then stops at the end.
    return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

bool SceneObject::IsGone(const Component* c) { return c->IsDestroying(); }

Component* SceneObject::AddComponent(const std::string& typeName) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->create) {
        Log::Error("AddComponent: \"" + typeName + "\" is " + (type ? "not a creatable component type" : "not a known component type") +
                   " (on \"" + transform_.Path() + "\")");
        return nullptr;
    }
    return AttachComponent(type->create());
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set before the scene is told, because Activate can run Awake at once, and Awake
    // may ask for its object.
    c->owner_ = this;
    components_.push_back(std::move(component));
    if (scene_) {
        scene_->RegisterComponent(c);
        // Under an inactive object, activation waits until PropagateActive sees the object become
        // active; during a load it waits for EndLoading.
        if (!scene_->IsLoading() && ActiveInHierarchy()) scene_->Activate(c);
    }
    return c;
}

Component* SceneObject::GetComponent(const std::string& typeName) const {
    for (const auto& c : components_) {
        if (IsGone(c.get())) continue;
        // Climbs the base types, so a component of type B derived from A is found by "A" as well
        // as "B"; the first match in attachment order wins.
        for (const TypeInfo* t = &c->GetType(); t; t = t->base) {
            if (t->name == typeName) return c.get();
        }
    }
    return nullptr;
}

bool SceneObject::SendMessage(const std::string& method, const std::vector<Json>& args, MessageOptions options) {
    bool received = false;
    // Copy: a receiver may add or remove components.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : components_) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        Component* c = r.Get();
        if (!c || IsGone(c)) continue;
        const TypeInfo& type = c->GetType();
        if (!type.FindMethod(method)) continue;
        received = true;
        type.Call(c, method, args);
    }
    if (!received && options == MessageOptions::RequireReceiver) {
        Log::Error("SendMessage " + method + " has no receiver on \"" + transform_.Path() + "\"");
    }
    return received;
}

void SceneObject::BroadcastMessage(const std::string& method, const std::vector<Json>& args, MessageOptions options) {
    std::vector<Ref<SceneObject>> targets;
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // An inactive object cuts off its whole subtree; if this object is itself inactive, nobody
        // is called.
        if (!o->ActiveInHierarchy()) continue;
        targets.emplace_back(o);
        const auto& children = o->transform_.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    bool received = false;
    for (const Ref<SceneObject>& t : targets) {
        // Single objects may lack a receiver, so at most one error is logged for the whole tree.
        // With |= the call is made even after an earlier success.
        if (SceneObject* o = t.Get()) received |= o->SendMessage(method, args, MessageOptions::DontRequireReceiver);
    }
    if (!received && options == MessageOptions::RequireReceiver) {
        Log::Error("BroadcastMessage " + method + " has no receiver below \"" + transform_.Path() + "\"");
    }
}

void SceneObject::SendMessageUpwards(const std::string& method, const std::vector<Json>& args,
                                     MessageOptions options) {
    bool received = false;
    std::vector<Ref<SceneObject>> targets;
    // Parents are taken whether active or not, unlike the walk down in BroadcastMessage.
    for (Transform* t = &transform_; t; t = t->Parent()) targets.emplace_back(t->gameObject());
    for (const Ref<SceneObject>& t : targets) {
        if (SceneObject* o = t.Get()) received |= o->SendMessage(method, args, MessageOptions::DontRequireReceiver);
    }
    if (!received && options == MessageOptions::RequireReceiver) {
        Log::Error("SendMessageUpwards " + method + " has no receiver above \"" + transform_.Path() + "\"");
    }
}

void SceneObject::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    Scene* scene = nullptr;
    if (auto* o = dynamic_cast<SceneObject*>(object)) scene = o->scene_;
    else if (auto* c = dynamic_cast<Component*>(object)) scene = c->gameObject() ? c->gameObject()->scene_ : nullptr;
    if (!scene) {
        Log::Warning("Destroy: \"" + object->GetName() + "\" is not in a scene (a template asset is never destroyed)");
        return;
    }
    scene->RequestDestroy(object, delaySeconds);
}

void SceneObject::DestroyImmediate(Object* object) {
    if (!object) return;
    Scene* scene = nullptr;
    if (auto* o = dynamic_cast<SceneObject*>(object)) scene = o->scene_;
    else if (auto* c = dynamic_cast<Component*>(object)) scene = c->gameObject() ? c->gameObject()->scene_ : nullptr;
    if (!scene) return;
    scene->DestroyNow(object);
}

void SceneObject::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    if (object->transform_.Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; keeping the root of \"" +
                     object->transform_.Path() + "\"");
        // The flag goes on the root instead, so the whole tree the object belongs to is kept, not
        // just the object.
        object = object->transform_.Root()->gameObject();
    }
    object->persistent_ = true;
}

namespace {

SceneObject* FindImpl(const std::string& nameOrPath, bool includeInactive) {
    Scene* scene = Scene::Current();
    if (!scene || nameOrPath.empty()) return nullptr;
    std::string path = nameOrPath;
    const bool fromRoot = path.front() == '/';
    if (fromRoot) path.erase(0, 1);
    // The leading slash is gone by now, so this finds the one after the root's name: "/A/B/C" and
    // "A/B/C" both split into root "A" and rest "B/C".
    const size_t slash = path.find('/');
    if (slash == std::string::npos && !fromRoot) {
        // A bare name matches at any depth, the earliest created object first; "/A" skips this
        // branch and matches roots only.
        for (SceneObject* o : scene->Objects(includeInactive)) {
            if (o->GetName() == path) return o;
        }
        return nullptr;
    }
    const std::string rootName = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    for (SceneObject* root : scene->Roots()) {
        // Several roots may share a name: when the rest of the path is not found below one, the
        // next is tried.
        if (root->GetName() != rootName) continue;
        if (!includeInactive && !root->ActiveInHierarchy()) continue;
        SceneObject* found = root;
        if (!rest.empty()) {
            Transform* t = root->transform().Find(rest);
            found = t ? t->gameObject() : nullptr;
        }
        if (found && (includeInactive || found->ActiveInHierarchy())) return found;
    }
    return nullptr;
}

}  // namespace

SceneObject* SceneObject::Find(const std::string& nameOrPath) { return FindImpl(nameOrPath, false); }
SceneObject* SceneObject::FindIncludingInactive(const std::string& nameOrPath) { return FindImpl(nameOrPath, true); }

SceneObject* SceneObject::FindWithTag(const std::string& tag) {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    for (SceneObject* o : scene->Objects(false)) {
        if (o->tag == tag) return o;
    }
    return nullptr;
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<SceneObject*> out;
    Scene* scene = Scene::Current();
    if (!scene) return out;
    for (SceneObject* o : scene->Objects(false)) {
        if (o->tag == tag) out.push_back(o);
    }
    return out;
}

namespace detail {
std::vector<Object*> ComponentsOf(Object* object) {
    // Null, or an object that is not a SceneObject, gives an empty list.
    std::vector<Object*> out;
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        for (const auto& c : o->Components()) {
            if (!c->IsDestroying()) out.push_back(c.get());
        }
    }
    return out;
}
}  // namespace detail

}  // namespace engine
