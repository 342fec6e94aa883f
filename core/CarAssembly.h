#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {
class Prefab;
class SceneObject;
class Transform;
}  // namespace engine

// Steps the two car builds (menu car and player car) share.
namespace car_assembly {

// The asset at path; when it is missing, the stock variant at fallback (both logged). nullptr when
// neither exists.
std::shared_ptr<engine::Prefab> LoadPart(const std::string& path, const std::string& fallback);
// Instantiates the prefab at the anchor's world position with the given world rotation, as the
// anchor's child, with local scale 1.
engine::SceneObject* PlaceAt(const std::shared_ptr<engine::Prefab>& prefab, engine::Transform& anchor,
                             engine::Quat rotation);
// The same with the anchor's rotation.
engine::SceneObject* PlaceAtAnchor(const std::shared_ptr<engine::Prefab>& prefab, engine::Transform& anchor);
// Tagged objects of one car only, in the car's creation order (front left, front right, rear left,
// rear right in the car assets): another car in the scene never lends its calipers or discs.
std::vector<engine::SceneObject*> TaggedOnCar(const std::string& tag, const engine::SceneObject* car);

}  // namespace car_assembly
