/*
 * Combines the surface values of two materials, supplies the shared default material and loads
 * materials from JSON. A loader for the kind "physicMaterial" is registered with AssetStore during
 * static initialisation. It fills a new PhysicMaterial through FromJson and returns a null asset
 * when a field cannot be read.
 */
#include "platform/engine/physics/PhysicMaterial.h"

#include <algorithm>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"

namespace engine {

const PhysicMaterial& PhysicMaterial::Default() {
    static const PhysicMaterial material;
    return material;
}

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB) {
    // The larger enumerator wins, so the declaration order is the precedence: 0.2 with Minimum
    // against 0.5 with Multiply gives 0.1.
    switch (std::max(modeA, modeB)) {
        case PhysicMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

bool PhysicMaterial::FromJson(const Json& data, const std::string& where) {
    LoadContext context;
    context.where = where;
    auto field = [&](const char* key, auto& value) {
        // An absent key counts as success and leaves the member as it was.
        if (!data.contains(key)) return true;
        if (JsonTraits<std::decay_t<decltype(value)>>::Read(data[key], value, context)) return true;
        Log::Error(where + ": physic material field \"" + key + "\": " + context.error);
        return false;
    };
    if (data.contains("name") && data["name"].is_string()) name = data["name"].get<std::string>();
    // Stops at the first bad field; those read before it keep their new values.
    return field("dynamicFriction", dynamicFriction) && field("staticFriction", staticFriction) &&
           field("bounciness", bounciness) && field("frictionCombine", frictionCombine) &&
           field("bounceCombine", bounceCombine);
}

namespace {
[[maybe_unused]] const bool kRegistered = [] {
    AssetStore::RegisterJsonKind("physicMaterial",
                                 [](const std::string& path, const Json& data, const std::string& file) {
                                     auto m = std::make_shared<PhysicMaterial>();
                                     if (!m->FromJson(data, file)) return std::shared_ptr<Asset>();
                                     // Without a slash, npos + 1 wraps to 0 and the whole path
                                     // becomes the name.
                                     if (m->name.empty()) m->name = path.substr(path.find_last_of('/') + 1);
                                     return std::shared_ptr<Asset>(m);
                                 });
    return true;
}();
}  // namespace

}  // namespace engine
