#pragma once

#include <memory>

#include "platform/widgets/Widget.h"

namespace engine {
class Texture;
}

namespace widgets {

// A whole texture (a picture, or a render texture a camera draws into) in the widget's rectangle.
class WidgetTexture : public Widget {
    KESTREL_COMPONENT(WidgetTexture, Widget)
public:
    std::shared_ptr<engine::Texture> mainTexture;
    engine::Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height of the part shown

    void Fill(engine::DrawList& list, const engine::Rect& rect, const engine::Color& tint, float pixelScale) override;
};

}  // namespace widgets
