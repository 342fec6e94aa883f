/*
 * Runs the race set-up menu as a state machine on menuSelection: Update answers the keys, OnGUI
 * draws the windows of the current state, and both move the state on. Start has to come first,
 * because it fetches the race settings and the championship system that the later steps read, and
 * fills tempCars, the list the car pages run through. The shown car lives in tempObj and is
 * rebuilt whenever another one is picked. Choices are written into the shared settings object as
 * they are made, and LoadLevel finally takes the scene name from there.
 */
#include "racing/race/frontend/ChooseCar.h"

#include <algorithm>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GUILayout.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/frontend/MenuManager.h"
#include "racing/race/frontend/ShadowAndOutline.h"
#include "racing/race/frontend/ShowCarStand.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

using engine::GUI;
using engine::GUILayout;
using engine::Input;
using engine::KeyCode;
using engine::Log;
using engine::Rect;

KESTREL_REGISTER(ChooseCar) {
    KESTREL_FIELDS(ChooseCar, myGuiSkin, buttonRight, buttonRightPos, buttonRightSize, buttonLeft,
                   buttonLeftPos, buttonLeftSize, trackNamesForUI, trackNames, trackImages, trackModes, trackCops,
                   instantiateHeight, trackIndex);
    KESTREL_FIELDS(ChooseCar, championshipIndex, carChoosen, haveChampionShip, carSelected,
                   typeOfRaceSelected, menuSelection, teamSelectedByPlayer);
    KESTREL_METHODS(ChooseCar, UpdateCarListSingleRace, UpdateCarListForSelectedTeam, LoadLevel);
}

namespace {

constexpr int kMinOpponents = 1, kMaxOpponents = 10;
constexpr int kMinLaps = 2, kMaxLaps = 100;
// Five columns of 110 end at x = 560, inside the 600 wide grid windows. Two rows, that is ten
// entries, end at y = 323, above the choice label at 405.
constexpr int kCellsPerRow = 5;
constexpr float kReferenceWidth = 1280.0f, kReferenceHeight = 720.0f;

// The cell of entry i in the course, team and championship grids: label and picture rectangles.
Rect CellLabel(int i) {
    // The remainder gives the column and the whole division the row. Entry 7 is in column 2 of row
    // 1, so its label starts at x = 2 * 110 + 20 = 240 and y = 145 + 45 = 190.
    return Rect(static_cast<float>(i % kCellsPerRow) * 110.0f + 20.0f,
                static_cast<float>(i / kCellsPerRow) * 145.0f + 45.0f, 100.0f, 28.0f);
}
Rect CellPicture(int i) {
    // Uses the same column and row steps as the label, so both stay together: entry 7 has its
    // picture at x = 235, y = 223, just under its label, which ends at y = 218.
    return Rect(static_cast<float>(i % kCellsPerRow) * 110.0f + 15.0f,
                static_cast<float>(i / kCellsPerRow) * 145.0f + 78.0f, 100.0f, 100.0f);
}

// Under a grid: what is chosen, then the button that goes on.
const Rect kChoiceLabel(20.0f, 405.0f, 560.0f, 32.0f);
const Rect kGoButton(225.0f, 450.0f, 150.0f, 35.0f);

// A picture button; a plain one with the caption when there is no picture.
bool PictureButton(const Rect& rect, const std::shared_ptr<engine::Texture>& picture,
                   const std::string& caption) {
    // A picture sits in a plain frame of the skin's "picture" style; the chosen one is framed apart.
    const engine::GUIStyle* frame = GUI::Skin().FindStyle("picture");
    // The style may be missing from the skin, so the framed button is only used when FindStyle
    // returned one.
    if (!picture) return GUI::Button(rect, caption);
    return frame ? GUI::Button(rect, engine::GUIContent(picture), *frame) : GUI::Button(rect, engine::GUIContent(picture));
}

}  // namespace

void ChooseCar::Awake() {
    // The time scale is a global engine setting, so a value set before this menu opened, such as 0
    // for a pause, would otherwise still apply here.
    engine::Time::SetTimeScale(1.0f);
}

