/*
 * Turns JSON object trees into objects with components, and turns such trees back into JSON.
 * Building takes two passes: BuildObject creates the objects, records their ids and queues each
 * component's data, then FillFields reads the fields, when ids from the whole tree are known and a
 * reference may point forwards or backwards. The queue points into the JSON, so the data must stay
 * alive and unchanged until FillFields has run. Bad input is logged and counted, and the build
 * goes on without it. Serialize writes the same keys that BuildObject reads.
 */
#include "platform/engine/ObjectBuilder.h"

#include <functional>
#include <unordered_set>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace engine {

ObjectBuilder::ObjectBuilder(std::string file, Scene* scene,
                             std::vector<std::unique_ptr<SceneObject>>* detachedOwner)
    : file_(std::move(file)), scene_(scene), detachedOwner_(detachedOwner) {}

void ObjectBuilder::Error(const std::string& where, const std::string& problem) {
    ++errors_;
    Log::Error(file_ + ": " + where + ": " + problem);
}

// Without a scene, detachedOwner_ must be set, and it owns the new object. The returned pointer
// stays good as the vector grows, because the vector holds unique_ptrs and not the objects
// themselves.
SceneObject* ObjectBuilder::NewObject(const std::string& name) {
    if (scene_) return scene_->CreateObject(name);
    detachedOwner_->push_back(SceneObject::CreateDetached(name));
    return detachedOwner_->back().get();
}

namespace {

// out may be partly written when this returns false: [1, 2, "x"] sets the first two parts and then
// fails. Use it only on true.
bool ReadVec3(const Json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[static_cast<int>(i)] = j[i].get<float>();
    }
    return true;
}

// A key that BuildObject learns to read must be added here too, or it is reported as unknown.
const std::unordered_set<std::string> kObjectKeys = {
    "name", "id", "tag", "layer", "active", "transform", "components", "children", "prefab", "kind"};

}  // namespace

