// The ends of a challenge: a win with its rewards, results and league promotion, the failure screen
// with Retry, leaving, and the tear-down every way out but a win goes through.
#include "core/AdvertServices.h"
#include "core/PrefsCodec.h"
#include "core/Keys.h"
#include "core/TheManager.h"
#include "freeroam/ChallengeHelpers.h"
#include "freeroam/CheckpointRotator.h"
#include "freeroam/EventProperties.h"
#include "freeroam/GamePlayManager.h"
#include "freeroam/MenuController.h"
#include "freeroam/SceneHelpers.h"
#include "freeroam/TimerObject.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"

using challenge_helpers::FadeIn;
using challenge_helpers::Replay;
using challenge_helpers::SetButtonEnabled;
using engine::Format;
using engine::Mathf;
using engine::Prefs;
using engine::SceneObject;
using scene_helpers::SetActive;
using scene_helpers::SetText;

// FinishedContinueCo draws from this list by index with equal odds, so a repeated line comes up
// more often: "Good job!" stands here three times. Lines can be added or removed freely, since the
// draw uses the list's size and an empty list shows nothing.
std::vector<std::string> MenuController::DefaultCompliments() {
    return {"Good job!",
            "That was great!",
            "You are doing great!",
            "Keep going man!",
            "You know how to drive...",
            "WOW!",
            "Good job!",
            "Keep driving!",
            "Just awesome!",
            "That's just awesome!",
            "Sensational!",
            "That’s it.",
            "Good for you!",
            "Keep working on it; you’re improving. ",
            "I knew you could do it. ",
            "That’s A work. ",
            "Nice going.",
            "Outstanding! ",
            "That’s good!",
            "Superb! ",
            "I like that. ",
            "Super-Duper! ",
            "You’ve got it made! ",
            "You’re doing fine. ",
            "Good going. ",
            "Wonderful! ",
            "You are very good at that. ",
            "That’s it. ",
            "You are doing a good job!",
            "Excellent! ",
            "You certainly did well today.",
            "Now that’s what I call a fine\njob. ",
            "Congratulations! ",
            "Not bad.",
            "Great! ",
            "Fantastic! ",
            "Fine! ",
            "You make it look easy. ",
            "I knew you could do it. ",
            "Marvelous! ",
            "Cool! ",
            "I’m impressed. ",
            "Perfect!",
            "Tremendous! ",
            "That’s really nice. ",
            "You must have been practicing.",
            "You’re really improving. ",
            "Good job!",
            "That was great!",
            "You are doing great!",
            "Well done, you are doing a great job!",
            "Well done!",
            "Don't stop. You're doing a great job!",
            "Bravo!",
            "Perfectly done!",
            "Love how you did that!",
            "Remarkable...",
            "WHOOHOO!",
            "You are a winner!",
            "Now you have it! GREAT!",
            "That's the way to do it.",
            "You did that very well.",
            "Nothing can stop you now!",
            "I appreciate your hard work.",
            "Couldn't have done it better myself.",
            "You're getting better every day."};
}

// The order matters, because PromotionMessage picks by league level: the first entry belongs to
// level 1, the eighth to level 8 and the ninth to level 10. Level 9 has its text in that method,
// so an entry inserted here would shift the later messages to the wrong league.
std::vector<std::string> MenuController::DefaultNextLeagueCompliments() {
    return {"Wow! You have been promoted again! Just continue, you are learning fast!",
            "I'm impressed! You are a Rookie now!",
            "Seems like nothing can stop you! You are a Competitor now!",
            "Just unbelievable! You have been promoted again.",
            "Racer league huh? You have astonishing driving skills!",
            "Perfect! Everyone is talking about you around here!",
            "Impressive! Nothing can stop you now! Look how far you have come!",
            "Amazing! I can not believe you are in the Master league now!!!",
            "Now my friend, you are THE LEGEND! There is nothing left to say..."};
}

// Level 3 gives index 2, the Competitor line, and level 10 is sent to index 8 because level 9
// takes no slot in the list. Level 0 gives index -1 and level 11 gives 10, both outside the nine
// default entries, so the result is empty and the caller shows no message.
std::string MenuController::PromotionMessage(int level) const {
    if (level == 9) return "Champion league! Only one league is left above you now!";
    const int index = level == 10 ? 8 : level - 1;
    if (index < 0 || index >= static_cast<int>(nextLeagueCompliments.size())) return {};
    return nextLeagueCompliments[static_cast<size_t>(index)];
}