float ChooseCar::Scale() {
    const engine::Vec2 screen = engine::Canvas2D::ScreenSize();
    // The smaller ratio wins so that neither side overflows. On 2560 x 1080 the ratios are 2 and
    // 1.5, so the scale is 1.5 and the virtual screen is about 1707 x 720.
    const float s = std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
    // VirtualScreen divides by this value, so a screen with a zero side gives 1 instead of 0.
    return s > 0.0f ? s : 1.0f;
}

engine::Vec2 ChooseCar::VirtualScreen() {
    return engine::Canvas2D::ScreenSize() / Scale();
}

// Draws a box 5 pixels larger than the cell on each side, so a 100 x 100 picture gets a 110 x 110
// frame. It has to be drawn before the picture, or it would cover it.
void ChooseCar::Highlight(const Rect& cell) {
    const engine::GUIStyle* selected = GUI::Skin().FindStyle("selected");
    // This is a copy, so the orange background does not leak into the skin's own box style.
    engine::GUIStyle fallback = GUI::Skin().box;
    fallback.normal.background = engine::Color(1.0f, 0.62f, 0.1f, 1.0f);
    GUI::Box(Rect(cell.x - 5.0f, cell.y - 5.0f, cell.width + 10.0f, cell.height + 10.0f), "",
             selected ? *selected : fallback);
}

void ChooseCar::Start() {
    texture = std::make_shared<engine::Texture2D>(15, 25);
    loadedStettings = engine::Ref<ZUVOLevelLoadVariables>(ZUVOLevelLoadVariables::Instance());
    champSystem = engine::Ref<ChampionShipSystem>(ChampionShipSystem::Instance());
    haveChampionShip = champSystem != nullptr;
    // With the type fixed to a single race, DrawMenu passes straight from the race type state to
    // the car state and the Race Mode window never opens.
    if (!haveChampionShip) typeOfRaceSelected = kSingleRace;
    if (ZUVOLevelLoadVariables* s = loadedStettings.Get()) {
        s->firstPlayerSettings.playerName = "Player";
    } else {
        Log::Error("The race set-up menu finds no race settings: nothing can be chosen");
    }
    // Reads loadedStettings and champSystem, so it must stay below the lines that set them.
    UpdateCarListSingleRace();
    const engine::Vec2 screen = VirtualScreen();
    const float w = screen.x, h = screen.y;
    const float halfW = std::floor(w / 2.0f), halfH = std::floor(h / 2.0f);
    const size_t colours = loadedStettings ? loadedStettings->carAiColors.size() : 0;
    // The 38 per colour is the swatch spacing used in ColorSelectionWindow, and the two must
    // change together. Eight colours give a width of 8 * 38 + 15 = 319, while the last swatch ends
    // at 7 * 38 + 10 + 34 = 310.
    chooseColorWindowRect = Rect(15.0f, h / 1.2f - 25.0f, static_cast<float>(colours) * 38.0f + 15.0f, 100.0f);
    raceModeWindowRect = Rect(halfW - 130.0f, halfH - 90.0f, 260.0f, 150.0f);
    raceSettingsWindowRect = Rect(15.0f, 25.0f, 300.0f, 300.0f);
    graphicsQualityWindowRect = Rect(15.0f, 25.0f, 200.0f, 125.0f);
    // On a 1280 x 720 virtual screen this is x = 340, y = 60. The team and championship windows
    // start from the same rectangle, but each keeps its own position once dragged.
    trackChooseWindowRect = Rect(halfW - 300.0f, halfH - 300.0f, 600.0f, 500.0f);
    teamChooseWindowRect = trackChooseWindowRect;
    championshipChooseWindowRect = trackChooseWindowRect;
}

