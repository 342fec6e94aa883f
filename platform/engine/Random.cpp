#include "platform/engine/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// xoshiro128**: small, fast, and bit-exact everywhere (no standard-library distributions, whose
// output differs between implementations).
struct Generator {
    uint32_t s[4];
};

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

Generator Seeded(uint32_t seed) {
    uint64_t state = seed;
    Generator g;
    const uint64_t a = SplitMix64(state);
    const uint64_t b = SplitMix64(state);
    g.s[0] = static_cast<uint32_t>(a);
    g.s[1] = static_cast<uint32_t>(a >> 32);
    g.s[2] = static_cast<uint32_t>(b);
    g.s[3] = static_cast<uint32_t>(b >> 32);
    return g;  // splitmix never yields an all-zero state from two consecutive outputs
}

Generator& Shared() {
    static Generator generator = Seeded(0);
    return generator;
}

// Uniform in [0, span) without modulo bias (Lemire's multiply-and-reject); span > 0.
uint32_t Below(uint32_t span) {
    uint64_t m = static_cast<uint64_t>(Random::NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = static_cast<uint32_t>(-span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(Random::NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

// Uniform in [lo, hi], both ends included; lo <= hi.
int Between(int lo, int hi) {
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo + 1);  // 0 means all 2^32
    const uint32_t offset = span == 0 ? Random::NextUInt() : Below(span);
    return static_cast<int>(static_cast<int64_t>(lo) + offset);
}

}  // namespace

void Random::Seed(uint32_t seed) {
    Shared() = Seeded(seed);
}

uint32_t Random::NextUInt() {
    uint32_t* s = Shared().s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::RangeInclusive(int a, int b) {
    return Between(std::min(a, b), std::max(a, b));
}

int Random::RangeExclusive(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return Between(minInclusive, maxExclusive - 1);
}

float Random::Value() {
    // 24 bits over 2^24 - 1 steps: 0 and 1 are both possible and every step is a float.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float a, float b) {
    // In double so that t = 1 lands exactly on b and the result never leaves [a, b].
    const double t = Value();
    return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * t);
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        const float squared = glm::dot(p, p);
        if (squared <= 1.0f && squared > 1e-6f) return p / std::sqrt(squared);
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
