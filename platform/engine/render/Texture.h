#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Math.h"
#include "platform/engine/render/Image.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

// Base of every texture a material or a camera can use. The GPU copy, when there is one, belongs to
// the render back end and is released when the texture goes.
class Texture : public Asset {
public:
    ~Texture() override;
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    uint64_t Revision() const { return revision_; }

protected:
    void Touch() { ++revision_; }

private:
    uint64_t revision_ = 1;
};

// A picture in memory: loaded from a file or made in code.
class Texture2D : public Texture {
public:
    Texture2D() = default;
    Texture2D(int width, int height, Color fill = Color(1.0f));
    explicit Texture2D(Image image) : image_(std::move(image)) {}

    int Width() const override { return image_.width; }
    int Height() const override { return image_.height; }
    const Image& GetImage() const { return image_; }
    Color GetPixel(int x, int y) const;  // from the bottom-left; clamped to the edges
    void SetPixel(int x, int y, Color c);
    // Sends the pixel changes to the GPU copy.
    void Apply() { Touch(); }

    // A 1x1 white picture, shared.
    static std::shared_ptr<Texture2D> White();

private:
    Image image_;
};

// A texture that cameras render into. `depthBits` 0, 16 or 24.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int DepthBits() const { return depthBits_; }
    // The GPU side is made on first use; Release frees it (it is made again when used again).
    void Release();
    bool IsCreated() const { return created_; }
    void MarkCreated() { created_ = true; }
    // How many frames a camera has rendered into it (kept in every back end).
    int RenderedFrames() const { return renderedFrames_; }
    void CountRender() { ++renderedFrames_; }

    // Live render textures (for tests and leak checks).
    static int LiveCount();

private:
    int width_, height_, depthBits_;
    bool created_ = false;
    int renderedFrames_ = 0;
};

}  // namespace engine
