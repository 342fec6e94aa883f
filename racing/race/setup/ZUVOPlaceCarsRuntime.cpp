// Cars added to and taken out of a running race by scene scripts.
#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/input/ZUVOPlayerControls.h"
#include "racing/race/setup/ZUVOPlaceCars.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOCarDamage.h"
#include "racing/vehicle/ZUVODrivetrain.h"

using engine::Log;
using engine::Prefab;
using engine::SceneObject;
using engine::Vec3;
using Drivers = std::vector<engine::Ref<ZUVOCarControllerAI>>;

namespace {

// Compares the object behind each ref with the raw pointer, so two refs to the same car count as
// one entry.
template <class T>
bool Contains(const std::vector<engine::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
}

// Drops each ref to the item and reports whether the list got shorter. RemoveCar relies on that
// answer to tell a car that was in the race from one that was not.
template <class T>
bool Erase(std::vector<engine::Ref<T>>& list, const T* item) {
    const size_t before = list.size();
    std::erase_if(list, [item](const engine::Ref<T>& r) { return r.Get() == item; });
    return list.size() != before;
}

// Returns a copy, not a reference: the caller keeps the field as it was before a new car joins,
// and the loops over it are unaffected when Register appends to the manager's own list. Without a
// manager the copy is empty and there are no other cars to inform.
Drivers Snapshot() {
    const ZUVOManager* manager = ZUVOManager::Instance();
    return manager ? manager->OpponentsVar : Drivers{};
}

}  // namespace

// Searches from the top of the placer's own hierarchy downwards, so the camera is found only when
// it shares a root with this object. The result can be null, and the callers test for that.
ZUVOCarCamera* ZUVOPlaceCars::RootCamera() const {
    return transform()->Root()->gameObject()->GetComponentInChildren<ZUVOCarCamera>();
}

// Makes a car known to the manager, to the cars in `before`, to the statistics and to the camera.
// Each receiver is optional, so a scene without one of them still registers with the rest. The
// manager's list and the other cars' lists are checked first, so registering a car again adds no
// second entry there.
void ZUVOPlaceCars::Register(ZUVOCarControllerAI& driver, const Drivers& before, bool logSteps) {
    if (ZUVOManager* manager = ZUVOManager::Instance()) {
        if (!Contains(manager->OpponentsVar, &driver)) {
            manager->OpponentsVar.emplace_back(&driver);
            if (logSteps) Log::Info("Adding car to the main manager car list");
        }
    }
    // When the car was already listed, `before` holds the car itself, and it must not become its
    // own opponent. UpdateOppQuantity follows the append because the list has just changed; a car
    // that knew the newcomer already is passed over completely.
    for (const auto& other : before) {
        if (!other || other.Get() == &driver || Contains(other->OpponentsVar, &driver)) continue;
        other->OpponentsVar.emplace_back(&driver);
        other->UpdateOppQuantity();
        if (logSteps) Log::Info("Adding car to the other cars that are already on the scene");
    }
    ZUVOCarControllInput* hub = driver.GetComponent<ZUVOCarControllInput>();
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) {
        stats->AddOpponent(&driver);
        if (logSteps) Log::Info("Adding the car instance to the ZUVOStatistics list");
    } else if (logSteps) {
        Log::Warning("ZUVOStatistics instance not found, car not added to ZUVOStatistics.Instance list");
    }
    // The camera keeps track of input components rather than drivers, so a car without one is not
    // handed to it.
    if (ZUVOCarCamera* camera = RootCamera(); camera && hub) {
        camera->AddOpponent(hub);
        if (logSteps) Log::Info("Adding the car instance to the ZUVOCarCamera list");
    } else if (logSteps) {
        Log::Warning("ZUVOCarCamera instance not found, car not added to camera list");
    }
}

