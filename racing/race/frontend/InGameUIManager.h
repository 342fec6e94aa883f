#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOCarCamera;

// The in-race menu's actions, bound to its buttons in scene data: restart, next championship race,
// back to the main menu and the camera view.
class InGameUIManager : public engine::Component {
    KESTREL_COMPONENT(InGameUIManager, engine::Component)
public:
    engine::Ref<ZUVOCarCamera> carCam;
    std::string mainMenuScene;

    void RestartRace();
    void ReturnToMainMenu();
    void NextRace();
    void CycleCameraCarView();
    void OnRaceStart() {}

    void Start() override;
};
