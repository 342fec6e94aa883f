#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/render/Image.h"

using engine::Image;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// A BMP header of a 24-bit picture of the given size with a few bytes of pixel data: the header alone
// is what asks for the memory.
std::vector<uint8_t> BmpHeader(int32_t width, int32_t height) {
    std::vector<uint8_t> bmp(58, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bmp[at], &v, 2); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 58);
    put32(10, 54);  // pixel data offset
    put32(14, 40);  // info header size
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);   // planes
    put16(28, 24);  // bits a pixel
    return bmp;
}

}  // namespace

TEST(Image, PicturesOverTheLimitsAreRefusedBeforeDecoding) {
    const struct {
        int32_t width, height;
        bool allowed;
    } cases[] = {{2, 2, true},
                 {Image::kMaxSide + 1, 1, false},      // one side too long
                 {1, Image::kMaxSide + 1, false},
                 {6000, 5000, false},                  // each side allowed, the pixels in all not
                 {40000, 40000, false}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bmp = BmpHeader(c.width, c.height);
        LogCapture log;
        Image image;
        const bool decoded = Image::LoadMemory(bmp.data(), bmp.size(), image, "tiny.bmp");
        const bool refused = log.Contains(LogLevel::Error, "more than the 8192 pixels a side");
        EXPECT_EQ(refused, !c.allowed) << c.width << " x " << c.height;
        if (!c.allowed) {
            EXPECT_FALSE(decoded);
        }
        if (decoded) {
            EXPECT_EQ(image.width, c.width);
            EXPECT_EQ(image.height, c.height);
        }
    }
}
