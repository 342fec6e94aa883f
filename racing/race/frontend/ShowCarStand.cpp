/*
 * Gathers lists of selectable car prefabs from asset folders, explicit paths and ready templates,
 * and turns a chosen prefab into a display object. Show instantiates it, disables what would drive
 * it and constrains its body; Paint, HoldStill and BrakeLightsOn then work on that object and do
 * nothing on null. No state is kept between calls, so the lists are gathered anew each time and
 * the caller holds the results.
 */
#include "racing/race/frontend/ShowCarStand.h"

#include <algorithm>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Shader.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/frontend/InstantiateObject.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOCarVisuals.h"
#include "racing/vehicle/ZUVODrivetrain.h"

using engine::Prefab;
using engine::RigidbodyConstraints;

namespace {

const RigidbodyConstraints kShowCarConstraints =
    RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;
// Show passes this factor both to instantiateCar and to HoldBody, so a change here counts twice:
// 10 times 10 makes 100.
constexpr float kInertiaMultiplier = 10.0f;
constexpr int kNeutral = 1;

void AppendFolder(const std::string& folder, ShowCarStand::Cars& out) {
    for (const auto& car : engine::AssetStore::LoadAll<Prefab>(folder)) out.push_back(car);
}

}  // namespace

ShowCarStand::Cars ShowCarStand::SingleRaceCars(const ZUVOLevelLoadVariables& settings) {
    Cars cars;
    // The order matters to code that takes the first match by name, as the player car lookup does:
    // a car in "Cars" hides one of the same name from a later source.
    AppendFolder("Cars", cars);
    for (const std::string& folder : settings.carsFolders) AppendFolder(folder, cars);
    for (const auto& entry : settings.preloadedCarsPath) {
        if (entry.enabledForPlayers) AppendFolder(entry.folderName, cars);
    }
    cars.insert(cars.end(), settings.CarsForRace.begin(), settings.CarsForRace.end());
    return cars;
}

void ShowCarStand::RestoreSingleRaceCars(ZUVOLevelLoadVariables& settings, const ChampionShipSystem& system) {
    // These are the three variable sources SingleRaceCars reads, so they are restored together;
    // leaving one out could mix championship cars into the single-race list. They are assigned,
    // not appended, so a second call changes nothing more.
    settings.preloadedCarsPath = system.defaultCarsPath;
    settings.carsFolders = system.originalCarFolders;
    settings.CarsForRace = system.originalCars;
}

ShowCarStand::Cars ShowCarStand::TeamCars(const ChampionShipSystem& system, int team) {
    Cars cars;
    // The range is checked on the signed value, before the cast to size_t would turn -1 into a
    // huge index. With three teams, 0 to 2 pass and 3 returns the empty list.
    if (team < 0 || team >= static_cast<int>(system.championshipTeams.size())) {
        engine::Log::Error("There is no championship team " + std::to_string(team) + " of " +
                           std::to_string(system.championshipTeams.size()));
        return cars;
    }
    const auto& teamCars = system.championshipTeams[static_cast<size_t>(team)].teamCars;
    cars.insert(cars.end(), teamCars.carsArray.begin(), teamCars.carsArray.end());
    for (const auto& entry : teamCars.teamCars) {
        if (entry.enabledForPlayers) AppendCarsAtPaths(entry.preloadedCarsPath, cars);
    }
    return cars;
}

void ShowCarStand::AppendCarsAtPaths(const std::vector<std::string>& paths, Cars& out) {
    for (std::string path : paths) {
        std::replace(path.begin(), path.end(), '\\', '/');
        // The result is pushed unchecked, so each path adds exactly one entry and the new entries
        // keep the order of the paths.
        out.push_back(engine::AssetStore::LoadPrefab(path));
    }
}

