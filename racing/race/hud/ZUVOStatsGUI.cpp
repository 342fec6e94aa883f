/*
 * Hook subscribes to the start of the count-down, whose handler enables the canvas and starts the
 * show animation. Start and that handler may run in either order.
 */
#include "racing/race/hud/ZUVOStatsGUI.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Canvas.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(ZUVOStatsGUI) {
    KESTREL_FIELDS(ZUVOStatsGUI, UIAnimator, mainUICanvas, showUIAnimation, hideUIAnimation,
                   raceEndedAnimation, raceNotEndedAnimation);
    KESTREL_METHODS(ZUVOStatsGUI, OnStartingInitialCount);
}

void ZUVOStatsGUI::Start() {
    // Without the flag, a count-down that began before Start would have its canvas switched off
    // again.
    if (mainUICanvas && !revealed_) mainUICanvas->SetEnabled(false);
}

void ZUVOStatsGUI::Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks) {
    engine::Ref<ZUVOStatsGUI> self(this);
    KESTREL_HOOK(stats, unhooks, onStartingInitialCount, [self] {
        if (self) self->OnStartingInitialCount();
    });
}

void ZUVOStatsGUI::OnStartingInitialCount() {
    revealed_ = true;
    if (mainUICanvas) mainUICanvas->SetEnabled(true);
    // With no animator to play the reveal, the component's own object is activated instead.
    if (UIAnimator)
        Play(UIAnimator.Get(), showUIAnimation);
    else
        gameObject()->SetActive(true);
}
