// Pickups, collectibles and shop entrances, speed cameras, diamond boosts and no-gravity zones of the
// in-game controller.
#include <array>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/NOSButton.h"
#include "core/SceneOpenerButton.h"
#include "core/TheManager.h"
#include "freeroam/EventProperties.h"
#include "freeroam/MenuController.h"
#include "freeroam/SceneHelpers.h"
#include "freeroam/TriggerData.h"
#include "freeroam/WorldScripts.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetProgressBar.h"

using engine::Format;
using engine::Mathf;
using engine::Prefs;
using engine::SceneObject;
using scene_helpers::SetActive;
using scene_helpers::SetText;

namespace {

// The message and the payout both use this constant, so the amount shown is the amount paid.
constexpr int kCashBundle = 200;

// For callers that do not need the new total, which is why the result is dropped. ChargeBoost goes
// to the codec directly with a negative amount.
void AddToCareer(const std::string& key, int amount) {
    PrefsCodec::AddToInt(key, amount);
}

// A missing source or a clip that failed to load costs just the sound; the calling method carries
// on.
void PlayOnce(const engine::Ref<engine::AudioSource>& source,
              const std::shared_ptr<engine::AudioClip>& clip) {
    if (engine::AudioSource* s = source.Get(); s && clip) s->PlayOneShot(clip);
}

// Takes and returns the caller's own slot by reference, so the clip is loaded on first use and
// kept there. After a failed load the slot is still empty and the next call tries again.
std::shared_ptr<engine::AudioClip>& LoadIfEmpty(std::shared_ptr<engine::AudioClip>& clip, const char* path) {
    if (!clip) clip = engine::AssetStore::Load<engine::AudioClip>(path);
    return clip;
}

// Shows an object with its panel or widget faded out, then replays its alpha tween.
void FadeIn(SceneObject* o) {
    if (!o) return;
    // Transparency comes before activation, so the object is not seen at full strength ahead of
    // the tween.
    scene_helpers::SetAlpha(o, 0.0f);
    o->SetActive(true);
    TheManager::AlphaTweener(o);
}

engine::Rigidbody* CarBody(const engine::Ref<vehicle::CarController>& controller) {
    vehicle::CarController* c = controller.Get();
    return c ? c->Rigid() : nullptr;
}

}  // namespace

// ---- Cash, collectibles, diamonds -------------------------------------------------------------------

void MenuController::GeneralCash() {
    SetText(generalCashLabel, "Cash:   +" + Format::Number(kCashBundle, "f0"));
    SetActive(generalCashParent, true);
    if (SceneObject* pivot = generalCashPivot.Get()) {
        TheManager::PositionTweener(pivot);
        TheManager::AlphaTweener(pivot);
    }
    TheManager::AddLevelPoints(10.0f);
    AddToCareer(Career(Keys::kCash), kCashBundle);
}

void MenuController::GeneralItem(std::string itemType, std::string itemID) {
    // The value 1 under this key marks the item as taken. It must be written before MapCollected
    // runs, because UnlockMapLocked reads the same key to decide which covers to lift.
    Prefs::SetInt(CollectibleKey(TheManager::currentPlayerName, itemType, itemID), 1);
    if (itemType == Keys::kCollectibleMap) MapCollected();
}

void MenuController::MapCollected() {
    // The covers come off at once, even if the panel announcing the piece has to wait.
    UnlockMapLocked();
    // The flag is raised before the test below because ShowWaitingMapPiece returns without it. If
    // another panel is up, the flag stays set for a later call.
    mapPieceWaiting = true;
    // One panel at a time: the piece's comes after the results, or after the challenge's offer.
    if (!ResultsShowing() && !ChallengeOfferShowing()) ShowWaitingMapPiece();
}

void MenuController::ShowWaitingMapPiece() {
    if (!mapPieceWaiting) return;
    // Clearing the flag before showing makes a repeated call harmless: one collected piece gives
    // one panel.
    mapPieceWaiting = false;
    FadeIn(mapCollectedParent.Get());
    if (mapCollectedBackground) TheManager::ScaleTweener(mapCollectedBackground.Get());
}

void MenuController::HoldMapPieceBack() {
    // Only a panel that is really up is put back in waiting, so this cannot announce a piece that
    // was not collected.
    if (SceneObject* piece = mapCollectedParent.Get(); piece && piece->ActiveSelf()) {
        piece->SetActive(false);
        mapPieceWaiting = true;
    }
}

