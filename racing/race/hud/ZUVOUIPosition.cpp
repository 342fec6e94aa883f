/*
 * Writes the current car's place into this object's text when the statistics report a change of
 * position, and can play an animation with it. Nothing is polled, so the text holds until the next
 * event.
 */
#include "racing/race/hud/ZUVOUIPosition.h"

#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Graphic.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(ZUVOUIPosition) {
    KESTREL_FIELDS(ZUVOUIPosition, playAnimation, posChangeAnimation, useTotalDrivers, totalDriversSeparator,
                   UIAnimator, playerPosition);
    KESTREL_METHODS(ZUVOUIPosition, OnCurrentCarPositionChange);
}

void ZUVOUIPosition::Start() {
    playerPosition = engine::Ref<ui::Text>(OwnText());
    UIAnimator = engine::Ref<ui::Animator>(FindAnimator(UIAnimator));
}

void ZUVOUIPosition::Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks) {
    engine::Ref<ZUVOUIPosition> self(this);
    KESTREL_HOOK(stats, unhooks, onCurrentCarPositionChange, [self](int p) {
        if (self) self->OnCurrentCarPositionChange(p);
    });
}

void ZUVOUIPosition::OnCurrentCarPositionChange(int newPosition) {
    // Covers an event that arrives before Start has found the text; if there is still none, the
    // animation is skipped too.
    if (!playerPosition) playerPosition = engine::Ref<ui::Text>(OwnText());
    if (!playerPosition) return;
    std::string text = std::to_string(newPosition);
    if (useTotalDrivers) {
        const ZUVOStatistics* stats = ZUVOStatistics::Instance();
        // Place 2 of 6 racers gives "2/6"; without statistics the total is written as 0.
        text += totalDriversSeparator + std::to_string(stats ? stats->GetRacerCount() : 0);
    }
    playerPosition->text = text;
    if (playAnimation) Play(UIAnimator.Get(), posChangeAnimation);
}