namespace {

void AddToCareer(const std::string& key, int amount) {
    PrefsCodec::AddToInt(key, amount);
}

void Flash(const engine::Ref<SceneObject>& overlay) {
    if (SceneObject* o = overlay.Get()) {
        o->SetActive(true);
        Replay(o, true, false, false);
    }
}

// A results row out of sight below the panel, ready to slide in.
void Lower(const engine::Ref<SceneObject>& row) {
    if (SceneObject* o = row.Get()) o->transform().SetLocalPosition(engine::Vec3(0.0f, -1000.0f, 0.0f));
}

void ShowContinue(const engine::Ref<widgets::WidgetButton>& button) {
    FadeIn(challenge_helpers::ObjectOf(button));
}

void SetCarControl(const engine::Ref<vehicle::CarController>& controller, bool enabled) {
    if (vehicle::CarController* car = controller.Get()) car->SetEnabled(enabled);
}

// The map as free roam has it: detail areas, cash pickups and parked cars, no wrong-way watch.
void ShowFreeRoamWorld(MenuController& m) {
    // FinishedEvent and CancelEvent both come through here. StartEvent hides the cash pickups and
    // parked cars, so anything more it hides on the manager should be shown again at this point.
    GamePlayManager* manager = m.gpm.Get();
    if (manager) {
        SetActive(manager->detailAreasParent, true);
        SetActive(manager->cashParent, true);
        SetActive(manager->carsParent, true);
    }
    m.activateWrongWay = false;
}

// The running challenge's clock, layout and panels go; a cancel (every way out but a win) also puts
// back what the win's own steps have already put back.
void DestroyChallenge(MenuController& m, bool cancelled) {
    // This refers to the type inside runningEvent, so callers must empty runningEvent only after
    // this function returns. With an empty type no branch matches and nothing is destroyed, which
    // makes a cancel without a running challenge harmless here.
    const std::string& type = m.runningEvent.eventType;
    if (type == "TimeTrial") {
        challenge_helpers::Destroy(m.timerObject);
        // After a win the layout has only been hidden by FinishedEvent; it is destroyed here, once
        // the player leaves the results.
        challenge_helpers::Destroy(m.timeTrialParent);
        SetActive(m.timeisupParent, false);
        SetActive(m.timeTrialDashboardParent, false);
        if (cancelled) SetActive(m.extraTimeTrialButton, false);
    } else if (type == "Parkour") {
        challenge_helpers::Destroy(m.parkourParent);
        m.DisableReturnParkourAdvisor();
        // On a win FinishedEvent has already hidden the dashboard and swapped the return and
        // restart buttons back, so only the layout and the advisor are left to deal with.
        if (!cancelled) return;
        SetActive(m.parkourDashboardParent, false);
        SetActive(m.returnParkourButton, false);
        SetActive(m.restartCarButton, true);
        m.ExitNoGravityZone();
        SetActive(m.nextCheckpointParkourButton, false);
    } else if (type == "StreetShow") {
        SetActive(m.eventLoadingParent, false);
        challenge_helpers::Destroy(m.timerObject);
        challenge_helpers::Destroy(m.streetShowParent);
        SetActive(m.streetShowFinishParent, false);
        SetActive(m.streetShowDashboardParent, false);
        if (cancelled) SetActive(m.extraTimeSmashButton, false);
    } else if (type == "DriftExtreme") {
        SetActive(m.eventLoadingParent, false);
        challenge_helpers::Destroy(m.timerObject);
        challenge_helpers::Destroy(m.driftExtremeParent);
        SetActive(m.driftFinishedParent, false);
        SetActive(m.driftExtremeDashboardParent, false);
        // FinishedEvent has already switched drift mode and its buttons off after a win; a cancel
        // has not been through those steps.
        if (!cancelled) return;
        TheManager::driftExtremeMode = false;
        m.activateWrongWay = false;
        SetActive(m.wrongWayParent, false);
        SetActive(m.doubleDriftButton, false);
    }
}

}  // namespace

