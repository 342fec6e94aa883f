// Challenge entry: the prompt of a challenge trigger, the bet screen with its stake, win and
// zero-stake video, cancelling, and accepting, which pays the stake and starts the challenge.
#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/TheManager.h"
#include "freeroam/ChallengeHelpers.h"
#include "freeroam/CheckpointRotator.h"
#include "freeroam/EventProperties.h"
#include "freeroam/GamePlayManager.h"
#include "freeroam/MenuController.h"
#include "freeroam/SceneHelpers.h"
#include "freeroam/TimerObject.h"
#include "platform/ads/Advertisement.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"

using challenge_helpers::FadeIn;
using challenge_helpers::Replay;
using challenge_helpers::SetButtonEnabled;
using engine::Format;
using engine::Prefs;
using engine::SceneObject;
using scene_helpers::SetActive;
using scene_helpers::SetText;

// Both lists name members of the class by hand, so a member that is renamed or removed there has
// to be changed here as well.
void MenuController::DescribeChallengeFlow(engine::TypeBuilder<MenuController>& t) {
    KESTREL_FIELDS(
        MenuController, paidBonus, paidReward, eventFinished, eventFailed, nextLeague, fromRetry, zeroLose,
        timerObject, timerClass, checkpoints, currentCheckpointNumber, currentLap, requiredPointsToComplete,
        lastCheckpointPosition, smashPoints, tempSmashPoints, finishedEventCount, cr, freeroamParent,
        pauseChallangeParent, pauseFreeroamParent, leaveEventButton, restartCarButton, returnParkourButton,
        returnParkourAdvisorParent, mapCollectibleParent, allGamePlayButtons, openMarketButton,
        starterWaitParent, freeModeStart, starterWaitLabel, oneClip, twoClip, threeClip, goClip,
        timeTrialParent, parkourParent, streetShowParent, driftExtremeParent, timeTrialDashboardParent,
        streetShowDashboardParent, bountyDashboardParent, parkourDashboardParent, driftExtremeDashboardParent,
        currentDashboardTitleLabel, completedCheckpointLabel, totalCheckpointLabel, parkourTotal,
        parkourCompleted, currentTimerLabel, timeTrialTimerLabel, streetShowTimerLabel,
        driftExtremeTimerLabel, timeTrialLapParent, timeTrialNoLapParent, totalLapLabel, currentLapLabel,
        smashPointParent, smashPointLabel, streetShowCurrentPointsLabel, streetShowRequiredPointsLabel,
        streetShowSlider, streetShowFinishParent, driftExtremeRequiredPointsLabel,
        driftExtremeCurrentPointsLabel, driftTotalCheckpointsLabel, driftCurrentCheckpointLabel,
        driftExtremeSlider, driftExtremeTimeParent, driftExtremeCheckpointParent, driftFinishedParent,
        driftCompletedParent, driftNotCompletedParent, timeisupParent, eventLoadingParent,
        distanceFromCheckpoint, closestDistance, wrongWayStarted, wrongWayStartedPosition, wrongWayDistance,
        wrongWayParent, acceptBetParent, acceptBetPivot, firstTitlePivot, firstParent,
        betRewardedVideoAdvisorParent, rewardedVideoButtonBet, loseBackground, eventTitleLabel,
        acceptWinCashLabel, acceptLoseCashLabel, acceptBetTipLabel, rewardedVideoBetLabel, acceptButton,
        cancelBetButton, loseBackgroundColor, extraTimeTrialButton, nextCheckpointParkourButton,
        extraTimeSmashButton, extraTimeTrialDiamondLabel, doubleDriftDiamondLabel, extraTimeSmashDiamondLabel,
        nextCheckpointDiamondLabel, extraTimeTimeLabel, extraTimeSmashLabel, finishedParent, flashEvent,
        eventFinishedScalePivot, eventFinishedCompletedParent, eventFinishedCashParent,
        eventFinishedCupParent, eventFinishedTotalBetRow, eventFinishedYourBetRow, eventFinishedBonusRow,
        eventFinishedYouWinRow, eventFinishedCupRow, eventFinishedTotalBetLabel, eventFinishedYourBetLabel,
        eventFinishedBonusLabel, eventFinishedYouWinLabel, eventFinishedCupLabel, eventFinishedContinueButton,
        nextLeagueContinueButton, nextLevelParent, nextLeaguePivot, nextLeagueIcon, eventFailedParent,
        eventFailedButtonsParent, nextLevelLabel, nextLeagueIconPosition, compliments, nextLeagueCompliments);
    KESTREL_METHODS(MenuController, ActivateEventTriggerParent, CancelEventTrigger, ActivateAcceptBetParent,
                    CheckBetCash, ShowRewardedVideoBet, ReduceLoseText, DisableAcceptBetParent, StartEvent,
                    SetActiveAllButtons, StartTimeTrial, StartParkour, StartStreetShow, StartDriftExtreme,
                    CountDownChallenge, MoveCheckpointCollider, ReturnParkour, FalledFromParkour,
                    ActivateReturnParkourAdvisor, DisableReturnParkourAdvisor, DisableFreeModeParent,
                    StopCarForVisual, SetDriftExtremeDashboard, WrongWayCheck, StreetShowPointUp,
                    StreetShowPointDown, SetStreetShowSliderValue, SmashPointsCoroutine, AddChallengeTime,
                    FinishedEvent, SaveEvent, DestroyFinishedEventCursor, CheckForNextLeague, NextLeague,
                    FinishedContinue, FinishedContinueCo, NextLeagueInstantiate, CloseNextLevelParent,
                    DisableNextLeagueParent, FailedEvent, RetryButton, LeaveButton, LeaveChallenge,
                    CancelEvent, RefreshChallengeCursors);
}

