// The shop's menus: the carousel, opening a section, the three selection states and the way back.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "core/Keys.h"
#include "core/PartKeeperSimple.h"
#include "core/PartProperties.h"
#include "core/TheManager.h"
#include "garage/CameraRotateAroundObject.h"
#include "garage/MainGarageButtons.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/tween/Tween.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetCenterOnChild.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetPanel.h"
#include "platform/widgets/WidgetSprite.h"
#include "tuning/TuningManager.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
// Does nothing for an empty reference, so an optional scene object can be passed without a test at
// the call. Enable and PanelAlpha below follow the same rule.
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
// Shared tween settings. The defaults mean local space and a cubic ease at both ends, so a
// world-space turn has to pass local as false, as RotateWorld does.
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
// Turns an object to world angles; an axis given as NaN keeps its angle.
void RotateWorld(const engine::Ref<SceneObject>& o, float x, float y, float time,
                 tween::EaseType ease = tween::EaseType::EaseInOutCubic) {
    SceneObject* s = o.Get();
    if (!s) return;
    // The target starts from the present world angles, so an axis that is kept, and z in any case,
    // ends where it stood at the call.
    Vec3 to = s->transform().GetEulerAngles();
    if (!std::isnan(x)) to.x = x;
    if (!std::isnan(y)) to.y = y;
    tween::Tween::RotateTo(s, to, Args(time, false, ease));
}
// NaN compares unequal even to itself, so RotateWorld has to test it with isnan; a comparison with
// kKeep would not match.
constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();
// Null for an unset list as well as for a list without the centring component, so callers need a
// single test.
widgets::WidgetCenterOnChild* Centring(const engine::Ref<SceneObject>& list) {
    return list ? list->GetComponent<widgets::WidgetCenterOnChild>() : nullptr;
}
void Alpha(const engine::Ref<SceneObject>& o) {
    if (o) TheManager::AlphaTweener(o.Get());
}
// Restarts an object's alpha tween to run between two values.
void Fade(const engine::Ref<SceneObject>& o, float from, float to) {
    if (SceneObject* s = o.Get()) {
        // The end values go in before Alpha restarts the tween below. An object without a
        // TweenAlpha is still handed on to Alpha.
        if (auto* t = s->GetComponent<widgets::TweenAlpha>()) {
            t->from = from;
            t->to = to;
        }
    }
    Alpha(o);
}
}  // namespace

// The direction is stored as +1 or -1 because UpdateButtonPosition adds it to the tile number and
// also works out from it which tile was left. It has to be set before that call.
void TuningManager::StepCarousel(bool right) {
    if (clickAudioSource && generalClickClip) clickAudioSource->PlayOneShot(generalClickClip);
    currentDirectionMain = right ? 1 : -1;
    UpdateButtonPosition();
}

// Scene tiles take precedence over the built-in names. With no tiles the three default names
// count, so the carousel still has an end for the arrows to stop at.
int TuningManager::TileCount() const {
    return buttonSprites.empty() ? static_cast<int>(buttonNames.size())
                                 : static_cast<int>(buttonSprites.size());
}

// Moves the carousel one tile in currentDirectionMain, then brings the name, strip, tile sizes,
// label and arrows into line with the new number. An empty carousel is left untouched.
void TuningManager::UpdateButtonPosition() {
    const int tiles = TileCount();
    if (tiles == 0) return;
    currentButtonNumber += currentDirectionMain;
    if (currentButtonNumber < 0 || currentButtonNumber >= tiles) {
        // The arrows are disabled at the ends; a stray call stays on the last tile.
        currentButtonNumber = std::clamp(currentButtonNumber, 0, tiles - 1);
    }
    // The clamp above has ruled out a negative number, so the conversion to an unsigned index
    // cannot wrap.
    const size_t n = static_cast<size_t>(currentButtonNumber);
    // The tile's own name wins over buttonNames. With neither at hand currentButtonName keeps its
    // last value.
    const auto* props = n < buttonSprites.size() && buttonSprites[n]
                            ? buttonSprites[n]->GetComponent<MainGarageButtonProperties>()
                            : nullptr;
    if (props) {
        currentButtonName = props->buttonName;
    } else if (n < buttonNames.size()) {
        currentButtonName = buttonNames[n];
    }
    if (buttonSpriteParent) {
        // Only x moves: the strip keeps its height and depth in the carousel.
        Vec3 to = buttonSpriteParent->transform().GetLocalPosition();
        // Tiles stand 250 units apart, and the strip moves against the tile number: tile 2 puts it
        // at x = -500.
        to.x = -250.0f * static_cast<float>(currentButtonNumber);
        MoveLocal(buttonSpriteParent, to, 0.3f);
    }
    // Stepping back one direction gives the tile just left: from 1 to 2 with +1 it is 1. After a
    // clamped step at an end it is the neighbouring tile, which is set to the small size again.
    const int previous = currentButtonNumber - currentDirectionMain;
    // Numbers outside buttonSprites and empty slots are skipped, so a carousel that runs on names
    // alone passes through here unharmed.
    auto scale = [&](int n, float s) {
        if (n >= 0 && n < static_cast<int>(buttonSprites.size()) && buttonSprites[static_cast<size_t>(n)]) {
            tween::Tween::ScaleTo(buttonSprites[static_cast<size_t>(n)].Get(), Vec3(s, s, 1.0f), Args(0.3f));
        }
    };
    scale(previous, 0.7f);
    scale(currentButtonNumber, 1.0f);
    if (buttonNameLabel) {
        // The fade starts now and the text follows 0.1 seconds later in UpdateButtonLabel, so the
        // name changes during the fade.
        TheManager::AlphaTweener(buttonNameLabel->gameObject());
        StartCoroutine(UpdateButtonLabel());
    }
    DisableArrowsMain();
}

