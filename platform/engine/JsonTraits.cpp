/*
 * Turns scene references and rotations in JSON into live objects and quaternions, and writes
 * floats and quaternions back. A reference is resolved in two stages: its form decides which
 * object is found, then an optional type name and the caller's pick function narrow that to the
 * wanted object or component. Readers report failure by returning false with the reason in the
 * context's error.
 */
#include "platform/engine/JsonTraits.h"

#include "platform/engine/AssetStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Format.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"

namespace engine {
namespace detail {

// Keeps error messages short: a dump over 80 bytes is cut to its first 77 plus three dots, so the
// result never exceeds 80.
std::string Describe(const Json& value) {
    std::string text = value.dump();
    if (text.size() > 80) text = text.substr(0, 77) + "...";
    return text;
}

bool Fail(LoadContext& context, const std::string& expected, const Json& found) {
    context.error = "expected " + expected + ", found " + Describe(found);
    return false;
}

Json FloatToJson(float value) {
    // Format::ParseDouble refuses NaN and infinity and would leave d at 0.0, so these values skip
    // the trip through text.
    if (!std::isfinite(value)) return static_cast<double>(value);
    // The shortest text of the float, read back as a double: 0.1f is written 0.1, not 0.100000001.
    double d = 0.0;
    Format::ParseDouble(Format::RoundTrip(value), d);
    return d;
}

bool ResolveReference(const Json& value, LoadContext& context, Object*& out,
                      const std::function<Object*(Object*)>& pick) {
    // Null and empty text are valid references to nothing: they return true with out still null.
    out = nullptr;
    if (value.is_null()) return true;
    Object* found = nullptr;
    std::string typeName;
    if (value.is_object() && value.contains("$id") && value["$id"].is_number_unsigned()) {
        found = Object::FromInstanceId(value["$id"].get<uint64_t>());
        if (!found) {
            context.error = "the object " + Describe(value) + " no longer exists";
            return false;
        }
    } else if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.empty()) return true;
        if (text[0] == '#') {
            std::string id = text.substr(1);
            // "#12:Door" splits into id "12" and type "Door"; a bare "#12" leaves typeName empty,
            // which skips the component lookup below.
            if (const size_t colon = id.find(':'); colon != std::string::npos) {
                typeName = id.substr(colon + 1);
                id = id.substr(0, colon);
            }
            found = context.resolveLocal ? context.resolveLocal(id) : nullptr;
            if (!found) {
                context.error = "no object with id \"" + id + "\" in this file";
                return false;
            }
        } else if (text.rfind("path:", 0) == 0) {
            found = SceneObject::FindIncludingInactive(text.substr(5));
            if (!found) {
                context.error = "no object at \"" + text.substr(5) + "\"";
                return false;
            }
        } else {
            std::shared_ptr<Prefab> prefab = AssetStore::LoadPrefab(text);
            if (!prefab || !prefab->Root()) {
                context.error = "no prefab asset \"" + text + "\"";
                return false;
            }
            // out is a raw pointer and owns nothing, so the context's list shares ownership of the
            // prefab after this local pointer ends.
            if (context.hold) context.hold->push_back(prefab);
            found = prefab->Root();
        }
    } else {
        context.error = "expected a reference (\"#id\", an asset path or none), found " + Describe(value);
        return false;
    }
    if (!typeName.empty()) {
        auto* o = dynamic_cast<SceneObject*>(found);
        Component* c = o ? o->GetComponent(typeName) : nullptr;
        if (!c) {
            context.error = "the object has no component " + typeName;
            return false;
        }
        found = c;
    }
    // A transform stands for its object.
    if (auto* t = dynamic_cast<Transform*>(found)) {
        // The transform itself is offered first, since a caller may want it; only if pick refuses
        // it does its object take its place.
        if (Object* asIs = pick(found)) {
            out = asIs;
            return true;
        }
        found = t->gameObject();
    }
    // A component stands for its object when an object (or another component of it) is wanted.
    Object* picked = pick(found);
    if (!picked) {
        if (auto* c = dynamic_cast<Component*>(found)) picked = pick(c->gameObject());
    }
    if (!picked) {
        if (auto* o = dynamic_cast<SceneObject*>(found)) picked = pick(&o->transform());
    }
    if (!picked) {
        context.error = "the object \"" + found->GetName() + "\" has nothing of the wanted type";
        return false;
    }
    out = picked;
    return true;
}

}  // namespace detail

bool JsonTraits<Quat>::Read(const Json& j, Quat& q, LoadContext& c) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        return detail::Fail(c, "3 Euler angles or a quaternion x, y, z, w", j);
    }
    for (const Json& e : j) {
        if (!e.is_number()) return detail::Fail(c, "numbers", j);
    }
    if (j.size() == 3) {
        q = QuatOps::Euler(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    } else {
        // The array keeps w last but this constructor takes it first; normalizing brings numbers
        // that were rounded in the data back to unit length.
        q = glm::normalize(Quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
    }
    return true;
}

// Writes four components, so reading back takes the quaternion branch and not the Euler one.
Json JsonTraits<Quat>::Write(const Quat& q) {
    return Json::array({detail::FloatToJson(q.x), detail::FloatToJson(q.y), detail::FloatToJson(q.z),
                        detail::FloatToJson(q.w)});
}

}  // namespace engine
