#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Prefab;
class SceneObject;
class Transform;
}  // namespace engine
class ZUVOCarControllInput;

// The car-choice scene of the widget menus: gathers the cars the player may drive (the single-race
// cars, or those of the team the player chose), shows one as a show car on the display spot, steps
// through them and writes the player's car, colour and on-screen layout into the race settings.
class GarageCarSelectionManager : public engine::Component {
    KESTREL_COMPONENT(GarageCarSelectionManager, engine::Component)
public:
    engine::Ref<engine::Transform> carInstantiatePosition;  // display spot; none: the two values below
    engine::Vec3 carsPosition{-78.0f, 309.5f, -240.95f};
    engine::Vec3 carsRotation{0.0f, -90.0f, 0.0f};  // Euler degrees
    float instantiateHeight = 0.1f;                 // m above the display position
    std::vector<std::shared_ptr<engine::Prefab>> tempCars;
    int carSelected = 0;
    engine::Ref<engine::SceneObject> tempObj;
    engine::Ref<ZUVOCarControllInput> currentCarInputs;

    void UpdateCarListSingleRace();
    void UpdateCarListForSelectedTeam();
    void CarSelection(int i);
    void PreviousCar();
    void NextCar();
    void SetSelectedCar();
    void ChangeCarColor(engine::Color color);
    // Paints the show car in the race settings' colour at `index` and keeps it as the player's colour.
    void ChooseColor(int index);
    void SetControlInput(int index);
    void LoadSelectedTrack();
    void GoToMainMenuScene();

    void Start() override;
    void LateUpdate() override;
};
