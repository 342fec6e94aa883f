#include "core/RewardedAdTimer.h"

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

KESTREL_REGISTER(RewardedAdTimer) {
    t.Field("fillAmount", &RewardedAdTimer::fillAmount).Field("buttonEnabled", &RewardedAdTimer::buttonEnabled);
}

// The shared cooldown, for drive scripts and the scenes' reward handlers.
KESTREL_STATIC_CLASS(RewardedVideoCooldown) {
    t.Field("value", &RewardedAdTimer::value)
        .Field("startedTime", &RewardedAdTimer::startedTime)
        .Field("opened", &RewardedAdTimer::opened)
        .Method("RestartCooldown", &RewardedAdTimer::RestartCooldown)
        .Method("CooldownFull", &RewardedAdTimer::CooldownFull);
}

void RewardedAdTimer::Start() {
    ++opened;
    if (opened == 1) {
        fillAmount = 1.0f;
        buttonEnabled = true;
        value = 1.0f;
        startedTime = engine::Time::Now();
    }
}

void RewardedAdTimer::Update() {
    if (value < 1.0f) {
        value = (engine::Time::Now() - startedTime) / kCooldownSeconds;
        fillAmount = engine::Mathf::Clamp01(value);
        buttonEnabled = false;
    } else {
        buttonEnabled = true;
        fillAmount = 1.0f;
    }
}

void RewardedAdTimer::RestartCooldown() {
    value = 0.0f;
    startedTime = engine::Time::Now();
}
