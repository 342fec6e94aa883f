/*
 * Drives the warning from two inputs: the last wrong-way event, kept in wanted_, and whether the
 * current car is racing. A fade starts only when their combination differs from shown_.
 */
#include "racing/race/hud/ZUVOUIWrongWay.h"

#include "platform/engine/ui/Graphic.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(ZUVOUIWrongWay) {
    KESTREL_FIELDS(ZUVOUIWrongWay, fadeTime, wrongWayImage, wrongWayText, wrongWay);
    KESTREL_METHODS(ZUVOUIWrongWay, ActivateWrongWay);
}

void ZUVOUIWrongWay::Start() {
    wrongWayImage = engine::Ref<ui::Image>(GetComponent<ui::Image>());
    wrongWayText = engine::Ref<ui::Text>(OwnText());
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) {
        engine::Ref<ZUVOUIWrongWay> self(this);
        hook_ = stats->onCurrentCarWrongWay.Add([self](bool on) {
            if (self) self->ActivateWrongWay(on);
        });
    }
    // Makes the warning invisible at once, to agree with shown_ starting as false.
    Fade(0.0f, 0.0f);
}

bool ZUVOUIWrongWay::CurrentCarRacing() {
    const ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    return ZUVOStatistics::canRace && car && !car->endRace;
}

void ZUVOUIWrongWay::ActivateWrongWay(bool on) {
    wanted_ = on;
    const bool show = on && CurrentCarRacing();
    if (show == shown_) return;
    shown_ = show;
    Fade(show ? 1.0f : 0.0f, fadeTime);
}

// The race can start or end without a new wrong-way event, so the combination is tested again each
// frame and the stored wish is replayed when the result has changed.
void ZUVOUIWrongWay::Update() {
    if (shown_ != (wanted_ && CurrentCarRacing())) ActivateWrongWay(wanted_);
}

void ZUVOUIWrongWay::Fade(float alpha, float duration) {
    if (wrongWayImage) wrongWayImage->CrossFadeAlpha(alpha, duration, false);
    if (wrongWayText) wrongWayText->CrossFadeAlpha(alpha, duration, false);
}
