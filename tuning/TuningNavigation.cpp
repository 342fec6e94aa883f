// The shop's menus: the carousel, opening a section, the three selection states and the way back.
#include <algorithm>

#include "core/Keys.h"
#include "core/PartKeeperSimple.h"
#include "core/PartProperties.h"
#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/tween/Tween.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetPanel.h"
#include "platform/widgets/WidgetSprite.h"
#include "tuning/TuningManager.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
void Show(const engine::Ref<SceneObject>& o, bool active) {
    if (SceneObject* s = o.Get()) s->SetActive(active);
}
void Enable(const engine::Ref<widgets::WidgetButton>& b, bool enabled) {
    if (widgets::WidgetButton* button = b.Get()) button->SetButtonEnabled(enabled);
}
void PanelAlpha(const engine::Ref<SceneObject>& o, float alpha) {
    if (SceneObject* s = o.Get()) {
        if (auto* panel = s->GetComponent<widgets::WidgetPanel>()) panel->SetAlpha(alpha);
    }
}
tween::TweenArgs Args(float time, bool local = true, tween::EaseType ease = tween::EaseType::EaseInOutCubic) {
    tween::TweenArgs a;
    a.time = time;
    a.isLocal = local;
    a.ease = ease;
    return a;
}
void MoveLocal(const engine::Ref<SceneObject>& o, Vec3 to, float time,
               tween::EaseType ease = tween::EaseType::EaseInOutCubic) {
    if (SceneObject* s = o.Get()) tween::Tween::MoveTo(s, to, Args(time, true, ease));
}
void Rotate(const engine::Ref<SceneObject>& o, Vec3 euler, float time, bool local,
            tween::EaseType ease = tween::EaseType::EaseInOutCubic) {
    if (SceneObject* s = o.Get()) tween::Tween::RotateTo(s, euler, Args(time, local, ease));
}
void Alpha(const engine::Ref<SceneObject>& o) {
    if (o) TheManager::AlphaTweener(o.Get());
}
}  // namespace

void TuningManager::StepCarousel(bool right) {
    if (clickAudioSource && generalClickClip) clickAudioSource->PlayOneShot(generalClickClip);
    currentDirectionMain = right ? 1 : -1;
    UpdateButtonPosition();
}

void TuningManager::UpdateButtonPosition() {
    const int tiles = static_cast<int>(buttonNames.size());
    currentButtonNumber += currentDirectionMain;
    if (currentButtonNumber < 0 || currentButtonNumber >= tiles) {
        // The arrows are disabled at the ends; a stray call stays on the last tile.
        currentButtonNumber = std::clamp(currentButtonNumber, 0, tiles - 1);
    }
    currentButtonName = buttonNames[static_cast<size_t>(currentButtonNumber)];
    MoveLocal(buttonSpriteParent, Vec3(-250.0f * static_cast<float>(currentButtonNumber), 0.0f, 0.0f), 0.3f);
    const int previous = currentButtonNumber - currentDirectionMain;
    auto scale = [&](int n, float s) {
        if (n >= 0 && n < static_cast<int>(buttonSprites.size()) && buttonSprites[static_cast<size_t>(n)]) {
            tween::Tween::ScaleTo(buttonSprites[static_cast<size_t>(n)].Get(), Vec3(s, s, 1.0f), Args(0.3f));
        }
    };
    scale(previous, 0.7f);
    scale(currentButtonNumber, 1.0f);
    if (buttonNameLabel) {
        TheManager::AlphaTweener(buttonNameLabel->gameObject());
        StartCoroutine(UpdateButtonLabel());
    }
    DisableArrowsMain();
}

void TuningManager::DisableArrowsMain() {
    Enable(rightArrow, true);
    Enable(leftArrow, true);
    if (currentButtonNumber + 1 == static_cast<int>(buttonNames.size())) Enable(rightArrow, false);
    if (currentButtonNumber == 0) Enable(leftArrow, false);
}

