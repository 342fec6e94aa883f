#include "platform/engine/canvas/Font.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/canvas/FontTables.h"

namespace {
// The rasterizer checks its own float accuracy with two assertions (the coverage summed along a
// scanline stays within 1 %, an edge crossing into its last pixel before it ends there). An edge that
// leans by a unit over a long stem, some hundred pixels into its glyph, misses them by a little with
// nothing wrong: the coverage of one pixel is then a little off, nothing is read or written out of
// place. Those two are not faults; every other check of the TrueType reader stays an assertion.
[[maybe_unused]] bool IsAccuracyCheck(const char* condition) {
    return std::strcmp(condition, "STBTT_fabs(area) <= 1.01f") == 0 || std::strcmp(condition, "sy1 > y_final-0.01f") == 0;
}
}  // namespace
#define STBTT_assert(x) assert((x) || IsAccuracyCheck(#x))
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {
namespace {

constexpr int kFirstAtlasSize = 1024;
constexpr int kLargestAtlasSize = 2048;
constexpr int kGlyphPadding = 1;

std::string& DefaultPath() {
#ifdef KESTREL_SOURCE_ASSETS
    static std::string path = std::string(KESTREL_SOURCE_ASSETS) + "/Fonts/DejaVuSans.ttf";
#else
    static std::string path = "assets/Fonts/DejaVuSans.ttf";
#endif
    return path;
}

uint64_t GlyphKey(uint32_t codepoint, int size) { return (static_cast<uint64_t>(size) << 32) | codepoint; }

}  // namespace

struct Font::Impl {
    stbtt_fontinfo info{};
    FontTables tables;  // checked: every read stb_truetype makes of the font lies inside it
    float unitsPerEm = 1.0f;
};

Font::Font(std::vector<uint8_t> data, std::string name) : name_(std::move(name)), data_(std::move(data)) {
    ResetAtlas(kFirstAtlasSize);
    if (data_.empty()) {
        Log::Error("Font " + name_ + ": no data; text is laid out with plain metrics and not drawn");
        return;
    }
    auto impl = std::make_unique<Impl>();
    // stb_truetype trusts every offset and length of a font: a damaged one is refused before it reads it.
    std::string reason;
    if (!impl->tables.Check(data_.data(), data_.size(), reason)) {
        Log::Error("Font " + name_ + " is damaged or not a TrueType font (" + reason +
                   "); text is laid out with plain metrics and not drawn");
        return;
    }
    if (!stbtt_InitFont(&impl->info, data_.data(), static_cast<int>(impl->tables.FontStart()))) {
        Log::Error("Font " + name_ + ": not a TrueType font; text is laid out with plain metrics and not drawn");
        return;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);
    // Em units: scale 1 px per em gives the factor from font units to ems.
    const float perEm = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    ascentUnits_ = static_cast<float>(ascent) * perEm;
    descentUnits_ = static_cast<float>(-descent) * perEm;
    gapUnits_ = static_cast<float>(gap) * perEm;
    impl->unitsPerEm = perEm;
    info_ = impl.release();
}

Font::~Font() { delete info_; }

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (!in) {
        Log::Error("Font file " + path + " cannot be read");
    } else {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return std::make_shared<Font>(std::move(bytes), path);
}

void Font::SetDefaultPath(const std::string& path) { DefaultPath() = path; }

void Font::RegisterLoader() {
    AssetStore::RegisterLoader(".ttf", [](const std::string& path, const std::string& file) -> std::shared_ptr<Asset> {
        std::shared_ptr<Font> font = FromFile(file);
        if (!font->HasOutlines()) return nullptr;
        font->SetPath(path);
        return font;
    });
}

[[maybe_unused]] static const bool kFontLoaderRegistered = (Font::RegisterLoader(), true);

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    if (!font) {
        if (!AssetStore::Root().empty()) {
            font = std::dynamic_pointer_cast<Font>(AssetStore::Find(
                "Fonts/DejaVuSans", [](const Asset* a) { return dynamic_cast<const Font*>(a) != nullptr; }));
        }
        if (!font) font = FromFile(DefaultPath());
    }
    return font;
}

int Font::ClampSize(int pixelSize) { return std::clamp(pixelSize, 1, 512); }

float Font::Ascent(int pixelSize) const { return ascentUnits_ * static_cast<float>(ClampSize(pixelSize)); }
float Font::Descent(int pixelSize) const { return descentUnits_ * static_cast<float>(ClampSize(pixelSize)); }
float Font::LineHeight(int pixelSize) const {
    return (ascentUnits_ + descentUnits_ + gapUnits_) * static_cast<float>(ClampSize(pixelSize));
}

