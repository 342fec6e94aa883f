#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The tables of a TrueType font that text is drawn from, checked once before any of them is used:
// every table, offset and length inside the file, every glyph outline well formed (its points, flags
// and coordinates inside its own bytes; a composite's parts existing, without loops, not too deep and
// within the coordinate range). Character maps and kerning are looked up here, each read bounded.
class FontTables {
public:
    // Checks the font in data (which must outlive this); false with the reason when it is damaged or
    // in a form the renderer does not read (outlines other than TrueType's, a character map without
    // Unicode).
    bool Check(const uint8_t* data, size_t size, std::string& reason);

    uint32_t FontStart() const { return fontStart_; }
    int GlyphCount() const { return glyphCount_; }
    // The glyph of a Unicode code point; 0 (the missing glyph) when the font has none.
    int GlyphIndex(uint32_t codepoint) const;
    // The kerning between two glyphs, in font units (the pair table of GPOS, else the kern table).
    int KernAdvance(int left, int right) const;

    // A glyph's extent in font units (y up): its header box joined with where its points really lie.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty = true;
    };
    const Box& GlyphBox(int glyph) const;

private:
    struct Table {
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    bool Has(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
    uint8_t U8(uint64_t at) const { return Has(at, 1) ? data_[at] : 0; }
    uint16_t U16(uint64_t at) const;
    int16_t S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint64_t at) const;
    bool FindTable(const char* tag, Table& table) const;
    bool CheckGlyph(int glyph, int depth, std::string& reason);
    int GposKern(int left, int right) const;
    // The record (first glyph, last glyph, value) of count glyph ranges sorted by glyph at records that
    // holds glyph; 0 when none does.
    uint64_t FindRange(uint64_t records, int count, int glyph) const;
    int CoverageIndex(uint64_t coverage, int glyph) const;
    int GlyphClass(uint64_t classDef, int glyph) const;

    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
    uint32_t fontStart_ = 0;
    int glyphCount_ = 0;
    int longMetrics_ = 0;
    bool longOffsets_ = false;
    Table loca_, glyf_, kern_, gpos_;
    uint64_t indexMap_ = 0;
    std::vector<Box> boxes_;
    std::vector<uint8_t> state_;     // per glyph: 0 unchecked, 1 being checked, 2 sound
    std::vector<uint32_t> points_;   // per glyph: the outline points it expands to
};

}  // namespace engine
