/*
 * Decodes UTF-8 text, breaks it into lines and places a quad for each glyph that has an image.
 * Layout and Measure decode and break lines through the same helpers, so their sizes agree for the
 * same font, size, wrap width and spacing. Line breaking works on character indices, and the byte
 * offset kept beside each character lets Layout report its lines as byte ranges of the input.
 * Nothing is kept between calls.
 */
#include "platform/engine/canvas/TextLayout.h"

#include <algorithm>

#include "platform/engine/canvas/Font.h"

namespace engine {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

struct Char {
    uint32_t code;
    size_t byte;  // offset of its first byte
};

std::vector<Char> DecodeWithOffsets(std::string_view text) {
    std::vector<Char> out;
    // Every step of the loop consumes at least one byte, so the byte count is an upper bound on
    // the number of characters.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<uint8_t>(text[i]);
        int extra = 0;
        uint32_t code = 0;
        if (b0 < 0x80) {
            code = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            code = b0 & 0x1F, extra = 1;
        } else if ((b0 & 0xF0) == 0xE0) {
            code = b0 & 0x0F, extra = 2;
        } else if ((b0 & 0xF8) == 0xF0) {
            code = b0 & 0x07, extra = 3;
        } else {
            out.push_back({kReplacement, i++});
            continue;
        }
        // The last byte of the sequence must lie inside the text: a three-byte lead at i = 5 needs
        // index 7, so the text must hold at least 8 bytes.
        bool ok = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            else code = (code << 6) | (b & 0x3F);
        }
        // Only the lead byte is consumed on failure, so decoding resumes at the very next byte. E2
        // 82 41 gives U+FFFD for E2, U+FFFD for 82 and then 'A'.
        if (!ok) {
            out.push_back({kReplacement, i++});
            continue;
        }
        out.push_back({code, i});
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool IsBlank(uint32_t c) { return c == ' ' || c == '\t'; }

// Neither the newline nor the blanks dropped at a wrap belong to the range.
struct Line {
    size_t first = 0, end = 0;  // character range [first, end)
    float width = 0.0f;
};

// Advance of characters [first, end) with kerning.
float RunWidth(Font& font, const std::vector<Char>& chars, size_t first, size_t end, int size) {
    float w = 0.0f;
    for (size_t i = first; i < end; ++i) {
        w += font.GetGlyph(chars[i].code, size).advance;
        if (i + 1 < end) w += font.Kerning(chars[i].code, chars[i + 1].code, size);
    }
    return w;
}

// Gives at least one line, even for empty text, so callers can count on a line height being
// reserved.
std::vector<Line> BreakLines(Font& font, const std::vector<Char>& chars, int size, float wrapWidth) {
    std::vector<Line> lines;
    size_t start = 0;
    const size_t n = chars.size();
    // The test is <= so that text ending in a newline gets a last empty line: for "a\n", start
    // becomes 2, equal to n, and the range [2, 2) is added.
    while (start <= n) {
        // Extent of this hard line.
        size_t hardEnd = start;
        while (hardEnd < n && chars[hardEnd].code != '\n') ++hardEnd;
        if (wrapWidth <= 0.0f) {
            lines.push_back({start, hardEnd, RunWidth(font, chars, start, hardEnd, size)});
        } else {
            size_t lineStart = start;
            while (true) {
                float pen = 0.0f;
                size_t i = lineStart;
                size_t lastBlank = SIZE_MAX;
                while (i < hardEnd) {
                    const float adv = font.GetGlyph(chars[i].code, size).advance +
                                      (i > lineStart ? font.Kerning(chars[i - 1].code, chars[i].code, size) : 0.0f);
                    // Blanks may run past the edge, since they are trimmed at a break. The i >
                    // lineStart test makes each line take at least one character, without which a
                    // very narrow width would loop forever. With advances of 10 and a width of 50,
                    // "hello world" breaks at 'w' and yields "hello" and "world".
                    if (pen + adv > wrapWidth && i > lineStart && !IsBlank(chars[i].code)) break;
                    if (IsBlank(chars[i].code)) lastBlank = i;
                    pen += adv;
                    ++i;
                }
                if (i >= hardEnd) {
                    lines.push_back({lineStart, hardEnd, RunWidth(font, chars, lineStart, hardEnd, size)});
                    break;
                }
                // With no usable blank the word is cut right before character i, and the next line
                // starts with that same character.
                size_t lineEnd = i, next = i;
                if (lastBlank != SIZE_MAX && lastBlank > lineStart) {
                    lineEnd = lastBlank;
                    next = lastBlank + 1;
                }
                // Trailing blanks do not count towards the width.
                size_t trimmed = lineEnd;
                while (trimmed > lineStart && IsBlank(chars[trimmed - 1].code)) --trimmed;
                lines.push_back({lineStart, trimmed, RunWidth(font, chars, lineStart, trimmed, size)});
                while (next < hardEnd && IsBlank(chars[next].code)) ++next;
                lineStart = next;
                if (lineStart >= hardEnd) break;
            }
        }
        if (hardEnd >= n) break;
        start = hardEnd + 1;
    }
    return lines;
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    for (const Char& c : DecodeWithOffsets(text)) out.push_back(c.code);
    return out;
}

LaidOutText TextLayout::Layout(Font& font, std::string_view text, const TextSettings& settings, const Rect& rect) {
    LaidOutText out;
    const int size = Font::ClampSize(settings.fontSize);
    const std::vector<Char> chars = DecodeWithOffsets(text);
    const std::vector<Line> lines = BreakLines(font, chars, size, settings.wrap ? rect.width : 0.0f);
    const float lineHeight = font.LineHeight(size) * settings.lineSpacing;
    const float ascent = font.Ascent(size);
    const float total = lineHeight * static_cast<float>(lines.size());
    // The alignment value counts three columns per row: 5 gives column 2 and row 1, which is
    // right-aligned and vertically centred.
    const int column = static_cast<int>(settings.alignment) % 3;
    const int row = static_cast<int>(settings.alignment) / 3;

    float top = rect.y;
    if (row == 1) top = rect.y + (rect.height - total) * 0.5f;
    if (row == 2) top = rect.YMax() - total;

    float widest = 0.0f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        widest = std::max(widest, line.width);
        float pen = rect.x;
        if (column == 1) pen = rect.x + (rect.width - line.width) * 0.5f;
        if (column == 2) pen = rect.XMax() - line.width;
        const float baseline = top + lineHeight * static_cast<float>(li) + ascent;
        TextLine info;
        // An index one past the last character has no byte offset of its own, so the text's size
        // stands in for it. That makes the empty line after a final newline a zero-length range at
        // the end.
        info.firstByte = line.first < chars.size() ? chars[line.first].byte : text.size();
        info.byteCount = (line.end < chars.size() ? chars[line.end].byte : text.size()) - info.firstByte;
        info.width = line.width;
        info.baseline = baseline;
        out.lines.push_back(info);
        for (size_t i = line.first; i < line.end; ++i) {
            const Glyph g = font.GetGlyph(chars[i].code, size);
            if (g.visible) {
                out.glyphs.push_back({Rect::MinMax(pen + g.x0, baseline + g.y0, pen + g.x1, baseline + g.y1), g.u0,
                                      g.v0, g.u1, g.v1});
            }
            // Glyphs without an image, such as spaces, still move the pen. Advances and kerning
            // must add up as in RunWidth, or centred and right-aligned lines would be off.
            pen += g.advance;
            if (i + 1 < line.end) pen += font.Kerning(chars[i].code, chars[i + 1].code, size);
        }
    }
    out.size = {widest, total};
    return out;
}

// The height counts each line in full, including empty ones, just as Layout does.
Vec2 TextLayout::Measure(Font& font, std::string_view text, int fontSize, float wrapWidth, float lineSpacing) {
    const int size = Font::ClampSize(fontSize);
    const std::vector<Char> chars = DecodeWithOffsets(text);
    const std::vector<Line> lines = BreakLines(font, chars, size, wrapWidth);
    float widest = 0.0f;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    return {widest, font.LineHeight(size) * lineSpacing * static_cast<float>(lines.size())};
}

}  // namespace engine
