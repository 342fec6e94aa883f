#pragma once

#include <cmath>

namespace engine {

// Tangent and inverse trigonometry of floats, in radians, with the same result on every CPU: the C
// library's float versions of these differ in the last bit between x86-64 and arm64 while its double
// versions agree, and a drive or a race must play out the same on both. (Its float sin, cos, exp, log,
// pow and sqrt agree already.)
struct Trig {
    static float Tan(float radians) { return static_cast<float>(std::tan(static_cast<double>(radians))); }
    static float Atan(float v) { return static_cast<float>(std::atan(static_cast<double>(v))); }
    static float Atan2(float y, float x) {
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    }
    static float Asin(float v) { return static_cast<float>(std::asin(static_cast<double>(v))); }
    static float Acos(float v) { return static_cast<float>(std::acos(static_cast<double>(v))); }
};

}  // namespace engine