engine::SceneObject* ShowCarStand::Show(const Prefab& car, engine::Transform* parent, engine::Vec3 position,
                                        engine::Quat rotation, float height, bool placeInWorld) {
    const engine::Vec3 lift{0.0f, height, 0.0f};
    engine::SceneObject* shown = InstantiateObject::instantiateCar(
        nullptr, parent, car, rotation, position, lift, kShowCarConstraints, kInertiaMultiplier);
    if (!shown) return nullptr;
    if (auto* driver = shown->GetComponent<ZUVOCarControllerAI>()) {
        // The marker object is destroyed on its own, because switching off the driver would leave
        // it in the scene.
        if (engine::Transform* marker = driver->currentWaypointTransform.Get())
            engine::SceneObject::Destroy(marker->gameObject());
        driver->SetEnabled(false);
    }
    if (auto* navigator = shown->GetComponent<ZUVONavigateTWaypoints>()) navigator->SetEnabled(false);
    engine::Transform& t = shown->transform();
    t.SetParent(parent, true);
    // In the world, position y 2 with height 0.5 puts the car at y 2.5. Otherwise only the local
    // position is set, to the lift alone, so the car stands `height` above its parent's origin and
    // `position` plays no part in this step.
    if (placeInWorld) {
        t.SetPositionAndRotation(position + lift, rotation);
    } else {
        t.SetLocalPosition(lift);
    }
    InstantiateObject::HoldBody(*shown, kShowCarConstraints, kInertiaMultiplier);
    return shown;
}

void ShowCarStand::Paint(engine::SceneObject* car, const std::vector<std::string>& carShader,
                         engine::Color color) {
    if (!car) return;
    for (engine::MeshRenderer* r : car->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        std::vector<std::shared_ptr<engine::Material>> own;  // the renderer's own copies, made on first need
        // The shared materials are only read, to decide which slots to paint; the colour goes to
        // the renderer's own copies, so other objects using the same material keep theirs. Index j
        // must mean the same slot in both lists.
        for (size_t j = 0; j < r->sharedMaterials.size(); ++j) {
            const auto& m = r->sharedMaterials[j];
            if (!m || !m->GetShader()) continue;
            if (std::find(carShader.begin(), carShader.end(), m->GetShader()->Name()) == carShader.end())
                continue;
            // Fetched once per renderer, and not at all for a renderer without a matching shader,
            // which goes on using the shared materials.
            if (own.empty()) own = r->GetMaterials();
            own[j]->SetColor("_Color", color);
        }
    }
}

// Later entries of the list stay as they are; the first is the one painted on the car in the race.
void ShowCarStand::KeepPlayersColour(ZUVOPlayerSettings& player, engine::Color color) {
    if (player.selectedCarColor.empty())
        player.selectedCarColor.push_back(color);
    else
        player.selectedCarColor.front() = color;
}

void ShowCarStand::HoldStill(engine::SceneObject* car) {
    if (!car) return;
    if (auto* hub = car->GetComponent<ZUVOCarControllInput>()) hub->setBrakeInput(1.0f);
    if (auto* drivetrain = car->GetComponent<ZUVODrivetrain>()) {
        // The wanted gear is set along with the current one, so that no other gear stays requested
        // in the drivetrain.
        drivetrain->changeGearToTarget(kNeutral, 0.0f);
        drivetrain->SetGear(kNeutral);
        drivetrain->gearWanted = kNeutral;
    }
}

void ShowCarStand::BrakeLightsOn(engine::SceneObject* car) {
    if (!car) return;
    if (auto* visuals = car->GetComponent<ZUVOCarVisuals>()) visuals->brakeLight(1.0f);
}

std::string ShowCarStand::TemplateName(const std::string& objectName) {
    static const std::string kSuffix = "(Clone)";
    std::string name = objectName;
    // Removes the suffix wherever it occurs, so a copy of a copy such as "Falcon(Clone)(Clone)"
    // also ends as "Falcon". Each pass shortens the name, so the loop ends.
    for (size_t at = name.find(kSuffix); at != std::string::npos; at = name.find(kSuffix))
        name.erase(at, kSuffix.size());
    return name;
}

int ShowCarStand::Step(int index, int delta, int count) {
    if (count <= 0) return 0;
    // The remainder in C++ takes the sign of the dividend, so `count` is added before the second
    // one. From index 0 of 5, a step of -1 gives -1, then 4, and stays 4; from index 4, a step of
    // 1 gives 0.
    return ((index + delta) % count + count) % count;
}