void ChooseCar::UpdateCarListSingleRace() {
    engine::AssetStore::UnloadUnused();
    ZUVOLevelLoadVariables* s = loadedStettings.Get();
    // Without settings the list is emptied, so cars from an earlier choice cannot be paged
    // through.
    if (!s) {
        tempCars.clear();
        return;
    }
    if (const ChampionShipSystem* system = champSystem.Get())
        ShowCarStand::RestoreSingleRaceCars(*s, *system);
    tempCars = ShowCarStand::SingleRaceCars(*s);
    if (tempCars.empty()) Log::Warning("There are no cars to choose from for a single race");
}

void ChooseCar::UpdateCarListForSelectedTeam() {
    // Clearing before the unload lets go of this menu's references to the old prefabs, so they do
    // not keep those assets in use.
    tempCars.clear();
    engine::AssetStore::UnloadUnused();
    if (const ChampionShipSystem* system = champSystem.Get())
        tempCars = ShowCarStand::TeamCars(*system, teamSelectedByPlayer);
    if (tempCars.empty()) Log::Warning("The chosen team has no cars for the player");
}

int ChooseCar::Bounded(int index, size_t count) {
    // An empty list is handled apart because std::clamp needs its upper bound to be no less than
    // the lower one. With three entries, 7 becomes 2 and -1 becomes 0. The 0 for an empty list is
    // not a valid index, so callers check the count as well.
    return count == 0 ? 0 : std::clamp(index, 0, static_cast<int>(count) - 1);
}

void ChooseCar::MarkPlayersTeam(bool assigned) {
    ChampionShipSystem* system = champSystem.Get();
    // The index can come from the scene and is not yet bounded here, so one outside the team list
    // changes nothing.
    if (!system || teamSelectedByPlayer < 0 ||
        teamSelectedByPlayer >= static_cast<int>(system->championshipTeams.size()))
        return;
    system->championshipTeams[static_cast<size_t>(teamSelectedByPlayer)].isPlayerAssignedToTeam = assigned;
}

void ChooseCar::carSelection(int i, engine::Quat rotation) {
    // The old car goes at once, before the new one is made, because ConfirmCar searches the
    // children for a driver and must find only the car on show.
    if (tempObj) engine::SceneObject::DestroyImmediate(tempObj.Get());
    tempObj = nullptr;
    currentCarInputs = nullptr;
    // A bad index or an empty entry leaves no car on show, with tempObj already cleared. While the
    // car state is active, Update sees that and tries again on the next frame.
    if (i < 0 || i >= static_cast<int>(tempCars.size()) || !tempCars[static_cast<size_t>(i)]) return;
    tempObj = ShowCarStand::Show(*tempCars[static_cast<size_t>(i)], transform(), engine::Vec3(0.0f), rotation,
                                 instantiateHeight, false);
    if (!tempObj) return;
    // Needs tempObj to be set, since that is what gets painted. Each newly shown car therefore
    // starts in the first colour, and the player's stored colour goes back to it too.
    ChooseColour(0);
    currentCarInputs = tempObj->GetComponent<ZUVOCarControllInput>();
}

void ChooseCar::ShowCar(int i) {
    carSelection(i, transform()->GetLocalRotation());
}

void ChooseCar::StepCar(int delta) {
    // Without cars there is no index to step to, and the selection stays as it was.
    if (tempCars.empty()) return;
    carSelected = ShowCarStand::Step(carSelected, delta, static_cast<int>(tempCars.size()));
    ShowCar(carSelected);
}

void ChooseCar::ChangeCarColor(engine::Color carColor) {
    if (const ZUVOLevelLoadVariables* s = loadedStettings.Get())
        ShowCarStand::Paint(tempObj.Get(), s->carShader, carColor);
}

void ChooseCar::ChooseColour(size_t i) {
    ZUVOLevelLoadVariables* s = loadedStettings.Get();
    // An index past the list leaves both the paint and the stored colour alone, so carSelection
    // can ask for colour 0 even when there are no colours.
    if (!s || i >= s->carAiColors.size()) return;
    const engine::Color c = s->carAiColors[i];
    ChangeCarColor(c);
    ShowCarStand::KeepPlayersColour(s->firstPlayerSettings, c);
}