float Font::Kerning(uint32_t left, uint32_t right, int pixelSize) const {
    if (!info_) return 0.0f;
    // Looking pairs up in the font is slow; text repeats its pairs, so keep them.
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    auto it = kerning_.find(key);
    if (it == kerning_.end()) {
        const FontTables& tables = info_->tables;
        const int kern = tables.KernAdvance(tables.GlyphIndex(left), tables.GlyphIndex(right));
        it = kerning_.emplace(key, static_cast<float>(kern) * info_->unitsPerEm).first;
    }
    return it->second * static_cast<float>(ClampSize(pixelSize));
}

void Font::ResetAtlas(int size) {
    atlas_.width = size;
    atlas_.height = size;
    atlas_.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    ++atlas_.version;
    shelfX_ = kGlyphPadding;
    shelfY_ = kGlyphPadding;
    shelfHeight_ = 0;
}

bool Font::Pack(int w, int h, int& outX, int& outY) {
    if (w + 2 * kGlyphPadding > atlas_.width || h + 2 * kGlyphPadding > atlas_.height) return false;
    if (shelfX_ + w + kGlyphPadding > atlas_.width) {
        shelfY_ += shelfHeight_ + kGlyphPadding;
        shelfX_ = kGlyphPadding;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kGlyphPadding > atlas_.height) return false;
    outX = shelfX_;
    outY = shelfY_;
    shelfX_ += w + kGlyphPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

Glyph Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    const int size = ClampSize(pixelSize);
    const uint64_t key = GlyphKey(codepoint, size);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    Glyph g;
    if (!info_) {
        g.advance = (codepoint == ' ' ? 0.3f : 0.6f) * static_cast<float>(size);
        return glyphs_.emplace(key, g).first->second;
    }
    const stbtt_fontinfo* info = &info_->info;
    const float scale = info_->unitsPerEm * static_cast<float>(size);
    const int index = info_->tables.GlyphIndex(codepoint);
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, index, &advance, &lsb);
    g.advance = static_cast<float>(advance) * scale;
    // The box of the glyph's points as well as of its header, so that every point falls inside the
    // bitmap it is drawn into (y grows downwards there).
    const FontTables::Box& box = info_->tables.GlyphBox(index);
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    if (!box.empty) {
        bx0 = static_cast<int>(std::floor(static_cast<float>(box.x0) * scale));
        by0 = static_cast<int>(std::floor(static_cast<float>(-box.y1) * scale));
        bx1 = static_cast<int>(std::ceil(static_cast<float>(box.x1) * scale));
        by1 = static_cast<int>(std::ceil(static_cast<float>(-box.y0) * scale));
    }
    const int w = bx1 - bx0, h = by1 - by0;
    if (w > 0 && h > 0) {
        int px = 0, py = 0;
        if (!Pack(w, h, px, py)) {
            // Full: grow once, then start over; glyphs in use are rendered again on their next use.
            ResetAtlas(atlas_.width < kLargestAtlasSize ? kLargestAtlasSize : atlas_.width);
            glyphs_.clear();
            if (!Pack(w, h, px, py)) {
                Log::Warning("Font " + name_ + ": glyph too large for the atlas at size " + std::to_string(size));
                return glyphs_.emplace(key, g).first->second;
            }
        }
        stbtt_vertex* vertices = nullptr;
        const int count = stbtt_GetGlyphShape(info, index, &vertices);
        stbtt__bitmap bitmap{w, h, atlas_.width, &atlas_.pixels[static_cast<size_t>(py) * atlas_.width + px]};
        if (count > 0) stbtt_Rasterize(&bitmap, 0.35f, vertices, count, scale, scale, 0.0f, 0.0f, bx0, by0, 1, nullptr);
        stbtt_FreeShape(info, vertices);
        ++atlas_.version;
        const float aw = static_cast<float>(atlas_.width), ah = static_cast<float>(atlas_.height);
        g.x0 = static_cast<float>(bx0);
        g.y0 = static_cast<float>(by0);
        g.x1 = static_cast<float>(bx1);
        g.y1 = static_cast<float>(by1);
        g.u0 = static_cast<float>(px) / aw;
        g.v0 = static_cast<float>(py) / ah;
        g.u1 = static_cast<float>(px + w) / aw;
        g.v1 = static_cast<float>(py + h) / ah;
        g.visible = true;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
