#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace engine {

// The one shared generator of the game. Deterministic for a seed (headless runs seed it from --seed).
class Random {
public:
    // Every seed gives its own sequence, the same on every platform and standard library. Until Seed is
    // called the generator runs as if seeded with 0.
    static void Seed(uint32_t seed);
    static uint32_t NextUInt();  // 32 random bits
    // Whole numbers with both ends possible: RangeInclusive(0, 23) gives any of 24 values. Arguments in
    // either order.
    static int RangeInclusive(int a, int b);
    // Whole numbers from min up to, not including, max; min when max <= min.
    static int RangeExclusive(int minInclusive, int maxExclusive);
    // Floats with both ends possible.
    static float Range(float a, float b);
    static float Value();  // 0..1 inclusive
    static Vec3 InsideUnitSphere();
    static Vec3 OnUnitSphere();
    static Vec2 InsideUnitCircle();
};

}  // namespace engine
