#pragma once

#include "platform/engine/render/ImageEffect.h"

namespace effects {

// Blurs the camera's picture with separable Gaussian passes; the blur widens with blurSize and iterations.
class BlurEffect : public engine::ImageEffect {
    KESTREL_COMPONENT(BlurEffect, engine::ImageEffect)
public:
    float blurSize = 2.0f;  // texels per tap step, 0..10
    int iterations = 2;     // 1..8
    void RenderImage(engine::PostContext& ctx) override;
};

// Smears the camera's picture over time: each frame keeps `blurAmount` of the frames before.
class MotionBlur : public engine::ImageEffect {
    KESTREL_COMPONENT(MotionBlur, engine::ImageEffect)
public:
    float blurAmount = 0.8f;  // 0..0.92
    bool extraBlur = false;   // a light spatial blur on top
    void RenderImage(engine::PostContext& ctx) override;
};

}  // namespace effects