// Builds one object, then its children by recursion, and returns nullptr when data is not a JSON
// object. Component fields still hold their defaults afterwards, except inside prefab instances,
// which are filled at once.
SceneObject* ObjectBuilder::BuildObject(const Json& data, Transform* parent) {
    if (!data.is_object()) {
        Error("objects", "an object must be a JSON object, found " + data.dump().substr(0, 60));
        return nullptr;
    }
    const bool named = data.contains("name") && data["name"].is_string();
    const std::string name = named ? data["name"].get<std::string>() : std::string("Object");
    const std::string where = (parent ? parent->Path() + "/" : std::string()) + name;
    if (data.contains("name") && !named) Error(where, "name must be a string");
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (!kObjectKeys.count(it.key())) Error(where, "unknown key \"" + it.key() + "\" (ignored)");
    }

    SceneObject* object = nullptr;
    if (data.contains("prefab")) {
        // An instance of another prefab, with its own name, transform and active flag. Its ids are its
        // own, so it is built by a builder of its own.
        const Json& ref = data["prefab"];
        std::shared_ptr<Prefab> prefab =
            ref.is_string() ? AssetStore::LoadPrefab(ref.get<std::string>()) : nullptr;
        if (prefab) {
            ObjectBuilder nested(prefab->File(), scene_, detachedOwner_);
            object = nested.BuildObject(prefab->Data(), parent);
            // Filled now, while the nested builder and its ids_ exist: references inside the
            // prefab resolve within this instance, so two instances of one prefab do not mix. The
            // outer builder then takes over the object list and the error count.
            nested.FillFields();
            built_.insert(built_.end(), nested.built_.begin(), nested.built_.end());
            errors_ += nested.errors_;
        }
        if (!object) {
            Error(where, "cannot instantiate prefab " + ref.dump() + "; the object is built empty");
            object = NewObject(name);
            built_.push_back(object);
        } else {
            object->heldAssets.push_back(prefab);
        }
        // Replaces the name from the prefab's data even when this data gives none; the instance is
        // then called "Object".
        object->SetName(name);
    } else {
        object = NewObject(name);
        built_.push_back(object);
    }
    // From here on, prefab instances and plain objects share one path. For an instance, tag,
    // layer, active and transform values given here override the prefab's, absent ones leave them,
    // and components and children are added to those it already has.
    if (data.contains("id")) {
        const std::string id = data["id"].is_string() ? data["id"].get<std::string>() : data["id"].dump();
        // A number is kept as its text, so 7 and "7" are the same id. emplace does not overwrite,
        // so on a duplicate the first object keeps the id and references go to it.
        if (!ids_.emplace(id, object).second) Error(where, "duplicate id \"" + id + "\"");
    }
    if (data.contains("tag") && data["tag"].is_string()) object->tag = data["tag"].get<std::string>();
    if (data.contains("layer")) {
        // Compared in 64 bits before narrowing: 4294967297 cut to an int first would become 1 and
        // pass. A value such as 2.0 is not an integer to the JSON library and is refused.
        if (data["layer"].is_number_integer() && data["layer"].get<int64_t>() >= 0 &&
            data["layer"].get<int64_t>() < 32) {
            object->layer = static_cast<int>(data["layer"].get<int64_t>());
        } else {
            Error(where, "layer must be a whole number 0..31");
        }
    }
    if (data.contains("active")) {
        if (data["active"].is_boolean())
            object->activeSelf_ = data["active"].get<bool>();
        else
            Error(where, "active must be true or false");
    }
    if (parent) object->transform().SetParent(parent, false);
    if (data.contains("transform")) {
        const Json& t = data["transform"];
        Vec3 v;
        if (t.contains("position")) {
            if (ReadVec3(t["position"], v))
                object->transform().SetLocalPosition(v);
            else
                Error(where, "transform.position must be 3 numbers");
        }
        if (t.contains("rotation")) {
            Quat q;
            LoadContext c;
            if (JsonTraits<Quat>::Read(t["rotation"], q, c))
                object->transform().SetLocalRotation(q);
            else
                Error(where, "transform.rotation must be 3 Euler angles or a quaternion x, y, z, w");
        }
        if (t.contains("scale")) {
            if (ReadVec3(t["scale"], v))
                object->transform().SetLocalScale(v);
            else
                Error(where, "transform.scale must be 3 numbers");
        }
    }
    if (data.contains("components")) {
        if (!data["components"].is_array()) {
            Error(where, "components must be an array");
        } else {
            for (const Json& cd : data["components"]) {
                // The component's type is "type", or "component" for a type with a field named "type".
                const char* typeKey = cd.is_object() && cd.contains("component") ? "component" : "type";
                if (!cd.is_object() || !cd.contains(typeKey) || !cd[typeKey].is_string()) {
                    Error(where, "a component needs a \"type\"");
                    continue;
                }
                const std::string typeName = cd[typeKey].get<std::string>();
                const TypeInfo* type = TypeRegistry::Find(typeName);
                if (!type || !type->create) {
                    Error(where, "unknown component type \"" + typeName + "\" (skipped)");
                    continue;
                }
                std::unique_ptr<Component> component = type->create();
                Component* c = component.get();
                // Set before attaching, so the object receives the component with its flag already
                // in place.
                if (cd.contains("enabled") && cd["enabled"].is_boolean())
                    c->enabled_ = cd["enabled"].get<bool>();
                object->AttachComponent(std::move(component));
                // Holds a raw pointer to a component that the object now owns, and the address of
                // its JSON; both must last until FillFields.
                pending_.push_back(PendingFields{c, &cd, where + ":" + typeName});
            }
        }
    }
    if (data.contains("children")) {
        if (!data["children"].is_array()) {
            Error(where, "children must be an array");
        } else {
            // The result is not needed: a bad child is reported by the call itself and its
            // siblings are still built.
            for (const Json& child : data["children"]) BuildObject(child, &object->transform());
        }
    }
    return object;
}

