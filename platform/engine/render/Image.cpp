#include "platform/engine/render/Image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/engine/Log.h"

// The decoders and the encoder are compiled privately into this file only, so that other parts of the
// engine that use stb keep their own copies without clashing symbols.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
// Far beyond any picture of the game; a header asking for more is refused before anything is decoded.
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

uint32_t Image::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

static bool FromStb(stbi_uc* pixels, int w, int h, Image& out) {
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    // stb gives the top row first; keep the bottom row first.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&out.rgba[y * row], pixels + (h - 1 - y) * row, row);
    stbi_image_free(pixels);
    return true;
}

// A picture's size as its header gives it, checked against the limits before a byte of it is
// decoded: a few bytes of header can ask for gigabytes.
static bool SizeAllowed(int w, int h, const std::string& name) {
    if (w > 0 && h > 0 && w <= Image::kMaxSide && h <= Image::kMaxSide &&
        static_cast<int64_t>(w) * h <= Image::kMaxPixels) {
        return true;
    }
    Log::Error("Image: \"" + name + "\" is " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels, more than the " + std::to_string(Image::kMaxSide) + " pixels a side and " +
               std::to_string(Image::kMaxPixels) + " pixels in all an image may have; not decoded");
    return false;
}

// A PNG's chunks walked before decoding: one that claims to run past the end of the file makes the
// decoder set aside memory for all it claims (gigabytes from a few bytes), so the file is refused; empty
// picture-data chunks (allowed, and holding nothing) are left out, since the decoder copies the first
// into a buffer it has not made yet. False when refused; kept stays empty for a file that is no PNG.
static bool WalkPng(const uint8_t* data, size_t size, std::vector<uint8_t>& kept) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    kept.clear();
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return true;
    kept.assign(data, data + 8);
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
                                (uint32_t(data[at + 2]) << 8) | data[at + 3];
        if (size - at - 12 < length) return false;
        if (!(length == 0 && std::memcmp(data + at + 4, "IDAT", 4) == 0)) {
            kept.insert(kept.end(), data + at, data + at + 12 + length);
        }
        at += 12 + size_t(length);
    }
    kept.insert(kept.end(), data + at, data + size);
    return true;
}

// A JPEG's markers walked before decoding, the way the decoder finds them (bytes up to a 0xFF skipped,
// a scan's coded data up to the first 0xFF that is neither stuffing nor a restart): a table of Huffman
// codes that declares more than 256 codes has the decoder write past its tables, so the file is refused.
static bool JpegCodeTablesFit(const uint8_t* data, size_t size) {
    // The start marker may follow fill bytes (0xFF) too.
    size_t at = 0;
    while (at < size && data[at] == 0xFF) ++at;
    if (at == 0 || at >= size || data[at] != 0xD8) return true;
    ++at;
    auto u8 = [&](size_t at) { return at < size ? uint32_t(data[at]) : 0u; };
    while (at < size) {
        while (at < size && data[at] != 0xFF) ++at;
        while (at < size && data[at] == 0xFF) ++at;
        if (at >= size) break;
        const uint32_t marker = data[at++];
        if (marker == 0xD9) break;  // the end of the picture
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        const size_t end = at + (u8(at) << 8 | u8(at + 1));
        if (marker == 0xC4) {
            for (size_t table = at + 2; table < end;) {
                uint32_t codes = 0;
                for (size_t i = 1; i <= 16; ++i) codes += u8(table + i);
                if (codes > 256) return false;
                table += 17 + codes;
            }
        }
        at = std::max(end, at + 2);
        if (marker == 0xDA) {
            while (at + 1 < size && !(data[at] == 0xFF && data[at + 1] != 0x00 && (data[at + 1] < 0xD0 || data[at + 1] > 0xD7))) ++at;
        }
    }
    return true;
}

