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

// A TGA header: image type (1 colour-mapped, 2 true colour, 10 true colour in run-length packets),
// bits a pixel, and a palette of 24-bit colours when there are any.
std::vector<uint8_t> TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint16_t colours = 0) {
    std::vector<uint8_t> tga(18, 0);
    tga[1] = colours > 0 ? 1 : 0;
    tga[2] = type;
    tga[5] = static_cast<uint8_t>(colours);
    tga[6] = static_cast<uint8_t>(colours >> 8);
    tga[7] = colours > 0 ? 24 : 0;
    tga[12] = static_cast<uint8_t>(width);
    tga[13] = static_cast<uint8_t>(width >> 8);
    tga[14] = static_cast<uint8_t>(height);
    tga[15] = static_cast<uint8_t>(height >> 8);
    tga[16] = bits;
    tga.resize(18 + 3 * size_t(colours), 0x40);
    return tga;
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
    // The oldest BMP header (12 bytes, 16-bit sizes, no compression field) with its pixels decodes too
    // (a white pixel beside a black one in each row: read as the newer header, 255 bits a pixel).
    std::vector<uint8_t> core = {'B', 'M', 42, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 24, 0};
    for (int row = 0; row < 2; ++row) core.insert(core.end(), {0xff, 0xff, 0xff, 0, 0, 0, 0, 0});
    EXPECT_TRUE(Image::LoadMemory(core.data(), core.size(), image, "core.bmp"));
    EXPECT_EQ(image.height, 2);

    // TGAs: the header (and palette) of a 4000 x 3000 picture alone is refused; with the bytes of its
    // 2 x 2 pixels the same kind decodes.
    const struct {
        const char* name;
        uint8_t type, bits;
        uint16_t colours;
        std::vector<uint8_t> pixels;  // of a 2 x 2 picture
    } tgas[] = {
        {"true colour", 2, 24, 0, std::vector<uint8_t>(12, 0x80)},
        {"colour-mapped", 1, 8, 2, {0, 1, 1, 0}},
        {"run-length", 10, 24, 0, {0x83, 0x10, 0x20, 0x30}},  // one packet: a colour four times
    };
    for (const auto& t : tgas) {
        SCOPED_TRACE(t.name);
        std::vector<uint8_t> tga = TgaHeader(t.type, 4000, 3000, t.bits, t.colours);
        LogCapture shortLog;
        EXPECT_FALSE(Image::LoadMemory(tga.data(), tga.size(), image, "short.tga"));
        EXPECT_TRUE(shortLog.Contains(LogLevel::Error, "the file is too short for its 4000 x 3000 pixels"));
        tga = TgaHeader(t.type, 2, 2, t.bits, t.colours);
        tga.insert(tga.end(), t.pixels.begin(), t.pixels.end());
        LogCapture log;
        ASSERT_TRUE(Image::LoadMemory(tga.data(), tga.size(), image, "full.tga"));
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
    }
    // A header cut by a byte reads as the decoder reads it (the rest as zeros): still refused.
    std::vector<uint8_t> cut = TgaHeader(2, 4000, 3000, 24);
    cut.resize(17);
    LogCapture cutLog;
    EXPECT_FALSE(Image::LoadMemory(cut.data(), cut.size(), image, "cut.tga"));
    EXPECT_TRUE(cutLog.Contains(LogLevel::Error, "the file is too short for its 4000 x 3000 pixels"));
}

// A JPEG table of Huffman codes that declares more than 256 codes (the decoder has room for 256) is
// refused before decoding, wherever it is among the markers; one of 256 codes goes on to the decoder.
TEST(Image, JpegCodeTablesOfMoreThan256CodesAreRefused) {
    auto jpeg = [](uint8_t perLength, bool afterAScan) {
        std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xC4};  // start, an empty APP0
        if (afterAScan) {
            // A scan header and coded data holding stuffing (0xFF 0x00) and a restart before the table.
            bytes = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x03, 0x00, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xC4};
        }
        const size_t codes = 16u * perLength;
        const size_t length = 2 + 17 + codes;
        bytes.insert(bytes.end(), {uint8_t(length >> 8), uint8_t(length), 0x00});
        bytes.insert(bytes.end(), 16, perLength);
        bytes.insert(bytes.end(), codes, 0x01);
        bytes.insert(bytes.end(), {0xFF, 0xD9});
        return bytes;
    };
    for (bool afterAScan : {false, true}) {
        SCOPED_TRACE(afterAScan ? "after a scan" : "in the header");
        Image image;
        LogCapture refused;
        std::vector<uint8_t> bytes = jpeg(17, afterAScan);  // 272 codes
        EXPECT_FALSE(Image::LoadMemory(bytes.data(), bytes.size(), image, "codes.jpg"));
        EXPECT_TRUE(refused.Contains(LogLevel::Error, "declares more than 256 codes"));
        // The start marker after fill bytes is a start all the same.
        bytes.insert(bytes.begin(), 5, 0xFF);
        LogCapture filled;
        EXPECT_FALSE(Image::LoadMemory(bytes.data(), bytes.size(), image, "codes.jpg"));
        EXPECT_TRUE(filled.Contains(LogLevel::Error, "declares more than 256 codes"));
        LogCapture passed;
        bytes = jpeg(16, afterAScan);  // 256 codes: the decoder's own checks decide
        EXPECT_FALSE(Image::LoadMemory(bytes.data(), bytes.size(), image, "codes.jpg"));
        EXPECT_FALSE(passed.Contains(LogLevel::Error, "declares more than 256 codes"));
    }
}