void ChooseCar::ConfirmCar() {
    ZUVOLevelLoadVariables* s = loadedStettings.Get();
    // The car is identified by the driver found under this object rather than by carSelected, so
    // what is confirmed is the car really on show.
    const ZUVOCarControllerAI* driver = gameObject()->GetComponentInChildren<ZUVOCarControllerAI>(true);
    if (!s || !driver) {
        Log::Warning("No car is shown to confirm");
        return;
    }
    const std::string car = ShowCarStand::TemplateName(driver->gameObject()->GetName());
    // Into the save as well: the settings holder reads the stored car again after the scene load.
    if (MenuManager* menu = MenuManager::Instance())
        menu->SetSelectedCar(car);
    else
        s->firstPlayerSettings.selectedCar = car;
    // The flag and the state change together: Update and DrawMenu ignore the car state while
    // carChoosen is true.
    carChoosen = true;
    menuSelection = kCourse;
}

void ChooseCar::StartTeamCars() {
    // The list has to be rebuilt for the chosen team before ShowCar(0), which takes its prefab
    // from tempCars.
    UpdateCarListForSelectedTeam();
    menuSelection = kCar;
    carSelected = 0;
    MarkPlayersTeam(true);
    ShowCar(0);
}

void ChooseCar::LoadLevel() {
    const ZUVOLevelLoadVariables* s = loadedStettings.Get();
    // The scene name must have been put into the settings beforehand, by the course window or by
    // applying a championship. A missing, empty or unknown name is logged and the menu stays open.
    if (!s || s->trackToRace.empty() || !engine::SceneManager::SceneExists(s->trackToRace)) {
        Log::Error("There is no race scene \"" + (s ? s->trackToRace : std::string()) + "\" to load");
        return;
    }
    engine::SceneManager::LoadScene(s->trackToRace);
}

void ChooseCar::Update() {
    // The branches exclude each other, so one key release acts on one state per frame. Return in
    // the team list moves on to the cars, but the same release does not also confirm the first
    // car.
    if (menuSelection == kTeam) {
        if (Input::GetKeyUp(KeyCode::Escape)) {
            typeOfRaceSelected = kNoRaceType;
            menuSelection = kRaceType;
            carChoosen = false;
            MarkPlayersTeam(false);
        } else if (Input::GetKeyUp(KeyCode::Return)) {
            StartTeamCars();
        }
    } else if (menuSelection == kCourse) {
        if (Input::GetKeyUp(KeyCode::Escape)) {
            menuSelection = kCar;
            // Without this reset the car state would draw no windows and answer no keys, as both
            // depend on carChoosen being false.
            carChoosen = false;
        }
    } else if (menuSelection == kCar && !carChoosen) {
        if (Input::GetKeyUp(KeyCode::LeftArrow)) StepCar(-1);
        if (Input::GetKeyUp(KeyCode::RightArrow)) StepCar(1);
        // Covers entering the car state without a car, as when DrawMenu skips the race type
        // choice. With an empty list the upper bound becomes max(0, -1) = 0, and ShowCar(0) then
        // does nothing.
        if (!tempObj) {
            carSelected = std::clamp(carSelected, 0, std::max(0, static_cast<int>(tempCars.size()) - 1));
            ShowCar(carSelected);
        }
        if (Input::GetKeyUp(KeyCode::Return)) {
            ConfirmCar();
        } else if (Input::GetKeyUp(KeyCode::Escape)) {
            carChoosen = false;
            if (typeOfRaceSelected == kChampionship) {
                menuSelection = kTeam;
            } else {
                menuSelection = kRaceType;
                // The type must be cleared for the Race Mode window to appear again, because
                // DrawMenu goes back to the cars when a type is set. Without championships there
                // is nothing to choose, so it stays a single race.
                if (haveChampionShip) typeOfRaceSelected = kNoRaceType;
            }
        }
    }
    ShowCarStand::HoldStill(tempObj.Get());
}

void ChooseCar::LateUpdate() {
    ShowCarStand::BrakeLightsOn(tempObj.Get());
}

