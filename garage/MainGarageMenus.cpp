// The hub's main-menu carousel, the centre button, the back button, the market overlay, the frozen
// background and the message panels.
#include "core/MarketParent.h"
#include "core/TheManager.h"
#include "garage/MainGarageButtons.h"
#include "garage/MainGarageManager.h"
#include "garage/MenuHelpers.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"

using engine::SceneObject;
using engine::Vec3;

// ---- Carousel ----------------------------------------------------------------------------------------

void MainGarageManager::StepCarousel(int direction) {
    if (engine::AudioSource* click = clickAudioSource.Get()) click->PlayOneShot(generalClickAudioClip);
    // Zero counts as right. The direction is stored first because UpdateButtonPosition takes no
    // argument and reads it from the member.
    currentDirection = direction >= 0 ? 1 : -1;
    UpdateButtonPosition();
}

// Moves the selection one entry in currentDirection, which the caller must have set. With four
// entries and currentButtonNumber at 3, a step of +1 gives 4 and is refused, so the number stays 3
// and only the arrows are refreshed.
void MainGarageManager::UpdateButtonPosition() {
    const int count = static_cast<int>(buttonSprites.size());
    const int next = currentButtonNumber + currentDirection;
    // The arrows at the ends are disabled, so this only refuses a call made past them.
    if (next < 0 || next >= count) {
        engine::Log::Warning("MainGarageManager: no carousel entry " + std::to_string(next));
        DisableArrows();
        return;
    }
    currentButtonNumber = next;
    // An empty slot, or an entry without properties, gives an empty name. That name matches no
    // branch of ClickedCenterButton, so the entry can be browsed to but a click on it does
    // nothing.
    SceneObject* entry = buttonSprites[next].Get();
    const auto* properties = entry ? entry->GetComponent<MainGarageButtonProperties>() : nullptr;
    currentButtonName = properties ? properties->buttonName : std::string();
    // The target comes from the index, not from where the strip is now, so a step taken during a
    // running slide still ends in the right place. Entry 2 puts the parent at x = -500.
    menu::MoveLocalX(buttonSpriteParent.Get(), static_cast<float>(currentButtonNumber) * -250.0f, 0.3f);
    // This is the entry being left behind, not the one on the left side. Going right from 1 to 2
    // gives 2 - 1 = 1; going left from 2 to 1 gives 1 + 1 = 2. It shrinks to 0.7 while the new
    // entry grows to full size.
    const int left = currentButtonNumber - currentDirection;
    if (left >= 0 && left < count) menu::ScaleTo(buttonSprites[left].Get(), Vec3(0.7f, 0.7f, 1.0f), 0.3f);
    menu::ScaleTo(entry, Vec3(1.0f, 1.0f, 1.0f), 0.3f);
    if (buttonNameLabel) TheManager::AlphaTweener(buttonNameLabel->gameObject());
    StartCoroutine(UpdateButtonLabel());
    DisableArrows();
}

engine::Routine MainGarageManager::UpdateButtonLabel() {
    // The name is read after the wait, not when the routine starts. Two quick steps therefore both
    // write the latest name, and an older one cannot overwrite it.
    co_await engine::WaitRealSeconds{0.1f};
    menu::SetText(buttonNameLabel.Get(), currentButtonName);
}

void MainGarageManager::DisableArrows() {
    // Both arrows are switched on before the ends are tested, so an arrow turned off at one end
    // comes back after a step away from it. With a single entry both tests hold and both arrows
    // end up off.
    menu::SetButtonEnabled(rightArrow.Get(), true);
    menu::SetButtonEnabled(leftArrow.Get(), true);
    if (currentButtonNumber + 1 == static_cast<int>(buttonSprites.size())) {
        menu::SetButtonEnabled(rightArrow.Get(), false);
    }
    if (currentButtonNumber == 0) menu::SetButtonEnabled(leftArrow.Get(), false);
}

// Passing true also enables the arrow at an end of the carousel, so callers that re-enable the
// buttons follow this with DisableArrows.
void MainGarageManager::SetActiveAllButtons(bool active) {
    for (const ButtonRef& b : {centerButton, rightArrow, leftArrow, settingsButton, leagueInfoButton,
                               lookCarButton, openMarketButton}) {
        menu::SetButtonEnabled(b.Get(), active);
    }
}

// ---- Recurring steps -----------------------------------------------------------------------------------

