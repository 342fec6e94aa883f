#include "platform/effects/BlurEffect.h"

#include <algorithm>

namespace effects {

KESTREL_REGISTER(BlurEffect) {
    t.Field("blurSize", &BlurEffect::blurSize);
    t.Field("iterations", &BlurEffect::iterations);
}

KESTREL_REGISTER(MotionBlur) {
    t.Field("blurAmount", &MotionBlur::blurAmount);
    t.Field("extraBlur", &MotionBlur::extraBlur);
}

void BlurEffect::RenderImage(engine::PostContext& ctx) {
    const float size = std::clamp(blurSize, 0.0f, 10.0f);
    const int rounds = std::clamp(iterations, 1, 8);
    if (size <= 0.0f) return;
    for (int i = 0; i < rounds; ++i) {
        // Each round spreads wider, which is what makes the blur grow smoothly with the size.
        const float spread = size * (1.0f + static_cast<float>(i));
        ctx.Pass(engine::PostPass::BlurHorizontal, spread);
        ctx.Pass(engine::PostPass::BlurVertical, spread);
    }
    CountApplied();
}

void MotionBlur::RenderImage(engine::PostContext& ctx) {
    ctx.Pass(engine::PostPass::Accumulate, std::clamp(blurAmount, 0.0f, 0.92f), this);
    if (extraBlur) {
        ctx.Pass(engine::PostPass::BlurHorizontal, 1.0f);
        ctx.Pass(engine::PostPass::BlurVertical, 1.0f);
    }
    CountApplied();
}

}  // namespace effects
