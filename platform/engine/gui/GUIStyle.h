#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Json.h"
#include "platform/engine/Math.h"
#include "platform/engine/canvas/DrawList.h"

namespace engine {

class Font;
class Texture;

// Pixels kept free on each side of a rectangle.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    Rect Remove(const Rect& r) const {
        return Rect(r.x + static_cast<float>(left), r.y + static_cast<float>(top), r.width - static_cast<float>(Horizontal()),
                    r.height - static_cast<float>(Vertical()));
    }
    Rect Add(const Rect& r) const {
        return Rect(r.x - static_cast<float>(left), r.y - static_cast<float>(top), r.width + static_cast<float>(Horizontal()),
                    r.height + static_cast<float>(Vertical()));
    }
};

// How a control looks in one state: its background (a colour, or a picture drawn nine-sliced by the
// style's border) and its text colour.
struct GUIStyleState {
    Color background{0.0f, 0.0f, 0.0f, 0.0f};
    std::shared_ptr<Sprite> image;  // drawn tinted by `background`'s alpha when set
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class ImagePosition { ImageLeft, ImageAbove, ImageOnly, TextOnly };

// Text content of a control, with an optional picture.
struct GUIContent {
    std::string text;
    std::shared_ptr<Texture> image;
    Vec2 imageSize{0.0f, 0.0f};  // pixels; zero draws the picture in the whole content rect
    std::string tooltip;

    GUIContent() = default;
    GUIContent(const char* t) : text(t) {}  // NOLINT: texts convert, as callers write them
    GUIContent(std::string t) : text(std::move(t)) {}  // NOLINT
    GUIContent(std::shared_ptr<Texture> img, Vec2 size = {}) : image(std::move(img)), imageSize(size) {}
};

// The look and text settings of one kind of control.
struct GUIStyle {
    std::string name;
    GUIStyleState normal, hover, active, focused;
    GUIStyleState onNormal, onHover, onActive;  // a toggle or toolbar cell that is on
    RectOffset border, padding, margin;
    std::shared_ptr<Font> font;  // none: the skin's font
    int fontSize = 0;            // 0: the skin's size
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool clipping = true;  // text is clipped to the control
    ImagePosition imagePosition = ImagePosition::ImageLeft;
    float fixedWidth = 0.0f, fixedHeight = 0.0f;  // 0: from the content
    bool stretchWidth = true, stretchHeight = false;
    Vec2 contentOffset{0.0f, 0.0f};

    // Size the content needs with this style's padding (before margins), at a font size.
    Vec2 CalcSize(const GUIContent& content, int skinFontSize) const;
    float CalcHeight(const GUIContent& content, float width, int skinFontSize) const;
};

// The styles of every control kind, a font and a font size. The default skin is a plain flat look
// without pictures. As an asset (kind "guiskin") it starts from the default and changes what it
// names: {"kind": "guiskin", "fontSize": 18, "label": {"fontSize": 20, "alignment": "MiddleCenter",
// "normal": {"textColor": [1, 1, 0, 1]}}, "window": {"normal": {"background": [0, 0, 0, 0.8]}},
// "customStyles": [{"name": "title", "fontSize": 32}]}.
class GUISkin : public Asset {
public:
    std::string name;
    std::shared_ptr<Font> font;  // none: the bundled font
    int fontSize = 14;
    GUIStyle box, button, toggle, label, textField, textArea, window, horizontalSlider, horizontalSliderThumb,
        verticalSlider, verticalSliderThumb, horizontalScrollbar, horizontalScrollbarThumb, verticalScrollbar,
        verticalScrollbarThumb, scrollView;
    std::vector<GUIStyle> customStyles;

    static std::shared_ptr<GUISkin> Default();
    // A style by name ("button", "label", a custom style's name ...); none when absent.
    const GUIStyle* FindStyle(const std::string& styleName) const;
    GUIStyle* FindStyle(const std::string& styleName);
    // Changes the skin by asset data; false with a message in `error`.
    bool Read(const Json& data, std::string& error);
};

}  // namespace engine