void TuningManager::DisableUpperArrows() {
    Enable(bodyPartsRightArrow, true);
    Enable(bodyPartsLeftArrow, true);
    if (currentBodyButtonNumber + 1 >= static_cast<int>(currentShowingButtons.size()))
        Enable(bodyPartsRightArrow, false);
    if (currentBodyButtonNumber == 0) Enable(bodyPartsLeftArrow, false);
}

engine::Routine TuningManager::UpdateButtonLabel() {
    co_await engine::WaitSeconds{0.1f};
    if (buttonNameLabel) buttonNameLabel->SetText(currentButtonName);
}

void TuningManager::ClickedCenterButton() {
    backToMain = false;
    Show(clickedSprite, true);
    MoveLocal(mainButtonsPivot, Vec3(0.0f, -300.0f, 0.0f), 0.5f);
    Alpha(mainButtonsParent);
    Alpha(clickedSprite);
    UpdateMainLabels();
    Show(cameraRotateButtonObject, true);
    if (tuningOpened == 0) Invoke("DisableSwipeAdvisor", 3.0f);
    if (currentButtonName == "BODY PARTS") OpenBodyParts();
    if (currentButtonName == "VISUAL") OpenVisual();
    if (currentButtonName == "PERFORMANCE") OpenPerformance();
    if (mainAdvisorArrow && mainAdvisorArrow->ActiveSelf()) mainAdvisorArrow->SetActive(false);
    if (clickAudioSource && generalClickClip) clickAudioSource->PlayOneShot(generalClickClip);
}

namespace {
struct Section {
    const char* type;
    const char* install;
    const char* installed;
};
}  // namespace

static void OpenSection(TuningManager& m, const Section& s, const engine::Ref<SceneObject>& parent,
                        const TuningManager::ObjectList& buttons) {
    m.currentTuningType = s.type;
    if (m.installButtonLabel) m.installButtonLabel->SetText(s.install);
    if (m.installedSpriteLabel) m.installedSpriteLabel->SetText(s.installed);
    m.currentShowingButtons = buttons;
    Show(m.mainParent, false);
    Show(m.tuningParent, true);
    m.currentBodyButtonNumber = 0;
    Show(parent, true);
    m.currentShowingButtonsParent = parent;
    m.DisableUpperArrows();
    m.PartButtonSprite(false);
    Rotate(m.cameraCenter, Vec3(0.0f, -140.0f, 0.0f), 1.0f, false);
    MoveLocal(m.cameraObject, Vec3(0.0f, 0.2f, -5.0f), 1.5f);
    Alpha(m.tuningStructureParent);
    m.currentOperationType = "selectingMain";
    m.SetPartName();
    Alpha(m.allButtonsScrollObject);
}

void TuningManager::OpenBodyParts() {
    Alpha(allButtonsScrollObject);
    OpenSection(*this, {"BodyParts", "INSTALL", "INSTALLED"}, bodyPartButtonsParent, bodyPartButtons);
}

void TuningManager::OpenVisual() {
    OpenSection(*this, {"Visual", "PAINT", "PAINTED"}, visualMainButtonsParent, visualMainButtons);
}

void TuningManager::OpenPerformance() {
    OpenSection(*this, {"Performance", "INSTALL", "INSTALLED"}, performanceButtonsParent, performanceButtons);
    if (leagueIcons[0] || !performanceLeagueIconPosition) return;
    for (int n = 0; n < 4; ++n) {
        const auto prefab = engine::AssetStore::LoadPrefab("Misc/LeagueIcons/" + std::to_string(2 * n + 3));
        if (!prefab) continue;
        engine::Transform* at = performanceLeagueIconPosition.Get();
        SceneObject* icon = engine::Instantiate(*prefab, at->GetPosition(), engine::QuatOps::Identity(), at);
        if (!icon) continue;
        icon->transform().SetLocalScale(Vec3(1.0f));
        icon->SetActive(false);
        leagueIcons[static_cast<size_t>(n)] = icon;
    }
}

