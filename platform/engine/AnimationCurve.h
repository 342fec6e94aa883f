#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A one-float curve of keys with tangents, evaluated as cubic Hermite segments and clamped before the
// first and after the last key. Scene data writes it as [[time, value, in, out], ...] or
// {"keys": [...]}.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    float Evaluate(float time) const;  // 0 for a curve without keys
    int AddKey(float time, float value);  // index of the new key; tangents flat
    int AddKey(const Keyframe& key);
    void MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    // Sets the key's tangents from its neighbours (smooth); weight 0 gives the default smoothing.
    void SmoothTangents(int index, float weight);
    int Length() const { return static_cast<int>(keys_.size()); }
    const std::vector<Keyframe>& Keys() const { return keys_; }
    const Keyframe& operator[](int index) const { return keys_[static_cast<size_t>(index)]; }

private:
    std::vector<Keyframe> keys_;  // ordered by time
};

}  // namespace engine