// The cell labels are 28 high and so fall under the limit of 30. The settings rows, at exactly 30,
// keep the skin's normal label style.
void ChooseCar::Label(const Rect& rect, const std::string& text) {
    // A grid cell's caption keeps to one line over its picture (the skin's "cellLabel" style).
    const engine::GUIStyle* cell = rect.height < 30.0f ? GUI::Skin().FindStyle("cellLabel") : nullptr;
    engine::GUIStyle style = cell ? *cell : GUI::Skin().label;
    ShadowAndOutline::DrawShadow(rect, text, style, engine::Color(1.0f),
                                 engine::Color(0.0f, 0.0f, 0.0f, 1.0f), engine::Vec2(2.0f, 2.0f));
}

void ChooseCar::OnGUI() {
    // The skin is set before any style is looked up, since the window style below and the styles
    // found while drawing come from it.
    GUI::skin = myGuiSkin;
    const engine::GUIStyle& window = GUI::Skin().window;
    // The matrix is shared by all immediate-mode drawing, so it is put back afterwards, or
    // whatever is drawn next would be scaled too.
    const engine::Affine2D unscaled = GUI::matrix;
    engine::GUIUtility::ScaleAroundPivot(engine::Vec2(Scale()), engine::Vec2(0.0f));
    DrawMenu(window);
    GUI::matrix = unscaled;
}

void ChooseCar::DrawMenu(const engine::GUIStyle& window) {
    // Positions are worked out in virtual pixels because OnGUI has already set the scaling matrix.
    // Real screen pixels would be scaled twice.
    const engine::Vec2 screen = VirtualScreen();
    const float w = screen.x, h = screen.y;
    // Turns a member function into the callable that the window calls expect, bound to this object
    // and passing the window id on.
    auto body = [this](void (ChooseCar::*f)(int)) { return [this, f](int id) { (this->*f)(id); }; };
    switch (menuSelection) {
        case kRaceType:
            // When there is nothing to ask, the state moves on and this pass draws no window. The
            // car windows appear on the next one.
            if (haveChampionShip && typeOfRaceSelected == kNoRaceType)
                raceModeWindowRect =
                    GUILayout::Window(0, raceModeWindowRect, body(&ChooseCar::RaceModeWindow), "Race Mode");
            else
                menuSelection = kCar;
            break;
        case kCar: {
            if (carChoosen) break;
            const float halfW = std::floor(w / 2.0f), halfH = std::floor(h / 2.0f);
            if (GUI::Button(Rect(halfW - 100.0f, halfH + halfH / 1.5f, 150.0f, 50.0f), "Continue"))
                ConfirmCar();
            auto arrow = [&](const std::shared_ptr<engine::Texture>& picture, engine::Vec2 pos,
                             engine::Vec2 size) {
                // The position gives the button's right and bottom edges. With w = 1280, pos.x =
                // 0.5 and a width of 100, it starts at 640 - 100 = 540. A result below zero is
                // pulled back to the screen edge, and without a picture there is no button.
                return picture && GUI::Button(Rect(std::max(0.0f, w * pos.x - size.x),
                                                   std::max(0.0f, h * pos.y - size.y), size.x, size.y),
                                              engine::GUIContent(picture));
            };
            if (arrow(buttonLeft, buttonLeftPos, buttonLeftSize)) StepCar(-1);
            if (arrow(buttonRight, buttonRightPos, buttonRightSize)) StepCar(1);
            // The returned rectangle is stored because the windows can be dragged, and dropping it
            // would send them back to their starting place. Each window also has its own id, 0 to
            // 6, within this menu.
            chooseColorWindowRect = GUI::Window(
                1, chooseColorWindowRect, body(&ChooseCar::ColorSelectionWindow), "Choose Color", window);
            raceSettingsWindowRect = GUI::Window(
                2, raceSettingsWindowRect, body(&ChooseCar::RaceSettingsWindow), "Race Settings", window);
            break;
        }
        case kCourse:
            if (typeOfRaceSelected == kChampionship) {
                championshipChooseWindowRect =
                    GUI::Window(6, championshipChooseWindowRect,
                                body(&ChooseCar::ChampionshipSelectionWindow), "Select Championship", window);
                graphicsQualityWindowRect =
                    GUI::Window(3, graphicsQualityWindowRect, body(&ChooseCar::GraphicsQualityWindow),
                                "Graphics Settings", window);
                // Copied on each pass while the championship list is open, so the system holds the
                // chosen team when the race is started from there.
                if (ChampionShipSystem* system = champSystem.Get())
                    system->playerSelectedTeam = teamSelectedByPlayer;
            } else {
                trackChooseWindowRect = GUI::Window(
                    4, trackChooseWindowRect, body(&ChooseCar::TrackChooseWindow), "Select Course", window);
                graphicsQualityWindowRect =
                    GUI::Window(3, graphicsQualityWindowRect, body(&ChooseCar::GraphicsQualityWindow),
                                "Graphics Settings", window);
            }
            break;
        case kTeam:
            teamChooseWindowRect = GUI::Window(5, teamChooseWindowRect, body(&ChooseCar::TeamSelectionWindow),
                                               "Select Team", window);
            break;
        default:
            break;
    }
}