// The two lists are paired by index, and the item id is read from the minimap entry alone. Both
// lists must therefore keep the same order, or the full map would uncover the wrong area.
void MenuController::UnlockMapLocked() {
    for (size_t n = 0; n < miniMapLockedParents.size(); ++n) {
        SceneObject* mini = miniMapLockedParents[n].Get();
        // The full map's list may be shorter; the minimap cover is still handled.
        SceneObject* full = n < mapLockedParents.size() ? mapLockedParents[n].Get() : nullptr;
        const ItemProperties* item = mini ? mini->GetComponent<ItemProperties>() : nullptr;
        if (!item) continue;
        const bool taken = Prefs::GetInt(CollectibleKey(TheManager::currentPlayerName, Keys::kCollectibleMap,
                                                        item->itemID)) == 1;
        // Covers are set both ways, not just lifted, so a player who lacks the piece gets them
        // back.
        SetActive(mini, !taken);
        SetActive(full, !taken);
    }
}

void MenuController::DiamondCollect(std::string diamondID) {
    // The balance and the mark are separate keys. The balance rises on each call whatever the mark
    // says, so one pickup must make one call.
    AddToCareer(Career(Keys::kDiamond), 1);
    Prefs::SetInt(CollectibleKey(TheManager::currentPlayerName, Keys::kDiamondCollected, diamondID), 1);
    SetActive(diamondCollectParent, true);
    if (SceneObject* pivot = diamondCollectPivot.Get()) {
        TheManager::RotationTweener(pivot);
        TheManager::AlphaTweener(pivot);
    }
    if (SceneObject* vortex = diamondVortex.Get()) {
        TheManager::AlphaTweener(vortex);
        TheManager::ScaleTweener(vortex);
        TheManager::RotationTweener(vortex);
    }
    TheManager::AddLevelPoints(100.0f);
}

void MenuController::DisableGeneralCash() {
    SetActive(generalCashParent, false);
}
void MenuController::DisableDiamond() {
    SetActive(diamondCollectParent, false);
}
void MenuController::DisableMapCollected() {
    SetActive(mapCollectedParent, false);
}

// ---- Shop entrances, the start fader, test-car guidance ---------------------------------------------

void MenuController::ShopTrigger(std::string shopName, bool stayingInside) {
    // Leaving the entrance comes through the same method with false and just closes the panel.
    if (!stayingInside) {
        SetActive(shopEnterParent, false);
        return;
    }
    // The shop name doubles as the name of the scene the button opens, so it must match that scene
    // as well as the text cases below.
    if (SceneOpenerButton* opener = shopEnterButtonOpener.Get()) opener->sceneName = shopName;
    FadeIn(shopEnterParent.Get());
    if (shopEnterPivot) TheManager::PositionTweener(shopEnterPivot.Get());
    if (shopName == "TuningShop") {
        SetText(shopEnterTitle, "TUNING SHOP");
        SetText(shopEnterDescriptionLabel, "Enter to install better car parts.");
    } else if (shopName == "CarShop") {
        SetText(shopEnterTitle, "CAR SHOP");
        SetText(shopEnterDescriptionLabel, "Enter to buy a new car.");
    }
}

void MenuController::DestroyFader() {
    // The start fader is removed for good, while the panel is merely hidden and can be shown
    // again.
    if (faderstart) SceneObject::Destroy(faderstart.Get());
    SetActive(faderpanel, false);
}

void MenuController::CheckFirstChallangesCompleted() {
    // This guidance runs only at career status 1.
    if (Prefs::GetInt(Career(Keys::kCareerStatus)) != 1) return;
    const int wins = Prefs::GetInt(Career(Keys::kTotalWin));
    // The totals are compared exactly, so each message belongs to a single win count; with one
    // win, or with more than three, nothing is shown.
    if (wins == 2) {
        StartCoroutine(
            OpenMessageYield(1.0f, "   Good job! There is one more challenge on the map to complete."));
    } else if (wins == 3) {
        StartCoroutine(
            OpenMessageYield(1.0f, "   Great! Now, it's time to buy a car. Drive to the Car Shop!"));
        // The arrow needs both ends, the shop to point at and the car to follow, so it is left out
        // when either is missing. The message and the road arrows do not depend on it.
        if (TheManager::carObject && carShopTriggerParent) {
            InstantiateNavArrow(&carShopTriggerParent->transform(), &TheManager::carObject->transform());
        }
        if (const auto arrows = engine::AssetStore::LoadPrefab("Misc/CarShopFirstArrows")) {
            engine::Instantiate(*arrows, engine::kVecZero, engine::QuatOps::Identity());
        }
    }
}

