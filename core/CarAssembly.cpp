/*
 * Loads car parts, mounts them on anchor transforms and finds tagged objects within one car.
 * LoadPart may yield null, and the placing functions accept null and return null in turn, so a
 * caller can chain them and a missing part simply stays off the car.
 */
#include "core/CarAssembly.h"

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"

namespace car_assembly {

std::shared_ptr<engine::Prefab> LoadPart(const std::string& path, const std::string& fallback) {
    if (std::shared_ptr<engine::Prefab> prefab = engine::AssetStore::LoadPrefab(path)) return prefab;
    // With no distinct fallback there is nothing else to try, and the warning below would name the
    // same path twice.
    if (fallback.empty() || fallback == path) return nullptr;
    engine::Log::Warning("Car build: using \"" + fallback + "\" in place of the missing \"" + path + "\"");
    return engine::AssetStore::LoadPrefab(fallback);
}

engine::SceneObject* PlaceAt(const std::shared_ptr<engine::Prefab>& prefab, engine::Transform& anchor,
                             engine::Quat rotation) {
    if (!prefab) return nullptr;
    engine::SceneObject* o = engine::Instantiate(*prefab, anchor.GetPosition(), rotation, &anchor);
    if (o) o->transform().SetLocalScale(engine::kVecOne);
    return o;
}

engine::SceneObject* PlaceAtAnchor(const std::shared_ptr<engine::Prefab>& prefab, engine::Transform& anchor) {
    return PlaceAt(prefab, anchor, anchor.GetRotation());
}

std::vector<engine::SceneObject*> TaggedOnCar(const std::string& tag, const engine::SceneObject* car) {
    std::vector<engine::SceneObject*> out;
    if (!car) return out;
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag(tag)) {
        // The tag search is not limited to this car, so the parent check does that; objects
        // already being destroyed are left out so that a removed part is not returned.
        if (!o->IsDestroying() && o->transform().IsChildOf(&car->transform())) out.push_back(o);
    }
    return out;
}

}  // namespace car_assembly