// ---- Win ----------------------------------------------------------------------------------------------

void MenuController::FinishedEvent() {
    TheManager::dontApplyDownforce = false;
    ShowFreeRoamWorld(*this);
    SetActiveAllButtons(false);
    // The cursors are reached through eventProperties, so they have to go before DestroyEvent is
    // called on it. The branches further down use the copy in runningEvent instead.
    DestroyFinishedEventCursor();
    // The rewards are stored before the results start to play, so closing the game during the
    // animation does not cost the player the win.
    SaveEvent();
    SetActive(gamePlayParent, false);
    if (EventProperties* event = eventProperties.Get()) event->DestroyEvent();
    // The clock is only hidden here. DestroyChallenge removes it when the player continues.
    SetActive(timerObject, false);

    const std::string& type = runningEvent.eventType;
    if (type == "TimeTrial") {
        SetActive(checkpointCollider, false);
        SetActive(timeTrialParent, false);
        SetActive(timeTrialDashboardParent, false);
        SetActive(extraTimeTrialButton, false);
    } else if (type == "Parkour") {
        SetActive(checkpointCollider, false);
        SetActive(returnParkourButton, false);
        SetActive(restartCarButton, true);
        SetActive(parkourDashboardParent, false);
        SetActive(nextCheckpointParkourButton, false);
    } else if (type == "StreetShow") {
        SetActive(eventLoadingParent, false);
        SetActive(extraTimeSmashButton, false);
    } else if (type == "DriftExtreme") {
        SetActive(eventLoadingParent, false);
        TheManager::driftExtremeMode = false;
        TheManager::driftMode = false;
        if (vehicle::CarController* car = vpkController.Get()) car->ApplyWheelFriction(false);
        SetActive(wrongWayParent, false);
        SetActive(doubleDriftButton, false);
    }
    // Comes after SaveEvent, so the level is worked out with this win's cups already counted, and
    // before the results routine, which reads nextLeague to decide whether to show the promotion.
    CheckForNextLeague();
    SetActive(leaveEventButton, false);
    SetActive(pauseFreeroamParent, true);
    SetActive(pauseChallangeParent, false);
    // StartEvent has counted this attempt as a loss in advance, so the win takes that one back
    // before adding itself.
    AddToCareer(Career(Keys::kTotalLose), -1);
    AddToCareer(Career(Keys::kTotalWin), 1);
    // From here on a late FailedEvent, for example from a clock that runs out, returns without
    // effect.
    eventFinished = true;
    resultsCo = StartCoroutine(FinishedEventCoroutine(true));
}

void MenuController::SaveEvent() {
    SceneObject* set = TheManager::currentEventParent.Get();
    eventKeeper = set ? set->GetComponent<EventKeeper>() : nullptr;
    const RunningChallenge& event = runningEvent;
    // The key is built from the copied values, including the level the set had when the challenge
    // started, so a promotion caused by this same win cannot change which challenge is marked as
    // done.
    Prefs::SetInt(ChallengeKey(TheManager::currentPlayerName, event.setLevel, event.eventType, event.eventNo),
                  1);
    // The bonus of the league the win was earned in, paid once and shown by the results.
    paidBonus = TheManager::currentBonus();
    // A prize of 1000, a stake of 500 and a bonus of 100 pay 1600. The bonus is read before the
    // cups are added below, because they can lift the player into another league. Both sums are
    // kept in fields so that the results show exactly what was paid.
    paidReward = event.winCash + event.loseCash + paidBonus;
    AddToCareer(Career(Keys::kCash), paidReward);
    AddToCareer(Career(Keys::kCup), event.cupReward);
    // The division is done in floats to keep tenths: a cashReward of 255 with 3 cups gives 25.5 +
    // 30 = 55.5 points.
    TheManager::AddLevelPoints(static_cast<float>(event.cashReward) / 10.0f +
                               static_cast<float>(event.cupReward) * 10.0f);
}

void MenuController::DestroyFinishedEventCursor() {
    EventProperties* event = eventProperties.Get();
    if (!event) return;
    challenge_helpers::Destroy(event->cursorForMap);  // a cursor the map never made is skipped
    SetActive(event->cursorForMiniMap, false);
}

