#include "platform/widgets/WidgetSprite.h"

#include <algorithm>

namespace widgets {

using namespace engine;

KESTREL_REGISTER(WidgetSprite) {
    KESTREL_FIELDS(WidgetSprite, atlas, spriteName, type, fillDirection, fillAmount, invert, fillCenter);
    KESTREL_METHODS(WidgetSprite, SetFillAmount);
}

void WidgetSprite::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

const Sprite* WidgetSprite::CurrentSprite() const {
    if (ownSprite_) return ownSprite_.get();
    return atlas ? atlas->Find(spriteName) : nullptr;
}

void WidgetSprite::Fill(DrawList& list, const Rect& rect, const Color& tint, float pixelScale) {
    static const Sprite kPlain;
    const Sprite* sprite = CurrentSprite();
    ImageSettings s;
    s.type = type;
    s.fillCenter = fillCenter;
    // Borders are in sprite pixels, which match virtual pixels; the list's transform scales them.
    s.borderScale = 1.0f;
    (void)pixelScale;
    s.fill.method = fillDirection;
    s.fill.amount = std::clamp(fillAmount, 0.0f, 1.0f);
    // Bars fill from the left or the bottom, dials clockwise from the top; invert turns that round.
    switch (fillDirection) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical:
            s.fill.origin = invert ? 1 : 0;
            break;
        case FillMethod::Radial90:
            s.fill.origin = 0;
            break;
        case FillMethod::Radial180:
            s.fill.origin = 0;
            break;
        case FillMethod::Radial360:
            s.fill.origin = 2;
            break;
    }
    s.fill.clockwise = !invert;
    list.DrawSprite(rect, sprite ? *sprite : kPlain, tint, s, Path());
}

}  // namespace widgets
