#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/render/RenderBackend.h"

namespace engine {

// Base of the camera image effects (blur, motion blur): a component on the camera's object. While it
// is enabled, the camera's picture goes through RenderImage in component order; the null back end never
// calls it, so the effect's state is all a test sees there.
class ImageEffect : public Component, public PostEffect {
    KESTREL_COMPONENT(ImageEffect, Component)
public:
    ~ImageEffect() override;
    // Times the GL back end ran this effect.
    int AppliedFrames() const { return appliedFrames_; }

protected:
    void CountApplied() { ++appliedFrames_; }

private:
    int appliedFrames_ = 0;
};

}  // namespace engine
