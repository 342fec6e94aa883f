#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/vehicle/ZUVOMonobehaviorSingleton.h"

namespace engine {
class Prefab;
class SceneObject;
class Transform;
}  // namespace engine
class ZUVOCarControllerAI;
class ZUVOCarControllInput;
class ZUVOPlayerControls;

// The race scene's car placer. When it is created it builds the field from the level-load settings:
// pushes the race settings into the track, race, camera and statistics objects, works out how many cars
// the grid can take, decides every car's grid slot and spawns the AI opponents and cops with their
// driver identities (skills, name, race number). The players' cars stand in the scene already and are
// put on their slots. It also restarts a race and adds and removes cars while a race runs.
class ZUVOPlaceCars : public ZUVOMonobehaviorSingleton<ZUVOPlaceCars> {
    KESTREL_COMPONENT(ZUVOPlaceCars, ZUVOMonobehaviorSingleton<ZUVOPlaceCars>)

public:
    int playerCounts = 0;                // local player cars added so far; the slot loop skips this index
    int pitNumber = 0;                   // pit box handed to the next car
    int maxCars = 0;                     // cars the field can take, players included
    int lastGridPosition = 0;            // last slot index handled
    std::vector<bool> usedGridPosition;  // one flag per grid slot
    std::vector<std::string> copCarsList, carsList, aiCarsList;    // asset paths (preloaded mode)
    engine::Ref<engine::Transform> gridPositionsCars;              // standing-start grid container
    engine::Ref<engine::Transform> gridPositionsCarsRollingStart;  // rolling-start grid container
    std::vector<engine::Ref<engine::Transform>> gridPositions;     // the grid in use, filled on first read
    std::vector<int> randomPos;  // the grid list: one slot per car, players first

    // The values of one race, taken from the settings when a placement starts and worked on here, so
    // that the menu's settings stay as the player left them.
    struct RaceValues {
        int numberOfAiCars = 0;
        int levelOfAICarsMin = 0, levelOfAICarsMax = 0;
        ZUVOManager::RaceModes raceModes = ZUVOManager::RaceModes::Circuit;
        bool activateCopMode = false;
        int numberOfCops = 0;
        std::vector<std::string> copCarsFolders;
        std::vector<std::shared_ptr<engine::Prefab>> copsForRace;
        std::vector<ZUVOLevelLoadVariables::ZUVOCarsPaths> preloadedCopsCarsPath;
        float copPatrolSpeed = 27.0f;  // m/s
        bool dontAddCops = true;
        bool spawnCopsAtRandomPos = false;
        bool playersAreCops = false;
    };
    RaceValues race;

    // Uniform whole number in [minInclusive, maxExclusive); the engine's generator unless a test scripts it.
    static inline std::function<int(int, int)> randomRange;

    // The creation hook: places the cars at once.
    void Awake() override;
    void OnDestroy() override;

    // The whole placement; also run by the restart.
    void PlaceCarsAutomatically();
    // Restarts the race: the spawned cars are replaced, the players' cars go back to their slots.
    void RestartRaceAutoPositionCarsOnGrid();

    // The transforms of the grid in use: the rolling-start grid at a rolling start when it has a slot,
    // else the standing-start grid. Entry 0 is the container itself; slot k is entry k + 1.
    std::vector<engine::Transform*> GetGridPositions() const;
    // The cached grid, filled on first read.
    const std::vector<engine::Ref<engine::Transform>>& GridPositions();

    // Placement steps.
    void InitializeLocalProperties();
    void InitializeAllFromLevelloadObjectSettings();
    void SetMaxCars(size_t gridTransformCount);
    void InitializeUsedGridPositions(int count);
    void LoadCarObjects();
    // Appends one slot per car to `list`: P players first, then the AI cars in AI order.
    void GetOtherPlayersPositions(std::vector<int>& list, int players, int carsInField, bool randomGridOn);
    void SetCaptureTheFlagMode();
    void SetZUVOManagerSettings();
    void SetZUVOWPManagerSettings();
    void SetZUVOStatisticsSettings();
    void SetCameraSettings();
    void SetActiveRacingLine();
    bool ValidateNeededInstances() const;
    bool ValidateDriversNamesLength() const;
    void AddDriverNameLabel(engine::SceneObject* car);
    void createDepthPointForCamera(engine::Transform* car);
    // Size of the render bounds of an object's hierarchy; the object is left at the origin unrotated.
    static engine::Vec3 ObjectSize(engine::SceneObject* object);