void MenuController::InstantiateNavArrow(engine::Transform* lookTarget, engine::Transform* carPosition) {
    const auto prefab = engine::AssetStore::LoadPrefab("Misc/NavArrow");
    if (!prefab) return;  // the store has named the missing asset
    SceneObject* o = engine::Instantiate(*prefab);
    if (!o) return;
    // The object is kept even when it has no NavArrow component; then it simply gets no target.
    navArrow = o;
    if (auto* arrow = o->GetComponent<NavArrow>()) {
        arrow->target = lookTarget;
        arrow->carTransform = carPosition;
    }
}

// ---- Speed cameras ----------------------------------------------------------------------------------

void MenuController::SpeedCamera() {
    // Judges the car as it passes. With a required speed of 150, a car at 150 or more is captured
    // and paid, one from 30 up to just under 150 gets the too-slow panel, and one below 30 is
    // ignored.
    vehicle::CarController* car = vpkController.Get();
    EventProperties* camera = eventProperties.Get();
    if (!car || !camera) return;
    // The speed is copied once, so both tests and the figures on the panels agree. It is compared
    // before any conversion to miles, so requiredSpeed has to be in the car's own unit.
    currentSpeed = car->speed;
    if (currentSpeed >= requiredSpeed) {
        // The clock stays stopped behind the photo until DisableCapturedSpeed sets it going again.
        engine::Time::SetTimeScale(0.0f);
        // The completion key takes the event level of the challenge set the camera belongs to.
        SceneObject* set = TheManager::currentEventParent.Get();
        const EventKeeper* keeper = set ? set->GetComponent<EventKeeper>() : nullptr;
        // With no challenge set at hand the camera works out the level itself. The level is part
        // of the key, so a wrong one would mark a different challenge as done.
        const int level = keeper ? keeper->eventLevel : camera->SetEventLevel();
        Prefs::SetInt(ChallengeKey(TheManager::currentPlayerName, level, camera->eventType, camera->eventNo),
                      1);
        AddToCareer(Career(Keys::kCash), camera->winCash + camera->loseCash + TheManager::currentBonus());
        // A tenth of the cash plus ten points a cup: 500 cash and 2 cups give 50 + 20 = 70.
        // Dividing as floats keeps the fraction, so 255 cash counts as 25.5.
        TheManager::AddLevelPoints(static_cast<float>(camera->cashReward) / 10.0f +
                                   static_cast<float>(camera->cupReward) * 10.0f);
        PlayOnce(effectAudioSource, speedCapturedClip);
        CheckForNextLeague();
        if (SceneObject* panel = speedCapturedParent.Get()) {
            panel->SetActive(true);
            TheManager::AlphaTweener(panel);
        }
        SetText(speedCamCapturedCashLabel, Format::Number(camera->cashReward, "0"));
        SetText(speedCapturedSpeedLabel,
                Format::Number(Mathf::CeilToInt(currentSpeed * mileMultiplier), "0"));
        if (SceneObject* f = flash.Get()) {
            f->SetActive(true);
            TheManager::AlphaTweener(f);
        }
        EnableCarSounds(false);
        SetActive(gamePlayParent, false);
        // The photo: the chase camera turns round to face the car. The rig stands where its camera is, so
        // it swings round the car to the side the turned view looks from, and looks back at it.
        if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get()) {
            // Only the yaw is used, so a tilt in the stored rotation cannot move the rig up or
            // down.
            const float yaw = engine::QuatOps::EulerAngles(speedCameraRot).y;
            // The half turn reverses the view. A stored yaw of 0 points forward, so look becomes
            // straight back along -z.
            const engine::Vec3 look = engine::QuatOps::Euler(0.0f, yaw - 180.0f, 0.0f) * engine::kVecForward;
            engine::Transform* t = rig->transform();
            const engine::Vec3 focus = car->transform()->GetPosition();
            engine::Vec3 away = t->GetPosition() - focus;
            // The height is noted before it is zeroed, so the length taken below is purely
            // horizontal.
            const float height = away.y;
            away.y = 0.0f;
            // Stepping back from the car against the view keeps the old horizontal distance. With
            // look along -z and a rig 6 units away, the new place is 6 units along +z from the
            // car.
            engine::Vec3 position = focus - look * glm::length(away);
            position.y = focus.y + height;
            t->SetPosition(position);
            // The rig must already be in its new place, since the direction is worked out from
            // where it stands. It aims above the car's origin by the rig's usual look-at height.
            t->LookAt(focus + engine::kVecUp * rig->TPSLookAtHeight);
            if (engine::Transform* pivot = t->Find("Pivot")) {
                // This shift is for the photo alone; DisableCapturedSpeed sets the pivot back to
                // zero.
                pivot->SetLocalPosition(engine::Vec3(0.0f, -0.5f, 0.7f));
            }
        }
        ResetCarInputs();
        AddToCareer(Career(Keys::kTotalWin), 1);
        // The cursors are reached through the camera's own properties, so they go before its
        // object is destroyed. Nothing after this block may use the camera.
        RemoveEventCursors(camera);
        SceneObject::Destroy(camera->gameObject());
    }
    // The upper bound keeps a captured car out of this branch. The clock is not stopped here, so
    // the panel appears while driving goes on.
    if (currentSpeed >= 30.0f && currentSpeed < requiredSpeed) {
        PlayOnce(effectAudioSource, LoadIfEmpty(speedCapturedClip, "Audios/SpeedCaptured"));
        if (SceneObject* panel = tooSlowParent.Get()) {
            panel->SetActive(true);
            TheManager::AlphaTweener(panel);
        }
        SetText(tooSlowRequiredSpeedLabel,
                Format::Number(Mathf::RoundToInt(requiredSpeed * mileMultiplier), "0"));
        // The speed is rounded down so that a near miss does not look like a pass: at 149.7
        // against 150 the panel shows 149.
        SetText(tooSlowCapturedSpeedLabel,
                Format::Number(Mathf::FloorToInt(currentSpeed * mileMultiplier), "0"));
        if (SceneObject* captured = scene_helpers::ObjectOf(tooSlowCapturedSpeedLabel))
            TheManager::ScaleTweener(captured);
        if (SceneObject* f = flash.Get()) {
            f->SetActive(true);
            TheManager::AlphaTweener(f);
        }
        SetText(lowerSpeedDiamondLabel, Format::Number(eventLevelNoZero, "0"));
        for (const ObjectRef& o : {tooSlowRequiredPivot, tooSlowBackEffect, tooSlowText}) {
            // These pieces start invisible so that they do not show at full strength before their
            // tweens begin.
            scene_helpers::SetAlpha(o.Get(), 0.0f);
        }
        if (tooSlowBackground) TheManager::ScaleTweener(tooSlowBackground.Get());
        for (const ObjectRef& o : {tooSlowCapturedPivot, tooSlowRequiredPivot}) {
            // Each piece is optional, and a missing one is passed over without holding up the
            // rest.
            if (!o) continue;
            TheManager::PositionTweener(o.Get());
            TheManager::AlphaTweener(o.Get());
        }
        if (tooSlowText) {
            TheManager::AlphaTweener(tooSlowText.Get());
            TheManager::PositionTweener(tooSlowText.Get());
        }
        if (tooSlowBackEffect) {
            TheManager::ScaleTweener(tooSlowBackEffect.Get());
            TheManager::AlphaTweener(tooSlowBackEffect.Get());
        }
    }
}

