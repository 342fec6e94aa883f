/*
 * When the component wakes, it compares the selected car name in the race settings with the name
 * of the car in the scene and, if they differ, instantiates the named car at the same position,
 * rotation and parent. The new car is checked before the old one is destroyed, so a failed lookup
 * or a car without an AI driver leaves the standing car in place. Whichever car remains then takes
 * the player's name, colour, gearbox mode and, if chosen, the on-screen controls.
 */
#include "racing/race/frontend/PlayerCarFromSettings.h"

#include <algorithm>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/frontend/ShowCarStand.h"
#include "racing/race/input/ZUVOPlayerControls.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"

KESTREL_REGISTER(PlayerCarFromSettings) {
    KESTREL_FIELDS(PlayerCarFromSettings, standingCar, standingCarName);
}

namespace {

// The player's car asset of that name among the cars a player may drive, or none.
std::shared_ptr<engine::Prefab> FindPlayerCar(const ZUVOLevelLoadVariables& s, const std::string& name) {
    // Prefabs are matched by the exact name of their root object and the first match wins, so with
    // duplicate names the order of SingleRaceCars decides.
    for (const auto& car : ShowCarStand::SingleRaceCars(s)) {
        if (car && car->Root() && car->Root()->GetName() == name) return car;
    }
    // Here the name is compared with the last segment of each path, so nothing is loaded until one
    // matches. "Cars\Sport\Falcon" becomes "Cars/Sport/Falcon", the last slash is at 10, and
    // substr(11) gives "Falcon". A path without a slash is compared whole.
    for (const auto& entry : s.preloadedCarsPath) {
        if (!entry.enabledForPlayers) continue;
        for (std::string path : entry.preloadedCarsPath) {
            std::replace(path.begin(), path.end(), '\\', '/');
            const size_t slash = path.find_last_of('/');
            if ((slash == std::string::npos ? path : path.substr(slash + 1)) == name)
                return engine::AssetStore::LoadPrefab(path);
        }
    }
    return nullptr;
}

}  // namespace

void PlayerCarFromSettings::Awake() {
    const ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance();
    engine::SceneObject* car = standingCar.Get();
    if (!s || !car) return;
    const std::string& wanted = s->firstPlayerSettings.selectedCar;
    // Without the copy suffix, a standing "Falcon(Clone)" counts as "Falcon" and is not replaced
    // by another Falcon.
    const std::string standing =
        standingCarName.empty() ? ShowCarStand::TemplateName(car->GetName()) : standingCarName;
    if (!wanted.empty() && wanted != standing) {
        // A successful Replace has destroyed the standing car, so the pointer must move on before
        // the choices are applied. Null means the standing car is still there.
        if (engine::SceneObject* chosen = Replace(*car, *s, wanted)) car = chosen;
    }
    TakePlayersChoices(*car, *s);
}

engine::SceneObject* PlayerCarFromSettings::Replace(engine::SceneObject& standing,
                                                    const ZUVOLevelLoadVariables& s,
                                                    const std::string& wanted) {
    const std::shared_ptr<engine::Prefab> asset = FindPlayerCar(s, wanted);
    if (!asset) {
        engine::Log::Warning("No car \"" + wanted + "\" for the player; the race's own car is driven");
        return nullptr;
    }
    const engine::Transform& spot = standing.transform();
    engine::SceneObject* car =
        engine::Instantiate(*asset, spot.GetPosition(), spot.GetRotation(), spot.Parent());
    ZUVOCarControllerAI* driver = car ? car->GetComponent<ZUVOCarControllerAI>() : nullptr;
    if (!driver) {
        engine::Log::Error("The car \"" + wanted +
                           "\" has no AI driver to race with; the race's own car is driven");
        if (car) engine::SceneObject::DestroyImmediate(car);
        return nullptr;
    }
    driver->isPlayer = true;
    if (auto* hub = car->GetComponent<ZUVOCarControllInput>()) hub->carPilot = true;
    // The standing car goes last: `spot` refers to its transform, and the failure paths above must
    // return with it untouched.
    engine::SceneObject::DestroyImmediate(&standing);
    return car;
}

void PlayerCarFromSettings::TakePlayersChoices(engine::SceneObject& car, const ZUVOLevelLoadVariables& s) {
    const ZUVOPlayerSettings& player = s.firstPlayerSettings;
    if (auto* driver = car.GetComponent<ZUVOCarControllerAI>(); driver && !player.playerName.empty())
        driver->driverName = player.playerName;
    // Only the first colour counts; with an empty list the car keeps the colours of its materials.
    if (!player.selectedCarColor.empty())
        ShowCarStand::Paint(&car, s.carShader, player.selectedCarColor.front());
    if (auto* drivetrain = car.GetComponent<ZUVODrivetrain>())
        drivetrain->automatic = player.automaticGearShifting;
    // An on-screen layout chosen in the garage drives the car from the start (bound when its controls start).
    if (auto* controls = car.GetComponent<ZUVOPlayerControls>();
        controls && player.controlAsigments.controlType == ZUVOPlayerControls::ControlType::Mobile) {
        // With another control type in the settings, the car keeps the controls it came with.
        controls->controlType = ZUVOPlayerControls::ControlType::Mobile;
        controls->mobileControlSelected = player.controlAsigments.mobileControlSelected;
    }
}