namespace {

// Turns the type key into the title on the prompt. The keys are what the rest of the flow compares
// against, so only the returned text may be reworded. An unknown key comes back unchanged. The
// dashboard titles are set separately in StartEvent, where StreetShow reads SMASH-X rather than
// STREET-X.
std::string PromptTitle(const std::string& type) {
    if (type == "TimeTrial") return "TIME TRIAL";
    if (type == "StreetShow") return "STREET-X";
    if (type == "Parkour") return "PARKOUR";
    if (type == "DriftExtreme") return "DRIFT-X";
    return type;
}

void SetControllerEnabled(const engine::Ref<vehicle::CarController>& controller, bool enabled) {
    if (vehicle::CarController* car = controller.Get()) car->SetEnabled(enabled);
}

}  // namespace

// ---- Prompt -------------------------------------------------------------------------------------------

void MenuController::ActivateEventTriggerParent() {
    // Without a challenge the method returns before it touches anything, so the re-pricing flag
    // below is not left set for a prompt that never opened.
    const EventProperties* event = eventProperties.Get();
    if (!event) return;
    // CancelEventTrigger, CancelEvent and FinishedContinueCo set this back to false.
    GamePlayManager::dontUpdateEvents = true;  // no re-pricing under an open offer
    SetActive(betRewardedVideoAdvisorParent, false);
    HoldMapPieceBack();  // it comes back when the offer closes
    FadeIn(eventTriggerParent);
    SetActive(acceptBetParent, false);
    SetActive(firstParent, true);
    // ActivateAcceptBetParent replays this pivot's animation when it moves on to the bet screen,
    // so place and opacity are put back here before the title is shown again.
    if (SceneObject* pivot = firstTitlePivot.Get()) {
        pivot->transform().SetLocalPosition(engine::kVecZero);
        scene_helpers::SetAlpha(pivot, 1.0f);
    }
    SetText(eventTitleLabel, PromptTitle(event->eventType));
}