// Compares the stored league level with the one the career has reached and acts on any difference,
// so a win that skips a level still gives a single promotion. At the top level it stops early,
// since nothing is left to reach. The new level is stored before NextLeague refreshes the cached
// copies.
void MenuController::CheckForNextLeague() {
    const std::string key = Career(Keys::kCurrentEventLevel);
    const int stored = Prefs::GetInt(key);
    if (stored == TheManager::kLegendEventLevel) return;
    const int reached = TheManager::CareerEventLevel();
    if (reached == stored) return;
    Prefs::SetInt(key, reached);
    NextLeague();
    nextLeague = true;
}

void MenuController::NextLeague() {
    eventLevel = TheManager::CareerEventLevel();
    // Here level 0 counts as 1, while level 7 stays 7.
    eventLevelNoZero = Mathf::Clamp(eventLevel, 1, 10);
}

// ---- Results ------------------------------------------------------------------------------------------

engine::Routine MenuController::FinishedEventCoroutine(bool finished) {
    using engine::WaitRealSeconds;
    // The routine works on its own copies, because runningEvent is emptied by CancelEvent and
    // FinishedContinueCo and the routine spends most of its life suspended.
    const RunningChallenge event = runningEvent;
    const int win = event.winCash, stake = event.loseCash, bonus = paidBonus, reward = paidReward;
    const int cups = event.cupReward;

    // The game all but stops behind the results at a hundredth of its speed. The waits and
    // counters below therefore go by real time; in scaled time a wait of 3 seconds would last 300.
    engine::Time::SetTimeScale(0.01f);
    EnableCarSounds(false);
    SetButtonEnabled(openMarketButton, false);
    SetActive(gamePlayParent, false);
    // FinishedContinueCo disables both buttons when one is used, so they are enabled again for
    // this round. They stay hidden until the amounts have finished counting, which keeps the
    // player from continuing halfway.
    for (const ButtonRef* button : {&eventFinishedContinueButton, &nextLeagueContinueButton}) {
        SetButtonEnabled(*button, true);
        SetActive(challenge_helpers::ObjectOf(*button), false);
    }
    SetActive(eventFinishedCupParent, false);
    SetActive(eventFinishedCashParent, false);
    SetActive(finishedEventCinematicFade, false);
    HoldMapPieceBack();  // it comes back after the results
    Flash(flashEvent);
    co_await WaitRealSeconds{0.1f};

    Replay(eventFinishedScalePivot, false, false, true);
    // A failure ends here with its own panel. Retry and leave appear after 2 seconds, and
    // runningEvent stays filled because both choices still need it.
    if (!finished) {
        UpdateTopBar();
        UseCinematicCamera();
        SetActive(finishedParent, true);
        SetActive(eventFinishedCompletedParent, false);
        SetActive(eventFailedParent, true);
        SetActive(eventFailedButtonsParent, false);
        co_await WaitRealSeconds{2.0f};
        FadeIn(eventFailedButtonsParent);
        co_return;
    }
    UseCinematicCamera();
    SetActive(finishedParent, true);
    SetActive(eventFailedParent, false);
    SetActive(eventFinishedCompletedParent, true);
    co_await WaitRealSeconds{3.0f};

    Flash(flashEvent);
    co_await WaitRealSeconds{0.1f};
    Replay(eventFinishedScalePivot, false, false, true);
    // The rows are moved out of sight before their panel is switched on, otherwise they would
    // flash up in their final place and then slide in.
    for (const ObjectRef* row : {&eventFinishedTotalBetRow, &eventFinishedYourBetRow, &eventFinishedBonusRow,
                                 &eventFinishedYouWinRow}) {
        Lower(*row);
    }
    SetText(eventFinishedTotalBetLabel, Format::N0(win));
    SetText(eventFinishedYourBetLabel, zeroLose ? "0" : Format::N0(stake));
    SetText(eventFinishedBonusLabel, Format::N0(bonus));
    SetText(eventFinishedYouWinLabel, "0");
    SetActive(eventFinishedCompletedParent, false);
    SetActive(eventFinishedCashParent, true);
    SetActive(topBarParent, true);
    // SaveEvent has already paid, so the stored totals are the end values and the labels start
    // lower: with 5600 stored and a reward of 1600, the wallet shows 4000 and counts up to 5600.
    const int cash = Prefs::GetInt(Career(Keys::kCash));
    const int cup = Prefs::GetInt(Career(Keys::kCup));
    SetText(cashLabel, Format::N0(cash - reward));
    SetText(cupLabel, Format::N0(cup - cups));
    SetText(diamondLabel, Format::N0(Prefs::GetInt(Career(Keys::kDiamond))));
    co_await WaitRealSeconds{0.2f};
    Replay(eventFinishedTotalBetRow, false, true, false);
    co_await WaitRealSeconds{0.4f};
    Replay(eventFinishedYourBetRow, false, true, false);
    co_await WaitRealSeconds{0.4f};
    Replay(eventFinishedBonusRow, false, true, false);
    co_await WaitRealSeconds{0.4f};
    Replay(eventFinishedYouWinRow, false, true, false);
    co_await WaitRealSeconds{1.0f};

    // The amounts count over into the wallet in 2 s of real time. A waived stake shows 0 throughout.
    const float shownStake = zeroLose ? 0.0f : static_cast<float>(stake);
    // With a prize of 1000, a stake of 500 and a bonus of 100, halfway through at f = 0.5 the rows
    // read 500, 250 and 50, the winnings 800, and a wallet that began at 4000 reads 4800.
    for (float f = 0.0f; f < 1.0f; f += 0.5f * engine::Time::UnscaledDeltaTime()) {
        SetText(eventFinishedTotalBetLabel, Format::N0(Mathf::Clamp((1.0f - f) * win, 0.0f, float(win))));
        SetText(eventFinishedYourBetLabel,
                Format::N0(Mathf::Clamp((1.0f - f) * shownStake, 0.0f, shownStake)));
        SetText(eventFinishedBonusLabel, Format::N0(Mathf::Clamp((1.0f - f) * bonus, 0.0f, float(bonus))));
        SetText(eventFinishedYouWinLabel, Format::N0(Mathf::Clamp(f * reward, 0.0f, float(reward))));
        SetText(cashLabel, Format::N0(static_cast<float>(cash - reward) + f * reward));
        co_await engine::NextFrame{};
    }
    // The loop ends once f reaches 1 without drawing that step, so the last frame shows slightly
    // wrong amounts. The end values are written here from the integers, which also removes float
    // rounding on large sums.
    SetText(eventFinishedTotalBetLabel, "0");
    SetText(eventFinishedYourBetLabel, "0");
    SetText(eventFinishedBonusLabel, "0");
    SetText(eventFinishedYouWinLabel, Format::N0(reward));
    SetText(cashLabel, Format::N0(cash));
    co_await WaitRealSeconds{2.0f};

    Flash(flashEvent);
    co_await WaitRealSeconds{0.1f};
    Replay(eventFinishedScalePivot, false, false, true);
    SetActive(eventFinishedCashParent, false);
    SetActive(eventFinishedCupParent, true);
    Lower(eventFinishedCupRow);
    SetText(eventFinishedCupLabel, "0");
    Replay(eventFinishedCupRow, false, true, false);
    co_await WaitRealSeconds{1.0f};
    // Cups are counted the same way, over 2 seconds of real time, and the exact totals follow
    // after the loop for the same reason.
    for (float g = 0.0f; g < 1.0f; g += 0.5f * engine::Time::UnscaledDeltaTime()) {
        SetText(eventFinishedCupLabel, Format::N0(Mathf::Clamp(g * cups, 0.0f, float(cups))));
        SetText(cupLabel, Format::N0(static_cast<float>(cup - cups) + g * cups));
        co_await engine::NextFrame{};
    }
    SetText(eventFinishedCupLabel, Format::N0(cups));
    SetText(cupLabel, Format::N0(cup));
    co_await WaitRealSeconds{1.0f};

    // FinishedEvent has settled this flag before the routine started. Without a promotion the
    // first continue button ends the show; with one, the league screen comes next and brings its
    // own button.
    if (!nextLeague) {
        ShowContinue(eventFinishedContinueButton);
        co_return;
    }
    Flash(flashEvent);
    co_await WaitRealSeconds{0.1f};
    Replay(eventFinishedScalePivot, false, false, true);
    SetActive(eventFinishedCupParent, false);
    SetActive(nextLevelParent, true);
    challenge_helpers::Destroy(nextLeagueIcon);
    engine::Transform* at = nextLeagueIconPosition.Get();
    // NextLeague has already refreshed eventLevel, so this loads the icon of the league just
    // reached. If the prefab or its anchor is missing, the screen goes on without an icon.
    const auto icon = engine::AssetStore::LoadPrefab("Misc/LeagueIcons/" + std::to_string(eventLevel));
    if (icon && at) {
        nextLeagueIcon = engine::Instantiate(*icon, at->GetPosition(), engine::QuatOps::Identity(), at);
        if (SceneObject* o = nextLeagueIcon.Get()) o->transform().SetLocalScale(engine::kVecOne);
    }
    if (SceneObject* vortex = nextLeaguePivot.Get()) {
        Replay(vortex, true, false, true);
        if (vortex->GetComponent<widgets::TweenRotation>()) TheManager::RotationTweener(vortex);
    }
    SetText(nextLevelLabel, TheManager::currentLeague(TheManager::currentCup()));
    // A level without an entry in the colour table leaves the label in the colour it has.
    if (eventLevel >= 0 && eventLevel < static_cast<int>(TheManager::leagueLabelColors.size())) {
        if (widgets::WidgetLabel* label = nextLevelLabel.Get())
            label->color = TheManager::leagueLabelColors[static_cast<size_t>(eventLevel)];
    }
    co_await WaitRealSeconds{3.0f};
    ShowContinue(nextLeagueContinueButton);
}

