#pragma once

#include <string_view>

namespace tween {

// The usual family of easing curves. Each maps progress 0..1 to a blend factor that starts at 0 and
// ends at 1 (back and elastic overshoot in between).
enum class EaseType {
    Linear,
    EaseInQuad, EaseOutQuad, EaseInOutQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart,
    EaseInQuint, EaseOutQuint, EaseInOutQuint,
    EaseInSine, EaseOutSine, EaseInOutSine,
    EaseInExpo, EaseOutExpo, EaseInOutExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc,
    EaseInBounce, EaseOutBounce, EaseInOutBounce,
    EaseInBack, EaseOutBack, EaseInOutBack,
    EaseInElastic, EaseOutElastic, EaseInOutElastic,
    Spring,
};

class Easing {
public:
    // Blend factor for progress t (clamped to 0..1).
    static float Evaluate(EaseType type, float t);
    // Names as scene data and callers write them: "linear", "easeInQuad", "easeInOutCubic", ... (any
    // letter case). False, and type untouched, for an unknown name.
    static bool FromName(std::string_view name, EaseType& type);
    static const char* Name(EaseType type);
};

}  // namespace tween
