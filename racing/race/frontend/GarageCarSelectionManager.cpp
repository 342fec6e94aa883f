/*
 * Fills tempCars with either the single-race cars or those of the chosen team, then stands one of
 * them on the display spot as tempObj. The list has to be built before a car is selected, because
 * selecting and stepping both work against its size. Stepping replaces the show car and then
 * records its name for the race, through the menu manager when there is one. Colours and the
 * on-screen layout go into the same level-load settings, which the race setup shares with the
 * menus.
 */
#include "racing/race/frontend/GarageCarSelectionManager.h"

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/frontend/MenuManager.h"
#include "racing/race/frontend/ShowCarStand.h"
#include "racing/race/input/ZUVOPlayerControls.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

using engine::Log;

KESTREL_REGISTER(GarageCarSelectionManager) {
    KESTREL_FIELDS(GarageCarSelectionManager, carInstantiatePosition, carsPosition, carsRotation,
                   instantiateHeight, tempCars, carSelected);
    KESTREL_METHODS(GarageCarSelectionManager, UpdateCarListSingleRace, UpdateCarListForSelectedTeam,
                    CarSelection, PreviousCar, NextCar, SetSelectedCar, ChooseColor, SetControlInput,
                    LoadSelectedTrack, GoToMainMenuScene);
}

void GarageCarSelectionManager::Start() {
    // In a championship the cars are the chosen team's: nothing is shown until the team is chosen.
    if (ChampionShipSystem::Instance()) return;
    // The list comes first, since CarSelection checks carSelected against it.
    UpdateCarListSingleRace();
    if (!tempObj) CarSelection(carSelected);
}

void GarageCarSelectionManager::UpdateCarListSingleRace() {
    engine::AssetStore::UnloadUnused();
    ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance();
    if (!s) {
        tempCars.clear();
        return;
    }
    // The restore has to run before the list is read below, so that tempCars is taken from the
    // restored settings.
    if (const ChampionShipSystem* system = ChampionShipSystem::Instance())
        ShowCarStand::RestoreSingleRaceCars(*s, *system);
    tempCars = ShowCarStand::SingleRaceCars(*s);
}

void GarageCarSelectionManager::UpdateCarListForSelectedTeam() {
    const MenuManager* menu = MenuManager::Instance();
    // Without a menu manager the cars of team 0 are used.
    const int team = menu ? menu->teamSelectedByPlayer : 0;
    Log::Info("Updating team cars!-->" + std::to_string(team));
    // The old list is dropped before the unload, so that it no longer holds the previous templates
    // at that point.
    tempCars.clear();
    engine::AssetStore::UnloadUnused();
    if (const ChampionShipSystem* system = ChampionShipSystem::Instance())
        tempCars = ShowCarStand::TeamCars(*system, team);
    // The old index may lie beyond the end of the new team's list, so the choice starts again at
    // its first car.
    carSelected = 0;
    CarSelection(0);
}

void GarageCarSelectionManager::CarSelection(int i) {
    // The old car goes before the index is checked, so a refused index leaves the stand empty with
    // both references cleared, not the previous car on show.
    if (tempObj) engine::SceneObject::DestroyImmediate(tempObj.Get());
    tempObj = nullptr;
    currentCarInputs = nullptr;
    // With three cars, indices 0 to 2 pass while -1 and 3 are refused; an empty list refuses every
    // index. The size is cast to int so that a negative index is compared as a signed number.
    if (i < 0 || i >= static_cast<int>(tempCars.size()) || !tempCars[static_cast<size_t>(i)]) {
        Log::Warning("There is no car " + std::to_string(i) + " to show of " +
                     std::to_string(tempCars.size()));
        return;
    }
    engine::Vec3 position = carsPosition;
    engine::Quat rotation = engine::QuatOps::Euler(carsRotation);
    // A display spot set in the scene overrides both carsPosition and carsRotation.
    if (const engine::Transform* spot = carInstantiatePosition.Get()) {
        position = spot->GetPosition();
        rotation = spot->GetRotation();
    }
    tempObj = ShowCarStand::Show(*tempCars[static_cast<size_t>(i)], transform(), position, rotation,
                                 instantiateHeight, true);
    if (!tempObj) return;
    // A newly shown car gets colour 0, and ChooseColor also keeps that as the player's colour, so
    // stepping to another car replaces a colour picked before.
    ChooseColor(0);
    currentCarInputs = tempObj->GetComponent<ZUVOCarControllInput>();
}