// Both arrows are switched on first and then off at the ends, so no earlier state lingers. With
// three tiles, tile 2 gives 2 + 1 >= 3 and the right arrow goes off; with a single tile both do.
void TuningManager::DisableArrowsMain() {
    Enable(rightArrow, true);
    Enable(leftArrow, true);
    if (currentButtonNumber + 1 >= TileCount()) Enable(rightArrow, false);
    if (currentButtonNumber == 0) Enable(leftArrow, false);
}

// The same end rule for the item list. It reads currentBodyButtonNumber and currentShowingButtons,
// so both must be up to date before the call. An empty list at number 0 turns both arrows off.
void TuningManager::DisableUpperArrows() {
    Enable(bodyPartsRightArrow, true);
    Enable(bodyPartsLeftArrow, true);
    if (currentBodyButtonNumber + 1 >= static_cast<int>(currentShowingButtons.size()))
        Enable(bodyPartsRightArrow, false);
    if (currentBodyButtonNumber == 0) Enable(bodyPartsLeftArrow, false);
}

engine::Routine TuningManager::UpdateButtonLabel() {
    co_await engine::WaitSeconds{0.1f};
    // The name is read after the wait, so when several steps follow quickly the pending routines
    // all write the latest name.
    if (buttonNameLabel) buttonNameLabel->SetText(currentButtonName);
}

// Leaves the carousel for the section named on the centred tile. OpenMain is its counterpart and
// undoes the moves and the fade made here.
void TuningManager::ClickedCenterButton() {
    backToMain = false;
    Show(clickedSprite, true);
    MoveLocal(mainButtonsPivot, Vec3(0.0f, -300.0f, 0.0f), 0.5f);
    Fade(mainButtonsParent, 1.0f, 0.0f);
    Alpha(clickedSprite);
    UpdateMainLabels();
    Show(cameraRotateButtonObject, true);
    // The method is named by a string, which the compiler does not check against
    // DisableSwipeAdvisor; a rename has to change both.
    if (tuningOpened == 0) Invoke("DisableSwipeAdvisor", 3.0f);
    // The tile names double as keys and must match these texts exactly, whether they come from the
    // scene tiles or from buttonNames.
    if (currentButtonName == "BODY PARTS") OpenBodyParts();
    if (currentButtonName == "VISUAL") OpenVisual();
    if (currentButtonName == "PERFORMANCE") OpenPerformance();
    if (mainAdvisorArrow && mainAdvisorArrow->ActiveSelf()) mainAdvisorArrow->SetActive(false);
    if (clickAudioSource && generalClickClip) clickAudioSource->PlayOneShot(generalClickClip);
}

namespace {
// What differs between sections in text: type becomes currentTuningType, which the rest of the
// shop compares literally, and the other two are the captions of the install button and the
// installed mark.
struct Section {
    const char* type;
    const char* install;
    const char* installed;
};
}  // namespace