void TuningManager::OpenMain() {
    backToMain = true;
    Show(tuningParent, false);
    Show(mainParent, true);
    Rotate(cameraCenter, Vec3(0.0f, -140.0f, 0.0f), 1.0f, false);
    MoveLocal(cameraObject, Vec3(1.3f, 0.0f, -4.3f), 1.1f);
    Show(currentShowingButtonsParent, false);
    MoveLocal(mainButtonsPivot, Vec3(0.0f), 0.5f);
    Show(clickedSprite, false);
    Alpha(mainButtonsParent);
    Alpha(allButtonsScrollObject);
    UpdateMainLabels();
    Show(cameraRotateButtonObject, false);
    Show(mainButtonsParent, true);
    Rotate(cameraRotatePivot, Vec3(0.0f), 1.0f, true);
    SetMenuPerformance();
}

void TuningManager::SwapToSubList(SceneObject* parent, const ObjectList& buttons) {
    Show(currentShowingButtonsParent, false);
    if (parent) parent->SetActive(true);
    previousShowingParent = currentShowingButtonsParent;
    previousShowingButtons = currentShowingButtons;
    currentShowingButtonsParent = parent;
    currentShowingButtons = buttons;
}

void TuningManager::SelectButton(const std::string& partsName) {
    TheManager::GetCurrentCarValues(1);
    currentPartsName = partsName;
    if (selectAdvisorArrow && selectAdvisorArrow->ActiveInHierarchy()) selectAdvisorArrow->SetActive(false);
    if ((currentTuningType == "Visual" && currentOperationType == "selectingMain" && partsName != "LEDS") ||
        (currentTuningType == "BodyParts" && partsName == "RIMS")) {
        PanelAlpha(allButtonsScrollObject, 0.0f);
    }
    for (const ObjectRef& dot : selectorDots) {
        if (dot) SceneObject::Destroy(dot.Get());
    }
    for (const ObjectRef& row : packageObjects) {
        if (row) SceneObject::Destroy(row.Get());
    }

    SelectBodyPart(partsName);
    SelectRimCategory(partsName);
    SelectVisual(partsName);
    SelectPerformance(partsName);

    // Closing steps: a category entry opens its sub-list, a leaf entry the install view.
    if (currentOperationType == "selectingMain") {
        previousButtonNumber = currentBodyButtonNumber;
        currentBodyButtonNumber = 0;
        Alpha(allButtonsScrollObject);
        PanelAlpha(allButtonsScrollObject, 1.0f);
        SetPartName();
        DisableUpperArrows();
        Rotate(cameraRotatePivot, Vec3(0.0f), 1.0f, true);
    }
    if (currentOperationType == "selectingAlt") {
        Show(rewardedVideoTuningParent, false);
        Enable(bodyPartsRightArrow, false);
        Enable(bodyPartsLeftArrow, false);
        Show(selectButton, false);
        Show(cameraRotateButtonObject, false);
        Rotate(cameraRotatePivot, Vec3(0.0f), 1.0f, true);
        Show(installRotateButton, true);
        if (!rimEditing) {
            Show(installedSprite, true);
        } else if (TheManager::currentRimType == selectedRimType) {
            Show(installedSprite, true);
            Show(costParent, false);
        } else {
            Show(installButton, true);
            Show(costParent, true);
        }
        if (upperBackground) upperBackground->SetAlpha(0.4f);
        SetActiveButtons(false);
        PartButtonSprite(true);
        if (currentTuningType == "BodyParts") {
            Show(selectorDotsParent, true);
            DisableSelectorArrow();
            if (partSelectorDots) {
                partSelectorDots->transform().SetLocalPosition(
                    Vec3(0.0f, static_cast<float>(currentArrayNumber * dotDistance), 0.0f));
            }
            if (currentArrayNumber >= 0 &&
                currentArrayNumber < static_cast<int>(currentShowingArray.size())) {
                if (SceneObject* v = currentShowingArray[static_cast<size_t>(currentArrayNumber)].Get()) {
                    if (const auto* props = v->GetComponent<PartProperties>()) {
                        if (costLabel) costLabel->SetText(std::to_string(props->price));
                    }
                }
            }
        }
        if (currentTuningType == "Visual") {
            DisableSelectorArrow();
            if (costLabel) costLabel->SetText(engine::Format::N0(currentPrice));
        }
        if (currentTuningType == "Performance") {
            Alpha(performanceInfoParent);
            Show(performanceInfoParent, true);
            Show(performanceUnlockedInfoParent, true);
            Alpha(performanceSelectorParent);
            Show(performanceSelectorParent, true);
            if (performanceSelectorBoxesParent) {
                performanceSelectorBoxesParent->transform().SetLocalPosition(
                    Vec3(0.0f, static_cast<float>(currentArrayNumber) * 170.0f, 0.0f));
            }
            DisableSelectorArrow();
            SetPerformanceBars();
            SetDeltaPerformanceBars();
        }
    }
    if (currentOperationType == "selectingAlt") {
        currentOperationType = "installing";
    } else if (currentOperationType == "selectingMain") {
        currentOperationType = "selectingAlt";
    }
}

