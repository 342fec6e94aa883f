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

// A picture stored without compression must hold its pixels: a header alone is not decoded into a
// picture of zeros.
TEST(Image, UncompressedPicturesShorterThanTheirPixelsAreRefused) {
    std::vector<uint8_t> bmp = BmpHeader(3000, 2000);  // 24 MB of pixels asked for by 58 bytes
    LogCapture log;
    Image image;
    EXPECT_FALSE(Image::LoadMemory(bmp.data(), bmp.size(), image, "short.bmp"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the file is too short for its 3000 x 2000 pixels"));
    // The same header with its pixels (rows of 2 x 3 bytes padded to 8) decodes.
    bmp = BmpHeader(2, 2);
    bmp.resize(54 + 2 * 8, 0x40);
    EXPECT_TRUE(Image::LoadMemory(bmp.data(), bmp.size(), image, "full.bmp"));
    EXPECT_EQ(image.width, 2);
}