void MenuController::CancelEventTrigger() {
    // Leaving the trigger of the challenge that has just started (its set is hidden) changes nothing.
    if (!runningEvent.eventType.empty()) return;
    GamePlayManager::dontUpdateEvents = false;
    SetActive(eventTriggerParent, false);
    SetActive(topBarParent, false);
    // A stake waived by a video counts for one offer only. Left set, the flag would make the next
    // challenge free.
    zeroLose = false;
    ShowWaitingMapPiece();
}

// ---- Bet screen ---------------------------------------------------------------------------------------

void MenuController::ActivateAcceptBetParent() {
    // Reached from the prompt and again from RetryButton. The defaults for tip, video button and
    // labels are written first, and CheckBetCash then overrides them when the player is short of
    // cash, so that call has to stay behind them.
    const EventProperties* event = eventProperties.Get();
    if (!event) return;
    SetControllerEnabled(vpkController, false);
    // At event level 0 this voluntary video offer does not appear. A player who cannot pay still
    // gets the video button from CheckBetCash, whatever this value is.
    const bool videoOffer = eventLevel != 0 && TheManager::shouldRewardedVideoEnabled();
    SetText(acceptBetTipLabel,
            videoOffer ? "WATCH A VIDEO TO ACCEPT WITH ZERO CASH!" : "BIGGER RISKS MEANS BIGGER REWARDS!");
    SetActive(rewardedVideoButtonBet, videoOffer);
    // Cleared before CheckBetCash runs, because with the flag set that method would enable the
    // accept button without looking at the cash.
    zeroLose = false;

    FadeIn(acceptBetParent);
    Replay(acceptBetPivot, false, true, false);
    SetActive(firstParent, false);
    Replay(firstTitlePivot, false, true, false);
    SetText(acceptWinCashLabel, Format::N0(event->winCash));
    SetText(acceptLoseCashLabel, Format::N0(event->loseCash));

    if (effects::BlurEffect* blur = constantBlurEffect.Get()) {
        blur->blurSize = 3.0f;
        blur->SetEnabled(true);
    }
    freezeFrameCo = StartCoroutine(FreezeFrame());
    EnableCarSounds(false);
    // Scaled time stands still while the bet screen is open, so whatever animates on it has to go
    // by frames or real time, as ReduceLoseText does. DisableAcceptBetParent sets the scale back
    // to 1.
    engine::Time::SetTimeScale(0.0f);
    SetActive(gamePlayParent, false);

    CheckBetCash();
    SetButtonEnabled(cancelBetButton, true);
    FadeIn(topBarParent);
    UpdateTopBar();
    eventMenu = true;
    challenge_helpers::SetColor(loseBackground.Get(), loseBackgroundColor);
}

// Decides whether the accept button works. Cash equal to the stake is enough: with a stake of 500,
// a player holding 500 can accept, while one holding 499 gets a dead button and the video as the
// way in.
void MenuController::CheckBetCash() {
    const EventProperties* event = eventProperties.Get();
    if (!event) return;
    if (zeroLose) {  // the stake is waived already
        SetButtonEnabled(acceptButton, true);
        return;
    }
    if (Prefs::GetInt(Career(Keys::kCash)) < event->loseCash) {
        SetButtonEnabled(acceptButton, false);
        FadeIn(betRewardedVideoAdvisorParent);
        SetActive(rewardedVideoButtonBet, true);
        SetText(rewardedVideoBetLabel, "SPECIAL OFFER");
        SetText(acceptBetTipLabel, "WATCH A VIDEO TO JOIN THE CHALLENGE!");
    } else {
        SetButtonEnabled(acceptButton, true);
        SetText(rewardedVideoBetLabel, "ONCE PER GAME DAY OFFER");
    }
}

void MenuController::ShowRewardedVideoBet() {
    Ref<MenuController> self(this);
    // The result arrives later, when this controller may be gone with its scene. The callback
    // therefore holds a reference it can test instead of a bare this.
    ads::Advertisement::Show(ads::Advertisement::kRewardedVideo, [self](ads::ShowResult result) {
        if (self) self->HandleShowResultBet(result);
    });
}

