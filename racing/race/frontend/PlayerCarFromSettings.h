#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}
class ZUVOLevelLoadVariables;

// Puts the car the player chose in the front end on the race scene's player spot, before the grid is
// placed: when the race settings name another car than the one standing there, that car takes its
// place (a name that matches no car leaves the standing car, with a warning); then the player's name,
// colour and gearbox choice go onto the car.
class PlayerCarFromSettings : public engine::Component {
    KESTREL_COMPONENT(PlayerCarFromSettings, engine::Component)
public:
    engine::Ref<engine::SceneObject> standingCar;
    std::string standingCarName;  // the car asset the standing car was made from; empty: its object's name

    void Awake() override;

private:
    static engine::SceneObject* Replace(engine::SceneObject& standing, const ZUVOLevelLoadVariables& s,
                                        const std::string& wanted);
    static void TakePlayersChoices(engine::SceneObject& car, const ZUVOLevelLoadVariables& s);
};
