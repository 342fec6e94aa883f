#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/RecordFields.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/race/input/ZUVOControlAsigment.h"
#include "racing/race/setup/DriversSettings.h"
#include "racing/vehicle/ZUVOMonobehaviorSingleton.h"

namespace engine {
class Prefab;
}

// One player of a race: name, car, colour, race number, gearbox and driving aids, grid slot, controls.
struct ZUVOPlayerSettings {
    std::string playerName;
    std::vector<engine::Color> selectedCarColor;  // entry 0: body colour
    std::string selectedCar;                      // car asset name
    std::string carNumber;                        // race number, kept out of the draw unless random
    bool controlDigital = false;
    bool automaticGearShifting = false;
    bool automaticClutch = true;
    bool startEngineOnStart = true;
    bool pitsAutoPilot = false;
    bool autoSteering = false;
    bool autoBrake = false;
    bool autoThrottle = false;
    std::string preferredCameraView;
    int gridPosNumber = 0;  // grid slot when the grid is not drawn
    bool imACop = false;
    bool enableTCL = true;
    float tcl = 0.45f;
    float tclMinSpd = 1.0f;  // m/s
    bool enableABS = true;
    float abs = 0.4f;
    bool enableESC = true;
    float esc = 1.0f;
    bool enableSteerHelp = true;
    float steerHelp = 0.01f;
    ZUVOControlAsigment controlAsigments;

    static const engine::RecordFields<ZUVOPlayerSettings>& Fields();
};

// One named AI driver: car, name, race number, colour, grid slot and optionally its own skill level.
struct AICarsDrivers {
    std::string car;  // a fragment of a car path (preloaded cars) or an exact car asset name
    std::string driverName;
    std::string carNumber;  // fixed race number unless randomCarNumber
    bool randomCarNumber = false;
    engine::Color carColor{1.0f, 1.0f, 1.0f, 1.0f};
    int gridPosNumber = 0;
    bool useOwnSettings = false;
    bool showSettings = false;
    DriversSettings driverSettings;

    static const engine::RecordFields<AICarsDrivers>& Fields();
};

// The race configuration that the front end fills and the race scene's grid placement reads: track,
// players, AI opponents and their skills, cops, laps, race mode and start type. The first settings object
// of a run stays the instance, so a front end's kept object wins over a race scene's own one.
class ZUVOLevelLoadVariables : public ZUVOMonobehaviorSingleton<ZUVOLevelLoadVariables> {
    KESTREL_COMPONENT(ZUVOLevelLoadVariables, ZUVOMonobehaviorSingleton<ZUVOLevelLoadVariables>)

public:
    // A folder of cars loaded one by one by path.
    struct ZUVOCarsPaths {
        std::vector<std::string> preloadedCarsPath;  // asset paths; backslashes allowed as separators
        std::string folderName;
        bool enabled = true;
        bool enabledForAI = true;
        bool enabledForPlayers = true;

        static const engine::RecordFields<ZUVOCarsPaths>& Fields();
    };
    enum class RaceStartType : int { Standing = 0, Rolling = 1 };

    // Player values of the settings object itself: the race reads firstPlayerSettings instead.
    bool enableTCL = true;
    float tcl = 0.45f;
    float tclMinSpd = 1.0f;
    bool enableABS = true;
    float abs = 0.4f;
    bool enableESC = true;
    float esc = 1.0f;
    bool enableSteerHelp = true;
    float steerHelp = 0.01f;
    std::string playerName;
    std::string carNumber;
    std::vector<engine::Color> selectedCarColor;
    std::string selectedCar;
    bool controlDigital = false;
    bool automaticGearShifting = false;
    bool automaticClutch = true;
    bool startEngineOnStart = true;
    bool pitsAutoPilot = false;
    bool autoSteering = false;
    bool autoBrake = false;
    bool autoThrottle = false;
    std::string preferredCameraView;
    int gridPosNumber = 0;
    bool imACop = false;
    ZUVOControlAsigment controlAsigments;

