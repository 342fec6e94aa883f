#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Asset.h"

namespace engine {

// One rendered glyph at one pixel size. Offsets are from the pen on the baseline, in pixels with y
// growing downwards; uv is the glyph's box in the font's atlas (0..1).
struct Glyph {
    float advance = 0.0f;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    bool visible = false;  // false for blanks and for glyphs the font lacks an image of
};

// The alpha-only image the glyphs of one font are rendered into. `version` changes whenever pixels
// change, so a drawing back end knows when to upload it again.
struct GlyphAtlas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height coverage values, rows top to bottom
    uint32_t version = 0;
};

// A TrueType font. Glyphs are rendered on first use per (character, pixel size) into one atlas that
// grows once and is rebuilt when full. A font made from unreadable data keeps working with plain
// metrics and draws no glyph images, so layout and text records still hold.
class Font : public Asset {
public:
    // From the bytes of a .ttf file; `name` is used in messages. Logs an error and gives a metrics-only
    // font when the data is not a font.
    Font(std::vector<uint8_t> data, std::string name);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a .ttf file; a missing or unreadable file gives a metrics-only font and an error.
    static std::shared_ptr<Font> FromFile(const std::string& path);
    // The bundled font: the asset "Fonts/DejaVuSans", or the copy in the source tree when the asset
    // folder has none; loaded once.
    static std::shared_ptr<Font> Default();
    // Where Default() looks when the asset folder has no font.
    static void SetDefaultPath(const std::string& path);
    // Lets the asset store load .ttf files as fonts (done once at start-up).
    static void RegisterLoader();

    const std::string& Name() const { return name_; }
    bool HasOutlines() const { return info_ != nullptr; }

    // Metrics at a pixel size (the size of the em square). Descent is positive (below the baseline).
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;
    float LineHeight(int pixelSize) const;  // ascent + descent + line gap
    float Kerning(uint32_t left, uint32_t right, int pixelSize) const;
    // The glyph of a Unicode code point; a character the font lacks gives its missing-glyph box.
    Glyph GetGlyph(uint32_t codepoint, int pixelSize);
    const GlyphAtlas& Atlas() const { return atlas_; }

    static int ClampSize(int pixelSize);  // sizes are kept in 1..512 pixels

private:
    struct Impl;
    bool Pack(int w, int h, int& outX, int& outY);
    void ResetAtlas(int size);

    std::string name_;
    std::vector<uint8_t> data_;
    Impl* info_ = nullptr;  // stb_truetype state; none for a metrics-only font
    float ascentUnits_ = 0.8f, descentUnits_ = 0.2f, gapUnits_ = 0.0f;  // per em
    std::unordered_map<uint64_t, Glyph> glyphs_;
    mutable std::unordered_map<uint64_t, float> kerning_;  // per pair of characters, in ems
    GlyphAtlas atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
};

}  // namespace engine
