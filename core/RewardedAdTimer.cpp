/*
 * Drives a rewarded-video button from one cooldown that all instances share. The first Start marks
 * it ready, RestartCooldown empties it, and each Update recomputes progress from the game clock
 * and shows it, so a scene change does not reset a running cooldown.
 */
#include "core/RewardedAdTimer.h"

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetSprite.h"

KESTREL_REGISTER(RewardedAdTimer) {
    KESTREL_FIELDS(RewardedAdTimer, sprite, button);
}

namespace {
void Show(RewardedAdTimer& timer, float fill, bool enabled) {
    if (widgets::WidgetSprite* s = timer.sprite.Get()) s->SetFillAmount(fill);
    if (widgets::WidgetButton* b = timer.button.Get()) b->SetButtonEnabled(enabled);
}
}  // namespace

// The shared cooldown, for drive scripts and the scenes' reward handlers.
KESTREL_STATIC_CLASS(RewardedVideoCooldown) {
    KESTREL_FIELDS(RewardedAdTimer, value, startedTime, opened);
    KESTREL_METHODS(RewardedAdTimer, RestartCooldown, CooldownFull);
}

void RewardedAdTimer::Start() {
    ++opened;
    if (opened == 1) {
        Show(*this, 1.0f, true);
        value = 1.0f;
        startedTime = engine::Time::Now();
    }
}

void RewardedAdTimer::Update() {
    if (value < 1.0f) {
        // 150 s in gives 150 / 300 = 0.5. The frame that reaches 1 still shows the button
        // disabled; the next Update enables it.
        value = (engine::Time::Now() - startedTime) / kCooldownSeconds;
        Show(*this, engine::Mathf::Clamp01(value), false);
    } else {
        Show(*this, 1.0f, true);
    }
}

void RewardedAdTimer::RestartCooldown() {
    value = 0.0f;
    startedTime = engine::Time::Now();
}
