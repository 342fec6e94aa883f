/*
 * Draws a texture, or a part of it, over the widget's rectangle.
 */
#include "platform/widgets/WidgetTexture.h"

#include "platform/engine/render/Texture.h"

namespace widgets {

using namespace engine;

KESTREL_REGISTER(WidgetTexture) {
    KESTREL_FIELDS(WidgetTexture, mainTexture, uvRect);
}

void WidgetTexture::Fill(DrawList& list, const Rect& rect, const Color& tint, float) {
    const Vec4 uv{uvRect.x, uvRect.y, uvRect.x + uvRect.z, uvRect.y + uvRect.w};
    // DrawTexture gets a raw pointer, so the list is first given the shared one.
    list.Hold(mainTexture);
    list.DrawTexture(rect, mainTexture.get(), tint, uv, Path());
}

}  // namespace widgets
