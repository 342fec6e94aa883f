#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/TextAnchor.h"
#include "platform/engine/canvas/Rect.h"

namespace engine {

class Font;

struct TextSettings {
    int fontSize = 14;  // pixels per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = false;         // break lines at the rectangle's width
    float lineSpacing = 1.0f;  // multiple of the font's line height
};

struct PlacedGlyph {
    Rect quad;  // screen pixels, y down
    float u0, v0, u1, v1;
};

struct TextLine {
    size_t firstByte = 0;  // into the laid-out text
    size_t byteCount = 0;
    float width = 0.0f;
    float baseline = 0.0f;  // y of the baseline, y down
};

struct LaidOutText {
    std::vector<PlacedGlyph> glyphs;  // only glyphs with an image
    std::vector<TextLine> lines;
    Vec2 size{0.0f, 0.0f};  // width of the widest line, height of all lines
};

// Decodes UTF-8; malformed bytes read as U+FFFD each, so no input stops the layout.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

// Breaks and places text in a rectangle (screen pixels, y down). "\n" always breaks; with wrap, lines
// break at the last blank that fits (the blank is dropped), and a word wider than the rectangle is cut
// between characters. Text may spill out of the rectangle; clipping is the caller's.
class TextLayout {
public:
    static LaidOutText Layout(Font& font, std::string_view text, const TextSettings& settings, const Rect& rect);
    // Size the text takes; wrapWidth <= 0 means no wrapping.
    static Vec2 Measure(Font& font, std::string_view text, int fontSize, float wrapWidth = 0.0f,
                        float lineSpacing = 1.0f);
};

}  // namespace engine