void MainGarageManager::HideMainMenu() {
    menu::MoveLocalY(mainButtonsPivot.Get(), -300.0f, 0.5f);
    menu::RunAlphaTween(mainButtonsParent.Get(), 1.0f, 0.0f);
    // The centre-button branches show clickedSprite before they call this, so that the tween has a
    // visible object to work on. BringMainMenuBack hides it again.
    if (clickedSprite) TheManager::AlphaTweener(clickedSprite.Get());
}

void MainGarageManager::BringMainMenuBack() {
    menu::MoveLocalY(mainButtonsPivot.Get(), 0.0f, 0.5f);
    menu::Hide(clickedSprite.Get());
    menu::RunAlphaTween(mainButtonsParent.Get(), 0.0f, 1.0f);
}

void MainGarageManager::FreezeBackground() {
    StartCoroutine(TheManager::IncreaseBlur(6.0f, 0.3f, blurEffect));
    // The wait is slightly longer than the 0.3 given to the blur, so the frame is taken once the
    // blur has built up. The handle is kept for DisableBlur, which may be called before this
    // routine has finished.
    freezeCo = StartCoroutine(FreezeFrame(0.31f));
}

engine::Routine MainGarageManager::FreezeFrame(float time) {
    // The helper receives the address of the renderTexture member, so this component has to
    // outlive the routine.
    return menu::FreezeFrame(time, mainCamera, renderedTextureObject, &renderTexture);
}

void MainGarageManager::DisableBlur() {
    menu::EndFreeze(*this, freezeCo, mainCamera.Get(), renderedTextureObject.Get(), blurEffect.Get());
}

// ---- Centre and back buttons -----------------------------------------------------------------------------

void MainGarageManager::ClickedCenterButton() {
    // Game status 2 and above opens every section. Status 1 still gets its own message under
    // GARAGE, while status 0 gets no reaction there.
    const bool open = currentGameStatus > 1;
    if (currentButtonName == "DRIVE") {
        if (!open) {
            MainWarning("You have to start a career to drive! Enter your nickname and start a career.");
            return;
        }
        menu::Hide(rewardedVideoButtonObject.Get());
        currentMenu = "DriveMenu";
        menu::RotateWorldY(cameraCenter.Get(), 41.0f, 1.0f);
        menu::MoveWorld(cameraCenter.Get(), Vec3(0.12f, 1.15f, -0.5f), 1.0f);
        menu::FadeIn(driveButtonsParent.Get());
        menu::Show(clickedSprite.Get());
        HideMainMenu();
        SetActiveAllButtons(false);
    } else if (currentButtonName == "GARAGE") {
        // Game status 3 with career status 1 warns about the missing car; game status 3 with
        // career status 2 opens the garage.
        if (currentGameStatus == 1 || (open && currentCareerStatus == 1)) {
            MainWarning(
                "You don't have any car in your garage. Drive to the CAR SHOP to buy a car! It is located "
                "in the Free Roam Map.");
        } else if (open && currentCareerStatus > 1) {
            menu::Show(garageFader.Get());
            if (garageFader) TheManager::AlphaTweener(garageFader.Get());
            StartCoroutine(Garage());
            menu::Show(clickedSprite.Get());
            HideMainMenu();
            SetActiveAllButtons(false);
        }
    } else if (currentButtonName == "BANK") {
        if (!open) {
            MainWarning("Start your career to enter the BANK!");
            return;
        }
        menu::Show(clickedSprite.Get());
        HideMainMenu();
        // The buttons are not disabled here as in the other branches. OpenMarket does that only
        // once the overlay is open, so a failed open leaves them usable.
        OpenMarket();
    } else if (currentButtonName == "CAREERS") {
        if (!open) {
            MainWarning("Start at least one career to enter that section.");
            return;
        }
        FreezeBackground();
        if (upBarParent) TheManager::AlphaTweener(upBarParent.Get());
        currentMenu = "CareerMenu";
        menu::FadeIn(careerMenuParent.Get());
        BuildCareerList();
        menu::Show(clickedSprite.Get());
        HideMainMenu();
        SetActiveAllButtons(false);
    }
}