// Spawns a car on the first free grid slot and returns its driver, or null. The checks run before
// the car is instantiated, and the slot, grid counter and pit counter change only once a usable
// driver exists, so a failed call leaves the bookkeeping as it was.
ZUVOCarControllerAI* ZUVOPlaceCars::AddNewCar(const std::shared_ptr<Prefab>& asset, bool isAI) {
    // The standing-start grid, whatever the start type.
    const std::vector<engine::Transform*> standing = StandingGrid();
    // The lowest free slot wins, so a slot freed by RemoveCar is filled again before later ones.
    // With flags true, true, false, true the slot is 2, and the car stands at entry 3 of the grid
    // because entry 0 is the container.
    int slot = -1;
    for (size_t k = 0; k < usedGridPosition.size(); ++k) {
        if (!usedGridPosition[k]) {
            slot = static_cast<int>(k);
            break;
        }
    }
    const ZUVOWPManager* track = ZUVOWPManager::Instance();
    // Refused without taking anything: no free slot, no grid transform for it, or no pit box left.
    if (slot < 0 || slot + 1 >= static_cast<int>(standing.size())) return nullptr;
    // The limit applies only while pits are active, and an equal number still passes: with
    // finalPitNumber_ at 10, pitNumber 10 is accepted and 11 is refused.
    if (track && track->pitsActive && track->finalPitNumber_ < pitNumber) return nullptr;
    if (!asset) return nullptr;
    // Has to be taken before Register puts the new car into the manager's list.
    const Drivers before = Snapshot();
    const engine::Transform* pose = standing[static_cast<size_t>(slot + 1)];
    SceneObject* car = engine::Instantiate(*asset, pose->GetPosition(), pose->GetRotation());
    if (!car) return nullptr;
    car->SetActive(true);
    ZUVOCarControllerAI* driver = car->GetComponent<ZUVOCarControllerAI>();
    if (!driver) {
        // An asset without a driver component cannot race. The spawned object is removed at once,
        // and since the slot is not yet marked, nothing has to be handed back.
        SceneObject::DestroyImmediate(car);
        return nullptr;
    }
    // The counter first takes the slot so that myGridPosition receives it, then moves one past it:
    // slot 2 gives myGridPosition 2 and leaves lastGridPosition at 3. RemoveCar later frees the
    // flag through myGridPosition, so the two must agree.
    lastGridPosition = slot;
    usedGridPosition[static_cast<size_t>(slot)] = true;
    if (ZUVOCarControllInput* hub = car->GetComponent<ZUVOCarControllInput>()) hub->carPilot = !isAI;
    driver->isPlayer = !isAI;
    Register(*driver, before, false);
    driver->pitNumber = pitNumber;
    driver->myGridPosition = lastGridPosition;
    lastGridPosition += 1;
    pitNumber += 1;
    // The start time is a static shared by the whole race, so a late car is given the common start
    // rather than the moment it joined.
    driver->SetStartTime(ZUVOStatistics::raceStartTime);
    return driver;
}

