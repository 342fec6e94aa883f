#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class BrakeButton;
class MenuController;
class NOSButton;

// Driving free roam from a keyboard. The keys press the on-screen controls (gas and brake pedals,
// handbrake, nitrous, the steering arrows), so a held key ramps the throttle and the steering exactly
// as a held button does and the pedals show it; with the wheel or tilt chosen, the steering keys ramp
// the arrows' shared sides themselves. The car's own raw keyboard path is switched off while these run.
//   Up/W gas, Down/S brake, Left/A and Right/D steer, Space handbrake, Left Shift or N nitrous,
//   C next camera, Escape or P pause and resume.
class DesktopControls : public engine::Component {
    KESTREL_COMPONENT(DesktopControls, engine::Component)

public:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // A key's hold on its on-screen control, as a finger's: the key presses the control whenever the
    // control is shown, lets go when the key goes up, shown or not, and presses again when the control
    // shows after being hidden, since the game resets the controls it hides.
    struct Hold {
        bool pressed = false;  // the key pressed the control and has not let it go
        bool lapsed = false;   // the control was hidden since it was pressed
    };

private:
    Hold gas_, brake_, handBrake_, nitrous_, leftArrow_, rightArrow_;
    bool steerLeft_ = false, steerRight_ = false;  // the steering keys, for the wheel or tilt
    bool steerByArrows_ = false;                   // the arrows are on screen and take the steering keys
    // Found at the start: the scene's controller and the pedals it holds no handle of.
    engine::Ref<MenuController> menu_;
    engine::Ref<BrakeButton> brakeButton_;
    engine::Ref<NOSButton> nosButton_;
};
