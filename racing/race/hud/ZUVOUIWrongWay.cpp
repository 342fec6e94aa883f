#include "racing/race/hud/ZUVOUIWrongWay.h"

#include "platform/engine/ui/Graphic.h"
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
    Fade(0.0f, 0.0f);
}

void ZUVOUIWrongWay::ActivateWrongWay(bool on) {
    Fade(on ? 1.0f : 0.0f, fadeTime);
}

void ZUVOUIWrongWay::Fade(float alpha, float duration) {
    if (wrongWayImage) wrongWayImage->CrossFadeAlpha(alpha, duration, false);
    if (wrongWayText) wrongWayText->CrossFadeAlpha(alpha, duration, false);
}
