// Drift and jump scoring, the distance counters and progress saving of the in-game controller.
#include <array>

#include "core/Keys.h"
#include "core/TheManager.h"
#include "freeroam/CarCollision.h"
#include "freeroam/MenuController.h"
#include "freeroam/SceneHelpers.h"
#include "platform/engine/Format.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetLabel.h"

using engine::Color;
using engine::Format;
using engine::Prefs;
using engine::SceneObject;
using scene_helpers::SetActive;
using scene_helpers::SetText;

namespace {

// One step of a popup ladder: above `threshold` metres (below it for the first step) the title and
// its colour. Later steps overwrite earlier ones.
struct TitleStep {
    float threshold;
    const char* title;
    Color color;
};

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
const Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};
const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// ShowTitle lets the last match win, so thresholds must ascend from the second step on. Below 10 m
// the first step applies and above 10 m the second; at exactly 10 m neither writes, so the label
// keeps its text.
const std::array<TitleStep, 7> kJumpTitles = {{{10.0f, "JUMP", kWhite},
                                               {10.0f, "GOOD JUMP!", kYellow},
                                               {50.0f, "AWESOME JUMP!", kGreen},
                                               {100.0f, "AMAZING JUMP!", kRed},
                                               {200.0f, "INSANE JUMP!", kMagenta},
                                               {500.0f, "OUTRAGEOUS JUMP!", kCyan},
                                               {1000.0f, "YOU ARE FLYING!", kGrey}}};
// Between 10 and 20 m no step matches, so a drift that grew through the lower range still reads
// DRIFT at 15 m because the label keeps its last text.
const std::array<TitleStep, 7> kDriftTitles = {{{10.0f, "DRIFT", kWhite},
                                                {20.0f, "GOOD DRIFT!", kYellow},
                                                {50.0f, "AWESOME DRIFT!", kGreen},
                                                {100.0f, "AMAZING DRIFT!", kRed},
                                                {200.0f, "INSANE DRIFT!", kMagenta},
                                                {400.0f, "OUTRAGEOUS DRIFT!", kCyan},
                                                {1000.0f, "WHAT THE HELL!!!", kWhite}}};

// The comparisons are strict, so a score equal to a threshold keeps the title of the step below it.
void ShowTitle(const engine::Ref<widgets::WidgetLabel>& label, const std::array<TitleStep, 7>& ladder,
               float score) {
    widgets::WidgetLabel* l = label.Get();
    if (!l) return;
    if (score < ladder[0].threshold) {
        l->SetText(ladder[0].title);
        l->color = ladder[0].color;
    }
    // There is no early exit: a 120 m jump writes the titles for 10, 50 and 100 in turn, and the
    // last one stays.
    for (size_t n = 1; n < ladder.size(); ++n) {
        if (score > ladder[n].threshold) {
            l->SetText(ladder[n].title);
            l->color = ladder[n].color;
        }
    }
}

bool ActiveInScene(const engine::Ref<SceneObject>& o) {
    return o && o->ActiveInHierarchy();
}

}  // namespace

// ---- Tracking (each frame) --------------------------------------------------------------------------

void MenuController::JumpTracking() {
    const CarCollision* contact = TheManager::carCollision.Get();
    const SceneObject* car = TheManager::carObject.Get();
    if (!contact || !car) return;
    // In the air the score is recomputed as the straight distance from jumpedPoint. If touched
    // gets set before landing, the score keeps its last value for the booking below. An unbooked
    // drift blocks this branch because both trackers share scoreToShow.
    if (!contact->grounded && contact->firstTimeGrounded && !contact->touched && !resetingCar &&
        !driftActivated && !restartingCar) {
        scoreToShow = glm::distance(jumpedPoint, car->transform().GetPosition());
        JumpedScore();
        jumpActivated = true;
        scoreType = "jump";
        if (scoreToShow > 3.0f && !ActiveInScene(scorePopupParent)) StartedScore();
    }
    // The branch above needs the opposite of grounded, so a landing books the distance left by an
    // earlier airborne frame.
    if (jumpActivated && !driftActivated && contact->grounded) {
        FinishedScore();
        jumpActivated = false;
    }
}