void GarageCarSelectionManager::PreviousCar() {
    // The new index is stored before the other calls because SetSelectedCar takes the car from
    // carSelected, not from an argument.
    carSelected = ShowCarStand::Step(carSelected, -1, static_cast<int>(tempCars.size()));
    CarSelection(carSelected);
    SetSelectedCar();
}

void GarageCarSelectionManager::NextCar() {
    carSelected = ShowCarStand::Step(carSelected, 1, static_cast<int>(tempCars.size()));
    CarSelection(carSelected);
    SetSelectedCar();
}

void GarageCarSelectionManager::SetSelectedCar() {
    ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance();
    // carSelected is a registered field and the list can be empty, so the index is checked again
    // here before it is used.
    if (!s || carSelected < 0 || carSelected >= static_cast<int>(tempCars.size())) return;
    const auto& car = tempCars[static_cast<size_t>(carSelected)];
    if (!car || !car->Root()) return;
    // The menu manager also writes the name to the preference store; the fallback sets it in the
    // race settings alone.
    if (MenuManager* menu = MenuManager::Instance())
        menu->SetSelectedCar(car->Root()->GetName());
    else
        s->firstPlayerSettings.selectedCar = car->Root()->GetName();
}

void GarageCarSelectionManager::ChangeCarColor(engine::Color color) {
    // This paints without recording the colour; ChooseColor calls it and then keeps the colour for
    // the player.
    if (const ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance())
        ShowCarStand::Paint(tempObj.Get(), s->carShader, color);
}

void GarageCarSelectionManager::ChooseColor(int index) {
    ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance();
    if (!s) return;
    if (index < 0 || index >= static_cast<int>(s->carAiColors.size())) {
        Log::Warning("The race settings hold no car colour " + std::to_string(index));
        return;
    }
    const engine::Color c = s->carAiColors[static_cast<size_t>(index)];
    ChangeCarColor(c);
    ShowCarStand::KeepPlayersColour(s->firstPlayerSettings, c);
}

void GarageCarSelectionManager::SetControlInput(int index) {
    // A layout chosen here is the one the race shows from its start.
    if (ZUVOLevelLoadVariables* s = ZUVOLevelLoadVariables::Instance()) {
        // The type is set along with the index because MenuManager::SaveSettings marks a layout as
        // chosen when it finds the type Mobile. Saving therefore has to come after both writes.
        s->firstPlayerSettings.controlAsigments.mobileControlSelected = index;
        s->firstPlayerSettings.controlAsigments.controlType = ZUVOPlayerControls::ControlType::Mobile;
    }
    if (MenuManager* menu = MenuManager::Instance()) menu->SaveSettings();
}

void GarageCarSelectionManager::LoadSelectedTrack() {
    if (MenuManager* menu = MenuManager::Instance()) menu->LoadSelectedTrack();
}

void GarageCarSelectionManager::GoToMainMenuScene() {
    if (MenuManager* menu = MenuManager::Instance()) menu->GoToMainMenuScene();
}

void GarageCarSelectionManager::LateUpdate() {
    if (!tempObj) return;
    // Both calls are repeated each frame for as long as a show car stands.
    ShowCarStand::BrakeLightsOn(tempObj.Get());
    ShowCarStand::HoldStill(tempObj.Get());
}