// Restores what the menus share, then undoes the one named by currentMenu. "MarketMenu" has no
// case here because CloseMarket does that work.
void MainGarageManager::BackButton() {
    SetActiveAllButtons(true);
    menu::Show(rewardedVideoButtonObject.Get());
    DisableArrows();
    menu::Show(upBarParent.Get());
    // Showing the bar is not enough: opening a menu may have run an alpha tween on it, so its
    // opacity is reset too.
    menu::SetAlpha(upBarParent.Get(), 1.0f);
    // The drive menu opens without FreezeBackground, so unlike the settings, career and league
    // cases this one has no DisableBlur.
    if (currentMenu == "DriveMenu") {
        menu::RotateWorldY(cameraCenter.Get(), -140.0f, 1.0f);
        BringMainMenuBack();
        menu::Hide(driveButtonsParent.Get());
        menu::Show(mainTitle.Get());
        menu::Show(rightTopParent.Get());
        menu::MoveWorld(cameraCenter.Get(), Vec3(0.0f, 1.0f, 0.0f), 1.0f);
    } else if (currentMenu == "GarageMenu") {
        StartCoroutine(BackToMenuFromGarage());
    } else if (currentMenu == "SettingsMenu") {
        menu::Hide(settingsParent.Get());
        BringMainMenuBack();
        menu::MoveWorldX(cameraCenter.Get(), 0.0f, 1.0f);
        DisableBlur();
    } else if (currentMenu == "CareerMenu") {
        menu::Hide(careerMenuParent.Get());
        BringMainMenuBack();
        menu::Show(mainTitle.Get());
        menu::Show(rightTopParent.Get());
        DisableBlur();
    } else if (currentMenu == "LeagueInfo") {
        menu::Hide(leagueInfoParent.Get());
        BringMainMenuBack();
        DisableBlur();
    } else if (currentMenu == "LookCar") {
        BackFromLook();
    }
}

// ---- Market overlay -------------------------------------------------------------------------------------

void MainGarageManager::OpenMarket() {
    // The freeze starts before the overlay is tried, which is why the failure path below has to
    // end it with DisableBlur.
    FreezeBackground();
    if (!MarketParent::Open(uiRootObject ? &uiRootObject->transform() : nullptr)) {
        // Without the overlay asset the hub stays usable: the menu comes back at once.
        engine::Log::Error("MainGarageManager: the market overlay could not be opened; staying in the hub");
        BringMainMenuBack();
        DisableBlur();
        return;
    }
    currentMenu = "MarketMenu";
    SetActiveAllButtons(false);
    if (upBarParent) TheManager::AlphaTweener(upBarParent.Get());
    // These are the same targets as in HideMainMenu. After the centre button they change nothing
    // in the end result, and a caller that has not hidden the menu gets it hidden here.
    menu::MoveLocalY(mainButtonsPivot.Get(), -300.0f, 0.5f);
    menu::RunAlphaTween(mainButtonsParent.Get(), 1.0f, 0.0f);
}

void MainGarageManager::CloseMarket() {
    UpdateMainLabels();
    BringMainMenuBack();
    MarketParent::Close();
    menu::Show(mainTitle.Get());
    menu::Show(rightTopParent.Get());
    menu::MoveWorldX(cameraCenter.Get(), 0.0f, 1.0f);
    SetActiveAllButtons(true);
    // Has to come after SetActiveAllButtons, which has just enabled both arrows whatever the
    // carousel position.
    DisableArrows();
    DisableBlur();
    menu::Show(upBarParent.Get());
    menu::SetAlpha(upBarParent.Get(), 1.0f);
    menu::RunAlphaTween(mainButtonsParent.Get(), 0.0f, 1.0f);
}

// ---- Panels ---------------------------------------------------------------------------------------------

void MainGarageManager::OpenMessage(const std::string& message) {
    menu::SetText(messageLabel.Get(), message);
    // The pivot is shrunk before the parent is shown, so the panel does not appear at full size
    // for a moment before the scale tween starts.
    if (messagePivot) messagePivot->transform().SetLocalScale(Vec3(0.01f));
    menu::Show(messageParent.Get());
    // CloseMessage runs an alpha tween on this same object, so without the reset a second message
    // could open faded.
    menu::SetAlpha(messageParent.Get(), 1.0f);
    if (messagePivot) TheManager::ScaleTweener(messagePivot.Get());
}

void MainGarageManager::CloseMessage() {
    // Only starts the tween; the panel stays active until DisableMessage hides it.
    if (messageParent) TheManager::AlphaTweener(messageParent.Get());
}

void MainGarageManager::DisableMessage() {
    menu::Hide(messageParent.Get());
}

void MainGarageManager::MainWarning(const std::string& warningMessage) {
    // There is one shared panel, so a warning raised while another is showing replaces its text
    // and runs the scale tween again.
    menu::Show(mainWarningParent.Get());
    menu::SetText(mainWarningLabel.Get(), warningMessage);
    if (mainWarningParent) TheManager::ScaleTweener(mainWarningParent.Get());
}
