#pragma once

#include <memory>
#include <string>

#include "platform/engine/canvas/CanvasJson.h"
#include "platform/engine/canvas/Font.h"
#include "platform/widgets/Widget.h"

namespace widgets {

// What a label does with text larger than its rectangle.
enum class LabelOverflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
enum class LabelEffect { None, Shadow, Outline };

// A text widget. Text wraps at the widget's width unless the label resizes freely; every drawn text is
// recorded with the label's object path for tests and drive scripts.
class WidgetLabel : public Widget {
    KESTREL_COMPONENT(WidgetLabel, Widget)
public:
    std::string text;
    std::shared_ptr<engine::Font> font;  // none: the bundled font
    int fontSize = 24;                   // virtual pixels
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    LabelOverflow overflow = LabelOverflow::ShrinkContent;
    LabelEffect effect = LabelEffect::None;
    engine::Color effectColor{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Vec2 effectDistance{1.0f, 1.0f};
    float lineSpacing = 1.0f;

    void SetText(const std::string& value) { text = value; }
    const std::string& GetText() const { return text; }
    // Size the text takes at the label's font size (virtual pixels), wrapped at the width unless the
    // label resizes freely.
    engine::Vec2 PrintedSize() const;

    void Fill(engine::DrawList& list, const engine::Rect& rect, const engine::Color& tint, float pixelScale) override;
};

}  // namespace widgets

namespace engine {
template <>
struct EnumNames<widgets::LabelOverflow> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<widgets::LabelOverflow, const char*>> Values() {
        using O = widgets::LabelOverflow;
        return {{O::ShrinkContent, "ShrinkContent"}, {O::ClampContent, "ClampContent"},
                {O::ResizeFreely, "ResizeFreely"}, {O::ResizeHeight, "ResizeHeight"}};
    }
};
template <>
struct EnumNames<widgets::LabelEffect> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<widgets::LabelEffect, const char*>> Values() {
        using E = widgets::LabelEffect;
        return {{E::None, "None"}, {E::Shadow, "Shadow"}, {E::Outline, "Outline"}};
    }
};
}  // namespace engine
