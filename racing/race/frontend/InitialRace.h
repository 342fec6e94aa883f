#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOCarCamera;

// The race camera's debug panel: buttons for the trackside camera, the next view and the next car, and,
// once the start preview is over, the touch controls on the current car.
class InitialRace : public engine::Component {
    KESTREL_COMPONENT(InitialRace, engine::Component)
public:
    static constexpr const char* kTouchControls = "AndroidPlayerControl";

    engine::Ref<ZUVOCarCamera> carCamera;
    bool addedComp = false;
    bool activeRoadCamera = false;

    void Start() override;
    void OnGUI() override;
};