void ChooseCar::RaceModeWindow(int) {
    if (GUILayout::Button("Single Race")) {
        // A championship left without going through the main menu would score this race as its own.
        ChampionShipSystem::ClearCurrentChampionShip();
        typeOfRaceSelected = kSingleRace;
        menuSelection = kCar;
        // The list may still hold a team's cars from an earlier visit to the championship branch,
        // so it is rebuilt before the first car is shown.
        UpdateCarListSingleRace();
        carSelected = 0;
        ShowCar(0);
    }
    if (GUILayout::Button("Championships")) {
        typeOfRaceSelected = kChampionship;
        // No car is shown yet, since the list depends on the team. StartTeamCars does that once a
        // team is confirmed.
        menuSelection = kTeam;
    }
    GUI::DragWindow();
}

void ChooseCar::ColorSelectionWindow(int) {
    const ZUVOLevelLoadVariables* s = loadedStettings.Get();
    const size_t n = s ? s->carAiColors.size() : 0;
    if (n == 0) Label(Rect(10.0f, 45.0f, 200.0f, 35.0f), "No colours");
    // The textures are made again only when the number of colours changes. Afterwards swatches_
    // and carAiColors have the same length, so one index serves both below.
    if (swatches_.size() != n) {
        swatches_.clear();
        for (size_t i = 0; i < n; ++i) swatches_.push_back(std::make_shared<engine::Texture2D>(15, 25));
    }
    for (size_t i = 0; i < n; ++i) {
        // The pixels are refilled on each pass, so a changed colour in the settings shows without
        // rebuilding the textures.
        engine::Texture2D& swatch = *swatches_[i];
        for (int y = 0; y < swatch.Height(); ++y) {
            for (int x = 0; x < swatch.Width(); ++x) swatch.SetPixel(x, y, s->carAiColors[i]);
        }
        swatch.Apply();
        if (GUI::Button(Rect(static_cast<float>(i) * 38.0f + 10.0f, 45.0f, 34.0f, 34.0f),
                        engine::GUIContent(swatches_[i])))
            ChooseColour(i);
    }
    GUI::DragWindow();
}