void MenuController::HandleShowResultBet(ads::ShowResult showResult) {
    if (showResult != ads::ShowResult::Finished) return;  // a skipped or failed video changes nothing
    // StartEvent reads this flag to skip the payment, and the results read it to show a bet of 0.
    // The challenge's own loseCash is left as it is.
    zeroLose = true;
    // CheckBetCash may have disabled the button for lack of cash, and the waived stake lifts that
    // reason.
    SetButtonEnabled(acceptButton, true);
    SetActive(rewardedVideoButtonBet, false);
    StartCoroutine(ReduceLoseText());
    if (loseBackground) TheManager::ColorTweener(loseBackground.Get());
    TheManager::lastWatchedRewarded = engine::Time::Now();
    SetActive(betRewardedVideoAdvisorParent, false);
}

engine::Routine MenuController::ReduceLoseText() {
    // In floats: a whole-number step would be 0 for stakes below 100 and never end.
    const EventProperties* event = eventProperties.Get();
    // The stake is copied before the first wait, so the event pointer is not used again after the
    // routine has been suspended. A missing challenge gives 0, which skips the loop and simply
    // writes "0".
    const float stake = event ? static_cast<float>(event->loseCash) : 0.0f;
    float value = stake;
    // Takes about a hundred frames whatever the stake: 5000 falls by 50 a frame, 50 falls by 0.5.
    // It counts frames because time is stopped on the bet screen. Only the label changes here, not
    // the player's cash.
    while (value > 0.0f) {
        SetText(acceptLoseCashLabel, Format::N0(engine::Mathf::Clamp(value, 0.0f, stake)));
        value -= stake / 100.0f;
        co_await engine::NextFrame{};
    }
    SetText(acceptLoseCashLabel, "0");
}

// Closes the bet screen without starting anything by undoing what ActivateAcceptBetParent set up:
// car control, blur, time scale, sounds and the gameplay panel. StartEvent also falls back on it
// when there is no challenge to start.
void MenuController::DisableAcceptBetParent() {
    SetControllerEnabled(vpkController, true);
    SetActive(acceptBetParent, false);
    DisableBlur();
    SetActive(eventTriggerParent, false);
    SetActive(topBarParent, false);
    engine::Time::SetTimeScale(1.0f);
    SetActive(gamePlayParent, true);
    EnableCarSounds(true);
    ResetCarInputs();
    eventMenu = false;
    zeroLose = false;
    // A declined retry leaves the failed challenge in place with runningEvent still filled, so
    // CancelEvent has to tear it down. The flag is therefore read before it is cleared.
    if (fromRetry) CancelEvent();
    fromRetry = false;
    // An empty event type means free roam. While a challenge is still recorded, the map piece
    // stays back.
    if (runningEvent.eventType.empty()) ShowWaitingMapPiece();
}

// ---- Accepting ----------------------------------------------------------------------------------------

