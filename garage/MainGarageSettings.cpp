// The hub's settings menu: distance unit, controller type, graphics level, audio volume and camera
// distance. The values take effect in free roam when it next starts.
#include "core/Keys.h"
#include "core/TheManager.h"
#include "garage/MainGarageManager.h"
#include "garage/MenuHelpers.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"

using engine::Prefs;

namespace {

// Builds the key of a setting that belongs to the current player. Settings stored through it
// differ from one career to the next; the graphics level does not use it.
std::string Career(const char* name) {
    return CareerKey(TheManager::currentPlayerName, name);
}

}  // namespace

void MainGarageManager::OpenSettings() {
    // Made transparent before it is shown, so that the fade starts from nothing.
    menu::SetAlpha(settingsParent.Get(), 0.0f);
    FreezeBackground();
    currentMenu = "SettingsMenu";
    menu::Show(settingsParent.Get());
    if (settingsParent) TheManager::AlphaTweener(settingsParent.Get());
    // The main buttons slide to local height -300 in half a second while the next line fades them
    // from 1 to 0.
    menu::MoveLocalY(mainButtonsPivot.Get(), -300.0f, 0.5f);
    menu::RunAlphaTween(mainButtonsParent.Get(), 1.0f, 0.0f);
    if (clickedSprite) TheManager::AlphaTweener(clickedSprite.Get());
    if (upBarParent) TheManager::AlphaTweener(upBarParent.Get());
    SetActiveAllButtons(false);
}

// Colours one of three buttons as chosen and the other two as not chosen. With chosen 1, b gets
// the active colour and a and c the other. A number outside 0 to 2 leaves the colours as they
// were.
void MainGarageManager::MarkOption(int chosen, widgets::WidgetButton* a, widgets::WidgetButton* b,
                                   widgets::WidgetButton* c) {
    if (chosen < 0 || chosen > 2) return;
    widgets::WidgetButton* options[] = {a, b, c};
    for (int n = 0; n < 3; ++n) {
        menu::SetButtonColor(options[n], n == chosen ? activeButtonColor : deactiveButtonColor);
    }
}

// Button colours, stored unit, multiplier and label texts change together here and in UseMile; a
// change to one of them needs the same change in the other method.
void MainGarageManager::UseKM() {
    menu::SetButtonColor(kmButton.Get(), activeButtonColor);
    menu::SetButtonColor(mileButton.Get(), deactiveButtonColor);
    Prefs::SetString(Career(Keys::kDistanceUnit), "KM");
    mileMultiplier = 1.0f;
    for (const LabelRef& l : KMLabels) menu::SetText(l.Get(), "KM");
    for (const LabelRef& l : KMHLabels) menu::SetText(l.Get(), "KMH");
    UpdateMainLabels();
}

void MainGarageManager::UseMile() {
    menu::SetButtonColor(kmButton.Get(), deactiveButtonColor);
    menu::SetButtonColor(mileButton.Get(), activeButtonColor);
    Prefs::SetString(Career(Keys::kDistanceUnit), "Mile");
    // Miles in one kilometre: 100 km times this is 62.1371 miles.
    mileMultiplier = 0.621371f;
    // The labels read MI and MPH, but the stored word is "Mile", and that is what a reader of the
    // setting has to compare with.
    for (const LabelRef& l : KMLabels) menu::SetText(l.Get(), "MI");
    for (const LabelRef& l : KMHLabels) menu::SetText(l.Get(), "MPH");
    UpdateMainLabels();
}

void MainGarageManager::ActivateArrowsController() {
    // The stored number is also the button's place in the MarkOption call: 0 arrows, 1 steering, 2
    // tilt. Changing the order of the buttons without the numbers would highlight the wrong one.
    Prefs::SetInt(Career(Keys::kCurrentControllerType), 0);
    MarkOption(0, arrowsActivateButton.Get(), steeringactivateButton.Get(), tiltActivateButton.Get());
}

void MainGarageManager::ActivateSteeringController() {
    Prefs::SetInt(Career(Keys::kCurrentControllerType), 1);
    MarkOption(1, arrowsActivateButton.Get(), steeringactivateButton.Get(), tiltActivateButton.Get());
}

void MainGarageManager::ActivateTiltController() {
    Prefs::SetInt(Career(Keys::kCurrentControllerType), 2);
    MarkOption(2, arrowsActivateButton.Get(), steeringactivateButton.Get(), tiltActivateButton.Get());
}

void MainGarageManager::LowGraphics() {
    // Stored under the bare key, so all careers share one graphics level. The numbers run from 0
    // for low to 2 for high and match the button order below.
    Prefs::SetInt(Keys::kCurrentGraphicsLevel, 0);
    MarkOption(0, lowGraphicsButton.Get(), mediumGraphicsButton.Get(), highGraphicsButton.Get());
}

void MainGarageManager::MediumGraphics() {
    Prefs::SetInt(Keys::kCurrentGraphicsLevel, 1);
    MarkOption(1, lowGraphicsButton.Get(), mediumGraphicsButton.Get(), highGraphicsButton.Get());
}

void MainGarageManager::HighGraphics() {
    Prefs::SetInt(Keys::kCurrentGraphicsLevel, 2);
    MarkOption(2, lowGraphicsButton.Get(), mediumGraphicsButton.Get(), highGraphicsButton.Get());
}

void MainGarageManager::SetAudioVolume() {
    if (!audioVolumeSlider) return;
    const float s = audioVolumeSlider->GetValue();
    // The volume changes at once, so the player hears the slider's effect while moving it; storing
    // it keeps it for later.
    engine::AudioListener::SetVolume(s);
    Prefs::SetFloat(Career(Keys::kAudioVolume), s);
}

void MainGarageManager::SetCameraViewDistance() {
    if (!cameraViewDistanceSlider) return;
    // The slider value is stored as a multiplier: 0 gives 0.9, 0.5 gives 1.025 and 1 gives 1.15.
    // To set the slider from the stored number, take off 0.9 and divide by 0.25.
    Prefs::SetFloat(Career(Keys::kCarViewDistanceMultiplier),
                    cameraViewDistanceSlider->GetValue() * 0.25f + 0.9f);
}
