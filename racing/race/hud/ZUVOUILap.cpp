/*
 * Writes the current car's lap into this object's text whenever the statistics report a completed
 * lap, and can play an animation with it. Between events the text stays as it is.
 */
#include "racing/race/hud/ZUVOUILap.h"

#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Graphic.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(ZUVOUILap) {
    KESTREL_FIELDS(ZUVOUILap, playAnimation, lapChangeAnimation, useTotalLap, totalLapSeparator, UIAnimator,
                   playerLap);
    KESTREL_METHODS(ZUVOUILap, OnCurrentCarLapCompleted);
}

void ZUVOUILap::Start() {
    playerLap = engine::Ref<ui::Text>(OwnText());
    UIAnimator = engine::Ref<ui::Animator>(FindAnimator(UIAnimator));
}

void ZUVOUILap::Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks) {
    engine::Ref<ZUVOUILap> self(this);
    KESTREL_HOOK(stats, unhooks, onCurrentCarLapCompleted, [self](int lap) {
        if (self) self->OnCurrentCarLapCompleted(lap);
    });
}

void ZUVOUILap::OnCurrentCarLapCompleted(int lap) {
    // Looks the text up again so that an event before Start still reaches it.
    if (!playerLap) playerLap = engine::Ref<ui::Text>(OwnText());
    if (!playerLap) return;
    std::string text = std::to_string(lap);
    // Lap 3 with totalLaps 5 gives "3/5"; without useTotalLap it is just "3".
    if (useTotalLap) text += totalLapSeparator + std::to_string(ZUVOStatistics::totalLaps);
    playerLap->text = text;
    if (playAnimation) Play(UIAnimator.Get(), lapChangeAnimation);
}
