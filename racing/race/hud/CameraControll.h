#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Texture;
}
class ZUVOCarCamera;

// Keys for the race camera and the current car's driving aids, with a panel of the aids' states:
// V next view, C next car, B back to the player's car (and ABS on or off), X trackside camera,
// T traction control, E stability control, H steering help.
class CameraControll : public engine::Component {
    KESTREL_COMPONENT(CameraControll, engine::Component)
public:
    using Picture = std::shared_ptr<engine::Texture>;
    engine::Ref<ZUVOCarCamera> carCamera;
    bool disableGUI = true;
    bool roadcamera = false;
    Picture absIcon, absIconoff, absIcontrig;
    Picture tclIcon, tclIconoff, tclIcontrig;
    Picture espIcon, espIconoff, espIcontrig;
    Picture steerHelpIcon, steerHelpIconoff, steerHelpIcontrig;

    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    void FieldOfView50();
};