// ---- Continue -----------------------------------------------------------------------------------------

void MenuController::FinishedContinue() {
    continueCo = StartCoroutine(FinishedContinueCo());
}

// Leads from the results back to free roam. The short wait lets the flash cover the screen before
// cameras, panels and layouts change, and it runs in real time because the game is still slowed
// down.
engine::Routine MenuController::FinishedContinueCo() {
    SetActive(faderpanel, true);
    SetActive(faderEvent, false);
    Flash(flashEventContinue);
    // Disabled before the wait, so a second press cannot start this routine again while it is
    // suspended.
    SetButtonEnabled(eventFinishedContinueButton, false);
    SetButtonEnabled(nextLeagueContinueButton, false);
    co_await engine::WaitRealSeconds{0.2f};

    eventMenu = false;
    zeroLose = false;
    GamePlayManager::dontUpdateEvents = false;
    StopCoroutine(cinematicCo);
    EnableCarSounds(true);
    usingCinematicCamera = false;
    // The draw covers 0 to 9 and passes from 4 upwards, so six wins in ten bring a compliment. A
    // promotion is left out because it has a message of its own.
    if (eventLevel != 0 && !nextLeague && engine::Random::RangeInclusive(0, 9) >= 4 && !compliments.empty()) {
        const int n = engine::Random::RangeInclusive(0, static_cast<int>(compliments.size()) - 1);
        StartCoroutine(OpenMessageYield(1.0f, compliments[static_cast<size_t>(n)]));
    }
    // The new set is built before currentEventParent is switched on further down, so after a
    // promotion it is the new league's challenges that appear.
    if (nextLeague && Prefs::GetInt(Career(Keys::kCareerStatus)) > 1) {
        NextLeagueInstantiate();
        const std::string message = PromotionMessage(eventLevel);
        if (!message.empty()) StartCoroutine(OpenMessageYield(1.0f, message));
        nextLeague = false;
    }
    challenge_helpers::Destroy(nextLeagueIcon);
    UseTPSCamera();

    SetActive(topBarParent, false);
    SetActive(mapCollectibleParent, true);
    SetButtonEnabled(openMarketButton, true);
    SetActive(rewardedVideoGameplayButtonObject, !TheManager::rewardedGameplayWatched);
    engine::Time::SetTimeScale(1.0f);
    // Traffic stays off at level 0 and while the career status is 1, the same condition
    // CancelEvent uses.
    if (eventLevel != 0 && Prefs::GetInt(Career(Keys::kCareerStatus)) != 1) SetTrafficCarsActive(true);
    SetActiveAllButtons(true);
    challenge_helpers::Destroy(checkpointCollider);
    cr = nullptr;

    SetActive(gamePlayParent, true);
    if (vehicle::CarController* car = vpkController.Get()) car->handbrakeInput = 0.0f;
    SetActive(finishedParent, false);
    SetActive(TheManager::currentEventParent, true);
    SetActive(carShopTriggerParent, true);
    if (Prefs::GetInt(Career(Keys::kCareerStatus)) != 1) SetActive(tuningShopTriggerParent, true);
    SetActive(bountyDashboardParent, true);
    SetActive(freeroamParent, true);

    // Must come before runningEvent is emptied, since the type decides what is destroyed. It is
    // passed false because FinishedEvent has already restored the rest.
    DestroyChallenge(*this, false);
    timerClass = nullptr;
    // An empty type is how CancelEventTrigger, DisableAcceptBetParent and FailedEvent recognise
    // that no challenge is running.
    runningEvent = RunningChallenge{};
    SetActive(pauseFreeroamParent, true);
    SetActive(pauseChallangeParent, false);
    CheckFirstChallangesCompleted();
    ResetCarInputs();
    engine::AssetStore::UnloadUnused();

    ShowWaitingMapPiece();

    // The first two wins only raise the counter; the third shows the interstitial and starts again
    // from 0. With a game status of 2 the counter still restarts, but no ad is shown.
    if (++finishedEventCount > 2) {
        if (Prefs::GetInt(Keys::kGameStatus) != 2) AdvertServices::Get().ShowInterstitial();
        finishedEventCount = 0;
    }
}