// Shared by both AddNewPlayerCar overloads once the car is registered. Race-wide values come from
// the level-load settings and are left alone when there are none, while the values in `settings`
// belong to this player and are applied either way. Components the car lacks are skipped.
void ZUVOPlaceCars::SetUpPlayer(ZUVOCarControllerAI& driver, const ZUVOPlayerSettings& settings,
                                const std::string& driverName) {
    const ZUVOLevelLoadVariables* s = Settings();
    ZUVOCarControllInput* hub = driver.GetComponent<ZUVOCarControllInput>();
    if (hub) hub->carPilot = true;
    driver.isPlayer = true;
    ApplyRollingStart(driver);
    // The number is the count before the increment: with one player already added, this car
    // becomes number 1 and playerCounts goes to 2.
    driver.playerNumber = playerCounts++;
    if (s) {
        driver.respawnHeight = s->respawnHeight;
        driver.respawnOutOfLimitMaxDistance = s->respawnOutOfLimitMaxDistance;
    }
    driver.SetEnabled(true);
    // A car driven by external physics keeps its own drivetrain and damage setup.
    if (!driver.isExternalCarPhysics) {
        if (ZUVODrivetrain* drivetrain = driver.GetComponent<ZUVODrivetrain>()) {
            if (s) drivetrain->fuelConsumptionMultiplier = static_cast<float>(s->fuelComsumptionMultiplier);
            drivetrain->automatic = settings.automaticGearShifting;
            drivetrain->automaticClucth = settings.automaticClutch;
        }
        if (ZUVOCarDamage* damage = driver.GetComponent<ZUVOCarDamage>(); damage && s)
            damage->disableDamage = s->disableDamage;
    }
    if (s) {
        driver.SetRespawnTimer(s->respawnTime);
        driver.SetUnstuckTime(s->unstuckTime);
        driver.respawnAtWP = s->respawnAtWP;
        driver.respawn = s->respwanActive;
        driver.overrideNitroInput = s->overrideNitroInputPlayer;
    }
    if (hub) {
        hub->controllerInputDigital = settings.controlDigital;
        hub->startEngine = settings.startEngineOnStart;
    }
    driver.driverName = settings.playerName;
    driver.pitsAutopilot = settings.pitsAutoPilot;
    driver.autoBrake = settings.autoBrake;
    driver.autoSteering = settings.autoSteering;
    driver.autoThrottle = settings.autoThrottle;
    // With useCarInputControls set, the player's assignments are not applied and the car's
    // controls stay as they are.
    if (ZUVOPlayerControls* controls = driver.GetComponent<ZUVOPlayerControls>();
        controls && !settings.controlAsigments.useCarInputControls)
        PlayerControlsAsigment(*controls, settings.controlAsigments);
    // Without settings the level list is empty, and loadAI then leaves the car's skill values
    // untouched.
    loadAI(driver, driverName, s ? s->driverSettings : std::vector<DriversSettings>{});
    // Only the first selected colour is used; an empty list leaves the paint as it is.
    if (s && !settings.selectedCarColor.empty())
        PaintCar(*driver.gameObject(), settings.selectedCarColor.front());
    EnableNavigator(driver);
}

ZUVOCarControllerAI* ZUVOPlaceCars::AddNewPlayerCar(const std::shared_ptr<Prefab>& car,
                                                    const ZUVOPlayerSettings& settings,
                                                    const std::string& driverName) {
    ZUVOCarControllerAI* driver = AddNewCar(car, false);
    if (!driver) return nullptr;
    SetUpPlayer(*driver, settings, driverName);
    return driver;
}

// For a car that already stands in the scene. It is given a pit number but no grid slot: neither
// usedGridPosition nor lastGridPosition changes, and the car is not moved.
ZUVOCarControllerAI* ZUVOPlaceCars::AddNewPlayerCar(ZUVOCarControllerAI* car,
                                                    const ZUVOPlayerSettings& settings,
                                                    const std::string& driverName) {
    if (!car) return nullptr;
    if (ZUVOCarControllInput* hub = car->GetComponent<ZUVOCarControllInput>()) hub->carPilot = true;
    car->isPlayer = true;
    // The snapshot is an argument, so it is complete before Register starts to change the
    // manager's list.
    Register(*car, Snapshot(), false);
    car->pitNumber = pitNumber;
    SetUpPlayer(*car, settings, driverName);
    pitNumber += 1;
    car->SetStartTime(ZUVOStatistics::raceStartTime);
    return car;
}

