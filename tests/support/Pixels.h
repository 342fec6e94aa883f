#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/engine/render/Image.h"

// Reading an offscreen picture at the points of a screen laid out 1280 pixels wide, counted from the
// top-left as one looks at it; pictures are rendered smaller to keep the tests quick.
namespace pixels {

struct Rgb {
    int r, g, b;
};

// The pixel at (x, y) of the 1280-wide layout; a point off the picture reads its nearest edge pixel.
inline Rgb At(const engine::Image& img, int x1280, int yDown1280) {
    const float scale = static_cast<float>(img.width) / 1280.0f;
    const int x = std::clamp(static_cast<int>(x1280 * scale), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - static_cast<int>(yDown1280 * scale), 0, img.height - 1);
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

}  // namespace pixels