void TuningManager::GoBack() {
    if (currentOperationType == "installing") {
        GoBackApply();
        const bool toMain = (currentTuningType == "BodyParts" && !rimEditing) ||
                            currentTuningType == "Performance" ||
                            (currentTuningType == "Visual" && carLedsEditing);
        currentOperationType = toMain ? "selectingMain" : "selectingAlt";
        rimEditing = false;
        carLedsEditing = false;
    } else if (currentOperationType == "selectingMain") {
        OpenMain();
    } else if (currentOperationType == "selectingAlt") {
        PanelAlpha(allButtonsScrollObject, 0.0f);
        GoBackAlt();
        currentOperationType = "selectingMain";
    }
}

void TuningManager::GoBackAlt() {
    Show(cameraRotateButtonObject, true);
    Rotate(cameraCenter, Vec3(5.0f, 0.0f, 0.0f), 2.0f, false, tween::EaseType::EaseOutCubic);
    Show(currentShowingButtonsParent, false);
    Show(previousShowingParent, true);
    currentShowingButtonsParent = previousShowingParent;
    currentShowingButtons = previousShowingButtons;
    currentBodyButtonNumber = previousButtonNumber;
    SetPartName();
    DisableUpperArrows();
    Alpha(allButtonsScrollObject);
    PanelAlpha(allButtonsScrollObject, 1.0f);
}

