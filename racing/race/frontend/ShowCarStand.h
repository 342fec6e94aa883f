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
class ChampionShipSystem;
class ZUVOLevelLoadVariables;
struct ZUVOPlayerSettings;

// What the two car-choice screens share: the list of cars a player may pick for a single race, the
// show car standing on its spot, held still and painted in the chosen colour.
class ShowCarStand {
public:
    using Cars = std::vector<std::shared_ptr<engine::Prefab>>;

    // The single-race cars: the store folder "Cars", then each folder of carsFolders, the folders of the
    // preloaded entries enabled for players, then CarsForRace. Duplicates stay.
    static Cars SingleRaceCars(const ZUVOLevelLoadVariables& settings);
    // Before a single race: the car sources the race settings had before any championship changed them.
    static void RestoreSingleRaceCars(ZUVOLevelLoadVariables& settings, const ChampionShipSystem& system);
    // The cars of the championship team at `team`: its templates, then the paths of its entries enabled
    // for players; none (logged) for a team index outside the list.
    static Cars TeamCars(const ChampionShipSystem& system, int team);
    // The templates at the given paths, backslashes read as slashes; a path that loads nothing leaves
    // an empty slot.
    static void AppendCarsAtPaths(const std::vector<std::string>& paths, Cars& out);

    // Makes `car` a show car under `parent`: its AI target marker goes, its AI driver and navigator are
    // switched off, and its body may only move up and down, with a hundredfold inertia in all.
    static engine::SceneObject* Show(const engine::Prefab& car, engine::Transform* parent,
                                     engine::Vec3 position, engine::Quat rotation, float height,
                                     bool placeInWorld);
    // Every material under the car whose shader is one of `carShader` takes the colour as "_Color".
    static void Paint(engine::SceneObject* car, const std::vector<std::string>& carShader,
                      engine::Color color);
    // Brake on and the gearbox in neutral, every frame, so that the show car never rolls away.
    // The colour becomes the first of the player's car colours.
    static void KeepPlayersColour(ZUVOPlayerSettings& player, engine::Color color);
    static void HoldStill(engine::SceneObject* car);
    static void BrakeLightsOn(engine::SceneObject* car);
    // The template's name of a show car: its object's name without the copy suffix.
    static std::string TemplateName(const std::string& objectName);
    // Steps an index through `count` entries with wrap-around; 0 when there are none.
    static int Step(int index, int delta, int count);
};
