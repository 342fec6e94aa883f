// The market overlay over free roam, and the rewarded videos that pay cash.
#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/MarketParent.h"
#include "core/RewardedAdTimer.h"
#include "core/TheManager.h"
#include "freeroam/MenuController.h"
#include "freeroam/SceneHelpers.h"
#include "platform/ads/Advertisement.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"

using engine::Prefs;
using engine::SceneObject;
using scene_helpers::SetActive;
using scene_helpers::SetText;

namespace {

constexpr int kVideoReward = 500;        // cash
constexpr float kCountUpSeconds = 0.6f;  // real time
// The still behind the market is dimmed: its captions and figures stand on it without a panel, and a
// bright noon sky or the sand under them would leave them unreadable.
const engine::Color kMarketStillTint(0.3f, 0.3f, 0.3f, 1.0f);

int AddCash(int amount) {
    const std::string key = CareerKey(TheManager::currentPlayerName, Keys::kCash);
    return PrefsCodec::AddToInt(key, amount);
}

}  // namespace

// ---- Market overlay ---------------------------------------------------------------------------------

void MenuController::OpenMarket() {
    // The overlay first: without it the game goes on as it was.
    if (!MarketParent::Open(transform())) {
        engine::Log::Error("MenuController: the market overlay could not be opened; free roam goes on");
        return;
    }
    if (vehicle::CarController* car = vpkController.Get()) car->SetEnabled(false);
    SetActive(gamePlayParent, false);
    ResetCarInputs();
    engine::Time::SetTimeScale(0.0f);
    SetActive(topBarParent, false);

    if (paused) SetActive(pauseParent, false);
    if (eventMenu) SetActive(eventTriggerParent, false);
    if (map) {
        SetActive(mapParent, false);
        MarketParent::LendBackdrop(transform());
    }
    if (!paused && !eventMenu && !map) {
        // Over the driving HUD: the picture freezes, dimmed, behind a blur.
        if (effects::BlurEffect* blur = constantBlurEffect.Get()) {
            blur->blurSize = 5.0f;
            blur->SetEnabled(true);
        }
        StopCoroutine(freezeFrameCo);
        freezeFrameCo = StartCoroutine(FreezeFrame(kMarketStillTint));
    }
}

void MenuController::CloseMarket() {
    MarketParent::ReturnBackdrop();
    MarketParent::Close();

    if (!paused && !eventMenu && !map) {
        SetActive(gamePlayParent, true);
        EnableCarSounds(true);
        engine::Time::SetTimeScale(1.0f);
        ResetCarInputs();
        SetActiveAllButtons(true);
        if (vehicle::CarController* car = vpkController.Get()) car->SetEnabled(true);
        DisableBlur();
        return;
    }
    // Back to the screen it was opened from; the game stays stopped as that screen expects.
    SetActive(topBarParent, true);
    if (map) {
        SetActive(mapParent, true);
    } else if (eventMenu) {
        SetActive(eventTriggerParent, true);
        CheckBetCash();  // cash bought in the market may cover the stake now
    } else {
        SetActive(pauseParent, true);
    }
}

void MenuController::CloseMarketAsk() {
    EnableCarSounds(true);
    engine::Time::SetTimeScale(1.0f);
    ResetCarInputs();
    SetActiveAllButtons(true);
    DisableBlur();
}

// ---- Rewarded videos --------------------------------------------------------------------------------

void MenuController::ShowRewardedAd() {
    Ref<MenuController> self(this);
    ads::AdManager::Instance()->ShowRewardedVideo([self](bool isSuccess) {
        if (self) self->RewardVideo(isSuccess);
    });
}

void MenuController::ShowRewardedAdGameplay() {
    Ref<MenuController> self(this);
    ads::AdManager::Instance()->ShowRewardedVideo([self](bool isSuccess) {
        if (self) self->RewardVideoGameplay(isSuccess);
    });
}

void MenuController::ShowRewardedVideoEngineAds() {
    Ref<MenuController> self(this);
    ads::Advertisement::Show(ads::Advertisement::kRewardedVideo, [self](ads::ShowResult result) {
        if (self) self->HandleShowResult(result);
    });
}

void MenuController::RewardVideo(bool isSuccess) {
    if (!isSuccess) return;
    const int cash = AddCash(kVideoReward);
    SetActive(rewardAdSuccessParent, true);
    if (widgets::WidgetButton* button = rewardedVideoButton.Get()) button->SetButtonEnabled(false);
    RewardedAdTimer::RestartCooldown();
    StartCoroutine(CountCashUp(cash - kVideoReward, cash));
}

void MenuController::RewardVideoGameplay(bool isSuccess) {
    if (!isSuccess) return;
    AddCash(kVideoReward);
    SetActive(rewardAdSuccessParent, true);
    SetActive(rewardedVideoGameplayButtonObject, false);
    TheManager::rewardedGameplayWatched = true;
}

void MenuController::HandleShowResult(ads::ShowResult result) {
    if (result == ads::ShowResult::Finished) RewardVideo(true);
}

engine::Routine MenuController::CountCashUp(int from, int to) {
    // The wallet counts up to its new amount (it may be looked at while the game stands still).
    for (float t = 0.0f; t < kCountUpSeconds; t += engine::Time::UnscaledDeltaTime()) {
        // In floats: the two ends may lie the whole int range apart.
        const float shown = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * (t / kCountUpSeconds);
        SetText(cashLabel, engine::Format::N0(engine::Mathf::TruncToInt(shown)));
        co_await engine::NextFrame{};
    }
    SetText(cashLabel, engine::Format::N0(to));
}