// The opening steps common to the three sections. The list, its parent and entry number 0 are
// stored before DisableUpperArrows and SetPartName run, because both read them from the manager.
static void OpenSection(TuningManager& m, const Section& s, const engine::Ref<SceneObject>& parent,
                        const TuningManager::ObjectList& buttons) {
    m.currentTuningType = s.type;
    if (m.installButtonLabel) m.installButtonLabel->SetText(s.install);
    if (m.installedSpriteLabel) m.installedSpriteLabel->SetText(s.installed);
    // This copies the list of references, so a later swap to a sub-list leaves the section's own
    // list as it was.
    m.currentShowingButtons = buttons;
    Show(m.mainParent, false);
    Show(m.tuningParent, true);
    m.currentBodyButtonNumber = 0;
    Show(parent, true);
    m.currentShowingButtonsParent = parent;
    m.DisableUpperArrows();
    m.PartButtonSprite(false);
    RotateWorld(m.cameraCenter, kKeep, -140.0f, 1.0f);
    MoveLocal(m.cameraObject, Vec3(0.0f, 0.2f, -5.0f), 1.5f);
    Alpha(m.tuningStructureParent);
    // Starts the section at the first selection state, whatever state the previous one was left
    // in; OpenMain itself does not reset it.
    m.currentOperationType = "selectingMain";
    m.StartCoroutine(m.CenterOnFirstButton());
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

// Opens the section, puts the stage's car in place of the display car, and on the first opening
// makes the league icons.
void TuningManager::OpenPerformance() {
    OpenSection(*this, {"Performance", "INSTALL", "INSTALLED"}, performanceButtonsParent, performanceButtons);
    ShowPerformanceStage(true);
    // A filled first slot marks the icons as made, so opening the section again does not add a
    // second set. Without a place to put them none are loaded.
    if (leagueIcons[0] || !performanceLeagueIconPosition) return;
    for (int n = 0; n < 4; ++n) {
        // The four slots load the prefabs numbered 3, 5, 7 and 9 (2 * n + 3). A prefab that fails
        // to load leaves its slot empty.
        const auto prefab = engine::AssetStore::LoadPrefab("Misc/LeagueIcons/" + std::to_string(2 * n + 3));
        if (!prefab) continue;
        engine::Transform* at = performanceLeagueIconPosition.Get();
        SceneObject* icon = engine::Instantiate(*prefab, at->GetPosition(), engine::QuatOps::Identity(), at);
        if (!icon) continue;
        // A local scale of one makes the icon take its size from the transform it hangs on. It
        // starts hidden.
        icon->transform().SetLocalScale(Vec3(1.0f));
        icon->SetActive(false);
        leagueIcons[static_cast<size_t>(n)] = icon;
    }
}

void TuningManager::ShowPerformanceStage(bool show) {
    SceneObject* stage = performanceStage.Get();
    if (!stage) return;
    // This comes before carPartsSimple is read, since on the first showing there is no stage car
    // until the stage has been activated.
    stage->SetActive(show);  // the first showing builds the stage's car
    // The car goes and comes with its stage; without one the display car stays.
    SceneObject* stageCar = TheManager::carPartsSimple.Get();
    if (!stageCar) return;
    // The car is hung on the stage just once; from then on switching the stage on or off takes the
    // car with it.
    if (stageCar->transform().Parent() != &stage->transform())
        stageCar->transform().SetParent(&stage->transform(), true);
    // The display car is shown exactly when the stage is not, so the two cars do not stand in the
    // same place. This line is reached only if a stage car exists.
    Show(currentPartKeeperObject, !show);
}

// Returns from a section to the carousel by reversing ClickedCenterButton: the pivot rises from
// -300 to 0 and the fade runs from 0 to 1.
void TuningManager::OpenMain() {
    // Set first, so that a DisableMainButtonsParent call still to come from opening the section
    // leaves the carousel visible.
    backToMain = true;
    ShowPerformanceStage(false);
    Show(tuningParent, false);
    Show(mainParent, true);
    RotateWorld(cameraCenter, kKeep, -140.0f, 1.0f);
    MoveLocal(cameraObject, Vec3(1.3f, 0.0f, -4.3f), 1.1f);
    Show(currentShowingButtonsParent, false);
    MoveLocal(mainButtonsPivot, Vec3(0.0f), 0.5f);
    Show(clickedSprite, false);
    Fade(mainButtonsParent, 0.0f, 1.0f);
    Alpha(allButtonsScrollObject);
    UpdateMainLabels();
    Show(cameraRotateButtonObject, false);
    // DisableMainButtonsParent may have switched the carousel off altogether, in which case the
    // fade alone would not bring it back.
    Show(mainButtonsParent, true);
    Rotate(cameraRotatePivot, Vec3(0.0f), 1.0f, true);
    SetMenuPerformance();
}

// Shows a sub-list and remembers the list it replaces for GoBackAlt. Just one level is kept, so a
// second swap before going back would lose the first list. The buttons argument must not be
// previousShowingButtons, which is overwritten before buttons is read.
void TuningManager::SwapToSubList(SceneObject* parent, const ObjectList& buttons) {
    Show(currentShowingButtonsParent, false);
    if (parent) parent->SetActive(true);
    previousShowingParent = currentShowingButtonsParent;
    previousShowingButtons = currentShowingButtons;
    currentShowingButtonsParent = parent;
    currentShowingButtons = buttons;
}

// Handles a press on a list entry at both levels. The state advances by one step per call, from
// selectingMain to selectingAlt to installing, and the closing steps are chosen by the state as it
// stands after the four Select calls.
void TuningManager::SelectButton(const std::string& partsName) {
    TheManager::GetCurrentCarValues(1);
    currentPartsName = partsName;
    if (selectAdvisorArrow && selectAdvisorArrow->ActiveInHierarchy()) selectAdvisorArrow->SetActive(false);
    // The strip is made invisible before its content changes and fades in again through Alpha in
    // the closing steps. LEDS is left out among the visual items, while under body parts RIMS
    // alone gets this treatment.
    if ((currentTuningType == "Visual" && currentOperationType == "selectingMain" && partsName != "LEDS") ||
        (currentTuningType == "BodyParts" && partsName == "RIMS")) {
        PanelAlpha(allButtonsScrollObject, 0.0f);
    }
    // Dots and package rows of the item opened before are removed before the Select calls set up
    // the new one; otherwise the old ones would stay in view beside it.
    for (const ObjectRef& dot : selectorDots) {
        if (dot) SceneObject::Destroy(dot.Get());
    }
    for (const ObjectRef& row : packageObjects) {
        if (row) SceneObject::Destroy(row.Get());
    }

    // All four get the name whatever the section, so their order and any change they make to
    // currentOperationType count for the tests that follow.
    SelectBodyPart(partsName);
    SelectRimCategory(partsName);
    SelectVisual(partsName);
    SelectPerformance(partsName);

    // Closing steps: a category entry opens its sub-list, a leaf entry the install view.
    if (currentOperationType == "selectingMain") {
        // The entry number is saved before it is reset. Opening a sub-list from entry 3 stores 3
        // and starts the new list at 0, and GoBackAlt returns to 3.
        previousButtonNumber = currentBodyButtonNumber;
        currentBodyButtonNumber = 0;
        StartCoroutine(CenterOnFirstButton());
        Alpha(allButtonsScrollObject);
        SetPartName();
        DisableUpperArrows();
        Rotate(cameraRotatePivot, Vec3(0.0f), 1.0f, true);
        ResetOrbit();
    }
    if (currentOperationType == "selectingAlt") {
        Show(rewardedVideoTuningParent, false);
        // The list cannot be stepped while the install view is open; GoBackApply works the arrows
        // out anew.
        Enable(bodyPartsRightArrow, false);
        Enable(bodyPartsLeftArrow, false);
        Show(selectButton, false);
        Show(cameraRotateButtonObject, false);
        Rotate(cameraRotatePivot, Vec3(0.0f), 1.0f, true);
        ResetOrbit();
        Show(installRotateButton, true);
        // Outside rim editing the view opens with the installed mark. For rims it depends on the
        // category: the one fitted to the car shows the mark without a price, another one shows
        // the install button and its cost.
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
        // Keeps the list in view but inert, with the entry at currentBodyButtonNumber enlarged, so
        // that number must still be the chosen entry's.
        SetActiveButtons(false);
        PartButtonSprite(true);
        if (currentTuningType == "BodyParts") {
            Show(selectorDotsParent, true);
            DisableSelectorArrow();
            if (partSelectorDots) {
                // The column of dots moves while the selector stays put: with the default distance
                // of 80, variant 3 lifts it to y = 240.
                partSelectorDots->transform().SetLocalPosition(
                    Vec3(0.0f, static_cast<float>(currentArrayNumber * dotDistance), 0.0f));
            }
            // An index outside the list, an empty slot or a variant without PartProperties leaves
            // the cost text unchanged.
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
                // The rows move up by 170 per level, so level 2 sits at y = 340. The step is
                // written out here and equals the default of packageDistance, so a change to one
                // calls for a look at the other.
                performanceSelectorBoxesParent->transform().SetLocalPosition(
                    Vec3(0.0f, static_cast<float>(currentArrayNumber) * 170.0f, 0.0f));
            }
            DisableSelectorArrow();
            SetPerformanceBars();
            SetDeltaPerformanceBars();
        }
    }
    // Moves the state on after the closing steps, which needed the old value. A call made while
    // already installing leaves it there.
    if (currentOperationType == "selectingAlt") {
        currentOperationType = "installing";
    } else if (currentOperationType == "selectingMain") {
        currentOperationType = "selectingAlt";
    }
}

