#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOCarCamera;

// The in-race debug panel: buttons for the trackside camera, the next view and the next car, and on a
// phone the touch pedals with tilt steering for the player's car once the fly-over is done.
class InitialRace : public engine::Component {
    KESTREL_COMPONENT(InitialRace, engine::Component)
public:
    engine::Ref<ZUVOCarCamera> carCamera;
    bool addedComp = false;
    bool activeRoadCamera = false;

    void Start() override;
    void OnGUI() override;
};