void MenuController::NextLeagueInstantiate() {
    // The old set goes while the reference still points to it, because EventParentInstantiate then
    // provides the new one. The keeper and the map objects are refreshed after that, and the bets
    // are set last, when the new challenges exist.
    challenge_helpers::Destroy(TheManager::currentEventParent);
    TheManager::EventParentInstantiate();
    SceneObject* set = TheManager::currentEventParent.Get();
    eventKeeper = set ? set->GetComponent<EventKeeper>() : nullptr;
    RecreateMiniMapObjects();
    recreateMapObjects = true;
    if (GamePlayManager* manager = gpm.Get()) manager->SetChallengeBetsFirstTime();
}

void MenuController::CloseNextLevelParent() {
    SetActive(gamePlayParent, true);
    // This only replays the pivot's animation; the panel itself is switched off in
    // DisableNextLeagueParent.
    Replay(nextLeaguePivot, true, false, false);
    ResetCarInputs();
}

void MenuController::DisableNextLeagueParent() {
    if (vehicle::CarController* car = vpkController.Get()) car->handbrakeInput = 0.0f;
    SetActive(nextLevelParent, false);
    engine::AssetStore::UnloadUnused();
}

// ---- Failure, retry and leaving -----------------------------------------------------------------------

void MenuController::FailedEvent() {
    // The first outcome stands: a challenge already won or failed ignores further failures, and in
    // free roam there is nothing to fail.
    if (eventFinished || eventFailed || runningEvent.eventType.empty()) return;
    // A failed challenge can no longer be won: goals and points stand still, and the car lets go.
    eventFailed = true;
    ResetCarInputs();
    SetActiveAllButtons(false);
    resultsCo = StartCoroutine(FinishedEventCoroutine(false));
}

