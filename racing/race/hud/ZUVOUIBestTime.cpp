/*
 * Writes a lap time of the current car into a text widget each time that car completes a lap. The
 * base class does the work: its handler asks the subclass for the seconds, the widget and the
 * animation name, so the two readouts differ in those answers alone.
 */
#include "racing/race/hud/ZUVOUIBestTime.h"

#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Graphic.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(ZUVOUILapTimeReadout) {
    KESTREL_FIELDS(ZUVOUILapTimeReadout, playAnimation, UIAnimator);
    KESTREL_METHODS(ZUVOUILapTimeReadout, OnCurrentCarLapCompleted);
}
KESTREL_REGISTER(ZUVOUIBestTime) {
    KESTREL_FIELDS(ZUVOUIBestTime, bestTimeChangeAnimation, playerBestLapTime);
}
KESTREL_REGISTER(ZUVOUILastLapTime) {
    KESTREL_FIELDS(ZUVOUILastLapTime, lapTimeChangeAnimation, playerLapTime);
}

void ZUVOUILapTimeReadout::Start() {
    Widget() = engine::Ref<ui::Text>(OwnText());
    UIAnimator = engine::Ref<ui::Animator>(FindAnimator(UIAnimator));
}

void ZUVOUILapTimeReadout::Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks) {
    engine::Ref<ZUVOUILapTimeReadout> self(this);
    KESTREL_HOOK(stats, unhooks, onCurrentCarLapCompleted, [self](int lap) {
        if (self) self->OnCurrentCarLapCompleted(lap);
    });
}

void ZUVOUILapTimeReadout::OnCurrentCarLapCompleted(int) {
    const ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    engine::Ref<ui::Text>& widget = Widget();
    // The event can arrive before Start has filled the widget, so it is looked up again here.
    if (!widget) widget = engine::Ref<ui::Text>(OwnText());
    if (!car || !widget) return;
    const std::string text = ZUVOCarControllerAI::timeFormat(Seconds(*car));
    // Compared before the text is overwritten, and as formatted text, so a difference too small to
    // show plays no animation.
    const bool changed = text != widget->text;
    widget->text = text;
    if (playAnimation && changed) Play(UIAnimator.Get(), Animation());
}

float ZUVOUIBestTime::Seconds(const ZUVOCarControllerAI& car) const {
    return car.fastestLapTime;
}

float ZUVOUILastLapTime::Seconds(const ZUVOCarControllerAI& car) const {
    return car.ellapsedTime;
}
