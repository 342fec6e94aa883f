#pragma once

#include <algorithm>

#include "platform/engine/Math.h"

namespace engine {

// An axis-aligned rectangle: position of its minimum corner and its size. The immediate-mode GUI and
// the draw list use it in screen pixels with y growing downwards; the canvas UI in its own local
// space with y growing upwards.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return Rect(xMin, yMin, xMax - xMin, yMax - yMin);
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vec2 Position() const { return {x, y}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }

    // Minimum edges inclusive, maximum edges exclusive, as a pointer test wants.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool Overlaps(const Rect& o) const {
        return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
    }
    // The common part; an empty rectangle at the nearer corner when they do not meet.
    Rect Intersect(const Rect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::max(x0, std::min(XMax(), o.XMax())), y1 = std::max(y0, std::min(YMax(), o.YMax()));
        return MinMax(x0, y0, x1, y1);
    }
    constexpr bool Empty() const { return width <= 0.0f || height <= 0.0f; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