void ChooseCar::RaceSettingsWindow(int) {
    ZUVOLevelLoadVariables* s = loadedStettings.Get();
    if (!s) return;
    // One row a setting: its caption, its value, then its buttons, apart from each other.
    Label(Rect(15.0f, 45.0f, 150.0f, 30.0f), "No. Opponents");
    if (GUI::Button(Rect(210.0f, 45.0f, 32.0f, 30.0f), "-")) s->numberOfAiCars -= 1;
    if (GUI::Button(Rect(252.0f, 45.0f, 32.0f, 30.0f), "+")) s->numberOfAiCars += 1;
    // Clamping comes after the buttons and before the label, so the number drawn is already valid:
    // at 10 opponents a press on + gives 11, which is back to 10 before it is shown. It also
    // corrects a value that arrived out of range.
    s->numberOfAiCars = std::clamp(s->numberOfAiCars, kMinOpponents, kMaxOpponents);
    Label(Rect(168.0f, 45.0f, 36.0f, 30.0f), std::to_string(s->numberOfAiCars));
    Label(Rect(15.0f, 85.0f, 150.0f, 30.0f), "No. Laps");
    if (GUI::Button(Rect(210.0f, 85.0f, 32.0f, 30.0f), "-")) s->laps -= 1;
    if (GUI::Button(Rect(252.0f, 85.0f, 32.0f, 30.0f), "+")) s->laps += 1;
    // Works like the opponents row: at 2 laps a press on - gives 1 and is raised to 2 again.
    s->laps = std::clamp(s->laps, kMinLaps, kMaxLaps);
    Label(Rect(168.0f, 85.0f, 36.0f, 30.0f), std::to_string(s->laps));
    Label(Rect(15.0f, 130.0f, 70.0f, 30.0f), "Name:");
    const std::string name =
        GUI::TextField(Rect(90.0f, 127.0f, 194.0f, 34.0f), s->firstPlayerSettings.playerName);
    // The text field hands back its text on each pass, so comparing first keeps the name from
    // being stored again when nothing was typed.
    if (name != s->firstPlayerSettings.playerName) {
        // Into the save as well: the settings holder reads the stored name again after the scene load.
        if (MenuManager* menu = MenuManager::Instance())
            menu->SetPlayerName(name);
        else
            s->firstPlayerSettings.playerName = name;
    }
    // The check box stands clear of its caption, at the buttons' edge.
    Label(Rect(15.0f, 175.0f, 150.0f, 30.0f), "Auto-Shifting");
    s->firstPlayerSettings.automaticGearShifting =
        GUI::Toggle(Rect(210.0f, 178.0f, 18.0f, 22.0f), s->firstPlayerSettings.automaticGearShifting, "");
    Label(Rect(15.0f, 218.0f, 270.0f, 72.0f),
          "Press Enter To Select Current Car \nUse arrows keys to \n  change cars");
    GUI::DragWindow();
}

void ChooseCar::GraphicsQualityWindow(int) {
    const int level = engine::QualitySettings::GetQualityLevel();
    const int top = static_cast<int>(engine::QualitySettings::Levels().size()) - 1;
    // The button call stands first in the condition so that the button is drawn even at the
    // highest level. The other way round, it would vanish there. With six levels top is 5, and a
    // press at level 5 does nothing.
    if (GUI::Button(Rect(15.0f, 42.0f, 32.0f, 30.0f), "+") && level < top)
        engine::QualitySettings::SetQualityLevel(level + 1, true);
    if (GUI::Button(Rect(15.0f, 80.0f, 32.0f, 30.0f), "-") && level > 0)
        engine::QualitySettings::SetQualityLevel(level - 1, true);
    // Reads the level name after the buttons, so a change made in this pass is already shown.
    Label(Rect(58.0f, 45.0f, 134.0f, 60.0f),
          "Current Setting: \n" + engine::QualitySettings::Current().name);
    GUI::DragWindow();
}