// The AI counterpart of SetUpPlayer, shared by both AddNewAICar overloads. `levels` may be null,
// and `fromAsset` tells a freshly spawned car from one that was already in the scene.
void ZUVOPlaceCars::SetUpAI(ZUVOCarControllerAI& driver, engine::Color carColor,
                            const std::string& driverName, const std::vector<DriversSettings>* levels,
                            bool fromAsset) {
    const ZUVOLevelLoadVariables* s = Settings();
    ZUVOCarControllInput* hub = driver.GetComponent<ZUVOCarControllInput>();
    ApplyRollingStart(driver);
    if (hub) hub->carPilot = false;
    driver.isPlayer = false;
    ZUVOCarDamage* damage = driver.GetComponent<ZUVOCarDamage>();
    // A spawned car takes the damage setting even with external physics; a car from the scene
    // takes it only when it uses the built-in physics.
    if (damage && s && (fromAsset || !driver.isExternalCarPhysics)) damage->disableDamage = s->disableDamage;
    driver.SetEnabled(true);
    if (s) {
        driver.threeWideStyle = s->threeWideStyle;
        driver.respawnHeight = s->respawnHeight;
        driver.respawnOutOfLimitMaxDistance = s->respawnOutOfLimitMaxDistance;
    }
    driver.pitsAutopilot = false;
    if (hub) hub->controllerInputDigital = false;
    if (!driver.isExternalCarPhysics) {
        if (ZUVODrivetrain* drivetrain = driver.GetComponent<ZUVODrivetrain>()) {
            if (s) drivetrain->fuelConsumptionMultiplier = static_cast<float>(s->fuelComsumptionMultiplier);
            // The current and the wanted gear are set together so that they agree when the car is
            // handed to the AI.
            drivetrain->gear = drivetrain->gearWanted = 2;
        }
    }
    if (s) {
        driver.SetRespawnTimer(s->respawnTime);
        driver.SetUnstuckTime(s->unstuckTime);
        driver.overrideNitroInput = s->overrideNitroInputAI;
        driver.respawnAtWP = s->respawnAtWP;
        driver.respawn = s->respwanActive;
    }
    // A driver's own levels take precedence over those in the settings. If neither is present, the
    // empty list makes loadAI keep the car's values.
    loadAI(driver, driverName, levels ? *levels : (s ? s->driverSettings : std::vector<DriversSettings>{}));
    createDepthPointForCamera(driver.transform()->Root());
    if (s) PaintCar(*driver.gameObject(), carColor);
    EnableNavigator(driver);
}

ZUVOCarControllerAI* ZUVOPlaceCars::AddNewAICar(const std::shared_ptr<Prefab>& car, engine::Color carColor,
                                                const std::string& driverName,
                                                const std::vector<DriversSettings>* levels) {
    ZUVOCarControllerAI* driver = AddNewCar(car, true);
    if (!driver) return nullptr;
    SetUpAI(*driver, carColor, driverName, levels, true);
    return driver;
}

// Like the player version for a car already in the scene: it registers the car and gives it a pit
// number, without claiming a grid slot or moving it.
ZUVOCarControllerAI* ZUVOPlaceCars::AddNewAICar(ZUVOCarControllerAI* car, engine::Color carColor,
                                                const std::string& driverName,
                                                const std::vector<DriversSettings>* levels) {
    if (!car) return nullptr;
    if (ZUVOCarControllInput* hub = car->GetComponent<ZUVOCarControllInput>()) hub->carPilot = false;
    car->isPlayer = false;
    Register(*car, Snapshot(), false);
    car->pitNumber = pitNumber;
    pitNumber += 1;
    car->SetStartTime(ZUVOStatistics::raceStartTime);
    SetUpAI(*car, carColor, driverName, levels, false);
    return car;
}

// Puts a car at a free pose, outside the grid: it takes no slot and no pit box, and is not handed
// to the statistics or the camera.
ZUVOCarControllerAI* ZUVOPlaceCars::AddObstacle(const std::shared_ptr<Prefab>& asset, Vec3 position,
                                                Vec3 eulerAngles) {
    if (!asset) return nullptr;
    SceneObject* car = engine::Instantiate(*asset, position, engine::QuatOps::Euler(eulerAngles));
    if (!car) return nullptr;
    const Drivers before = Snapshot();
    car->SetActive(true);
    ZUVOCarControllerAI* driver = car->GetComponent<ZUVOCarControllerAI>();
    // Unlike AddNewCar, an asset without a driver is not refused here; it is given one, so that
    // the manager's list has a driver to hold.
    if (!driver) driver = car->AddComponent<ZUVOCarControllerAI>();
    if (ZUVOManager* manager = ZUVOManager::Instance()) manager->OpponentsVar.emplace_back(driver);
    for (const auto& other : before) {
        if (other) other->UpdateOppQuantity();
    }
    return driver;
}