// Ends the photo by undoing what SpeedCamera set: the clock, the HUD, the sounds and the shifted
// pivot.
void MenuController::DisableCapturedSpeed() {
    engine::Time::SetTimeScale(1.0f);
    SetActive(speedCapturedParent, false);
    SetActive(gamePlayParent, true);
    EnableCarSounds(true);
    if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get()) {
        if (engine::Transform* pivot = rig->transform()->Find("Pivot"))
            pivot->SetLocalPosition(engine::kVecZero);
        if (NOSButton::pressed) rig->TPSMinimumFOV = defMinFOV;
        rig->TPSMaximumFOV = defMaxFOV;
    }
    // The photo was taken with the chase rig. SpeedCamera does not write the camera mode itself,
    // so the mode still tells which view to return to.
    if (currentCameraMode == "Inside") UseInsideCamera();
    if (currentCameraMode == "Hood") UseHoodCamera();
}

void MenuController::DisableTooSlow() {
    SetActive(tooSlowParent, false);
}
void MenuController::DisableFlash() {
    SetActive(flash, false);
}

void MenuController::EventInfo(SceneObject* eventPropertiesObject) {
    const EventProperties* props =
        eventPropertiesObject ? eventPropertiesObject->GetComponent<EventProperties>() : nullptr;
    // Other kinds of event are turned away before anything is shown, so a panel already open keeps
    // its text.
    if (!props || props->eventName != "SpeedCamera") return;
    // The panel shows this camera's required speed: the car has not reached the camera yet, so the
    // speed copied from the last camera passed would belong to another one.
    const SpeedCameraKeeper* keeper = eventPropertiesObject->GetComponent<SpeedCameraKeeper>();
    // The last copied speed is a fallback for an object without its own keeper.
    const float required = keeper ? keeper->requiredSpeed : requiredSpeed;
    SetText(fastEventNameLabel, "SPEED CAMERA");
    // Rounding up makes the figure shown a speed that is enough: a requirement of 62.14 after
    // conversion is shown as 63, not 62.
    SetText(fastEventPurposeLabel,
            Format::Number(Mathf::CeilToInt(required * TheManager::mileMultiplier), "0") + " " +
                TheManager::currentSpeedUnit);
    SetText(fastEventCashLabel, Format::Number(props->cashReward, "0"));
    SceneObject* panel = fastEventInfoParent.Get();
    if (!panel) return;
    panel->SetActive(true);
    // Each showing replays the panel's own fade, when scene data gives it one.
    if (auto* fade = panel->GetComponent<widgets::TweenAlpha>()) {
        fade->SetEnabled(true);
        fade->ResetToBeginning();
    }
}