void MenuController::StartEvent() {
    const EventProperties* event = eventProperties.Get();
    if (!event) {
        engine::Log::Error("MenuController: StartEvent without a challenge; the bet screen closes");
        DisableAcceptBetParent();
        return;
    }
    SetControllerEnabled(vpkController, true);
    eventMenu = false;
    fromRetry = false;
    SetActive(mapCollectibleParent, false);
    SetActive(rewardedVideoGameplayButtonObject, false);
    SetActive(clickMapAdvisorParent, false);
    // FailedEvent returns at once while either flag is set. On a retry eventFailed is still true
    // from the last attempt, and without this reset the new attempt could not fail.
    eventFinished = false;
    eventFailed = false;
    // Both buttons go dead as soon as the bet is accepted, so a second press cannot pay the stake
    // twice.
    SetButtonEnabled(acceptButton, false);
    SetButtonEnabled(cancelBetButton, false);
    SetActive(starterWaitParent, false);
    // On a retry this may still hold the routine of the failed attempt, which must not run beside
    // the new one.
    StopCoroutine(eventCo);

    // What the rest of the flow reads; the object itself goes when the challenge is won.
    const SceneObject* object = event->gameObject();
    // The values are matched to the fields of RunningChallenge by position, so a field added or
    // moved there needs the same change here. Several neighbours are plain numbers, and a swap
    // between them could compile without complaint.
    runningEvent = RunningChallenge{event->eventType,
                                    event->eventNo,
                                    event->SetEventLevel(),
                                    event->winCash,
                                    event->loseCash,
                                    event->cupReward,
                                    event->cashReward,
                                    event->lap,
                                    event->requiredPointsToComplete,
                                    event->time,
                                    event->freeMode,
                                    event->driftCheckpointMode,
                                    object->transform().GetPosition(),
                                    object->transform().GetRotation()};

    if (!zeroLose) {
        const std::string cash = Career(Keys::kCash);
        // With a stake of 500 and a prize of 1000, cash drops by 500 here, and a win later pays
        // 1500 plus the league bonus. The stake is widened before it is negated so that the sign
        // change cannot overflow.
        PrefsCodec::AddToInt(cash, -static_cast<long long>(runningEvent.loseCash));
    }
    // FailedEvent switches these buttons off, so a retry needs them switched on again.
    SetActiveAllButtons(true);
    if (GamePlayManager* manager = gpm.Get()) {
        SetActive(manager->cashParent, false);
        SetActive(manager->carsParent, false);
    }
    SetActive(faderpanel, true);
    FadeIn(faderEvent);

    // The keys differ, so at most one branch runs, and its routine goes into eventCo, where
    // CancelEvent or the next StartEvent can stop it. A type not listed here starts no routine. A
    // new type also needs its branches in FinishedEvent and DestroyChallenge.
    const std::string& type = runningEvent.eventType;
    if (type == "TimeTrial") {
        // On a retry the clock of the failed attempt can still exist, so it goes before the
        // routine starts.
        challenge_helpers::Destroy(timerObject);
        SetActive(eventLoadingParent, false);
        SetText(currentDashboardTitleLabel, "TIME TRIAL");
        eventCo = StartCoroutine(StartTimeTrial());
    }
    if (type == "Parkour") {
        SetActive(eventLoadingParent, false);
        SetText(currentDashboardTitleLabel, "PARKOUR CHALLENGE");
        eventCo = StartCoroutine(StartParkour());
    }
    if (type == "StreetShow") {
        challenge_helpers::Destroy(timerObject);
        SetActive(eventLoadingParent, true);
        SetText(currentDashboardTitleLabel, "SMASH-X");
        eventCo = StartCoroutine(StartStreetShow());
    }
    if (type == "DriftExtreme") {
        challenge_helpers::Destroy(timerObject);
        // The loading panel belongs to the drift variant without checkpoints; checkpoint mode
        // hides it.
        SetActive(eventLoadingParent, !runningEvent.driftCheckpointMode);
        SetText(currentDashboardTitleLabel, "DRIFT-X");
        eventCo = StartCoroutine(StartDriftExtreme());
    }
    timerClass = nullptr;
    SetActive(tuningShopTriggerParent, false);
    SetActive(carShopTriggerParent, false);
    SetActive(leaveEventButton, true);
    // Counting the loss up front means that quitting midway still leaves one. Failing once and
    // then winning the retry adds two losses and takes one back, which ends as one loss and one
    // win.
    const std::string lose = Career(Keys::kTotalLose);
    PrefsCodec::AddToInt(lose, 1);  // taken back by a win
}

void MenuController::SetActiveAllButtons(bool enabled) {
    for (const ButtonRef& button : allGamePlayButtons) SetButtonEnabled(button, enabled);
}

void MenuController::RefreshChallengeCursors() {
    // The large map is only flagged for rebuilding, and only if it exists, while the minimap is
    // handled straight away.
    if (map) recreateMapObjects = true;
    RecreateMiniMapObjects();
}
