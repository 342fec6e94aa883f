#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/canvas/Rect.h"
#include "racing/ai/track/ZUVOManager.h"

namespace engine {
class GUISkin;
struct GUIStyle;
class Prefab;
class SceneObject;
class Texture;
class Texture2D;
}  // namespace engine
class ChampionShipSystem;
class ZUVOCarControllInput;
class ZUVOLevelLoadVariables;

// The immediate-mode race set-up menu: the race type, then (in a championship) the team, the car with
// its colour and the race settings, then the course or the championship; "Race!" loads the race. The
// chosen car stands under this object. Escape steps back, Return confirms, the arrows page the cars.
// The menu is laid out on a 1280 x 720 screen and drawn scaled so that it fits whole at any shape (the
// screen's longer side gives the windows room, not smaller text); `VirtualScreen` is that space.
class ChooseCar : public engine::Component {
    KESTREL_COMPONENT(ChooseCar, engine::Component)
public:
    // Menu states.
    static constexpr int kRaceType = 0, kCar = 1, kCourse = 2, kTeam = 3;
    // Race types.
    static constexpr int kNoRaceType = 0, kSingleRace = 1, kChampionship = 2;

    std::shared_ptr<engine::GUISkin> myGuiSkin;
    std::shared_ptr<engine::Texture> buttonRight;
    engine::Vec2 buttonRightPos{0.0f, 0.0f};   // right and bottom edges as fractions of the screen
    engine::Vec2 buttonRightSize{0.0f, 0.0f};  // pixels
    std::shared_ptr<engine::Texture> buttonLeft;
    engine::Vec2 buttonLeftPos{0.0f, 0.0f};
    engine::Vec2 buttonLeftSize{0.0f, 0.0f};
    std::vector<std::string> trackNamesForUI;
    std::vector<std::string> trackNames;
    std::vector<std::shared_ptr<engine::Texture>> trackImages;
    // Parallel to trackNames where given: each course's race mode and number of cop cars.
    std::vector<ZUVOManager::RaceModes> trackModes;
    std::vector<int> trackCops;
    float instantiateHeight = 0.1f;  // m above this object
    int trackIndex = 0;
    int championshipIndex = 0;
    bool carChoosen = false;
    engine::Ref<ZUVOCarControllInput> currentCarInputs;
    engine::Ref<ChampionShipSystem> champSystem;
    bool haveChampionShip = false;
    std::vector<std::shared_ptr<engine::Prefab>> tempCars;
    engine::Ref<engine::SceneObject> tempObj;
    int carSelected = 0;
    engine::Ref<ZUVOLevelLoadVariables> loadedStettings;
    std::shared_ptr<engine::Texture2D> texture;  // the colour swatch
    int typeOfRaceSelected = kNoRaceType;
    int menuSelection = kRaceType;
    int teamSelectedByPlayer = 0;
    engine::Rect chooseColorWindowRect, raceModeWindowRect, raceSettingsWindowRect, graphicsQualityWindowRect,
        trackChooseWindowRect, teamChooseWindowRect, championshipChooseWindowRect;

    void carSelection(int i, engine::Quat rotation);
    void ChangeCarColor(engine::Color carColor);
    void UpdateCarListSingleRace();
    void UpdateCarListForSelectedTeam();
    void LoadLevel();

    void RaceModeWindow(int windowId);
    void ColorSelectionWindow(int windowId);
    void RaceSettingsWindow(int windowId);
    void GraphicsQualityWindow(int windowId);
    void TrackChooseWindow(int windowId);
    void TeamSelectionWindow(int windowId);
    void ChampionshipSelectionWindow(int windowId);

    // The screen in the menu's own pixels, and the scale that draws them on the real screen.
    static engine::Vec2 VirtualScreen();
    static float Scale();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override;

private:
    void DrawMenu(const engine::GUIStyle& window);
    void ShowCar(int i);
    void StepCar(int delta);
    void ConfirmCar();
    void ChooseColour(size_t i);
    void StartTeamCars();
    // The chosen team's flag of racing with the player, when the team exists.
    void MarkPlayersTeam(bool assigned);
    // Clamps an index from the scene or the settings into a list of `count` entries.
    static int Bounded(int index, size_t count);
    void Label(const engine::Rect& rect, const std::string& text);
    // The frame behind the chosen cell of a course, team or championship grid.
    static void Highlight(const engine::Rect& cell);

    std::vector<std::shared_ptr<engine::Texture2D>> swatches_;  // one per colour, so each shows its own
};