    // Car sources.
    static std::vector<std::string> CreateCarsList(
        const std::vector<ZUVOLevelLoadVariables::ZUVOCarsPaths>& paths, bool forPlayers, bool forAI,
        bool forCops);
    // The path `GetCar` loads for a car name: the path whose last segment is the name, else the first
    // containing it, else (with a warning) the first path; empty for an empty list.
    static std::string GetCarItem(const std::string& carName, const std::vector<std::string>& paths);
    static std::shared_ptr<engine::Prefab> GetCar(const std::string& carName,
                                                  const std::vector<std::string>& paths);
    static std::shared_ptr<engine::Prefab> GetCar(const std::string& carName,
                                                  const std::vector<std::shared_ptr<engine::Prefab>>& cars);

    // Driver identities.
    void loadAI(ZUVOCarControllerAI& driver, const std::string& name,
                const std::vector<DriversSettings>& levels);
    void loadAI(ZUVOCarControllerAI& driver, const std::string& name, const DriversSettings& level);
    std::vector<int> GetRandomCarsNumbers() const;
    static std::vector<int> GetRandomUniqueNumbers(int min, int max, int count,
                                                   const std::vector<int>& usedNumbers);
    static std::vector<int> GetRandomUniqueNumbers(int min, int max, int count);
    void AssignCarNumber(bool random, ZUVOCarControllerAI& driver, int& index,
                         const std::vector<int>& numbers, const std::string& carNumber) const;
    static int compareOppPosition(int x, int y) { return x < y ? -1 : (x > y ? 1 : 0); }

    // Cars while the race runs.
    ZUVOCarControllerAI* AddNewCar(const std::shared_ptr<engine::Prefab>& car, bool isAI);
    ZUVOCarControllerAI* AddNewPlayerCar(const std::shared_ptr<engine::Prefab>& car,
                                         const ZUVOPlayerSettings& settings, const std::string& driverName);
    ZUVOCarControllerAI* AddNewPlayerCar(ZUVOCarControllerAI* car, const ZUVOPlayerSettings& settings,
                                         const std::string& driverName);
    ZUVOCarControllerAI* AddNewAICar(const std::shared_ptr<engine::Prefab>& car, engine::Color carColor,
                                     const std::string& driverName,
                                     const std::vector<DriversSettings>* levels);
    ZUVOCarControllerAI* AddNewAICar(ZUVOCarControllerAI* car, engine::Color carColor,
                                     const std::string& driverName,
                                     const std::vector<DriversSettings>* levels);
    ZUVOCarControllerAI* AddNewObstacle(const std::shared_ptr<engine::Prefab>& car, bool hitMe,
                                        engine::Vec3 position, engine::Quat rotation);
    ZUVOCarControllerAI* AddNewObstacle(const std::shared_ptr<engine::Prefab>& car, bool hitMe,
                                        engine::Vec3 position, engine::Vec3 eulerAngles);
    ZUVOCarControllerAI* AddObstacle(const std::shared_ptr<engine::Prefab>& car, engine::Vec3 position,
                                     engine::Vec3 eulerAngles);
    bool RemoveCar(ZUVOCarControllerAI* car) { return RemoveCar(car, true); }
    bool RemoveCar(ZUVOCarControllerAI* car, bool destroy);
    bool RegisterNewCar(ZUVOCarControllerAI* car, bool isNetworkCar);
    static void PlayerControlsAsigment(ZUVOPlayerControls& controls, const ZUVOControlAsigment& assignment);

    // The cars this placer spawned in its last placement, for restarts and tools.
    const std::vector<engine::Ref<engine::SceneObject>>& GetSpawnedCars() const { return spawnedCars_; }

private:
    std::vector<std::shared_ptr<engine::Prefab>> playerCars_, copCars_, aiCars_;
    std::vector<engine::Ref<engine::SceneObject>> spawnedCars_;
    std::vector<engine::Ref<ZUVOCarControllerAI>> playerDrivers_;  // players' cars in grid order
    std::vector<int> numbers_;
    int numberIndex_ = 0;

    static int Draw(int minInclusive, int maxExclusive);
    std::vector<engine::Transform*> StandingGrid() const;
    ZUVOLevelLoadVariables* Settings() const;
    void SlotLoop(int players);
    void SetUpPlacedCar(ZUVOCarControllerAI& driver, engine::SceneObject& car, int u, int players,
                        bool isCop);
    void PutPlayersOnTheirSlots(int players);
    void ApplyRollingStart(ZUVOCarControllerAI& driver) const;
    void PaintCar(engine::SceneObject& car, engine::Color color) const;
    void Register(ZUVOCarControllerAI& driver, const std::vector<engine::Ref<ZUVOCarControllerAI>>& before,
                  bool logSteps);
    void SetUpPlayer(ZUVOCarControllerAI& driver, const ZUVOPlayerSettings& settings,
                     const std::string& driverName);
    void SetUpAI(ZUVOCarControllerAI& driver, engine::Color carColor, const std::string& driverName,
                 const std::vector<DriversSettings>* levels, bool fromAsset);
    void EnableNavigator(ZUVOCarControllerAI& driver) const;
    class ZUVOCarCamera* RootCamera() const;
};
