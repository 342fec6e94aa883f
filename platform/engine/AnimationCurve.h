#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A one-float curve of keys with tangents, evaluated as cubic Hermite segments and clamped before the
// first and after the last key. Scene data writes it as [[time, value, in, out], ...],
// [[time, value], ...] (flat tangents) or {"keys": [...]}; a key may also be an object
// {"time", "value", "inTangent", "outTangent"}. An infinite tangent makes its segment a step.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    // Reads the curve; on malformed data logs what was wrong, leaves `curve` untouched and returns false.
    static bool FromJson(const nlohmann::json& data, AnimationCurve& curve);
    nlohmann::json ToJson() const;  // [[time, value, in, out], ...]

    float Evaluate(float time) const;  // 0 for a curve without keys
    // Index of the new key (tangents flat), or -1 when a key already sits at that time.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces the key and keeps the keys in time order; a key of another index at the same time
    // refuses the move (logged). Out-of-range indices are logged and ignored.
    void MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    // Sets the key's in and out tangent from the slopes to its neighbours: weight 0 averages them,
    // -1 takes the left slope, 1 the right one.
    void SmoothTangents(int index, float weight);
    int Length() const { return static_cast<int>(keys_.size()); }
    const std::vector<Keyframe>& Keys() const { return keys_; }
    const Keyframe& operator[](int index) const { return keys_[static_cast<size_t>(index)]; }

private:
    std::vector<Keyframe> keys_;  // ordered by time
};

}  // namespace engine