    bool initialPreviewOnRace = true;       // the race camera flies over the track before the start
    std::vector<std::string> driversNames;  // AI names by AI index; also caps the field
    int carNumberMin = 0;
    int carNumberMax = 100;
    bool playerRandomCarNumber = true;
    int numberOfAiCars = 0;
    int levelOfAICarsMin = 0;
    int levelOfAICarsMax = 0;
    std::vector<engine::Color> carAiColors;  // body colour per AI index
    std::string trackToRace;                 // race scene the front end loads
    bool respwanActive = true;
    bool respawnAtWP = true;
    float respawnTime = 3.0f;  // s
    float unstuckTime = 2.0f;  // s
    bool threeWideStyle = false;
    int laps = 0;
    bool disableDamage = false;
    int fuelComsumptionMultiplier = 1;
    bool destroy = true;  // false: the object survives scene loads
    bool AIcarDemo = false;
    std::vector<std::string> carShader;  // shader names whose materials take the car colours
    std::vector<std::string> shaderColorPropertyName;
    bool randomAIDrivers = true;
    std::vector<std::string> carsFolders;  // asset folders of the AI cars
    bool activateNitro = false;
    bool activateNitroForAI = true;
    bool activateNitroForPlayers = true;
    bool activateCopMode = false;
    int numberOfCops = 0;
    std::vector<std::string> copCarsFolders;
    bool useRandomCopCarsColors = false;
    float agresivenessMultiplier = 1.0f;
    float copBrakeRange = 10.0f;     // m
    float copLockOnDistance = 5.0f;  // m
    float copPatrolSpeed = 27.0f;    // m/s
    bool dontAddCops = true;         // cops are left out of the standings
    bool spawnCopsAtRandomPos = false;
    bool randomGrid = true;
    bool randomGridAI = true;
    float initialViewSpeed = 50.0f;  // m/s, the camera's fly-over
    std::vector<DriversSettings> driverSettings;
    bool assignCarsToAIDrivers = false;
    std::vector<AICarsDrivers> carsDrivers;
    ZUVOPlayerSettings firstPlayerSettings;
    std::vector<ZUVOPlayerSettings> otherPlayers;
    ZUVOManager::RaceModes raceModes = ZUVOManager::RaceModes::Circuit;
    bool lastManStandingIsByTime = false;
    float lastManStandingCounterTime = 25.0f;  // s
    std::shared_ptr<engine::Prefab> flag;
    engine::Quat flagRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool flagByWaypoint = true;
    engine::Vec3 flagInitialPosition{0.0f};
    int flagInitialWaypoint = 10;
    std::vector<std::shared_ptr<engine::Prefab>> CarsForRace;
    std::vector<std::shared_ptr<engine::Prefab>> copsForRace;
    bool enableDAC = false;
    bool addDriverNamesOnTopOfCars = false;
    std::shared_ptr<engine::Prefab> driverNameslabel;
    engine::Vec3 labelOffset{0.0f, 0.2f, 0.0f};
    float lapCounterWidth = 50.0f;
    bool uniquePlayersCars = false;
    bool uniqueAICars = false;
    bool alwaysRespawnPlayers = false;
    bool alwaysRespawnAI = false;
    float respawnSpeed = 15.0f;  // m/s
    bool overrideNitroInputPlayer = false;
    bool overrideNitroInputAI = false;
    int dnfLayer = 0;  // layer mask
    bool dnfCarsOnOtherLayer = false;
    bool instantiateCarsManually = false;
    float respawnHeight = 0.5f;                 // m
    float respawnOutOfLimitMaxDistance = 0.0f;  // m, 0 = off
    bool preloadCarsEnabled = false;
    std::vector<ZUVOCarsPaths> preloadedCarsPath;
    std::vector<ZUVOCarsPaths> preloadedCopsCarsPath;
    float captureTheFlagHitStrength = 1.0f;
    bool startRaceManually = false;
    bool disableRacingLine = false;
    RaceStartType raceStartType = RaceStartType::Standing;
    float rollingStartInitialSpeed = 20.0f;      // m/s
    float rollingStartSpeedRestriction = 20.0f;  // m/s

    // The first settings object of a run becomes the instance; then the object is kept across scene
    // loads unless `destroy` is set.
    void Awake() override;
    void SetDontDestroyOnLoad(bool destroy);
    // A course of the front end's lists: the scene to race, its race mode and its cops (0: none).
    void SetCourse(const std::string& scene, ZUVOManager::RaceModes mode, int cops);
};

namespace engine {
template <>
struct JsonTraits<ZUVOPlayerSettings> : engine::RecordTraits<ZUVOPlayerSettings> {};
template <>
struct JsonTraits<AICarsDrivers> : engine::RecordTraits<AICarsDrivers> {};
template <>
struct JsonTraits<ZUVOLevelLoadVariables::ZUVOCarsPaths>
    : engine::RecordTraits<ZUVOLevelLoadVariables::ZUVOCarsPaths> {};
template <>
struct EnumNames<ZUVOLevelLoadVariables::RaceStartType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOLevelLoadVariables::RaceStartType, std::string>> Values() {
        return {{ZUVOLevelLoadVariables::RaceStartType::Standing, "Standing"},
                {ZUVOLevelLoadVariables::RaceStartType::Rolling, "Rolling"}};
    }
};
}  // namespace engine
