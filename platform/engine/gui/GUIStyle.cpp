/*
 * Measures how much room a control needs under a style, builds the built-in flat skin and loads
 * custom skins from JSON. A loaded skin begins as a copy of the default one, and the JSON then
 * overwrites just the fields it names, so the default must be complete before any file is read.
 * The read helpers share one convention: an absent key succeeds and changes nothing, while a bad
 * value fills `error` and stops the read. Lookup by name and JSON reading both walk the same list
 * of built-in members, so a new built-in style has to be added to both lists.
 */
#include "platform/engine/gui/GUIStyle.h"

#include <algorithm>

#include "platform/engine/AssetStore.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Log.h"
#include "platform/engine/canvas/Font.h"
#include "platform/engine/canvas/TextLayout.h"

namespace engine {

// The content is measured first, padding is added next, and fixed sizes are applied last. The
// style's own font size wins over the skin's whenever it is above zero.
Vec2 GUIStyle::CalcSize(const GUIContent& content, int skinFontSize) const {
    const int size = fontSize > 0 ? fontSize : skinFontSize;
    std::shared_ptr<Font> f = font ? font : Font::Default();
    Vec2 text{0.0f, 0.0f};
    if (!content.text.empty() && imagePosition != ImagePosition::ImageOnly) {
        text = TextLayout::Measure(*f, content.text, size);
    } else if (imagePosition != ImagePosition::ImageOnly) {
        // Empty text still takes one line of height and no width, so a control does not collapse
        // while its text is blank.
        text.y = f->LineHeight(size);
    }
    Vec2 image = content.image ? content.imageSize : Vec2{0.0f, 0.0f};
    Vec2 inner;
    // Stacked content takes the wider width and the sum of the heights; side by side it is the
    // reverse. Text of 40x16 with a 32x32 picture gives 40x48 above and 72x32 beside.
    if (imagePosition == ImagePosition::ImageAbove) inner = {std::max(text.x, image.x), text.y + image.y};
    else inner = {text.x + image.x, std::max(text.y, image.y)};
    Vec2 out{inner.x + static_cast<float>(padding.Horizontal()), inner.y + static_cast<float>(padding.Vertical())};
    // A fixed size replaces the whole extent, padding included: with fixedWidth 12 and padding 6 +
    // 6 the result is 12, not 24.
    if (fixedWidth > 0.0f) out.x = fixedWidth;
    if (fixedHeight > 0.0f) out.y = fixedHeight;
    return out;
}

// Finds the height of the text once it is laid out in a given outer width; a picture does not
// count towards it.
float GUIStyle::CalcHeight(const GUIContent& content, float width, int skinFontSize) const {
    if (fixedHeight > 0.0f) return fixedHeight;
    const int size = fontSize > 0 ? fontSize : skinFontSize;
    std::shared_ptr<Font> f = font ? font : Font::Default();
    const float inner = width - static_cast<float>(padding.Horizontal());
    // A single space stands in for empty text so that one line is still measured. A wrap width of
    // 0 means no wrapping, hence the floor of 1: a width of 10 less 12 of padding would be -2, and
    // is passed as 1.
    const Vec2 text = TextLayout::Measure(*f, content.text.empty() ? " " : content.text, size,
                                          wordWrap ? std::max(inner, 1.0f) : 0.0f);
    return text.y + static_cast<float>(padding.Vertical());
}

namespace {

// Focus borrows the hover background, and all three "on" states borrow the active one, so a
// control that is on looks held down. Fields not set here keep the defaults of GUIStyle, such as
// white text and font size 0.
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

// Built once, on the first call, and the same object is handed to every caller. A change made
// through the returned pointer therefore shows everywhere; copy the skin before altering it.
std::shared_ptr<GUISkin> GUISkin::Default() {
    static std::shared_ptr<GUISkin> skin = [] {
        auto s = std::make_shared<GUISkin>();
        s->name = "Default";
        const Color clear{0, 0, 0, 0};
        // The order is left, right, top, bottom, so `pad` adds 12 pixels to a width and 6 to a
        // height.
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
        // Copied styles must come after their source is fully set up, and each needs its own name,
        // since lookup and JSON keys go by name.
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
        // The fixed side moves from height to width: the bar stays 12 pixels thick, and 0 leaves
        // its length open.
        s->verticalSlider.fixedHeight = 0.0f;
        s->verticalSlider.fixedWidth = 12.0f;
        s->verticalSliderThumb = s->horizontalSliderThumb;
        s->verticalSliderThumb.name = "verticalsliderthumb";
        s->horizontalScrollbar = s->horizontalSlider;
        s->horizontalScrollbar.name = "horizontalscrollbar";
        s->horizontalScrollbarThumb = s->horizontalSliderThumb;
        s->horizontalScrollbarThumb.name = "horizontalscrollbarthumb";
        // Scrollbar thumbs drop the fixed size along their direction of travel, so their length
        // can vary, and keep the 12 pixels across it.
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

// Ignores case and tries built-in styles first, so a custom style named "Button" is hidden by the
// built-in one; among custom styles of equal name the first wins. A pointer to a custom style
// stays valid only until `customStyles` grows.
GUIStyle* GUISkin::FindStyle(const std::string& styleName) {
    auto lower = [](std::string s) {
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which bytes outside ASCII can be where char is signed.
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

namespace engine {
namespace {

bool ReadColor(const Json& j, const char* key, Color& out, std::string& error) {
    if (!j.contains(key)) return true;
    LoadContext c;
    if (!JsonTraits<Color>::Read(j[key], out, c)) {
        error = std::string("\"") + key + "\" needs four numbers";
        return false;
    }
    return true;
}

// Fractions are cut off towards zero, so [2.9, 2, 2, 2] gives a left side of 2.
bool ReadOffset(const Json& j, const char* key, RectOffset& out, std::string& error) {
    if (!j.contains(key)) return true;
    LoadContext c;
    Vec4 v;
    if (!JsonTraits<Vec4>::Read(j[key], v, c)) {
        error = std::string("\"") + key + "\" needs [left, right, top, bottom]";
        return false;
    }
    out = {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z), static_cast<int>(v.w)};
    return true;
}

// Edits the style in place and stops at the first bad value, leaving the earlier changes applied.
// Callers must discard the style on false.
bool ReadStyle(const Json& j, GUIStyle& s, std::string& error) {
    if (!j.is_object()) {
        error = "a style must be an object";
        return false;
    }
    LoadContext c;
    for (auto [key, state] : {std::pair{"normal", &s.normal}, {"hover", &s.hover}, {"active", &s.active},
                              {"focused", &s.focused}, {"onNormal", &s.onNormal}, {"onHover", &s.onHover},
                              {"onActive", &s.onActive}}) {
        if (!j.contains(key)) continue;
        const Json& sj = j[key];
        // A state's two colours are read separately, so giving only "textColor" keeps the
        // background the style already had.
        if (!ReadColor(sj, "background", state->background, error) || !ReadColor(sj, "textColor", state->textColor, error)) {
            return false;
        }
    }
    // This can also rename a built-in style, after which FindStyle knows it by the new name alone.
    if (j.contains("name") && j["name"].is_string()) s.name = j["name"].get<std::string>();
    // The comma expression stores the message and then yields false as the return value, here and
    // in the similar lines below.
    if (j.contains("fontSize") && !JsonTraits<int>::Read(j["fontSize"], s.fontSize, c)) return error = c.error, false;
    if (j.contains("alignment") && !JsonTraits<TextAnchor>::Read(j["alignment"], s.alignment, c)) return error = "unknown alignment", false;
    if (j.contains("wordWrap") && !JsonTraits<bool>::Read(j["wordWrap"], s.wordWrap, c)) return error = c.error, false;
    if (j.contains("fixedWidth") && !JsonTraits<float>::Read(j["fixedWidth"], s.fixedWidth, c)) return error = c.error, false;
    if (j.contains("fixedHeight") && !JsonTraits<float>::Read(j["fixedHeight"], s.fixedHeight, c)) return error = c.error, false;
    if (j.contains("font")) {
        // The type check comes first so that a value that is not a string never reaches the
        // conversion. The load assigns within the condition, so a failed one leaves the style
        // without a font.
        if (!j["font"].is_string() || !(s.font = AssetStore::Load<Font>(j["font"].get<std::string>()))) {
            error = "no font for the style";
            return false;
        }
    }
    return ReadOffset(j, "padding", s.padding, error) && ReadOffset(j, "margin", s.margin, error) &&
           ReadOffset(j, "border", s.border, error);
}

std::shared_ptr<Asset> LoadSkin(const std::string& path, const Json& data, const std::string& file) {
    // Copying keeps the shared default skin untouched, and a failed read throws away only this
    // copy.
    auto skin = std::make_shared<GUISkin>(*GUISkin::Default());
    skin->SetPath(path);
    skin->name = path;
    std::string error;
    if (!skin->Read(data, error)) {
        Log::Error(file + ": " + error);
        return nullptr;
    }
    return skin;
}

// The variable exists for its initializer, which registers the loader during static
// initialization; the comma operator then gives it the value true.
[[maybe_unused]] const bool kRegistered = (AssetStore::RegisterJsonKind("guiskin", LoadSkin), true);

}  // namespace

// Works on the skin in place, so a false result can leave it half changed.
bool GUISkin::Read(const Json& data, std::string& error) {
    LoadContext c;
    if (data.contains("fontSize") && !JsonTraits<int>::Read(data["fontSize"], fontSize, c)) return error = c.error, false;
    if (data.contains("font")) {
        if (!data["font"].is_string() || !(font = AssetStore::Load<Font>(data["font"].get<std::string>()))) {
            error = "no font for the skin";
            return false;
        }
    }
    // Styles are applied in the order of this list, not in the order of the file, and keys that
    // match no style are passed over without an error.
    for (GUIStyle* s : {&box, &button, &toggle, &label, &textField, &textArea, &window, &horizontalSlider,
                        &horizontalSliderThumb, &verticalSlider, &verticalSliderThumb, &horizontalScrollbar,
                        &horizontalScrollbarThumb, &verticalScrollbar, &verticalScrollbarThumb, &scrollView}) {
        // Keys as the style names, or in camel case ("textField" for "textfield").
        for (const auto& [key, value] : data.items()) {
            std::string lower = key;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            // Only the key is lowered, so the built-in names must themselves be lower case to be
            // matched.
            if (lower == s->name && !ReadStyle(value, *s, error)) return false;
        }
    }
    if (data.contains("customStyles")) {
        if (!data["customStyles"].is_array()) return error = "\"customStyles\" must be an array", false;
        for (const Json& cs : data["customStyles"]) {
            // Custom styles start from this skin's label after its own changes: if the data sets
            // the label's fontSize to 20, a custom style that gives no size also gets 20. One
            // without a name stays "label", and FindStyle then returns the built-in label instead.
            GUIStyle style = label;
            if (!ReadStyle(cs, style, error)) return false;
            // Entries are appended, so reading the same data twice into one skin leaves
            // duplicates.
            customStyles.push_back(std::move(style));
        }
    }
    return true;
}

}  // namespace engine
