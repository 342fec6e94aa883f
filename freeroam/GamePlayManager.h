#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SceneOpenerButton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Camera;
class Light;
class LensFlare;
class Material;
class SceneObject;
class Shader;
class Texture;
class Transform;
}  // namespace engine
namespace sky {
class DayNightSky;
}
namespace vehicle {
class CarController;
}
namespace widgets {
class WidgetLabel;
}
class EventKeeper;
class EventProperties;
class MenuController;

// The manager of the open map "Freeroam". When the scene is created it picks the spawn point from the
// scene the player came from, has the global state build the player car there, places the league's
// challenge set, a cash-pickup layout and a parked-car layout, and applies the stored graphics level;
// before the first frame it starts the challenge-bet timer (a career with a bought car) or shows the
// first-car hints (a test-car career) and gives the scene its day or night look; each frame it keeps the
// game hour in step with the sky and, while enabled, adapts the night light to the nearest lighting
// point. Its creation runs before MenuController's, which needs the built car.
class GamePlayManager : public engine::Component {
    KESTREL_COMPONENT(GamePlayManager, engine::Component)

public:
    template <class T>
    using Ref = engine::Ref<T>;
    using ObjectRef = Ref<engine::SceneObject>;

    static constexpr int kCashLayouts = 24;  // "CashParents/0" .. "/23"
    static constexpr int kCarLayouts = 6;    // "Misc/CarParents/0" .. "/5"
    static constexpr const char* kCheapShader = "Mobile/DiffuseCustom";
    static constexpr const char* kNightShader = "Legacy Shaders/Self-Illumin/Diffuse";

    // ---- Scene data ----------------------------------------------------------------------------------
    Ref<MenuController> menuController;
    ObjectRef carStartPositionMain, carStartPositionTuning, carStartPositionCarShop;
    std::vector<ObjectRef> detailAreas;  // each one's first child is shown only while the car is inside
    ObjectRef detailAreasParent;
    ObjectRef trafficSpawnerObject;
    Ref<engine::Light> directionalLight;
    Ref<engine::LensFlare> directinalLightLensFlare;
    ObjectRef disableTerrainZone;
    std::vector<std::shared_ptr<engine::Material>> heavyMaterials;
    std::shared_ptr<engine::Material> mainBuildingMaterial;
    std::shared_ptr<engine::Texture> mainBuildingAtlasDay, mainBuildingAtlasNight;  // loaded when empty
    std::vector<ObjectRef> lightingPoints;
    bool calculateLightingPoints = false;
    ObjectRef mapChallengeInfoParent;
    Ref<widgets::WidgetLabel> mapChallengeBetLabel, mapChallengeNameLabel;
    ObjectRef mapChallengeIcon;
    Ref<sky::DayNightSky> sky;

    // ---- Run time ------------------------------------------------------------------------------------
    Ref<vehicle::CarController> vpk_controller;
    ObjectRef cashParent, carsParent;     // the placed layouts
    std::vector<ObjectRef> nightObjects;  // every object tagged "no"
    int gameStatus = 0;                   // global "GameStatus"
    int careerStatus = 0;                 // career "CareerStatus"
    int freeroamOpened = 0;               // career "FreeroamOpenedCount" after this visit's increment
    float loseDifficulty = 0.0f;
    bool nightTime = false;        // the night look is applied
    float lightMultiplier = 1.0f;  // 1.3 at graphics level 0
    int i = 0;

    // ---- Challenge bets (GamePlayManagerBets.cpp) ------------------------------------------------------
    bool longTimeSince = false;  // the player comes back after a long absence
    float randomizeCashBet = 0.0f, randomizeLoseBet = 0.0f, randomResetValue = 0.0f;
    float defaultRandomizeMinValue = 0.8f;  // lower bound of the regular drift factor (scene data)
    float defaultRandomizeMaxValue = 0.0f;  // upper bound, per challenge
    Ref<EventProperties> ep;                // the challenge being priced

    // ---- Class-wide ----------------------------------------------------------------------------------
    // The scene that opened free roam ("MainGarage", "TuningShop", "CarShop"; empty at app start); the
    // free-roam set-up picks the spawn point by it.
    static inline std::string& previousSceneName = SceneOpenerButton::previousSceneName;
    static inline Ref<engine::Transform> carStartTransform;  // the chosen spawn point
    // The heavy materials' shaders as found at the last graphics-level-0 start; empty until then.
    static inline std::vector<std::shared_ptr<engine::Shader>> defaultShaders;
    static inline bool dontUpdateEvents = false;  // stops the bet re-pricing while a challenge is offered
    static inline bool firstTimeCar = false;      // the first car was just bought

    void Awake() override;  // scene creation
    void Start() override;  // second set-up step
    void Update() override;

    void SetActiveAllDetailAreas(bool active);
    // The spawn point for the scene the player came from (the main spawn for an unknown one).
    engine::SceneObject* SpawnPointFor(const std::string& sceneName) const;
    // Graphics level 0 low, 1 medium, 2 high.
    void ApplyGraphicsLevel(int level);
    void ApplyDayLook();
    void ApplyNightLook();

    // Bets of the league's challenges: the free-roam start's pass (absence check, first bets, stakes
    // and cups from the stored wins), the first bets of a league, and the 30 s drift.
    void StartChallengeBets();
    void SetChallengeBetsFirstTime();
    void UpdateChallengeStatus();
    // A cash amount clamped to 10 .. ten reference bets and rounded to tens (hundreds from 1000 on).
    int roundInt(float amount) const;
    // The current set's keeper; none without a set.
    static EventKeeper* CurrentKeeper();

private:
    void ShowNightObjects(bool show);
    void FirstCarHints();
};
