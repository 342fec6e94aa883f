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
    t.Field("buttonName", &MainGarageButtonProperties::buttonName);
}

KESTREL_REGISTER(MainGarageArrowsButton) {
    t.Field("right", &MainGarageArrowsButton::right).Field("mgm", &MainGarageArrowsButton::mgm);
    t.Method("OnClick", &MainGarageArrowsButton::OnClick);
}

void MainGarageArrowsButton::OnClick() {
    if (mgm) mgm->StepCarousel(right ? 1 : -1);
}

KESTREL_REGISTER(QuestionMarkButton) {
    t.Field("explanation", &QuestionMarkButton::explanation)
        .Field("questionParent", &QuestionMarkButton::questionParent)
        .Field("questionLabel", &QuestionMarkButton::questionLabel);
    t.Method("OnClick", &QuestionMarkButton::OnClick);
}

void QuestionMarkButton::OnClick() {
    menu::Show(questionParent.Get());
    if (questionParent) TheManager::AlphaTweener(questionParent.Get());
    menu::SetText(questionLabel.Get(), explanation);
}

KESTREL_REGISTER(QuitGameButton) {
    t.Method("OnClick", &QuitGameButton::OnClick);
}

void QuitGameButton::OnClick() {
    engine::Engine::Get().RequestQuit(0);
}

KESTREL_REGISTER(LookButton) {}

KESTREL_REGISTER(UpBarKeeper) {
    t.Field("cashLabel", &UpBarKeeper::cashLabel)
        .Field("XPLabel", &UpBarKeeper::XPLabel)
        .Field("diamondLabel", &UpBarKeeper::diamondLabel)
        .Field("title", &UpBarKeeper::title)
        .Field("leagueTexture", &UpBarKeeper::leagueTexture)
        .Field("leagueNumber", &UpBarKeeper::leagueNumber);
}

KESTREL_REGISTER(SwitchCareerButton) {
    t.Field("careerName", &SwitchCareerButton::careerName)
        .Field("playerNameLabel", &SwitchCareerButton::playerNameLabel)
        .Field("switchSprite", &SwitchCareerButton::switchSprite)
        .Field("currentSprite", &SwitchCareerButton::currentSprite);
    t.Method("OnClick", &SwitchCareerButton::OnClick);
}

void SwitchCareerButton::OnClick() {
    if (careerName == engine::Prefs::GetString(Keys::kCurrentPlayerName)) return;
    MainGarageManager* hub = engine::SceneObject::FindObjectOfType<MainGarageManager>();
    if (!hub) return;
    hub->switchToCareerName = careerName;
    hub->SwitchCareerConfirmation();
}

KESTREL_REGISTER(SwitchCareerYesButton) {
    t.Field("careerName", &SwitchCareerYesButton::careerName).Field("mgm", &SwitchCareerYesButton::mgm);
    t.Method("OnClick", &SwitchCareerYesButton::OnClick);
}

void SwitchCareerYesButton::OnClick() {
    if (mgm) StartCoroutine(mgm->SwitchCareer());
}

KESTREL_REGISTER(CarGarageArrowsButton) {
    t.Field("mgm", &CarGarageArrowsButton::mgm)
        .Field("right", &CarGarageArrowsButton::right)
        .Field("left", &CarGarageArrowsButton::left);
    t.Method("OnClick", &CarGarageArrowsButton::OnClick);
}

void CarGarageArrowsButton::OnClick() {
    if (!mgm) return;
    if (right) mgm->currentDirectionGarage = 1;
    if (left) mgm->currentDirectionGarage = -1;
    mgm->UpdateShowingCar();
}

KESTREL_REGISTER(ActiveSwitch) {
    t.Field("target", &ActiveSwitch::target);
    t.Method("Show", &ActiveSwitch::Show).Method("Hide", &ActiveSwitch::Hide);
}

void ActiveSwitch::Show() {
    menu::Show(target ? target.Get() : gameObject());
}
void ActiveSwitch::Hide() {
    menu::Hide(target ? target.Get() : gameObject());
}
