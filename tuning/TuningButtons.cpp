/*
 * Passes clicks and presses from the tuning menus on to TuningManager. An empty manager reference
 * makes a button do nothing.
 */
#include "tuning/TuningButtons.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/widgets/WidgetLabel.h"
#include "tuning/TuningManager.h"

KESTREL_REGISTER(TuningMainArrowsButton) {
    KESTREL_FIELDS(TuningMainArrowsButton, right, tm);
    KESTREL_METHODS(TuningMainArrowsButton, OnClick);
}
KESTREL_REGISTER(BodyPartsButton) {
    KESTREL_FIELDS(BodyPartsButton, tuningManager, partsNameLocal, buttonNo);
    KESTREL_METHODS(BodyPartsButton, OnPress);
}
KESTREL_REGISTER(BodyPartsArrowsButton) {
    KESTREL_FIELDS(BodyPartsArrowsButton, tuningManager, right, left);
    KESTREL_METHODS(BodyPartsArrowsButton, OnClick);
}
KESTREL_REGISTER(SelectTuningButton) {
    KESTREL_FIELDS(SelectTuningButton, tuningManager);
    KESTREL_METHODS(SelectTuningButton, OnClick);
}
KESTREL_REGISTER(PartSelector) {
    KESTREL_FIELDS(PartSelector, tuningManager, arrayUp, arrayDown);
    KESTREL_METHODS(PartSelector, OnClick);
}
KESTREL_REGISTER(PerformancePackageProperties) {
    KESTREL_FIELDS(PerformancePackageProperties, packageNumberLabel, packageNameLabel, lockedParent,
                   installedParent);
}

void TuningMainArrowsButton::OnClick() {
    if (TuningManager* m = tm.Get()) m->StepCarousel(right);
}

void BodyPartsButton::OnPress(bool pressing) {
    TuningManager* m = tuningManager.Get();
    // Only the release counts, because the strip is still being dragged while the finger is down.
    if (pressing || !m) return;
    m->PlayClick();
    StartCoroutine(FollowCentre());
}

engine::Routine BodyPartsButton::FollowCentre() {
    co_await engine::NextFrame{};
    // The manager is looked up again after the wait, since the reference may have emptied during
    // that frame.
    if (TuningManager* m = tuningManager.Get()) m->FollowCentredButton();
}

void BodyPartsArrowsButton::OnClick() {
    TuningManager* m = tuningManager.Get();
    if (!m) return;
    // The flags add up: right alone gives 1, left alone -1, and both or neither give 0, which is
    // still passed on.
    int step = 0;
    if (right) step += 1;
    if (left) step -= 1;
    m->StepList(step);
}

void SelectTuningButton::OnClick() {
    if (TuningManager* m = tuningManager.Get()) m->SelectCenteredButton();
}

void PartSelector::OnClick() {
    TuningManager* m = tuningManager.Get();
    if (!m) return;
    // With both flags set the second test wins and the step is -1. With neither, the direction of
    // the previous step is used again.
    if (arrayUp) m->currentDirection = 1;
    if (arrayDown) m->currentDirection = -1;
    m->SelectorArrow();
}