void ChooseCar::TrackChooseWindow(int) {
    const int n = static_cast<int>(trackNames.size());
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        // The display names may be fewer than the courses. A course without one shows its scene
        // name instead.
        const std::string& shown = k < trackNamesForUI.size() ? trackNamesForUI[k] : trackNames[k];
        // Drawn ahead of the picture so that it lies behind it. A course clicked further down gets
        // its frame on the next pass.
        if (i == trackIndex) Highlight(CellPicture(i));
        Label(CellLabel(i), shown);
        if (PictureButton(CellPicture(i), k < trackImages.size() ? trackImages[k] : nullptr, shown))
            trackIndex = i;
    }
    if (n == 0) {
        Label(Rect(15.0f, 50.0f, 300.0f, 35.0f), "No courses to race");
        // The early exits also make the drag call, so an empty window can still be moved.
        GUI::DragWindow();
        return;
    }
    // Stands below the empty check because n - 1 would be -1 there. The index can come from the
    // scene, so it is bounded before it is used for lookups.
    trackIndex = std::clamp(trackIndex, 0, n - 1);
    const size_t chosen = static_cast<size_t>(trackIndex);
    // The choice goes into the settings on each pass, ahead of the Race! button, because LoadLevel
    // reads the scene name from there. With three modes but two cop counts, course 2 gets its own
    // mode and 0 cops. A course without a mode only sets the scene name.
    if (ZUVOLevelLoadVariables* s = loadedStettings.Get()) {
        if (chosen < trackModes.size())
            s->SetCourse(trackNames[chosen], trackModes[chosen], chosen < trackCops.size() ? trackCops[chosen] : 0);
        else
            s->trackToRace = trackNames[chosen];
    }
    Label(kChoiceLabel, "Current Course: " +
                            (chosen < trackNamesForUI.size() ? trackNamesForUI[chosen] : trackNames[chosen]));
    if (GUI::Button(kGoButton, "Race!")) LoadLevel();
    GUI::DragWindow();
}

void ChooseCar::TeamSelectionWindow(int) {
    const ChampionShipSystem* system = champSystem.Get();
    const size_t n = system ? system->championshipTeams.size() : 0;
    if (n == 0) {
        Label(Rect(15.0f, 50.0f, 300.0f, 35.0f), "No teams to race for");
        GUI::DragWindow();
        return;
    }
    // The state is already the car state after StartTeamCars, so the rest of the team list is left
    // out for this pass.
    if (GUI::Button(kGoButton, "Continue")) {
        StartTeamCars();
        GUI::DragWindow();
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const auto& team = system->championshipTeams[i];
        const int cell = static_cast<int>(i);
        if (cell == teamSelectedByPlayer) Highlight(CellPicture(cell));
        Label(CellLabel(cell), team.teamName);
        if (PictureButton(CellPicture(cell), team.icon, team.teamName)) teamSelectedByPlayer = cell;
    }
    // Bounded before the lookup in the label below, as the stored index may lie outside the
    // current team list. The count is known to be above zero here.
    teamSelectedByPlayer = Bounded(teamSelectedByPlayer, n);
    Label(kChoiceLabel,
          "Current Team: " + system->championshipTeams[static_cast<size_t>(teamSelectedByPlayer)].teamName);
    GUI::DragWindow();
}

void ChooseCar::ChampionshipSelectionWindow(int) {
    ChampionShipSystem* system = champSystem.Get();
    const size_t n = system ? system->championShipData.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        const auto& champ = system->championShipData[i];
        // An empty entry leaves a gap in the grid instead of shifting the rest, so a cell number
        // is still an index into championShipData.
        if (!champ) continue;
        const int cell = static_cast<int>(i);
        if (cell == championshipIndex) Highlight(CellPicture(cell));
        Label(CellLabel(cell), champ->ChampionShipName);
        if (PictureButton(CellPicture(cell), champ->icon, champ->ChampionShipName)) championshipIndex = cell;
    }
    championshipIndex = Bounded(championshipIndex, n);
    // Bounded returns 0 for an empty list, so the count is tested again before the lookup. An
    // empty entry at the chosen index ends in the same message as having no championships.
    const auto chosen = n > 0 ? system->championShipData[static_cast<size_t>(championshipIndex)] : nullptr;
    if (!chosen) {
        Label(Rect(15.0f, 50.0f, 300.0f, 35.0f), "No championships to race");
        GUI::DragWindow();
        return;
    }
    Label(kChoiceLabel, "Current Championship: " + chosen->ChampionShipName);
    if (GUI::Button(kGoButton, "Race!")) {
        // Must run before LoadLevel, which takes the scene to load from the settings object passed
        // here. This window sets no course by itself.
        system->ApplyChampionShipToLevelLoad(loadedStettings.Get(), chosen);
        LoadLevel();
    }
    GUI::DragWindow();
}