// Takes back one step of the selection. From installing it drops the preview, from selectingAlt it
// returns to the section's first list, and from selectingMain it returns to the carousel.
void TuningManager::GoBack() {
    if (currentOperationType == "installing") {
        // Has to run before the two editing flags are cleared below, because it uses them to
        // decide which preview to undo.
        GoBackApply();
        // Tells which list lies under the install view. A bumper, a performance part or the LEDs
        // return to the section's first list, hence selectingMain; rims and the other visual items
        // return to a sub-list, hence selectingAlt.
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

// Puts back the list, parent and entry number saved when the sub-list was opened. All three are
// restored before SetPartName and DisableUpperArrows, which would otherwise describe the wrong
// list.
void TuningManager::GoBackAlt() {
    Show(cameraRotateButtonObject, true);
    RotateWorld(cameraCenter, 5.0f, kKeep, 2.0f, tween::EaseType::EaseOutCubic);
    ResetOrbit();
    Show(currentShowingButtonsParent, false);
    Show(previousShowingParent, true);
    currentShowingButtonsParent = previousShowingParent;
    currentShowingButtons = previousShowingButtons;
    currentBodyButtonNumber = previousButtonNumber;
    SetPartName();
    if (auto* centring = Centring(currentShowingButtonsParent)) {
        // The strip returns to the entry that led to the sub-list. If that number is outside the
        // list or its slot is empty, the strip is not recentred.
        if (currentBodyButtonNumber >= 0 &&
            currentBodyButtonNumber < static_cast<int>(currentShowingButtons.size()) &&
            currentShowingButtons[static_cast<size_t>(currentBodyButtonNumber)]) {
            centring->CenterOnNow(
                &currentShowingButtons[static_cast<size_t>(currentBodyButtonNumber)]->transform());
        }
    }
    DisableUpperArrows();
    Alpha(allButtonsScrollObject);
}

// Closes the install view and puts the car back to its remembered or stored state, undoing what
// was merely previewed. It reads the section, item name and editing flags, so the caller changes
// those afterwards.
void TuningManager::GoBackApply() {
    Show(rewardedVideoTuningParent, true);
    Show(installRotateButton, false);
    RotateWorld(cameraCenter, 5.0f, kKeep, 2.0f, tween::EaseType::EaseOutCubic);
    ResetOrbit();
    Show(cameraRotateButtonObject, true);
    SetActiveButtons(true);
    const auto inRange = [&](int n) { return n >= 0 && n < static_cast<int>(currentShowingArray.size()); };
    if (currentTuningType == "BodyParts" && !rimEditing) {
        // The previewed variant is hidden before the remembered one is shown. When both numbers
        // are the same, the reverse order would leave the part hidden.
        if (inRange(currentArrayNumber))
            Show(currentShowingArray[static_cast<size_t>(currentArrayNumber)], false);
        if (inRange(currentArrayNumberToRemember)) {
            Show(currentShowingArray[static_cast<size_t>(currentArrayNumberToRemember)], true);
        }
    }
    if (rimEditing) {
        currentRimArrayNumber = currentArrayNumberToRemember;
        TheManager::GetCurrentCarValues(1);
        // The previewed rims are hidden through the lists of the category in view, so this has to
        // happen before PointShowingRimsAt turns to the type on the car.
        for (ObjectList* rims : {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
            if (currentArrayNumber >= 0 && currentArrayNumber < static_cast<int>(rims->size())) {
                Show((*rims)[static_cast<size_t>(currentArrayNumber)], false);
            }
        }
        PointShowingRimsAt(TheManager::currentRimType);
        for (ObjectList* rims : {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
            // The remembered number counts within the fitted rim type, so it is applied after the
            // lists have changed.
            const int n = currentArrayNumberToRemember;
            if (n >= 0 && n < static_cast<int>(rims->size())) Show((*rims)[static_cast<size_t>(n)], true);
        }
        // Goes back to the car's current tyre size, so a size that was just tried out does not
        // remain.
        SetRimSize(TheManager::currentTireSizeID);
        Show(rimSizeSetterParent, false);
    }
    if (currentTuningType == "Visual") {
        // All four finish controls are hidden without asking which one the item had opened.
        for (const ObjectRef& o : {colorSetterParent, metallicParent, softnessSlider, windowTintSlider})
            Show(o, false);
        TheManager::SetPartColors();
    }
    if (currentPartsName == "WIDE BODIES" && currentPartKeeper &&
        !currentPartKeeper->wheelPositions.empty() && currentPartKeeper->wheelPositions[0]) {
        // The signed distance of the first wheel from the x kept for the installed wide body: a
        // wheel at 0.85 against 0.80 gives 0.05, and an unchanged track gives 0.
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
        // A previewed package that was not bought leaves the game state.
        RestoreStoredPerformanceLevel();
    }
    // The stored flag decides what stays after the preview. Unless it is exactly 1 the LED object
    // is hidden and the normal shadow returns; with 1 the shadow is hidden, so that the two do not
    // show together.
    if (carLedsEditing) {
        if (engine::Prefs::GetInt(CarKey(TheManager::currentCar, Keys::kCarLedEnabled)) != 1) {
            Show(carLedParent, false);
            Show(carShadowParent, true);
        } else {
            Show(carShadowParent, false);
        }
    }
    if (installButton) {
        // The install button was hidden above but is left enabled, so the next item that shows it
        // starts with a working button.
        if (auto* b = installButton->GetComponent<widgets::WidgetButton>()) b->SetButtonEnabled(true);
    }
}

// Blocks the unlock button for 0.6 real seconds and then enables it, whatever its state was before
// the call.
engine::Routine TuningManager::KeepUnlockDisabled() {
    Enable(unlockButton, false);
    co_await engine::WaitRealSeconds{0.6f};
    Enable(unlockButton, true);
}

void TuningManager::DisableSwipeAdvisor() {
    Show(swipeAdvisorParent, false);
}

void TuningManager::DisableMainButtonsParent() {
    // If OpenMain has run in the meantime, backToMain is true and the carousel that has just come
    // back is not hidden.
    if (!backToMain) Show(mainButtonsParent, false);
}

// Just sets the flag on the orbit component and does not turn the pivot itself. SelectButton pairs
// it with a tween of the same pivot to zero angles.
void TuningManager::ResetOrbit() {
    if (SceneObject* p = cameraRotatePivot.Get()) {
        if (auto* orbit = p->GetComponent<CameraRotateAroundObject>()) orbit->reset = true;
    }
}

// ---- Item buttons ---------------------------------------------------------------------------------------

void TuningManager::PlayClick() {
    if (clickAudioSource && generalClickClip) clickAudioSource->PlayOneShot(generalClickClip);
}

namespace {
// The index of the entry the list's strip is centred on; -1 when it knows none.
int CentredIndex(const engine::Ref<SceneObject>& list) {
    widgets::WidgetCenterOnChild* centring = Centring(list);
    SceneObject* centred = centring ? centring->CenteredObject() : nullptr;
    const auto* b = centred ? centred->GetComponent<BodyPartsButton>() : nullptr;
    return b ? b->buttonNo : -1;
}
}  // namespace

void TuningManager::StepList(int direction) {
    const int centred = CentredIndex(currentShowingButtonsParent);
    // A swipe can have moved the strip since the last step, so the step counts from the entry now
    // centred: with 2 stored and 5 centred, a step of +1 goes to 6.
    if (centred >= 0) currentBodyButtonNumber = centred;
    const int count = static_cast<int>(currentShowingButtons.size());
    const int next = currentBodyButtonNumber + direction;
    // A step past either end changes nothing on the strip; the arrows are refreshed so that they
    // match the position again.
    if (next < 0 || next >= count) {
        engine::Log::Warning("TuningManager: list step outside the list; ignored");
        DisableUpperArrows();
        return;
    }
    currentBodyButtonNumber = next;
    if (auto* centring = Centring(currentShowingButtonsParent)) {
        if (SceneObject* b = currentShowingButtons[static_cast<size_t>(next)].Get())
            centring->CenterOn(&b->transform());
    }
    SetPartName();
    PlayClick();
    DisableUpperArrows();
}

// Takes over the entry a swipe ended on. An unknown or out-of-range number keeps the old entry,
// and the name and arrows are refreshed either way.
void TuningManager::FollowCentredButton() {
    const int centred = CentredIndex(currentShowingButtonsParent);
    if (centred >= 0 && centred < static_cast<int>(currentShowingButtons.size()))
        currentBodyButtonNumber = centred;
    SetPartName();
    DisableUpperArrows();
}

engine::Routine TuningManager::CenterOnFirstButton() {
    // Callers switch the list on in the same frame, so the centring waits for the next one. The
    // list and its parent are read after the wait, which means the list current by then is the one
    // centred.
    co_await engine::NextFrame{};
    if (currentShowingButtons.empty() || !currentShowingButtons[0]) co_return;
    if (auto* centring = Centring(currentShowingButtonsParent))
        centring->CenterOn(&currentShowingButtons[0]->transform());
}

// Goes by the stored number and not by the strip, so after a swipe FollowCentredButton has to run
// first or the entry selected would be the earlier one.
void TuningManager::SelectCenteredButton() {
    if (currentBodyButtonNumber < 0 ||
        currentBodyButtonNumber >= static_cast<int>(currentShowingButtons.size()))
        return;
    SceneObject* button = currentShowingButtons[static_cast<size_t>(currentBodyButtonNumber)].Get();
    if (const auto* b = button ? button->GetComponent<BodyPartsButton>() : nullptr)
        SelectButton(b->partsNameLocal);
}

void TuningManager::SetPartName() {
    if (!partNameLabel || currentBodyButtonNumber < 0 ||
        currentBodyButtonNumber >= static_cast<int>(currentShowingButtons.size())) {
        return;
    }
    SceneObject* button = currentShowingButtons[static_cast<size_t>(currentBodyButtonNumber)].Get();
    // The text shown is the same string SelectCenteredButton hands to SelectButton as a key, so
    // changing a caption also changes which item it opens.
    if (const auto* b = button ? button->GetComponent<BodyPartsButton>() : nullptr)
        partNameLabel->SetText(b->partsNameLocal);
}

// Enables the variant arrows and then switches them off at the ends: up at number 0, down at the
// last one. The count comes from the variants, the textures or the package rows, depending on the
// section, so that list must be filled beforehand.
void TuningManager::DisableSelectorArrow() {
    Enable(selectorUpArrow, true);
    Enable(selectorDownArrow, true);
    if (currentTuningType == "BodyParts") {
        if (currentArrayNumber + 1 >= static_cast<int>(currentShowingArray.size()))
            Enable(selectorDownArrow, false);
        if (currentArrayNumber == 0) Enable(selectorUpArrow, false);
    }
    // The texture list counts only while the arrow is in view; for other visual items it does not
    // affect the arrows.
    if (currentTuningType == "Visual" && selectorUpArrow &&
        selectorUpArrow->gameObject()->ActiveInHierarchy()) {
        if (currentArrayNumber + 1 >= static_cast<int>(currentShowingTextures.size()))
            Enable(selectorDownArrow, false);
        if (currentArrayNumber == 0) Enable(selectorUpArrow, false);
    }
    if (currentTuningType == "Performance") {
        Enable(performanceSelectorUpButton, true);
        Enable(performanceSelectorDownButton, true);
        // With six package rows, level 5 gives 5 + 1 >= 6 and the down button goes off. This
        // section has its own pair of buttons.
        if (currentArrayNumber + 1 >= static_cast<int>(packageObjects.size()))
            Enable(performanceSelectorDownButton, false);
        if (currentArrayNumber == 0) Enable(performanceSelectorUpButton, false);
    }
}

void TuningManager::SetActiveButtons(bool enabled) {
    for (size_t n = 0; n < currentShowingButtons.size(); ++n) {
        SceneObject* b = currentShowingButtons[n].Get();
        if (!b) continue;
        auto* button = b->GetComponent<widgets::WidgetButton>();
        // Size and disabled colour return to normal first, so repeated calls do not build on an
        // earlier highlight, and enabling needs no branch of its own.
        b->transform().SetLocalScale(Vec3(1.0f));
        if (button) button->disabledColor = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        if (!enabled) {
            // The list stays in view but inert: the chosen entry enlarged, the others faded.
            if (static_cast<int>(n) == currentBodyButtonNumber) {
                b->transform().SetLocalScale(Vec3(1.1f, 1.1f, 1.0f));
            } else if (button) {
                button->disabledColor = engine::Color(1.0f, 1.0f, 1.0f, 0.2f);
            }
        }
        if (button) {
            button->SetButtonEnabled(enabled);
            // Refreshed last, after both the disabled colour and the enabled state are set, so
            // that the button takes on the new values.
            button->UpdateColor(true);
        }
        // When the list is enabled this is false for all entries, which gives the faded captions
        // their own look back.
        FadeCaptions(*b, !enabled && static_cast<int>(n) != currentBodyButtonNumber);
    }
}

// A faded entry's caption stays readable over the dimmed entry and the car behind it: light and
// outlined. Its own look comes back when the list is live again.
void TuningManager::FadeCaptions(SceneObject& entry, bool faded) {
    for (widgets::WidgetLabel* caption : entry.GetComponentsInChildren<widgets::WidgetLabel>()) {
        auto kept = captionLooks_.find(caption);
        if (faded) {
            // The look is saved on the first fade alone. Saving again on a second fade in a row
            // would store the faded look as the caption's own.
            if (kept == captionLooks_.end()) {
                captionLooks_[caption] = {caption->color, static_cast<int>(caption->effect), caption->effectColor};
            }
            caption->color = engine::Color(0.82f, 0.83f, 0.87f, 1.0f);
            caption->effect = widgets::LabelEffect::Outline;
            caption->effectColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
        } else if (kept != captionLooks_.end()) {
            caption->color = kept->second.color;
            caption->effect = static_cast<widgets::LabelEffect>(kept->second.effect);
            caption->effectColor = kept->second.effectColor;
            // Dropping the record lets the next fade save the caption as it is then, including
            // changes made in between. Captions without a record are left alone.
            captionLooks_.erase(kept);
        }
    }
}

void TuningManager::PartButtonSprite(bool selected) {
    Show(PartButtonSpriteTwo, !selected);
    if (SceneObject* one = PartButtonSpriteOne.Get()) {
        if (auto* pulse = one->GetComponent<widgets::TweenAlpha>()) {
            // The pulse is stopped before the alpha is set, because a running tween would
            // overwrite it and a stopped one can leave any value in between.
            pulse->SetEnabled(!selected);
            if (selected) {
                if (auto* w = one->GetComponent<widgets::Widget>()) w->SetAlpha(1.0f);
            }
        }
    }
    Show(PartButtonSpriteDark, selected);
}

void TuningManager::TweenCamera(float cameraCenterRotationY, float cameraObjectPositionZ,
                                float cameraObjectPositionY, float cameraObjectPositionX,
                                float cameraCenterRotationX) {
    // Turns the pivot in world angles while the holder below moves in local space, both over one
    // second, so the two parts of the move end together.
    RotateWorld(cameraCenter, cameraCenterRotationX, cameraCenterRotationY, 1.0f);
    if (SceneObject* o = cameraObject.Get()) {
        tween::Tween::MoveTo(o, Vec3(cameraObjectPositionX, cameraObjectPositionY, cameraObjectPositionZ),
                             Args(1.0f));
    }
}

namespace {
// How each item is framed on the car: rotation y and x of the pivot, then the holder's local x, y, z.
struct CameraMove {
    // The rows below follow this order, which differs from the parameter order of TweenCamera. All
    // values are plain floats, so the compiler will not notice a mix-up.
    float rotY, rotX, x, y, z;
};
const std::map<std::string, CameraMove>& CameraMoves() {
    // Built once, on the first call, and shared from then on. Names must match the item names
    // exactly, and a name added twice would keep the later move.
    static const std::map<std::string, CameraMove> moves = [] {
        std::map<std::string, CameraMove> m;
        const auto add = [&m](std::initializer_list<const char*> items, CameraMove move) {
            for (const char* item : items) m[item] = move;
        };
        // Read as a yaw of 20 and a pitch of 5 for the pivot, with the holder 4.5 back on z. The
        // front view in the next row is the same shot turned by half a circle: 20 - 180 = -160.
        add({"REAR BUMPERS"}, {20, 5, 0, 0, -4.5f});
        add({"FRONT BUMPERS"}, {-160, 5, 0, 0, -4.5f});
        add({"SIDE SKIRTS", "SIDE SKIRTS PAINT", "SIDE SKIRTS METAL"}, {-110, 5, 0, 0.1f, -4.5f});
        add({"WIDE BODIES", "BASE PAINT"}, {-140, 5, 0, 0.2f, -4.5f});
        add({"HOODS"}, {-165, 5, 0, 0.5f, -4});
        add({"ROOF SCOOPS"}, {-160, 5, -0.2f, 1.1f, -2});
        add({"SPOILERS"}, {20, 5, 0.2f, 0.75f, -4.5f});
        add({"RIMS"}, {-130, 5, 0, 0.2f, -4.5f});
        add({"STREET RIMS", "RACING RIMS", "CLASSIC RIMS", "DEEP DISH RIMS"}, {-50, 5, 0, -0.13f, -3.7f});
        add({"FUTURISTIC RIMS"}, {-50, 5, 0, -0.13f, -3.5f});
        // A non-zero x, here 1.1, sets the holder off to the side of the pivot, unlike the moves
        // above that keep it at 0.
        add({"FULL-BODY PAINT", "WIDE BODY PAINT", "LEDS", "WIDE BODY METAL"}, {-140, 5, 1.1f, 0.2f, -4.5f});
        add({"RIM PAINT"}, {-120, 5, 0.8f, 0.2f, -4.5f});
        add({"CALIPER PAINT"}, {-100, 5, 0.8f, 0.2f, -4.5f});
        add({"SPOILER PAINT", "SPOILER METAL"}, {-20, 5, 0, 0.5f, -4.5f});
        add({"ROOF SCOOP PAINT", "ROOF SCOOP METAL"}, {-140, 5, 0, 0.9f, -2.3f});
        add({"HOOD PAINT", "HOOD INLET PAINT", "HOOD METAL", "HOOD INLET METAL"}, {-165, 5, 0.5f, 0.45f, -4});
        add({"ROOF PAINT", "ROOF METAL"}, {-140, 5, 0, 1, -2.5f});
        add({"TRUNK LID PAINT", "TRUNK LID METAL"}, {-20, 5, 0, 0.4f, -4.5f});
        add({"REAR BUMPER PAINT", "REAR BUMPER METAL"}, {-20, 5, 0, 0.1f, -4.5f});
        add({"FRONT BUMPER PAINT", "FRONT BUMPER METAL"}, {-160, 5, 1, 0, -4.5f});
        add({"DOORS PAINT", "DOORS METAL"}, {-120, 5, 0, 0.2f, -4.5f});
        add({"LEGENDARY VINYLS", "PLAIN VINYLS", "CAMOUFLAGE VINYLS"}, {-130, 9, 1.1f, 0.2f, -5});
        add({"FULL WINDOW TINT"}, {-130, 9, 0.6f, 0.5f, -4});
        add({"FRONT WINDOW TINT"}, {-140, 9, 0.75f, 0.5f, -4});
        add({"REAR WINDOW TINT"}, {-20, 14, -0.15f, 0.5f, -4.5f});
        add({"SIDE WINDOW TINT"}, {-120, 8, 0.2f, 0.5f, -4});
        add({"FULL-BODY METAL"}, {-140, 5, 0.7f, 0.2f, -4.5f});
        add({"RIMS METAL"}, {-120, 5, 0.6f, 0.2f, -4.5f});
        add({"ENGINE", "GEARBOX"}, {-150, 10, 1, 0.2f, -5});
        add({"TRANSMISSION", "STEERING SYSTEM"}, {-140, 15, 1, 0.2f, -5.5f});
        add({"NITROUS OXIDE"}, {-160, 10, 1, 0.3f, -5});
        add({"TURBOCHARGER", "SUPERCHARGER"}, {-160, 10, 1, 0.3f, -5.5f});
        add({"TIRES"}, {-140, 10, 1, 0.2f, -5.5f});
        add({"SUSPENSIONS", "BRAKES", "ECU"}, {-140, 5, 1, 0.2f, -5.5f});
        return m;
    }();
    return moves;
}
}  // namespace

bool TuningManager::TweenCameraFor(const std::string& item) {
    const auto it = CameraMoves().find(item);
    // An unknown item leaves the camera where it is; the result lets the caller tell.
    if (it == CameraMoves().end()) return false;
    const CameraMove& c = it->second;
    // Reorders the row for TweenCamera. HOODS, stored as -165, 5, 0, 0.5, -4, is passed on as
    // -165, -4, 0.5, 0, 5.
    TweenCamera(c.rotY, c.z, c.y, c.x, c.rotX);
    return true;
}
