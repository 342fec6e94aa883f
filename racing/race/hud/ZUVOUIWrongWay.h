#pragma once

#include "platform/engine/Ref.h"
#include "racing/race/hud/ZUVOUIStatsListener.h"

namespace ui {
class Image;
}

// Fades the wrong-way warning in while the current car drives the wrong way, and out again.
class ZUVOUIWrongWay : public ZUVOUIStatsListener {
    KESTREL_COMPONENT(ZUVOUIWrongWay, ZUVOUIStatsListener)
public:
    float fadeTime = 0.0f;  // s of game time
    engine::Ref<ui::Image> wrongWayImage;
    engine::Ref<ui::Text> wrongWayText;
    bool wrongWay = false;

    void ActivateWrongWay(bool on);
    void Start() override;

private:
    void Fade(float alpha, float duration);
    uint64_t hook_ = 0;
};
