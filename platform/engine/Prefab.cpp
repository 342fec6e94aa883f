/*
 * Builds prefab templates from JSON and copies prefabs or live objects into the current scene.
 * Init keeps the JSON beside the template, and later copies are built from that JSON, not from the
 * template's objects. A live object is first serialized to the same kind of JSON, so both sources
 * meet in BuildCopy, which does its work between the scene's BeginLoading and EndLoading. A
 * component is copied by copying its whole owner and taking the component at the same index.
 */
#include "platform/engine/Prefab.h"

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectBuilder.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace engine {

Prefab::Prefab() = default;

// Resets back to front because objects_ lists parents first and the standard does not fix the
// order in which a vector destroys its elements.
Prefab::~Prefab() {
    // Children before parents.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();
}

bool Prefab::Init(const Json& root, const std::string& file) {
    // The tree may be wrapped as {"root": {...}} or stand bare.
    data_ = root.contains("root") ? root["root"] : root;
    file_ = file;
    ObjectBuilder builder(file, nullptr, &objects_);
    SceneObject* built = builder.BuildObject(data_, nullptr);
    builder.FillFields();
    return built != nullptr;
}

SceneObject* Prefab::Root() const { return objects_.empty() ? nullptr : objects_.front().get(); }

void Prefab::LogMissingComponent(const std::string& typeName) const {
    Log::Error(file_ + ": the prefab's root has no component " + typeName);
}

namespace {

SceneObject* BuildCopy(const Json& data, const std::string& file, const std::string& name, Transform* parent,
                       const Vec3* position, const Quat* rotation, bool worldPositionStays) {
    Scene* scene = Scene::Current();
    if (!scene) {
        Log::Error("Instantiate: there is no scene");
        return nullptr;
    }
    scene->BeginLoading();
    ObjectBuilder builder(file, scene);
    SceneObject* copy = builder.BuildObject(data, nullptr);
    builder.FillFields();
    if (copy) {
        // A copy of a copy gains a second suffix: "Crate(Clone)" becomes "Crate(Clone)(Clone)".
        copy->SetName(name + "(Clone)");
        Transform& t = copy->transform();
        if (position) t.SetPosition(*position);
        if (rotation) t.SetRotation(*rotation);
        // A given position was set while the copy had no parent, so it has to survive the
        // reparenting; without one the caller's flag decides.
        if (parent) t.SetParent(parent, position ? true : worldPositionStays);
    }
    // Reached even when nothing was built, so that BeginLoading is always matched.
    scene->EndLoading(builder.Built());
    return copy;
}

}  // namespace

SceneObject* Instantiate(const Prefab& prefab, Transform* parent) {
    const SceneObject* root = prefab.Root();
    return BuildCopy(prefab.Data(), prefab.File(), root ? root->GetName() : "Object", parent, nullptr, nullptr, false);
}

SceneObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    const SceneObject* root = prefab.Root();
    return BuildCopy(prefab.Data(), prefab.File(), root ? root->GetName() : "Object", parent, &position, &rotation,
                     true);
}

SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is none");
        return nullptr;
    }
    const Json data = ObjectBuilder::Serialize(*original);
    // A copy of a live object starts where the original is in the world.
    const Vec3 position = original->transform().GetPosition();
    const Quat rotation = original->transform().GetRotation();
    // No parent is passed here: BuildCopy would force the world position to stay, while this
    // overload leaves that to the caller's flag below.
    SceneObject* copy = BuildCopy(data, "copy of " + original->GetName(), original->GetName(), nullptr, &position,
                                  &rotation, true);
    if (copy) {
        copy->heldAssets = original->heldAssets;
        if (parent) copy->transform().SetParent(parent, worldPositionStays);
    }
    return copy;
}

SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is none");
        return nullptr;
    }
    SceneObject* copy = BuildCopy(ObjectBuilder::Serialize(*original), "copy of " + original->GetName(),
                                  original->GetName(), parent, &position, &rotation, true);
    if (copy) copy->heldAssets = original->heldAssets;
    return copy;
}

namespace detail {
Object* InstantiateComponentOwner(const Object* originalComponent, Transform* parent) {
    const auto* c = dynamic_cast<const Component*>(originalComponent);
    if (!c || !c->gameObject()) {
        Log::Error("Instantiate: the component to copy is none");
        return nullptr;
    }
    const SceneObject* owner = c->gameObject();
    // Serialized components keep their order, so the third one (index 2) is matched by index 2 of
    // the copy. If c is not found, index ends at the component count.
    size_t index = 0;
    for (; index < owner->Components().size(); ++index) {
        if (owner->Components()[index].get() == c) break;
    }
    SceneObject* copy = Instantiate(owner, parent, false);
    if (!copy || index >= copy->Components().size()) return nullptr;
    return copy->Components()[index].get();
}
}  // namespace detail

}  // namespace engine