// Call this after BuildObject has run for all the trees that refer to each other; an id that has
// not been recorded resolves to nullptr.
void ObjectBuilder::FillFields() {
    LoadContext context;
    context.resolveLocal = [this](const std::string& id) -> Object* {
        const auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second;
    };
    std::vector<PendingFields> pending;
    // Emptying the queue first means a second call does not fill the same components again.
    pending.swap(pending_);
    for (const PendingFields& p : pending) {
        const TypeInfo& type = p.component->GetType();
        for (auto it = p.data->begin(); it != p.data->end(); ++it) {
            // With {"component": "A", "type": "b"} the type name is A, and "type" is read as a
            // field of A. With {"type": "A"} alone, "type" names the type and is skipped here.
            const bool typeIsField = p.data->contains("component");
            if (it.key() == "component" || it.key() == "enabled" || (it.key() == "type" && !typeIsField))
                continue;
            const FieldInfo* field = type.FindField(it.key());
            if (!field) {
                Error(p.where, "unknown field \"" + it.key() + "\" (ignored)");
                continue;
            }
            context.where = p.where + "." + it.key();
            context.hold = &p.component->gameObject()->heldAssets;
            // The context is reused for each field, so an old message would otherwise be reported
            // for a later failure.
            context.error.clear();
            if (!field->read(p.component, it.value(), context)) {
                Error(p.where,
                      "field \"" + it.key() + "\": " +
                          (context.error.empty() ? "cannot read " + it.value().dump() : context.error) +
                          " (default kept)");
            }
        }
    }
}

namespace {

// Replaces {"$id": N} of objects inside the tree by "#oK" / "#oK:Type" references.
void Relink(Json& value, const std::unordered_map<uint64_t, std::string>& local) {
    if (value.is_object()) {
        // Only an object whose single key is "$id" counts as a reference. With 42 mapped to
        // "#o3:Light", {"$id": 42} becomes that string; an id from outside the tree is left as it
        // was.
        if (value.size() == 1 && value.contains("$id") && value["$id"].is_number_unsigned()) {
            const auto it = local.find(value["$id"].get<uint64_t>());
            if (it != local.end()) value = it->second;
            return;
        }
        for (auto& [k, v] : value.items()) Relink(v, local);
    } else if (value.is_array()) {
        for (Json& v : value) Relink(v, local);
    }
}

// ids must already hold the whole tree, as at() throws for an object without one. Components and
// children that are being destroyed are left out.
Json SerializeObject(const SceneObject& o, std::unordered_map<const SceneObject*, std::string>& ids) {
    Json j;
    j["name"] = o.GetName();
    j["id"] = ids.at(&o);
    j["tag"] = o.tag;
    j["layer"] = o.layer;
    j["active"] = o.ActiveSelf();
    const Transform& t = o.transform();
    j["transform"] = {{"position", JsonTraits<Vec3>::Write(t.GetLocalPosition())},
                      {"rotation", JsonTraits<Quat>::Write(t.GetLocalRotation())},
                      {"scale", JsonTraits<Vec3>::Write(t.GetLocalScale())}};
    Json comps = Json::array();
    for (const auto& c : o.Components()) {
        if (c->IsDestroying()) continue;
        Json cj;
        // A type with a field named "type" (a sprite's kind) is written under "component".
        cj[c->GetType().FindField("type") ? "component" : "type"] = c->GetType().name;
        cj["enabled"] = c->IsEnabled();
        for (const FieldInfo& f : c->GetType().Fields())
            cj[f.name] = f.write(static_cast<const Component*>(c.get()));
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json children = Json::array();
    for (const Transform* child : t.Children()) {
        if (!child->gameObject()->IsDestroying())
            children.push_back(SerializeObject(*child->gameObject(), ids));
    }
    j["children"] = std::move(children);
    return j;
}

}  // namespace

Json ObjectBuilder::Serialize(const SceneObject& root) {
    std::unordered_map<const SceneObject*, std::string> ids;
    std::unordered_map<uint64_t, std::string> local;
    // Ids are given out in a walk of their own before anything is written, because a field may
    // refer to an object that comes later. The stack takes the last child first: a root with
    // children A and B gives root o1, B o2 and A o3.
    std::vector<const SceneObject*> stack{&root};
    int next = 1;
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        const std::string id = "o" + std::to_string(next++);
        ids[o] = id;
        local[o->InstanceId()] = "#" + id;
        // A reference to the transform is written like one to its object; other components add
        // their type name.
        local[o->transform().InstanceId()] = "#" + id;
        for (const auto& c : o->Components()) local[c->InstanceId()] = "#" + id + ":" + c->GetType().name;
        for (const Transform* child : o->transform().Children()) stack.push_back(child->gameObject());
    }
    Json j = SerializeObject(root, ids);
    Relink(j, local);
    return j;
}

}  // namespace engine
