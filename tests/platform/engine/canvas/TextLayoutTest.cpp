/*
 * Checks glyph rendering, the glyph atlas, line layout and UTF-8 decoding, mainly with the bundled
 * font. Expected positions are computed from Measure(), Ascent() and LineHeight() rather than
 * written down as pixel values, so they follow the font's own metrics. One font object serves
 * several tests, so glyphs cached by one test are still in the atlas for the next.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/canvas/Font.h"
#include "platform/engine/canvas/TextLayout.h"

using namespace engine;

namespace {
// Loaded on first use and kept for the rest of the process, including the contents of its atlas.
Font& Bundled() {
    static std::shared_ptr<Font> font = Font::FromFile(KESTREL_ASSETS "/Fonts/DejaVuSans.ttf");
    return *font;
}
}  // namespace

TEST(Font, BundledFontRendersGlyphsIntoItsAtlas) {
    Font& font = Bundled();
    ASSERT_TRUE(font.HasOutlines());
    // Read before the glyph is requested: rendering it has to raise the version, which tells users
    // of the atlas that its pixels changed.
    const uint32_t before = font.Atlas().version;
    const Glyph a = font.GetGlyph('A', 32);
    EXPECT_TRUE(a.visible);
    EXPECT_GT(a.advance, 10.0f);
    EXPECT_LT(a.y0, 0.0f);  // above the baseline
    EXPECT_GT(font.Atlas().version, before);
    int covered = 0;
    // Counts pixels that are more than half covered, so an atlas that was touched but left blank
    // would fail.
    for (uint8_t p : font.Atlas().pixels) covered += p > 128;
    EXPECT_GT(covered, 20);
    EXPECT_FALSE(font.GetGlyph(' ', 32).visible);
    EXPECT_GT(font.GetGlyph(' ', 32).advance, 0.0f);
    EXPECT_NEAR(font.LineHeight(20), 2.0f * font.LineHeight(10), 1e-3f);
}

TEST(Font, UnreadableDataGivesAMetricsOnlyFontAndAnError) {
    LogCapture log;
    auto missing = Font::FromFile("/nonexistent/NoFont.ttf");
    // 64 equal bytes reach the font parser directly, while the missing path fails on the way to
    // it; both must end in the same fallback.
    Font garbage(std::vector<uint8_t>(64, 7), "garbage");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/NoFont.ttf"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "garbage"));
    for (Font* f : {missing.get(), &garbage}) {
        EXPECT_FALSE(f->HasOutlines());
        EXPECT_GT(f->GetGlyph('x', 20).advance, 0.0f);
        // Two lines must measure clearly more than one, so line breaks work with fallback metrics
        // as well.
        EXPECT_GT(TextLayout::Measure(*f, "two\nlines", 20).y, f->LineHeight(20) * 1.5f);
    }
}

TEST(Font, AtlasStartsOverWhenFullAndKeepsServingGlyphs) {
    Font& font = Bundled();
    // 40 sizes of 26 letters ask for 1040 large glyphs, enough to fill the atlas and make it start
    // over.
    for (int size = 100; size < 300; size += 5) {
        for (uint32_t c = 'A'; c <= 'Z'; ++c) ASSERT_TRUE(font.GetGlyph(c, size).visible);
    }
    const Glyph g = font.GetGlyph('Q', 250);
    EXPECT_TRUE(g.visible);
    // Texture coordinates above 1 would point outside the atlas.
    EXPECT_LE(g.u1, 1.0f);
    EXPECT_LE(g.v1, 1.0f);
}

TEST(TextLayout, AlignsInTheRectangle) {
    Font& font = Bundled();
    const Rect rect(100, 50, 400, 200);
    const Vec2 size = TextLayout::Measure(font, "Race!", 24);
    struct Case {
        TextAnchor anchor;
        float left, top;  // expected block position
    };
    // The right and bottom edges are 100 + 400 = 500 and 50 + 200 = 250. Centring puts half of the
    // spare space before the block.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 100, 50},
        {TextAnchor::MiddleCenter, 100 + (400 - size.x) / 2, 50 + (200 - size.y) / 2},
        {TextAnchor::LowerRight, 500 - size.x, 250 - size.y},
    };
    for (const Case& c : cases) {
        TextSettings s;
        s.fontSize = 24;
        s.alignment = c.anchor;
        const LaidOutText t = TextLayout::Layout(font, "Race!", s, rect);
        ASSERT_EQ(t.lines.size(), 1u);
        // A line is placed by its baseline, which lies one ascent below the top of the block.
        EXPECT_NEAR(t.lines[0].baseline, c.top + font.Ascent(24), 1e-3f);
        ASSERT_FALSE(t.glyphs.empty());
        // The first glyph's box starts at the pen plus its small side bearing.
        EXPECT_NEAR(t.glyphs.front().quad.x, c.left, 3.0f);
    }
}

TEST(TextLayout, WrapsAtBlanksAndCutsLongWords) {
    Font& font = Bundled();
    TextSettings s;
    s.fontSize = 20;
    s.wrap = true;
    // The limit is the measured width of two words plus 2 pixels of slack, so the third word has
    // to wrap whatever the font's metrics are.
    const float wordWidth = TextLayout::Measure(font, "Press Enter", 20).x;
    const std::string text = "Press Enter To Select Current Car";
    const LaidOutText t = TextLayout::Layout(font, text, s, Rect(0, 0, wordWidth + 2, 500));
    ASSERT_GE(t.lines.size(), 3u);
    // The byte range leaves out the blank at which the line was broken.
    EXPECT_EQ(text.substr(t.lines[0].firstByte, t.lines[0].byteCount), "Press Enter");
    for (const TextLine& l : t.lines) EXPECT_LE(l.width, wordWidth + 2);

    // With no blank to break at, the word itself is split to stay within 60 pixels.
    const LaidOutText cut = TextLayout::Layout(font, "ABCDEFGHIJKLMNOP", s, Rect(0, 0, 60, 500));
    EXPECT_GT(cut.lines.size(), 2u);
    for (const TextLine& l : cut.lines) EXPECT_LE(l.width, 60.0f);

    // Hard breaks hold with or without wrapping, and an empty line still takes its height.
    s.wrap = false;
    // The rectangle is far too small both ways, yet only the two newlines break the text, and the
    // reported height of three lines may exceed it.
    const LaidOutText hard = TextLayout::Layout(font, "Use arrows keys to \n\n  change cars", s, Rect(0, 0, 10, 10));
    EXPECT_EQ(hard.lines.size(), 3u);
    EXPECT_NEAR(hard.size.y, 3 * font.LineHeight(20), 1e-3f);
}

TEST(TextLayout, DecodesUtf8AndReplacesBrokenBytes) {
    // The two-byte and three-byte sequences each become one code point.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
    // A lead byte with nothing after it gives a single replacement character.
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
    // 0xFF cannot occur in UTF-8. Only that byte is replaced, and decoding resumes at the x.
    EXPECT_EQ(DecodeUtf8("\xFFx"), (std::vector<uint32_t>{0xFFFD, 'x'}));
}
