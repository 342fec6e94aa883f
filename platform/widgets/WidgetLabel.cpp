/*
 * Measures text and draws it at screen resolution. Fill first lets a resizing label write its new
 * size back to the widget, then works in units scaled by pixelScale, shrinks the font if asked,
 * and draws under a transform that scales back.
 */
#include "platform/widgets/WidgetLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/canvas/TextLayout.h"

namespace widgets {

using namespace engine;

KESTREL_REGISTER(WidgetLabel) {
    KESTREL_FIELDS(WidgetLabel, text, font, fontSize, alignment, overflow, effect, effectColor,
                   effectDistance, lineSpacing);
    KESTREL_METHODS(WidgetLabel, SetText, GetText);
}

Vec2 WidgetLabel::PrintedSize() const {
    std::shared_ptr<Font> f = font ? font : Font::Default();
    const float wrap = overflow == LabelOverflow::ResizeFreely ? 0.0f : width;
    return TextLayout::Measure(*f, text, fontSize, wrap, lineSpacing);
}

void WidgetLabel::Fill(DrawList& list, const Rect& rect, const Color& tint, float pixelScale) {
    std::shared_ptr<Font> f = font ? font : Font::Default();
    if (overflow == LabelOverflow::ResizeFreely || overflow == LabelOverflow::ResizeHeight) {
        const Vec2 size = PrintedSize();
        // In ResizeHeight the width stays, as it is the wrap limit the height was measured
        // against.
        if (overflow == LabelOverflow::ResizeFreely) width = std::ceil(size.x);
        height = std::ceil(size.y);
    }
    // Glyphs are rendered at the size they take on the screen, so text stays sharp at any scale.
    const float k = pixelScale > 1e-4f ? pixelScale : 1.0f;
    float sizePx = static_cast<float>(fontSize) * k;
    Rect r(rect.x * k, rect.y * k, rect.width * k, rect.height * k);
    if (overflow == LabelOverflow::ShrinkContent && !text.empty()) {
        // Smaller steps until the text fits the rectangle.
        for (int i = 0; i < 40 && sizePx > 2.0f; ++i) {
            // Measures at the rounded size used for drawing: 36 goes to 32.4, then 29.16, measured
            // as 32 and 29. The loop gives up at 2 or below, or after 40 steps, and the text is
            // drawn even if it still doesn't fit.
            const Vec2 s =
                TextLayout::Measure(*f, text, static_cast<int>(std::lround(sizePx)), r.width, lineSpacing);
            if (s.y <= r.height + 0.5f && s.x <= r.width + 0.5f) break;
            sizePx *= 0.9f;
        }
    }
    TextStyle style;
    style.font = f;
    style.settings.fontSize = std::max(1, static_cast<int>(std::lround(sizePx)));
    style.settings.alignment = alignment;
    style.settings.wrap = overflow != LabelOverflow::ResizeFreely;
    style.settings.lineSpacing = lineSpacing;
    style.color = tint;
    style.shadow = effect == LabelEffect::Shadow;
    style.outline = effect == LabelEffect::Outline;
    Color ec = effectColor;
    style.shadowColor = ec;
    style.shadowOffset = {effectDistance.x * k, effectDistance.y * k};
    style.clipToRect = overflow == LabelOverflow::ClampContent;
    // Undoes k: at a scale of 1.5 a 24-unit font is laid out at 36 and drawn at two thirds, back
    // in the widget's units.
    list.PushTransform(Affine2D::ScaleAround({1.0f / k, 1.0f / k}, {0.0f, 0.0f}));
    list.DrawText(r, text, style, Path());
    list.PopTransform();
}

}  // namespace widgets