void MenuController::DriftTracking() {
    const vehicle::CarController* controller = vpkController.Get();
    const SceneObject* car = TheManager::carObject.Get();
    if (!controller || !car) return;
    const engine::Vec3 at = car->transform().GetPosition();
    if (controller->driftingNow && !jumpActivated) {
        // The first drifting frame sets the start point here and so adds zero distance. A drift
        // resumed before it was booked skips this, and the straight gap since its last drifting
        // frame joins the same score.
        if (!driftActivated) {
            prevDriftPoint = at;
            driftActivated = true;
        }
        scoreToShow += glm::distance(prevDriftPoint, at);  // the path length, not the straight distance
        prevDriftPoint = at;
        if (TheManager::driftExtremeMode && wrongWay) {
            scoreToShow = 0.0f;
        } else if (scoreToShow > 3.0f && !ActiveInScene(scorePopupParent)) {
            StartedScore();
            scoreType = "drift";
        }
        DriftingScore();
    }
    // driftActivated stays set until the booking, so this starts another routine on every frame of
    // the wait. The first to get through books the score and clears the flag; the rest then exit.
    if (!controller->driftingNow && driftActivated) FinalizeDrifting();
}

// ---- Popup ------------------------------------------------------------------------------------------

void MenuController::JumpedScore() {
    ShowTitle(scoreTypeLabel, kJumpTitles, scoreToShow);
    SetText(scoreLabel, Format::N0(scoreToShow) + " m");
}

void MenuController::DriftingScore() {
    ShowTitle(scoreTypeLabel, kDriftTitles, scoreToShow);
    // A challenge shows points by the same formula that FinishedScore books: 40 m at a multiplier
    // of 2 reads +800.
    if (TheManager::driftExtremeMode) {
        SetText(scoreLabel, "+" + Format::N0(scoreToShow * 10.0f * driftMultiplier));
    } else {
        SetText(scoreLabel, Format::N0(scoreToShow) + " m");
    }
}

void MenuController::StartedScore() {
    SceneObject* popup = scorePopupParent.Get();
    if (!popup) return;
    // A fade still running from the previous score would go on changing the alpha, so it is
    // switched off before the popup is made opaque.
    if (auto* fade = popup->GetComponent<widgets::TweenAlpha>()) fade->SetEnabled(false);
    scene_helpers::SetAlpha(popup, 1.0f);
    popup->SetActive(true);
    if (TheManager::driftExtremeMode) {
        popup->transform().SetLocalScale(engine::Vec3(1.2f));
        // DriftTracking zeroes a wrong-way drift before it can call this, so the branch serves
        // jumps. The popup is hidden again, so later airborne frames above 3 m come back here and
        // clear the score each time.
        if (wrongWay) {
            popup->SetActive(false);
            scoreToShow = 0.0f;
        }
    } else {
        popup->transform().SetLocalScale(engine::kVecOne);
    }
}

// ---- Booking ----------------------------------------------------------------------------------------

void MenuController::FinishedScore() {
    // Two points per metre, rounded: 40 m adds 80. The saturating sum stops at the integer limit
    // instead of wrapping.
    currentScore = engine::Mathf::AddSaturated(currentScore, engine::Mathf::RoundToInt(scoreToShow * 2.0f));
    if (scoreType == "jump") {
        jumpKM += scoreToShow / 1000.0f;
    } else if (scoreType == "drift") {
        driftKM += scoreToShow / 1000.0f;
        if (TheManager::driftExtremeMode && !eventFailed) {  // a failed challenge scores no more
            currentDriftPoints += scoreToShow * 10.0f * driftMultiplier;
            SetDriftExtremeDashboard();
        }
    }
    SetText(bountyLabel, Format::Number(currentScore, "0"));
    // This must run before the score is cleared below, as ExtraNos works out its refill from
    // scoreToShow.
    if (scoreToShow >= 1.0f) ExtraNos();
    scoreToShow = 0.0f;
    if (scorePopupParent) TheManager::AlphaTweener(scorePopupParent.Get());
}

void MenuController::FinalizeDrifting() {
    StartCoroutine(FinalizeDriftingRoutine());
}

