#include "platform/engine/gui/GUIStyle.h"

#include <algorithm>

#include "platform/engine/canvas/Font.h"
#include "platform/engine/canvas/TextLayout.h"

namespace engine {

Vec2 GUIStyle::CalcSize(const GUIContent& content, int skinFontSize) const {
    const int size = fontSize > 0 ? fontSize : skinFontSize;
    std::shared_ptr<Font> f = font ? font : Font::Default();
    Vec2 text{0.0f, 0.0f};
    if (!content.text.empty() && imagePosition != ImagePosition::ImageOnly) {
        text = TextLayout::Measure(*f, content.text, size);
    } else if (imagePosition != ImagePosition::ImageOnly) {
        text.y = f->LineHeight(size);
    }
    Vec2 image = content.image ? content.imageSize : Vec2{0.0f, 0.0f};
    Vec2 inner;
    if (imagePosition == ImagePosition::ImageAbove) inner = {std::max(text.x, image.x), text.y + image.y};
    else inner = {text.x + image.x, std::max(text.y, image.y)};
    Vec2 out{inner.x + static_cast<float>(padding.Horizontal()), inner.y + static_cast<float>(padding.Vertical())};
    if (fixedWidth > 0.0f) out.x = fixedWidth;
    if (fixedHeight > 0.0f) out.y = fixedHeight;
    return out;
}

float GUIStyle::CalcHeight(const GUIContent& content, float width, int skinFontSize) const {
    if (fixedHeight > 0.0f) return fixedHeight;
    const int size = fontSize > 0 ? fontSize : skinFontSize;
    std::shared_ptr<Font> f = font ? font : Font::Default();
    const float inner = width - static_cast<float>(padding.Horizontal());
    const Vec2 text = TextLayout::Measure(*f, content.text.empty() ? " " : content.text, size,
                                          wordWrap ? std::max(inner, 1.0f) : 0.0f);
    return text.y + static_cast<float>(padding.Vertical());
}

namespace {

GUIStyle Make(const char* name, Color bg, Color hoverBg, Color activeBg, TextAnchor align, RectOffset padding,
              RectOffset margin) {
    GUIStyle s;
    s.name = name;
    s.normal.background = bg;
    s.hover.background = hoverBg;
    s.active.background = activeBg;
    s.focused.background = hoverBg;
    s.onNormal.background = activeBg;
    s.onHover.background = activeBg;
    s.onActive.background = activeBg;
    s.alignment = align;
    s.padding = padding;
    s.margin = margin;
    return s;
}

}  // namespace

std::shared_ptr<GUISkin> GUISkin::Default() {
    static std::shared_ptr<GUISkin> skin = [] {
        auto s = std::make_shared<GUISkin>();
        s->name = "Default";
        const Color clear{0, 0, 0, 0};
        const RectOffset pad{6, 6, 3, 3}, margin{4, 4, 4, 4};
        s->box = Make("box", {0.1f, 0.1f, 0.1f, 0.75f}, {0.1f, 0.1f, 0.1f, 0.75f}, {0.1f, 0.1f, 0.1f, 0.75f},
                      TextAnchor::UpperCenter, pad, margin);
        s->button = Make("button", {0.32f, 0.32f, 0.32f, 0.9f}, {0.42f, 0.42f, 0.42f, 0.95f},
                         {0.2f, 0.2f, 0.2f, 1.0f}, TextAnchor::MiddleCenter, pad, margin);
        s->toggle = Make("toggle", clear, clear, clear, TextAnchor::MiddleLeft, {18, 0, 2, 2}, margin);
        s->label = Make("label", clear, clear, clear, TextAnchor::UpperLeft, {2, 2, 2, 2}, margin);
        s->label.wordWrap = true;
        s->textField = Make("textfield", {0.08f, 0.08f, 0.08f, 0.9f}, {0.12f, 0.12f, 0.12f, 0.9f},
                            {0.05f, 0.05f, 0.05f, 1.0f}, TextAnchor::UpperLeft, {3, 3, 3, 3}, margin);
        s->textArea = s->textField;
        s->textArea.name = "textarea";
        s->textArea.wordWrap = true;
        s->window = Make("window", {0.15f, 0.15f, 0.15f, 0.9f}, {0.15f, 0.15f, 0.15f, 0.9f},
                         {0.15f, 0.15f, 0.15f, 0.9f}, TextAnchor::UpperCenter, {8, 8, 20, 8}, {0, 0, 0, 0});
        s->window.onNormal = s->window.normal;
        s->horizontalSlider = Make("horizontalslider", {0.08f, 0.08f, 0.08f, 0.9f}, {0.08f, 0.08f, 0.08f, 0.9f},
                                   {0.08f, 0.08f, 0.08f, 0.9f}, TextAnchor::UpperLeft, {0, 0, 0, 0}, margin);
        s->horizontalSlider.fixedHeight = 12.0f;
        s->horizontalSliderThumb = Make("horizontalsliderthumb", {0.6f, 0.6f, 0.6f, 1}, {0.75f, 0.75f, 0.75f, 1},
                                        {0.9f, 0.9f, 0.9f, 1}, TextAnchor::UpperLeft, {0, 0, 0, 0}, {0, 0, 0, 0});
        s->horizontalSliderThumb.fixedWidth = 12.0f;
        s->horizontalSliderThumb.fixedHeight = 12.0f;
        s->verticalSlider = s->horizontalSlider;
        s->verticalSlider.name = "verticalslider";
        s->verticalSlider.fixedHeight = 0.0f;
        s->verticalSlider.fixedWidth = 12.0f;
        s->verticalSliderThumb = s->horizontalSliderThumb;
        s->verticalSliderThumb.name = "verticalsliderthumb";
        s->horizontalScrollbar = s->horizontalSlider;
        s->horizontalScrollbar.name = "horizontalscrollbar";
        s->horizontalScrollbarThumb = s->horizontalSliderThumb;
        s->horizontalScrollbarThumb.name = "horizontalscrollbarthumb";
        s->horizontalScrollbarThumb.fixedWidth = 0.0f;
        s->verticalScrollbar = s->verticalSlider;
        s->verticalScrollbar.name = "verticalscrollbar";
        s->verticalScrollbarThumb = s->verticalSliderThumb;
        s->verticalScrollbarThumb.name = "verticalscrollbarthumb";
        s->verticalScrollbarThumb.fixedHeight = 0.0f;
        s->scrollView = Make("scrollview", clear, clear, clear, TextAnchor::UpperLeft, {0, 0, 0, 0}, {0, 0, 0, 0});
        return s;
    }();
    return skin;
}

const GUIStyle* GUISkin::FindStyle(const std::string& styleName) const {
    return const_cast<GUISkin*>(this)->FindStyle(styleName);
}

GUIStyle* GUISkin::FindStyle(const std::string& styleName) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    const std::string wanted = lower(styleName);
    for (GUIStyle* s : {&box, &button, &toggle, &label, &textField, &textArea, &window, &horizontalSlider,
                        &horizontalSliderThumb, &verticalSlider, &verticalSliderThumb, &horizontalScrollbar,
                        &horizontalScrollbarThumb, &verticalScrollbar, &verticalScrollbarThumb, &scrollView}) {
        if (lower(s->name) == wanted) return s;
    }
    for (GUIStyle& s : customStyles) {
        if (lower(s.name) == wanted) return &s;
    }
    return nullptr;
}

}  // namespace engine
