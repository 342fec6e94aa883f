#include "platform/effects/BlurEffect.h"

#include <algorithm>

namespace effects {

KESTREL_REGISTER(BlurEffect) {
    KESTREL_FIELDS(BlurEffect, blurSize, iterations);
}

KESTREL_REGISTER(MotionBlur) {
    KESTREL_FIELDS(MotionBlur, blurAmount, extraBlur);
}

void BlurEffect::RenderImage(engine::PostContext& ctx) {
    const float size = std::clamp(blurSize, 0.0f, 10.0f);
    if (size <= 0.0f) return;
    // Passes of growing spread, each over the already blurred picture, so wide blurs stay smooth
    // instead of showing the taps; the number of passes grows with size and iterations.
    const int passes = std::clamp(static_cast<int>(size * std::clamp(iterations, 1, 8) * 0.5f + 0.5f), 1, 16);
    for (int k = 1; k <= passes; ++k) {
        const float spread = 0.75f * static_cast<float>(k);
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
