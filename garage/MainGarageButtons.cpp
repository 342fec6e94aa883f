/*
 * Registers the hub's small menu components with the engine and turns their clicks into actions.
 * Most clicks are passed to the MainGarageManager, which holds the browsing and career state;
 * help, quitting and showing or hiding an object are dealt with on the spot. A career switch takes
 * two clicks: the row stores the chosen name in the manager and opens the question, then the yes
 * button starts the switch.
 */
#include "garage/MainGarageButtons.h"

#include "core/Keys.h"
#include "core/TheManager.h"
#include "garage/MainGarageManager.h"
#include "garage/MenuHelpers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetTexture.h"

KESTREL_REGISTER(MainGarageButtonProperties) {
    KESTREL_FIELDS(MainGarageButtonProperties, buttonName);
}

KESTREL_REGISTER(MainGarageArrowsButton) {
    KESTREL_FIELDS(MainGarageArrowsButton, right, mgm);
    KESTREL_METHODS(MainGarageArrowsButton, OnClick);
}

void MainGarageArrowsButton::OnClick() {
    if (mgm) mgm->StepCarousel(right ? 1 : -1);
}

KESTREL_REGISTER(QuestionMarkButton) {
    KESTREL_FIELDS(QuestionMarkButton, explanation, questionParent, questionLabel);
    KESTREL_METHODS(QuestionMarkButton, OnClick);
}

void QuestionMarkButton::OnClick() {
    menu::Show(questionParent.Get());
    if (questionParent) TheManager::AlphaTweener(questionParent.Get());
    menu::SetText(questionLabel.Get(), explanation);
}

KESTREL_REGISTER(QuitGameButton) {
    KESTREL_METHODS(QuitGameButton, OnClick);
}

void QuitGameButton::OnClick() {
    engine::Engine::Get().RequestQuit(0);
}

KESTREL_REGISTER(LookButton) {}

KESTREL_REGISTER(UpBarKeeper) {
    KESTREL_FIELDS(UpBarKeeper, cashLabel, XPLabel, diamondLabel, title, leagueTexture, leagueNumber);
}

KESTREL_REGISTER(SwitchCareerButton) {
    KESTREL_FIELDS(SwitchCareerButton, careerName, playerNameLabel, switchSprite, currentSprite);
    KESTREL_METHODS(SwitchCareerButton, OnClick);
}

void SwitchCareerButton::OnClick() {
    // The row of the career already being played does nothing, as a switch would just reload the
    // scene.
    if (careerName == engine::Prefs::GetString(Keys::kCurrentPlayerName)) return;
    MainGarageManager* hub = engine::SceneObject::FindObjectOfType<MainGarageManager>();
    if (!hub) return;
    // The name must be stored first: SwitchCareerConfirmation shows it, and SwitchCareer later
    // makes it the current player.
    hub->switchToCareerName = careerName;
    hub->SwitchCareerConfirmation();
}

KESTREL_REGISTER(SwitchCareerYesButton) {
    KESTREL_FIELDS(SwitchCareerYesButton, careerName, mgm);
    KESTREL_METHODS(SwitchCareerYesButton, OnClick);
}

void SwitchCareerYesButton::OnClick() {
    if (mgm) StartCoroutine(mgm->SwitchCareer());
}

KESTREL_REGISTER(CarGarageArrowsButton) {
    KESTREL_FIELDS(CarGarageArrowsButton, mgm, right, left);
    KESTREL_METHODS(CarGarageArrowsButton, OnClick);
}

void CarGarageArrowsButton::OnClick() {
    if (!mgm) return;
    // The direction stays in the manager for UpdateShowingCar to read. With both flags set left
    // wins, being tested last; with neither set the previous direction is used again.
    if (right) mgm->currentDirectionGarage = 1;
    if (left) mgm->currentDirectionGarage = -1;
    mgm->UpdateShowingCar();
}

KESTREL_REGISTER(ActiveSwitch) {
    KESTREL_FIELDS(ActiveSwitch, target);
    KESTREL_METHODS(ActiveSwitch, Show, Hide);
}

void ActiveSwitch::Show() {
    menu::Show(target ? target.Get() : gameObject());
}
void ActiveSwitch::Hide() {
    menu::Hide(target ? target.Get() : gameObject());
}
