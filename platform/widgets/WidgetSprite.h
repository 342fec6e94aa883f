#pragma once

#include <memory>
#include <string>

#include "platform/engine/canvas/CanvasJson.h"
#include "platform/engine/canvas/SpriteAtlas.h"
#include "platform/widgets/Widget.h"

namespace widgets {

// A picture from an atlas: whole, nine-sliced or partly filled (a bar, a gauge, a cool-down dial).
class WidgetSprite : public Widget {
    KESTREL_COMPONENT(WidgetSprite, Widget)
public:
    std::shared_ptr<engine::SpriteAtlas> atlas;
    std::string spriteName;
    engine::ImageType type = engine::ImageType::Simple;
    engine::FillMethod fillDirection = engine::FillMethod::Horizontal;
    float fillAmount = 1.0f;  // drawn clamped to 0..1
    bool invert = false;      // fill from the other end (or counter-clockwise)
    bool fillCenter = true;

    void SetFillAmount(float amount);
    // The sprite drawn: the atlas entry, or a plain rectangle when there is none.
    const engine::Sprite* CurrentSprite() const;
    // Replaces the atlas entry with a sprite of its own (a picture made at run time).
    void SetSprite(std::shared_ptr<engine::Sprite> sprite) { ownSprite_ = std::move(sprite); }

    void Fill(engine::DrawList& list, const engine::Rect& rect, const engine::Color& tint, float pixelScale) override;

private:
    std::shared_ptr<engine::Sprite> ownSprite_;
};

}  // namespace widgets