void TuningManager::GoBackApply() {
    Show(rewardedVideoTuningParent, true);
    Show(installRotateButton, false);
    Rotate(cameraCenter, Vec3(5.0f, 0.0f, 0.0f), 2.0f, false, tween::EaseType::EaseOutCubic);
    Show(cameraRotateButtonObject, true);
    SetActiveButtons(true);
    const auto inRange = [&](int n) { return n >= 0 && n < static_cast<int>(currentShowingArray.size()); };
    if (currentTuningType == "BodyParts" && !rimEditing) {
        if (inRange(currentArrayNumber))
            Show(currentShowingArray[static_cast<size_t>(currentArrayNumber)], false);
        if (inRange(currentArrayNumberToRemember)) {
            Show(currentShowingArray[static_cast<size_t>(currentArrayNumberToRemember)], true);
        }
    }
    if (rimEditing) {
        currentRimArrayNumber = currentArrayNumberToRemember;
        TheManager::GetCurrentCarValues(1);
        for (ObjectList* rims : {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
            if (currentArrayNumber >= 0 && currentArrayNumber < static_cast<int>(rims->size())) {
                Show((*rims)[static_cast<size_t>(currentArrayNumber)], false);
            }
        }
        PointShowingRimsAt(TheManager::currentRimType);
        for (ObjectList* rims : {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
            const int n = currentArrayNumberToRemember;
            if (n >= 0 && n < static_cast<int>(rims->size())) Show((*rims)[static_cast<size_t>(n)], true);
        }
        SetRimSize(TheManager::currentTireSizeID);
        Show(rimSizeSetterParent, false);
    }
    if (currentTuningType == "Visual") {
        for (const ObjectRef& o : {colorSetterParent, metallicParent, softnessSlider, windowTintSlider})
            Show(o, false);
        TheManager::SetPartColors();
    }
    if (currentPartsName == "WIDE BODIES" && currentPartKeeper &&
        !currentPartKeeper->wheelPositions.empty() && currentPartKeeper->wheelPositions[0]) {
        const float d =
            currentPartKeeper->wheelPositions[0]->transform().GetLocalPosition().x - installedWheelWidthX;
        // The wheels go back to the track of the installed wide body.
        MoveWheelsAlongX(d);
    }
    PartButtonSprite(false);
    for (const ObjectRef& o : {selectorDotsParent, installButton, installedSprite}) Show(o, false);
    Show(selectButton, true);
    Show(cameraRotateButtonObject, true);
    DisableUpperArrows();
    if (upperBackground) upperBackground->SetAlpha(0.7f);
    MoveLocal(cameraObject, Vec3(0.0f, 0.1f, -5.0f), 2.0f, tween::EaseType::EaseOutCubic);
    Show(costParent, false);
    if (currentTuningType == "Performance") {
        for (const ObjectRef& o : {performanceInfoParent, performanceSelectorParent,
                                   performanceLockedInfoParent, performanceUnlockedInfoParent}) {
            Show(o, false);
        }
    }
    if (carLedsEditing) {
        if (engine::Prefs::GetInt(CarKey(TheManager::currentCar, Keys::kCarLedEnabled)) != 1) {
            Show(carLedParent, false);
            Show(carShadowParent, true);
        } else {
            Show(carShadowParent, false);
        }
    }
    if (installButton) {
        if (auto* b = installButton->GetComponent<widgets::WidgetButton>()) b->SetButtonEnabled(true);
    }
}

engine::Routine TuningManager::KeepUnlockDisabled() {
    Enable(unlockButton, false);
    co_await engine::WaitRealSeconds{0.6f};
    Enable(unlockButton, true);
}

void TuningManager::DisableSwipeAdvisor() {
    Show(swipeAdvisorParent, false);
}

void TuningManager::DisableMainButtonsParent() {
    if (!backToMain) Show(mainButtonsParent, false);
}

// ---- Item buttons ---------------------------------------------------------------------------------------

void TuningManager::StepList(int direction) {
    currentBodyButtonNumber += direction;
    currentBodyButtonNumber = std::clamp(currentBodyButtonNumber, 0,
                                         std::max(0, static_cast<int>(currentShowingButtons.size()) - 1));
    SetPartName();
    DisableUpperArrows();
}

void TuningManager::SelectCenteredButton() {
    if (currentBodyButtonNumber < 0 ||
        currentBodyButtonNumber >= static_cast<int>(currentShowingButtons.size()))
        return;
    SceneObject* button = currentShowingButtons[static_cast<size_t>(currentBodyButtonNumber)].Get();
    if (const auto* b = button ? button->GetComponent<BodyPartsButton>() : nullptr) SelectButton(b->partName);
}

void TuningManager::SetPartName() {
    if (!partNameLabel || currentBodyButtonNumber < 0 ||
        currentBodyButtonNumber >= static_cast<int>(currentShowingButtons.size())) {
        return;
    }
    SceneObject* button = currentShowingButtons[static_cast<size_t>(currentBodyButtonNumber)].Get();
    if (const auto* b = button ? button->GetComponent<BodyPartsButton>() : nullptr)
        partNameLabel->SetText(b->partName);
}

void TuningManager::DisableSelectorArrow() {
    const int count = currentTuningType == "Performance" ? static_cast<int>(packageObjects.size())
                      : currentTuningType == "Visual"    ? static_cast<int>(currentShowingTextures.size())
                                                         : static_cast<int>(currentShowingArray.size());
    Enable(selectorUpArrow, currentArrayNumber > 0);
    Enable(selectorDownArrow, currentArrayNumber + 1 < count);
}

void TuningManager::SetActiveButtons(bool active) {
    Show(currentShowingButtonsParent, active);
}

void TuningManager::PartButtonSprite(bool installing) {
    Show(PartButtonSpriteOne, !installing);
    Show(PartButtonSpriteTwo, !installing);
    Show(PartButtonSpriteDark, installing);
}

void TuningManager::TweenCamera(Vec3 position, float yaw) {
    MoveLocal(cameraObject, position, 1.5f);
    Rotate(cameraCenter, Vec3(0.0f, yaw, 0.0f), 1.0f, false);
}
