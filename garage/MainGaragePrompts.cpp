// The hub's rewarded video, the rating and follow prompts and the outside links.
#include "core/Keys.h"
#include "core/RewardedAdTimer.h"
#include "core/TheManager.h"
#include "garage/MainGarageManager.h"
#include "garage/MenuHelpers.h"
#include "garage/OutsideLinks.h"
#include "platform/ads/Advertisement.h"
#include "platform/device/Network.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/Format.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"

using engine::Prefs;

namespace {
// Added once for each finished video by PayVideoReward, whichever of the two ad paths led there.
constexpr int kVideoReward = 500;  // cash
}  // namespace

// ---- Rewarded video -------------------------------------------------------------------------------------

void MainGarageManager::ShowRewardedAd() {
    // The video ends long after this call returns, so the callback holds a Ref and tests it. If
    // the hub has gone by then, the result is dropped and nothing is paid.
    Ref<MainGarageManager> self(this);
    ads::AdManager::Instance()->ShowRewardedVideo([self](bool isSuccess) {
        if (self) self->RewardVideo(isSuccess);
    });
}

// A video that did not succeed pays nothing and shows no message here, unlike the path through
// HandleShowResult.
void MainGarageManager::RewardVideo(bool isSuccess) {
    if (isSuccess) PayVideoReward();
}

void MainGarageManager::ShowRewardedVideo() {
    Ref<MainGarageManager> self(this);
    ads::Advertisement::Show(ads::Advertisement::kRewardedVideo, [self](ads::ShowResult result) {
        if (self) self->HandleShowResult(result);
    });
    // Stays up until HandleShowResult takes it down.
    menu::Show(adLoadingParent.Get());
}

void MainGarageManager::HandleShowResult(ads::ShowResult result) {
    // Hidden before the result is looked at, so the loading panel goes away on failure and
    // skipping as well as on success.
    menu::Hide(adLoadingParent.Get());
    switch (result) {
        case ads::ShowResult::Failed:
            MainWarning(device::Network::IsReachable()
                            ? "Failed to show video! Please try again later."
                            : "Failed to show video. Check your internet connection please.");
            break;
        case ads::ShowResult::Skipped:
            MainWarning("Video was skipped!");
            break;
        case ads::ShowResult::Finished:
            PayVideoReward();
            break;
    }
}

// Both ad paths end here. The reward goes to the career of the current player, and the label shows
// the sum that AddToStoredInt returns, not one worked out separately: 1200 stored becomes 1700 in
// storage and on screen.
void MainGarageManager::PayVideoReward() {
    const std::string cashKey = CareerKey(TheManager::currentPlayerName, Keys::kCash);
    const int cash = menu::AddToStoredInt(cashKey, kVideoReward);
    menu::Show(rewardAdSuccesParent.Get());
    // The button goes off and the cooldown starts again in the same step as the payment, so one
    // video is not followed at once by another.
    menu::SetButtonEnabled(rewardedVideoButton.Get(), false);
    RewardedAdTimer::RestartCooldown();
    menu::SetText(cashLabel.Get(), engine::Format::N0(cash));
}

void MainGarageManager::CloseRewardedAdSucces() {
    // Closing the panel changes no money; the reward was stored before the panel appeared.
    menu::Hide(rewardAdSuccesParent.Get());
}

// ---- Rating prompt --------------------------------------------------------------------------------------

void MainGarageManager::EnjoyingButton() {
    // The rating prompt is a chain of pages: each handler brings in the next one and hides its
    // own. From the first question it goes either here or to the page of NotEnjoyingButton.
    menu::PopIn(enjoyingPivot.Get());
    menu::Hide(askForEnjoyingPivot.Get());
}

void MainGarageManager::NotEnjoyingButton() {
    menu::PopIn(notEnjoyingPivot.Get());
    menu::Hide(askForEnjoyingPivot.Get());
}

void MainGarageManager::ReviewButton() {
    // The window moves on to the follow page first, exactly as after a refusal, and then the store
    // opens. A player who comes back finds the next page waiting.
    NoReviewButton();
    OpenStore();
}

void MainGarageManager::NoReviewButton() {
    menu::PopIn(enjoyingFollowPivot.Get());
    menu::Hide(enjoyingPivot.Get());
}

void MainGarageManager::OpenFacebookFromWindow() {
    OpenFacebook();
    menu::PopIn(thanksForEnjoyingPivot.Get());
    menu::Hide(enjoyingFollowPivot.Get());
}

void MainGarageManager::OpenTwitterFromWindow() {
    OpenTwitter();
    menu::PopIn(thanksForEnjoyingPivot.Get());
    menu::Hide(enjoyingFollowPivot.Get());
}

void MainGarageManager::DisableEnjoyingAsk() {
    // The follow prompt uses the same blur, and DisableFollowAsk switches it off in the same way.
    if (blurEffect) blurEffect->SetEnabled(false);
    menu::Hide(askForEnjoyingParent.Get());
}

// ---- Follow prompt --------------------------------------------------------------------------------------

void MainGarageManager::AskForFollowing() {
    // Alpha goes to zero before the panel is shown; otherwise it could flash at full strength
    // before the fade begins. The parent only fades, while the pivot inside it also moves.
    menu::SetAlpha(askForFollowingParent.Get(), 0.0f);
    if (askForFollowingParent) TheManager::AlphaTweener(askForFollowingParent.Get());
    menu::Show(askForFollowingParent.Get());
    if (askForFollowingPivot) TheManager::PositionTweener(askForFollowingPivot.Get());
}

void MainGarageManager::OpenFacebookFromWindowAsk() {
    OpenFacebook();
    // This prompt has its own thanks page, separate from the one that ends the rating prompt.
    menu::PopIn(thanksForFollowingPivot.Get());
    menu::Hide(askForFollowingPivot.Get());
}

void MainGarageManager::OpenTwitterFromWindowAsk() {
    OpenTwitter();
    menu::PopIn(thanksForFollowingPivot.Get());
    menu::Hide(askForFollowingPivot.Get());
}

void MainGarageManager::DisableFollowAsk() {
    if (blurEffect) blurEffect->SetEnabled(false);
    menu::Hide(askForFollowingParent.Get());
}

// ---- Outside links --------------------------------------------------------------------------------------

void MainGarageManager::OpenFacebook() {
    // Only a key is passed; OutsideLinks turns it into the place to open, so these words must
    // match the keys it knows.
    OutsideLinks::Open("facebook");
}
void MainGarageManager::OpenTwitter() {
    OutsideLinks::Open("twitter");
}
void MainGarageManager::OpenStore() {
    OutsideLinks::Open("store");
}
void MainGarageManager::OpenPrivacyPolicy() {
    OutsideLinks::Open("privacyPolicy");
}
