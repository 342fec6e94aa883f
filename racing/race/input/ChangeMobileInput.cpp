/*
 * Listens for the N key and moves the current car on to the next on-screen layout, starting from
 * index and wrapping after the last one.
 */
#include "racing/race/input/ChangeMobileInput.h"

#include "platform/engine/input/Input.h"
#include "racing/race/input/ZUVOPlayerControls.h"
#include "racing/race/input/ZUVOUIMobileControls.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(ChangeMobileInput) {
    KESTREL_FIELDS(ChangeMobileInput, index);
    KESTREL_METHODS(ChangeMobileInput, SetInputToTiltSteering);
}

void ChangeMobileInput::Update() {
    if (!engine::Input::GetKeyUp(engine::KeyCode::N)) return;
    const ZUVOUIMobileControls* holder = ZUVOUIMobileControls::Instance();
    // Without a holder there are no layouts to cycle through.
    if (!holder || holder->mobileControlsLayouts.empty()) return;
    const int count = static_cast<int>(holder->mobileControlsLayouts.size());
    // The list can be shorter than when index was last set, so an out-of-range value starts again
    // at 0. With three layouts the presses give 0, 1, 2, 0.
    if (index < 0 || index >= count) index = 0;
    SetInputToTiltSteering(index);
    index = index + 1 >= count ? 0 : index + 1;
}

void ChangeMobileInput::SetInputToTiltSteering(int i) {
    ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    ZUVOPlayerControls* controls = car ? car->GetComponent<ZUVOPlayerControls>() : nullptr;
    if (!controls) return;
    // The old layout is cleared while it is still the selected one. InitializeInputs comes last
    // because it reads the new type and index.
    controls->ClearCurrentMobileInput();
    controls->controlType = ZUVOPlayerControls::ControlType::Mobile;
    controls->mobileControlSelected = i;
    controls->InitializeInputs();
}
