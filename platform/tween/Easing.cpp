/*
 * Turns a curve type and a progress value into a blend factor, and translates between curve types
 * and their names. The numeric order of EaseType drives the evaluation: after Linear come groups
 * of three, in, out and in-out, so a type's position gives both its curve and its form. Each of
 * these curves is written once in its in form, and Family derives the other two. Nothing is kept
 * between calls.
 */
#include "platform/tween/Easing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace tween {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Named {
    EaseType type;
    const char* name;
};

// Searched by type and by text, so the order of rows is free; a type without a row is unknown to
// FromName and comes out of Name as "linear".
constexpr Named kNames[] = {
    {EaseType::Linear, "linear"},
    {EaseType::EaseInQuad, "easeInQuad"}, {EaseType::EaseOutQuad, "easeOutQuad"},
    {EaseType::EaseInOutQuad, "easeInOutQuad"},
    {EaseType::EaseInCubic, "easeInCubic"}, {EaseType::EaseOutCubic, "easeOutCubic"},
    {EaseType::EaseInOutCubic, "easeInOutCubic"},
    {EaseType::EaseInQuart, "easeInQuart"}, {EaseType::EaseOutQuart, "easeOutQuart"},
    {EaseType::EaseInOutQuart, "easeInOutQuart"},
    {EaseType::EaseInQuint, "easeInQuint"}, {EaseType::EaseOutQuint, "easeOutQuint"},
    {EaseType::EaseInOutQuint, "easeInOutQuint"},
    {EaseType::EaseInSine, "easeInSine"}, {EaseType::EaseOutSine, "easeOutSine"},
    {EaseType::EaseInOutSine, "easeInOutSine"},
    {EaseType::EaseInExpo, "easeInExpo"}, {EaseType::EaseOutExpo, "easeOutExpo"},
    {EaseType::EaseInOutExpo, "easeInOutExpo"},
    {EaseType::EaseInCirc, "easeInCirc"}, {EaseType::EaseOutCirc, "easeOutCirc"},
    {EaseType::EaseInOutCirc, "easeInOutCirc"},
    {EaseType::EaseInBounce, "easeInBounce"}, {EaseType::EaseOutBounce, "easeOutBounce"},
    {EaseType::EaseInOutBounce, "easeInOutBounce"},
    {EaseType::EaseInBack, "easeInBack"}, {EaseType::EaseOutBack, "easeOutBack"},
    {EaseType::EaseInOutBack, "easeInOutBack"},
    {EaseType::EaseInElastic, "easeInElastic"}, {EaseType::EaseOutElastic, "easeOutElastic"},
    {EaseType::EaseInOutElastic, "easeInOutElastic"},
    {EaseType::Spring, "spring"},
};

// Four arcs of one parabola, each shifted to its own centre and lifted so that neighbours meet.
// For 0.5 the second applies: 0.5 - 0.5455 = -0.0455, and 7.5625 times its square plus 0.75 gives
// 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}

// In, out and in-out forms from one "in" curve.
template <class F>
float Family(int form, float t, F in) {
    if (form == 0) return in(t);
    // The out form is the in form turned end for end; the in-out form plays both at half size. For
    // a square at 0.75: 1 - 0.5 * 0.5 * 0.5 = 0.875.
    if (form == 1) return 1.0f - in(1.0f - t);
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

}  // namespace

float Easing::Evaluate(EaseType type, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (type == EaseType::Linear) return t;
    if (type == EaseType::Spring) {
        return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) * (1.0f + 1.2f * (1.0f - t));
    }
    // EaseInOutCubic has value 6, so index 5 gives curve 1 and form 2. A type inserted among the
    // groups would shift the curves after it.
    const int index = static_cast<int>(type) - 1;
    const int curve = index / 3, form = index % 3;
    switch (curve) {
        case 0: return Family(form, t, [](float x) { return x * x; });
        case 1: return Family(form, t, [](float x) { return x * x * x; });
        case 2: return Family(form, t, [](float x) { return x * x * x * x; });
        case 3: return Family(form, t, [](float x) { return x * x * x * x * x; });
        case 4: return Family(form, t, [](float x) { return 1.0f - std::cos(x * kPi * 0.5f); });
        // The power alone gives 1/1024 at zero, so the start is pinned to 0.
        case 5: return Family(form, t, [](float x) { return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f)); });
        case 6: return Family(form, t, [](float x) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - x * x)); });
        case 7: return Family(form, t, [](float x) { return 1.0f - OutBounce(1.0f - x); });
        case 8: return Family(form, t, [](float x) {
            constexpr float s = 1.70158f;
            // Negative until x passes about 0.63, which is the pull back before the move.
            return x * x * ((s + 1.0f) * x - s);
        });
        case 9: return Family(form, t, [](float x) {
            if (x <= 0.0f || x >= 1.0f) return x;
            return -std::pow(2.0f, 10.0f * (x - 1.0f)) * std::sin((x - 1.075f) * (2.0f * kPi) / 0.3f);
        });
        default: return t;
    }
}

bool Easing::FromName(std::string_view name, EaseType& type) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        // The unsigned char parameter keeps negative char values away from tolower, for which they
        // are undefined.
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
        return out;
    };
    const std::string wanted = lower(name);
    for (const Named& n : kNames) {
        if (lower(n.name) == wanted) {
            type = n.type;
            return true;
        }
    }
    return false;
}

const char* Easing::Name(EaseType type) {
    for (const Named& n : kNames) {
        if (n.type == type) return n.name;
    }
    return "linear";
}

}  // namespace tween
