#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/canvas/Font.h"

using engine::Font;
using engine::LogCapture;
using engine::LogLevel;

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ShippedFont() { return ReadFile(KESTREL_ASSETS "/Fonts/DejaVuSans.ttf"); }

// Lays out and draws a line of text with kerning, as every label does.
void Draw(Font& font) {
    const uint32_t text[] = {'A', 'V', 'g', 0xE9, 0x20AC, ' ', '1', 0x1F600, 0xFFFF, 0};
    for (int size : {9, 24, 180}) {
        for (size_t i = 0; i + 1 < std::size(text); ++i) {
            font.GetGlyph(text[i], size);
            font.Kerning(text[i], text[i + 1], size);
        }
        font.LineHeight(size);
    }
}

void Put16(std::vector<uint8_t>& font, size_t at, uint16_t v) {
    font[at] = static_cast<uint8_t>(v >> 8);
    font[at + 1] = static_cast<uint8_t>(v);
}

// Where a table's entry of the directory is.
size_t TableEntry(const std::vector<uint8_t>& font, const char* tag) {
    const size_t tables = (font[4] << 8) | font[5];
    for (size_t i = 0; i < tables; ++i) {
        if (std::memcmp(&font[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
    }
    return 0;
}

uint32_t TableOffset(const std::vector<uint8_t>& font, const char* tag) {
    const size_t e = TableEntry(font, tag) + 8;
    return (uint32_t(font[e]) << 24) | (uint32_t(font[e + 1]) << 16) | (uint32_t(font[e + 2]) << 8) | font[e + 3];
}

}  // namespace

TEST(Font, TheShippedFontDrawsWithKerning) {
    Font font(ShippedFont(), "DejaVuSans.ttf");
    ASSERT_TRUE(font.HasOutlines());
    EXPECT_TRUE(font.GetGlyph('A', 32).visible);
    EXPECT_FALSE(font.GetGlyph(' ', 32).visible);
    EXPECT_GT(font.GetGlyph('A', 32).advance, 10.0f);
    EXPECT_LT(font.Kerning('A', 'V', 32), 0.0f);  // the classic pair moves closer
}

// Every damage is refused before a byte of it is used, with a message, and text goes on with the
// plain metrics.
TEST(Font, DamagedFontsAreRefusedWithAMessage) {
    const std::vector<uint8_t> good = ShippedFont();
    ASSERT_GT(good.size(), 100000u);
    const struct {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
        const char* said;
    } cases[] = {
        {"cut to its first 4 KB", [](std::vector<uint8_t>& f) { f.resize(4096); }, "lies outside the file"},
        {"cut to 11 bytes", [](std::vector<uint8_t>& f) { f.resize(11); }, "too short"},
        {"a directory of 65535 tables", [](std::vector<uint8_t>& f) { Put16(f, 4, 0xffff); }, "table directory"},
        {"no glyph table", [](std::vector<uint8_t>& f) { std::memcpy(&f[TableEntry(f, "glyf")], "xxxx", 4); },
         "no glyf table"},
        {"an em of no units", [](std::vector<uint8_t>& f) { Put16(f, TableOffset(f, "head") + 18, 0); }, "em square"},
        {"more glyphs than locations",
         [](std::vector<uint8_t>& f) { Put16(f, TableOffset(f, "maxp") + 4, 0xffff); }, "do not cover its glyphs"},
        {"no horizontal metrics", [](std::vector<uint8_t>& f) { Put16(f, TableOffset(f, "hhea") + 34, 0); },
         "horizontal metrics"},
        {"a glyph of 30000 contours",
         [](std::vector<uint8_t>& f) {
             // The first glyph with an outline: its contour count made huge.
             const uint32_t loca = TableOffset(f, "loca"), glyf = TableOffset(f, "glyf");
             const bool longOffsets = f[TableOffset(f, "head") + 51] == 1;
             for (uint32_t g = 0;; ++g) {
                 auto at = [&](uint32_t i) {
                     return longOffsets ? (uint32_t(f[loca + 4 * i]) << 24 | uint32_t(f[loca + 4 * i + 1]) << 16 |
                                           uint32_t(f[loca + 4 * i + 2]) << 8 | f[loca + 4 * i + 3])
                                        : 2u * (uint32_t(f[loca + 2 * i]) << 8 | f[loca + 2 * i + 1]);
                 };
                 if (at(g + 1) > at(g)) {
                     Put16(f, glyf + at(g), 30000);
                     return;
                 }
             }
         },
         "glyph "},
        {"not a font", [](std::vector<uint8_t>& f) { std::memcpy(f.data(), "PK\3\4", 4); }, "does not start"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        LogCapture log;
        Font font(std::move(bytes), "damaged.ttf");
        EXPECT_FALSE(font.HasOutlines()) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged.ttf is damaged or not a TrueType font")) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.said)) << c.name;
        Draw(font);
        EXPECT_GT(font.GetGlyph('A', 20).advance, 0.0f) << c.name;  // the plain metrics
    }
}

// Changed bytes anywhere: the font is refused or draws, never reads outside itself (the sanitizer
// build checks that).
TEST(Font, ChangedBytesNeverCrash) {
    const std::vector<uint8_t> good = ShippedFont();
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < 12; ++round) {
        std::vector<uint8_t> bytes = good;
        // Most of the damage in the tables a glyph is drawn from (the first few KB), some anywhere.
        for (int i = 0; i < 200; ++i) {
            const size_t at = i % 2 ? random() % 4096 : random() % bytes.size();
            bytes[at] = static_cast<uint8_t>(random());
        }
        Font font(std::move(bytes), "changed.ttf");
        refused += font.HasOutlines() ? 0 : 1;
        Draw(font);
    }
    EXPECT_GT(refused, 0);
}

// Fonts found by fuzzing whose missing glyph has an edge leaning by a few units over a tall stem, far
// into a wide glyph: the rasterizer's float accuracy checks miss by a little there. They are drawn, and
// builds with assertions on (the sanitizer build) do not stop on them.
TEST(Font, EdgesLeaningByAUnitFarIntoAGlyphAreDrawn) {
    for (const char* name : {"crash-2105bf5ec9e2a89bdb1ce4ffbeeec7967c7a9c8a", "crash-c2219d61efcba8bc4871c7049d57b499159baa73",
                             "crash-da807d0f3028f5c06dc4a81158455c6194bfe7f5"}) {
        std::vector<uint8_t> bytes = ReadFile(std::string(KESTREL_FUZZ_CORPUS "/font_file/") + name);
        ASSERT_FALSE(bytes.empty()) << name;
        Font font(std::move(bytes), name);
        ASSERT_TRUE(font.HasOutlines()) << name;
        bool drawn = false;
        for (int size : {1, 12, 90}) drawn = font.GetGlyph(0xFFFF, size).visible || drawn;
        EXPECT_TRUE(drawn) << name;
    }
}