// ---- Diamond boosts ---------------------------------------------------------------------------------

int MenuController::eventBoostDiamond() const {
    // Levels 0 to 2 cost 1 diamond, 3 to 6 cost 2, 7 to 9 cost 3 and level 10 costs 4. A level
    // outside the table costs 1, and the range test keeps the index within the array.
    static constexpr std::array<int, 11> kPrice = {1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4};
    return eventLevel >= 0 && eventLevel <= 10 ? kPrice[static_cast<size_t>(eventLevel)] : 1;
}

// Returns true only once the diamonds are taken, so callers grant the boost after that. A balance
// equal to the price is enough: 3 diamonds at a price of 3 leave 0.
bool MenuController::ChargeBoost() {
    const int price = eventBoostDiamond();
    const std::string key = Career(Keys::kDiamond);
    if (Prefs::GetInt(key) < price) {
        OpenMarket();  // too few diamonds: no charge, no boost
        return false;
    }
    PrefsCodec::AddToInt(key, -static_cast<long long>(price));
    return true;
}

// The extra-time panel also serves the checkpoint boost, so the text is set afresh on each
// showing.
void MenuController::ShowBoostMessage(const std::string& text) {
    SetActive(extraTimeParent, true);
    if (SceneObject* pivot = extraTimePivot.Get()) {
        TheManager::AlphaTweener(pivot);
        TheManager::PositionTweener(pivot);
    }
    SetText(extraTimeLabel, text);
}

void MenuController::ExtraTime() {
    // The diamonds buy time only while a challenge clock runs to take it.
    if (!ChallengeClockRuns() || !ChargeBoost()) return;
    // Five seconds for each level: at 3 the clock gains 15.
    const int seconds = eventLevelNoZero * 5;
    AddChallengeTime(static_cast<float>(seconds));
    ShowBoostMessage("EXTRA TIME:  +" + Format::Number(seconds, "f0") + " SECONDS!");
}

void MenuController::ExtraTimeSmash() {
    ExtraTime();
}

void MenuController::NextParkourCheckpoint() {
    if (resetCheckpointTime <= 1.1f) return;  // a second press right after a return does nothing
    resetCheckpointTime = 0.0f;
    // The balance is tested here without paying, so a player who is short reaches the market
    // before the checkpoint moves. ChargeBoost takes the diamonds further down, once the car has
    // been moved.
    if (Prefs::GetInt(Career(Keys::kDiamond)) < eventBoostDiamond()) {
        OpenMarket();
        return;
    }
    MoveCheckpointCollider();
    resetCheckpointTime = 2.0f;
    ReturnParkour();
    ChargeBoost();
    ShowBoostMessage("MOVED TO THE NEXT CHECKPOINT!");
}

