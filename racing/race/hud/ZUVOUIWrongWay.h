#pragma once

#include "platform/engine/Ref.h"
#include "racing/race/hud/ZUVOUIStatsListener.h"

namespace ui {
class Image;
}

// Fades the wrong-way warning in while the current car drives the wrong way, and out again. The
// warning is for a car in its race: it stays out before the go and once the car's race is over (a car
// turning round past the finish of a sprint is not going the wrong way), and comes back when a car
// still wrong-way starts racing again.
class ZUVOUIWrongWay : public ZUVOUIStatsListener {
    KESTREL_COMPONENT(ZUVOUIWrongWay, ZUVOUIStatsListener)
public:
    float fadeTime = 0.0f;  // s of game time
    engine::Ref<ui::Image> wrongWayImage;
    engine::Ref<ui::Text> wrongWayText;
    bool wrongWay = false;

    void ActivateWrongWay(bool on);
    void Start() override;
    void Update() override;

private:
    static bool CurrentCarRacing();
    void Fade(float alpha, float duration);
    uint64_t hook_ = 0;
    bool wanted_ = false;  // the current car goes the wrong way
    bool shown_ = false;
};
