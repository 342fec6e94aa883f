#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// An RGBA8 picture in memory. Rows are stored bottom row first, the way GL reads and samples them, so
// texture coordinate v = 0 is the bottom edge.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    // The largest picture decoded: a side, and the pixels in all (64 MB of RGBA).
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = 4096 * 4096;

    bool Empty() const { return width <= 0 || height <= 0; }
    // Pixel (x, y) counted from the bottom-left corner; 0 outside.
    uint32_t PixelAt(int x, int y) const;

    // Decodes a PNG (or any picture stb_image reads) file; false with a logged error on failure, and
    // refused before decoding when its header asks for more than the limits above.
    static bool LoadFile(const std::string& path, Image& out);
    static bool LoadMemory(const uint8_t* data, size_t size, Image& out, const std::string& nameForLog);
    // Writes a PNG; false with a logged error when the file cannot be written.
    static bool WritePng(const std::string& path, const Image& image);
};

}  // namespace engine