ZUVOCarControllerAI* ZUVOPlaceCars::AddNewObstacle(const std::shared_ptr<Prefab>& car, bool hitMe,
                                                   Vec3 position, engine::Quat rotation) {
    return AddNewObstacle(car, hitMe, position, engine::QuatOps::EulerAngles(rotation));
}

ZUVOCarControllerAI* ZUVOPlaceCars::AddNewObstacle(const std::shared_ptr<Prefab>& car, bool /*hitMe*/,
                                                   Vec3 position, Vec3 eulerAngles) {
    ZUVOCarControllerAI* driver = AddObstacle(car, position, eulerAngles);
    if (!driver) return nullptr;
    if (ZUVOCarControllInput* hub = driver->GetComponent<ZUVOCarControllInput>()) hub->carPilot = false;
    driver->isPlayer = false;
    driver->SetEnabled(true);
    if (ZUVONavigateTWaypoints* nav = driver->GetComponent<ZUVONavigateTWaypoints>()) {
        nav->SetEnabled(true);
        nav->manager = engine::Ref<ZUVOManager>(ZUVOManager::Instance());
    }
    return driver;
}

// Takes the car out of every list first and touches the counters and the object last. Returns true
// only for a car the manager had listed; without a manager that is never the case.
bool ZUVOPlaceCars::RemoveCar(ZUVOCarControllerAI* car, bool destroy) {
    if (!car) return false;
    ZUVOManager* manager = ZUVOManager::Instance();
    const bool listed = manager && Erase(manager->OpponentsVar, car);
    if (manager) {
        for (const auto& other : manager->OpponentsVar) {
            if (!other || other.Get() == car) continue;
            Erase(other->OpponentsVar, car);
            other->UpdateOppQuantity();
        }
    }
    if (ZUVOCarCamera* camera = RootCamera()) {
        if (ZUVOCarControllInput* hub = car->GetComponent<ZUVOCarControllInput>())
            camera->RemoveOpponent(hub);
    }
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) stats->RemoveOpponent(car);
    // A car that was not in the race gives nothing back.
    if (!listed) return false;
    // Clamped at zero, so that removals cannot push either counter below the first slot or pit
    // box.
    lastGridPosition = std::max(0, lastGridPosition - 1);
    pitNumber = std::max(0, pitNumber - 1);
    // The range check covers a car whose stored position is not a slot of this grid; only a valid
    // slot is offered to the next AddNewCar.
    const int slot = car->myGridPosition;
    if (slot >= 0 && slot < static_cast<int>(usedGridPosition.size()))
        usedGridPosition[static_cast<size_t>(slot)] = false;
    // The placer's own ref goes before the object is destroyed, so GetSpawnedCars does not list a
    // removed car.
    Erase(spawnedCars_, car->gameObject());
    // Destroys the whole hierarchy from the root, not just the driver's object. With `destroy`
    // false the car stays in the scene but is out of the race.
    if (destroy) SceneObject::Destroy(car->transform()->Root()->gameObject());
    return true;
}

// Only lists an existing car, with each step logged. The car is given no slot, pit number or
// driver settings here. The network flag is set first, so it is already in place when the other
// objects receive the car.
bool ZUVOPlaceCars::RegisterNewCar(ZUVOCarControllerAI* car, bool isNetworkCar) {
    if (!car) {
        Log::Warning("Early exit, the ZUVOCarControllerAI reference is null");
        return false;
    }
    car->isNetworkCar = isNetworkCar;
    Register(*car, Snapshot(), true);
    return true;
}

void ZUVOPlaceCars::PlayerControlsAsigment(ZUVOPlayerControls& controls,
                                           const ZUVOControlAsigment& assignment) {
    controls.Assign(assignment);
}
