#include "freeroam/DesktopControls.h"

#include "core/NOSButton.h"
#include "core/TheManager.h"
#include "freeroam/MenuController.h"
#include "freeroam/PedalButtons.h"
#include "freeroam/SteeringControls.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/vehicle/CarController.h"

using engine::Input;
using engine::KeyCode;

KESTREL_REGISTER(DesktopControls) {}

namespace {

bool Held(KeyCode a, KeyCode b) {
    return Input::GetKey(a) || Input::GetKey(b);
}

// Presses the control while its key is held and the control is shown, and lets it go when the key
// goes up; a control the scene lacks is passed over.
template <class Control>
void Follow(bool held, bool live, DesktopControls::Hold& hold, Control* control) {
    if (!control) {
        hold = {};
        return;
    }
    if (!held) {
        if (hold.pressed) control->OnPress(false);
        hold = {};
    } else if (!live || !control->IsActiveAndEnabled()) {
        hold.lapsed = hold.pressed;
    } else if (!hold.pressed || hold.lapsed) {
        control->OnPress(true);
        hold = {true, false};
    }
}

}  // namespace

void DesktopControls::Start() {
    using engine::SceneObject;
    menu_ = engine::Ref<MenuController>(SceneObject::FindObjectOfType<MenuController>());
    brakeButton_ = engine::Ref<BrakeButton>(SceneObject::FindObjectOfType<BrakeButton>());
    nosButton_ = engine::Ref<NOSButton>(SceneObject::FindObjectOfType<NOSButton>());
}

void DesktopControls::Update() {
    if (vehicle::CarController* car = TheManager::vpk_controller.Get()) car->useKeyboardInput = false;
    MenuController* menu = menu_.Get();

    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P)) {
        if (menu) menu->paused ? menu->PlayGame() : menu->PauseGame();
    }
    // Under the pause menu the controls are out of reach: held keys press them again after it.
    const bool playing = !(menu && menu->paused);
    if (playing && Input::GetKeyDown(KeyCode::C) && menu) menu->ChangeCamera();

    Follow(Held(KeyCode::UpArrow, KeyCode::W), playing, gas_, menu ? menu->gasButton.Get() : nullptr);
    Follow(Held(KeyCode::DownArrow, KeyCode::S), playing, brake_, brakeButton_.Get());
    Follow(Input::GetKey(KeyCode::Space), playing, handBrake_, menu ? menu->handBrakeButton.Get() : nullptr);
    Follow(Held(KeyCode::LeftShift, KeyCode::N), playing, nitrous_, nosButton_.Get());

    steerLeft_ = Held(KeyCode::LeftArrow, KeyCode::A);
    steerRight_ = Held(KeyCode::RightArrow, KeyCode::D);
    ArrowsControlButton* leftArrow = menu ? menu->leftButton.Get() : nullptr;
    ArrowsControlButton* rightArrow = menu ? menu->rightButton.Get() : nullptr;
    steerByArrows_ =
        leftArrow && rightArrow && leftArrow->IsActiveAndEnabled() && rightArrow->IsActiveAndEnabled();
    Follow(steerLeft_, playing && steerByArrows_, leftArrow_, leftArrow);
    Follow(steerRight_, playing && steerByArrows_, rightArrow_, rightArrow);
}

void DesktopControls::LateUpdate() {
    // The wheel or tilt is on screen: after it has steered this frame, ramp the arrows' sides here, and
    // only steer while a key is held or a side is still falling back, so the chosen control keeps the
    // car otherwise.
    if (steerByArrows_ || (menu_ && menu_->paused)) return;
    const bool left = steerLeft_, right = steerRight_;
    if (!left && !right && ArrowsControlButton::leftInput == 0.0f && ArrowsControlButton::rightInput == 0.0f)
        return;
    const float dt = engine::Time::DeltaTime();
    const ArrowsControlButton* arrow = menu_ ? menu_->leftButton.Get() : nullptr;
    const float gravity = arrow ? arrow->gravity : 5.0f;
    ArrowsControlButton::Ramp(ArrowsControlButton::leftInput, left, dt, gravity);
    ArrowsControlButton::Ramp(ArrowsControlButton::rightInput, right, dt, gravity);
    ArrowsControlButton::ApplySides();
}
