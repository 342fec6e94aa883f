/*
 * Builds the quads of a string with stb_easy_font and keeps them until the text, scale, colour or
 * anchor differ from the last build. BuildMesh lays the text out in font units with y down, shifts
 * it by the anchor, then scales and flips it into local space. The material is made once, on first
 * use, and shared.
 */
#include "platform/engine/render/TextMesh.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include <vector>

namespace engine {

KESTREL_REGISTER(TextMesh) {
    KESTREL_FIELDS(TextMesh, text, characterSize, fontSize, anchor, color);
}

namespace {
constexpr float kFontHeight = 7.0f;  // units of the built-in font's capital letters
}

std::shared_ptr<Material> TextMesh::DefaultMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Kestrel/Unlit"));
        mat->name = "Text";
        return mat;
    }();
    return m;
}

const Mesh& TextMesh::BuildMesh() {
    // At font size 26 and character size 0.1 a font unit is 0.2 m; a size of 0 or less leaves
    // characterSize as it is.
    const float scale = characterSize * (fontSize > 0 ? fontSize / 13.0f : 1.0f);
    if (text == builtText_ && scale == builtSize_ && color == builtColor_ && anchor == builtAnchor_)
        return mesh_;
    builtText_ = text;
    builtSize_ = scale;
    builtColor_ = color;
    builtAnchor_ = anchor;
    mesh_.Clear();
    if (text.empty()) return mesh_;
    // A quad takes 64 bytes, and the font stops when the buffer is full, so too little room would
    // cut the text short.
    std::vector<char> buffer(text.size() * 270 + 1024);
    std::string copy = text;
    unsigned char rgba[4] = {255, 255, 255, 255};
    const int quads =
        stb_easy_font_print(0.0f, 0.0f, copy.data(), rgba, buffer.data(), static_cast<int>(buffer.size()));
    // The width is that of the longest line, and one offset moves the whole block, so shorter
    // lines stay left-aligned in it.
    const float width = static_cast<float>(stb_easy_font_width(copy.data()));
    const float height = static_cast<float>(stb_easy_font_height(copy.data()));
    // The anchor's number counts along rows of three: 5 gives column 2 (right) and row 1 (middle).
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float ox = column == 0 ? 0.0f : column == 1 ? -width * 0.5f : -width;
    const float oy = row == 0 ? 0.0f : row == 1 ? -(height - (height - kFontHeight)) * 0.5f : -height;
    struct V {
        float x, y, z;
        unsigned char c[4];
    };
    const V* v = reinterpret_cast<const V*>(buffer.data());
    for (int q = 0; q < quads; ++q) {
        const uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
        for (int k = 0; k < 4; ++k) {
            const V& p = v[q * 4 + k];
            // The font runs y down; our text runs y up.
            mesh_.vertices.push_back({(p.x + ox) * scale, -(p.y + oy) * scale, 0.0f});
            mesh_.colors.push_back(color);
            mesh_.uv.push_back({0.0f, 0.0f});
            mesh_.normals.push_back({0.0f, 0.0f, -1.0f});
        }
        mesh_.AddTriangleFacing(base, base + 1, base + 2, {0.0f, 0.0f, -1.0f});
        mesh_.AddTriangleFacing(base, base + 2, base + 3, {0.0f, 0.0f, -1.0f});
    }
    mesh_.MarkChanged();
    mesh_.RecalculateBounds();
    return mesh_;
}

}  // namespace engine