engine::Routine MenuController::FinalizeDriftingRoutine() {
    co_await engine::WaitSeconds{1.0f};
    // Fetched after the wait, so that a car removed or replaced during that second is not reached
    // through an old pointer.
    vehicle::CarController* controller = vpkController.Get();
    // A drift that came back within the second goes on; this routine then does nothing.
    if ((controller && controller->driftingNow) || !driftActivated) co_return;
    FinishedScore();
    driftActivated = false;
    // Outside a challenge the end of the drift also ends drift mode and its wheel friction, which
    // covers a handbrake released in mid-drift.
    if (!TheManager::driftExtremeMode) {
        TheManager::driftMode = false;
        if (controller) controller->ApplyWheelFriction(false);
    }
}

void MenuController::ExtraNos() {
    vehicle::CarController* controller = vpkController.Get();
    if (!controller) return;
    nosDif = TheManager::maxNosTank - controller->nosAmount;
    if (nosDif <= 0.0f) return;  // a full tank pays nothing
    // Half a unit per metre, limited to the free room: 40 m is worth 20, but a tank with 15 units
    // of space takes 15.
    extraNos = engine::Mathf::Clamp(scoreToShow * 0.5f, 0.0f, nosDif);
    SetText(extraNosLabel, "+" + Format::N0(extraNos));
    controller->nosAmount += extraNos;
    if (SceneObject* label = scene_helpers::ObjectOf(extraNosLabel)) {
        label->SetActive(true);
        TheManager::AlphaTweener(label);
        TheManager::PositionTweener(label);
    }
}

// ---- Distance and saving ----------------------------------------------------------------------------

void MenuController::UpdateDriveKM() {
    const SceneObject* car = TheManager::carObject.Get();
    if (!car) return;
    currentCarPosition = car->transform().GetPosition();
    // Every displacement counts, teleports included.
    driveKM += glm::distance(lastCarPosition, currentCarPosition) / 1000.0f;
    // Without moving the reference point, the next call would count the same stretch again.
    lastCarPosition = currentCarPosition;
    SetText(driveKMLabel, Format::Number(driveKM * mileMultiplier, "N1"));
}

void MenuController::SaveCurrentValues() {
    const std::string& p = TheManager::currentPlayerName;
    const std::string& car = TheManager::currentCar;
    // Each stored value is a started total plus the gain since then, so a repeated save overwrites
    // the key with the full total instead of adding the gain twice. This relies on the started
    // fields staying unchanged between saves.
    Prefs::SetInt(Career(Keys::kSP), engine::Mathf::AddSaturated(startedScore, currentScore));
    Prefs::SetFloat(Career(Keys::kDriveKM), startedDriveKM + driveKM);
    Prefs::SetFloat(CarStatisticsKey(p, car, Keys::kCarSP), static_cast<float>(engine::Mathf::AddSaturated(startedCarSP, currentScore)));
    Prefs::SetFloat(CarStatisticsKey(p, car, Keys::kCarDriveKM), startedCarDriveKM + driveKM);
    Prefs::SetFloat(CarStatisticsKey(p, car, Keys::kDriftKM), startedDriftKM + driftKM);
    Prefs::SetFloat(CarStatisticsKey(p, car, Keys::kJumpKM), startedJumpKM + jumpKM);

    // Level points for what was gained since the last save; the score difference divides as a float.
    const float points = (driveKM - previousDriveKM) * 10.0f +
                         (static_cast<float>(currentScore) - static_cast<float>(previousScore)) / 10.0f +
                         (driftKM - previousDriftKM) * 10.0f + (jumpKM - previousJumpKM) * 10.0f;
    // For example, 2 km driven, 300 score, 0.5 km of drift and 0.1 km of jumps since the last save
    // give 20 + 30 + 5 + 1 = 56 points.
    TheManager::AddLevelPoints(points);
    // These marks must move after the points are computed, or the differences would be zero.
    // Leaving one behind would pay its gain again at the next save.
    previousScore = currentScore;
    previousDriveKM = driveKM;
    previousDriftKM = driftKM;
    previousJumpKM = jumpKM;
}