// Pictures stored without compression (BMP, TGA) must hold their pixels: the decoder fills what is
// missing with zeros, so a header of a few bytes would have a large picture decoded from nothing. A
// run-length TGA must hold at least one packet (a count byte and a pixel) for every 128 pixels.
static bool HoldsItsPixels(const uint8_t* data, size_t size, int w, int h) {
    // Read as the decoder reads: bytes past the end are zeros (a header may be cut short too).
    auto u8 = [&](size_t at) { return at < size ? uint32_t(data[at]) : 0u; };
    auto le16 = [&](size_t at) { return u8(at) | u8(at + 1) << 8; };
    auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
    uint64_t needed = 0;
    if (size >= 30 && u8(0) == 'B' && u8(1) == 'M') {
        // The oldest header (12 bytes) has 16-bit sizes and no compression field.
        const bool core = le32(14) == 12;
        const uint32_t bits = core ? le16(24) : le16(28), compression = core ? 0 : le32(30);
        if (compression != 0 && compression != 3) return true;  // run-length data may be short
        const uint64_t row = (uint64_t(w) * bits + 31) / 32 * 4;
        needed = le32(10) + row * uint64_t(h);
    } else if ((u8(2) == 1 || u8(2) == 2 || u8(2) == 3 || u8(2) == 9 || u8(2) == 10 || u8(2) == 11) &&
               (u8(16) == 8 || u8(16) == 15 || u8(16) == 16 || u8(16) == 24 || u8(16) == 32)) {
        const uint64_t pixelBytes = (u8(16) + 7) / 8, pixels = uint64_t(w) * uint64_t(h);
        const uint64_t palette = u8(1) == 1 ? uint64_t(le16(5)) * ((u8(7) + 7) / 8) : 0;
        const uint64_t start = 18 + uint64_t(u8(0)) + palette;
        needed = start + (u8(2) >= 9 ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes);
    } else {
        return true;
    }
    return size >= needed;
}

bool Image::LoadFile(const std::string& path, Image& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Image: cannot read \"" + path + "\"");
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadMemory(bytes.data(), bytes.size(), out, path);
}

bool Image::LoadMemory(const uint8_t* data, size_t size, Image& out, const std::string& nameForLog) {
    int w = 0, h = 0, n = 0;
    std::vector<uint8_t> png;
    if (!WalkPng(data, size, png)) {
        Log::Error("Image: cannot decode \"" + nameForLog + "\": a PNG chunk runs past the end of the file");
        return false;
    }
    if (!png.empty()) {
        data = png.data();
        size = png.size();
    }
    if (!JpegCodeTablesFit(data, size)) {
        Log::Error("Image: cannot decode \"" + nameForLog + "\": a JPEG table of codes declares more than 256 codes");
        return false;
    }
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Log::Error("Image: \"" + nameForLog + "\" is too large a file to decode");
        return false;
    }
    if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n)) {
        if (!SizeAllowed(w, h, nameForLog)) return false;
        if (!HoldsItsPixels(data, size, w, h)) {
            Log::Error("Image: cannot decode \"" + nameForLog + "\": the file is too short for its " +
                       std::to_string(w) + " x " + std::to_string(h) + " pixels");
            return false;
        }
    }
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!pixels) {
        Log::Error("Image: cannot decode \"" + nameForLog + "\": " +
                   (stbi_failure_reason() ? stbi_failure_reason() : "?"));
        return false;
    }
    return FromStb(pixels, w, h, out);
}

bool Image::WritePng(const std::string& path, const Image& image) {
    if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        Log::Error("Image: nothing to write to \"" + path + "\"");
        return false;
    }
    // Bottom row first in memory; PNG wants the top row first.
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> flipped(image.rgba.size());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&flipped[y * row], &image.rgba[(image.height - 1 - y) * row], row);
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, flipped.data(), static_cast<int>(row))) {
        Log::Error("Image: cannot write \"" + path + "\"");
        return false;
    }
    return true;
}

}  // namespace engine