// Goes from the failure screen straight to the bet screen without the prompt. The failed challenge
// is not torn down yet: StartEvent replaces it if the player accepts, and CancelEvent removes it
// if not.
void MenuController::RetryButton() {
    engine::Time::SetTimeScale(0.0f);
    StopCoroutine(cinematicCo);
    EnableCarSounds(true);
    usingCinematicCamera = false;
    UseTPSCamera();
    SetActive(eventFailedParent, false);
    SetActive(eventFailedButtonsParent, false);
    SetActive(finishedParent, false);
    if (!eventProperties) {  // the challenge is gone: nothing to bet on again
        CancelEvent();
        return;
    }
    // Tells DisableAcceptBetParent that declining this bet also has to cancel the failed
    // challenge. StartEvent clears it when the bet is accepted.
    fromRetry = true;
    SetActive(firstParent, false);
    SetActive(eventTriggerParent, true);
    ActivateAcceptBetParent();
}

void MenuController::LeaveButton() {
    // Kept in a handle of its own, because CancelEvent stops eventCo and resultsCo while this
    // routine is still running and would otherwise stop its own caller.
    leaveCo = StartCoroutine(LeaveChallenge());
}

engine::Routine MenuController::LeaveChallenge() {
    SetActive(faderpanel, true);
    SetActive(faderEvent, false);
    Flash(flashEventContinue);
    // Real time, because the failure screen leaves the game at a hundredth of its speed.
    co_await engine::WaitRealSeconds{0.2f};
    SetCarControl(vpkController, true);
    SetActive(eventFailedParent, false);
    SetActive(eventFailedButtonsParent, false);
    SetActive(finishedParent, false);
    StopCoroutine(cinematicCo);
    EnableCarSounds(true);
    usingCinematicCamera = false;
    UseTPSCamera();
    CancelEvent();
    GamePlayManager::dontUpdateEvents = false;
    eventMenu = false;
    // Done after CancelEvent, when the challenge set is visible again and runningEvent is empty.
    RefreshChallengeCursors();
}

