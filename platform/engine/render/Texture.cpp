/*
 * Keeps pictures in memory as four bytes a pixel and counts the render textures that exist.
 * SetPixel changes only the memory; the revision raised by Apply marks the change. Destroying a
 * texture, or releasing a render texture, tells the render back end to drop what it holds for that
 * pointer.
 */
#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/render/RenderBackend.h"

namespace engine {

namespace {
std::atomic<int> gLiveRenderTextures{0};

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// The derived part is already destroyed here, so the back end must not ask for the size or pixels.
Texture::~Texture() { RenderBackend::ForgetTexture(this); }

Texture2D::Texture2D(int width, int height, Color fill) {
    image_.width = std::max(1, width);
    image_.height = std::max(1, height);
    image_.rgba.resize(static_cast<size_t>(image_.width) * image_.height * 4);
    for (int y = 0; y < image_.height; ++y)
        for (int x = 0; x < image_.width; ++x) SetPixel(x, y, fill);
}

Color Texture2D::GetPixel(int x, int y) const {
    // Checked first, as clamping to width - 1 needs at least one pixel.
    if (image_.Empty()) return Color(0.0f);
    x = std::clamp(x, 0, image_.width - 1);
    y = std::clamp(y, 0, image_.height - 1);
    const uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Writes outside the picture are dropped, while reads are clamped to the edge.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

std::shared_ptr<Texture2D> Texture2D::White() {
    static std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1, Color(1.0f));
        t->name = "White";
        return t;
    }();
    return white;
}

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(1, width)), height_(std::max(1, height)), depthBits_(depthBits) {
    name = "RenderTexture";
    ++gLiveRenderTextures;
}

RenderTexture::~RenderTexture() { --gLiveRenderTextures; }

void RenderTexture::Release() {
    RenderBackend::ForgetTexture(this);
    created_ = false;
}

// Counts objects, not GPU copies, so Release does not lower it.
int RenderTexture::LiveCount() { return gLiveRenderTextures; }

}  // namespace engine