void MenuController::DoubleDrift() {
    if (!ChargeBoost()) return;
    // Left running, the first routine would set the multiplier back to 1 at its own end and cut
    // the second boost short.
    StopCoroutine(doubleDriftCo);  // a second boost starts its time afresh
    doubleDriftCo = StartCoroutine(DoubleDriftPoints());
}

engine::Routine MenuController::DoubleDriftPoints() {
    // Ten seconds for each diamond of the price: level 5 costs 2 and lasts 20 seconds, level 10
    // costs 4 and lasts 40. Outside the table it is 10.
    const float seconds =
        eventLevel >= 0 && eventLevel <= 10 ? static_cast<float>(eventBoostDiamond()) * 10.0f : 10.0f;
    if (widgets::WidgetSlider* bar = doubleDriftSlider.Get()) bar->SetValue(1.0f);
    if (SceneObject* drain = doubleDriftSliderDecrease.Get()) {
        // The bar gets the same length as the boost, so it runs empty as the boost ends.
        if (auto* decrease = drain->GetComponent<SliderDecreaseValueOverTime>()) decrease->time = seconds;
    }
    driftMultiplier = 2.0f;
    // The button is hidden for the length of the boost and comes back after the wait.
    SetActive(doubleDriftButton, false);
    SetActive(doubleDriftParent, true);
    co_await engine::WaitSeconds{seconds};
    // These lines undo the ones before the wait. They do not run if the routine is stopped while
    // waiting, so whoever stops it must restart it, as DoubleDrift does, or restore the state.
    SetActive(doubleDriftButton, true);
    SetActive(doubleDriftParent, false);
    driftMultiplier = 1.0f;
}

void MenuController::DisableExtraTimeParent() {
    SetActive(extraTimeParent, false);
}

// ---- No-gravity zones -------------------------------------------------------------------------------

namespace {
void FadeGravityEffect(SceneObject* effect, float from, float to) {
    if (!effect) return;
    effect->SetActive(true);
    if (auto* fade = effect->GetComponent<widgets::TweenAlpha>()) {
        // The ends are written before the tween is started, because the same object fades in on
        // entry and out on exit.
        fade->from = from;
        fade->to = to;
    }
    TheManager::AlphaTweener(effect);
}
}  // namespace

void MenuController::EnterNoGravityZone() {
    // The body's gravity setting also serves as the record of being inside a zone, which
    // ExitNoGravityZone checks.
    if (engine::Rigidbody* body = CarBody(vpkController)) body->useGravity = false;
    FadeGravityEffect(gravityEffect.Get(), 0.0f, 0.5f);
    PlayOnce(effectAudioSource, LoadIfEmpty(gravityLoopUp, "Audios/GravityLoopUp"));
    // The looping sound starts later, so its handle is kept for an exit that comes before then.
    gravityCo = StartCoroutine(GravityEffect());
}

engine::Routine MenuController::GravityEffect() {
    co_await engine::WaitSeconds{0.87f};
    // The sound object is created on the first visit and afterwards just switched on and off. If
    // the prefab failed to load, the next visit tries again.
    if (!gravitySoundObject) {
        if (const auto sound = engine::AssetStore::LoadPrefab("Misc/GravitySound")) {
            gravitySoundObject = engine::Instantiate(*sound, transform());
        }
    }
    SetActive(gravitySoundObject, true);
}

void MenuController::ExitNoGravityZone() {
    engine::Rigidbody* body = CarBody(vpkController);
    // An exit without a matching entry stops here, so it plays neither the fade nor the sound.
    if (!body || body->useGravity) return;  // the zone never took the gravity away
    body->useGravity = true;
    FadeGravityEffect(gravityEffect.Get(), 0.5f, 0.0f);
    // Switching the sound off covers a loop already playing; stopping the routine below covers one
    // still waiting. Leaving after 0.5 seconds, for example, comes before the 0.87 second wait is
    // over, and without the stop the loop would start outside the zone.
    SetActive(gravitySoundObject, false);
    PlayOnce(effectAudioSource, LoadIfEmpty(gravityDownClip, "Audios/GravityDown"));
    StopCoroutine(gravityCo);  // a loop not yet started never starts
}

void MenuController::DisableGravityEffect() {
    // The exit fade ends at zero but leaves the object active, so this is what really switches it
    // off.
    SetActive(gravityEffect, false);
}