// Puts free roam back after leaving, after a declined retry, or when the challenge to retry no
// longer exists. The stake is not returned and the loss counted by StartEvent stays. It can run
// twice in a row, since the second time runningEvent is empty and DestroyChallenge finds nothing
// to do.
void MenuController::CancelEvent() {
    SetCarControl(vpkController, true);
    eventMenu = false;
    GamePlayManager::dontUpdateEvents = false;
    zeroLose = false;
    SetActive(mapCollectibleParent, true);
    TheManager::dontApplyDownforce = false;
    SetActive(rewardedVideoGameplayButtonObject, !TheManager::rewardedGameplayWatched);
    engine::Time::SetTimeScale(1.0f);
    ShowFreeRoamWorld(*this);
    // A career still on its test car drives without traffic, as the scene start has it.
    if (eventLevel != 0 && Prefs::GetInt(Career(Keys::kCareerStatus)) != 1) SetTrafficCarsActive(true);
    SetActiveAllButtons(true);
    // The countdown stops before the checkpoint and the start panel are taken away, so it cannot
    // carry on with them.
    StopCoroutine(countdownCo);
    challenge_helpers::Destroy(checkpointCollider);
    cr = nullptr;
    SetActive(starterWaitParent, false);
    SetActive(gamePlayParent, true);
    SetActive(TheManager::currentEventParent, true);
    if (vehicle::CarController* car = vpkController.Get()) car->handbrakeInput = 0.0f;
    SetActive(finishedParent, false);
    SetActive(freeroamParent, true);
    SetActive(carShopTriggerParent, true);
    if (Prefs::GetInt(Career(Keys::kCareerStatus)) != 1) SetActive(tuningShopTriggerParent, true);
    // Both routines are stopped before DestroyChallenge, because they could otherwise wake up and
    // work on a clock or layout that is gone.
    StopCoroutine(eventCo);
    StopCoroutine(resultsCo);

    DestroyChallenge(*this, true);
    timerClass = nullptr;
    // Emptied only after DestroyChallenge has read the type, and before the map piece is shown
    // again. Together with eventFailed below, this returns the state to that of free roam.
    runningEvent = RunningChallenge{};
    eventFailed = false;
    SetActive(leaveEventButton, false);
    SetActive(pauseFreeroamParent, true);
    SetActive(pauseChallangeParent, false);
    ResetCarInputs();
    // This switch is separate from the controller's enabled state set at the top, and the car
    // needs both to be driven again.
    if (vehicle::CarController* car = vpkController.Get()) car->canControl = true;
    engine::AssetStore::UnloadUnused();
    ShowWaitingMapPiece();
    // Unlike a win, which asks for an ad on every third continue, a cancel asks for one each time
    // unless the game status is 2.
    if (Prefs::GetInt(Keys::kGameStatus) != 2) AdvertServices::Get().ShowInterstitial();
}
