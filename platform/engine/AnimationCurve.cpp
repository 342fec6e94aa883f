/*
 * Builds, edits and evaluates float curves whose keys are kept sorted by time. The factories and
 * FromJson go through the constructor, which sorts what it is given, and later edits insert where
 * a binary search points, so Evaluate can search for its segment too. AddKey and MoveKey refuse a
 * time that is already taken, but the constructor keeps duplicates, so code that works between
 * neighbours has to allow for two keys at one time.
 */
#include "platform/engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Math.h"

namespace engine {
namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

bool ValidIndex(int index, int length, const char* what) {
    if (index >= 0 && index < length) return true;
    Log::Error(std::string("AnimationCurve::") + what + ": key index " + std::to_string(index) +
               " outside 0.." + std::to_string(length - 1));
    return false;
}

// On false, problem holds the reason and key may be half filled, so the caller has to drop it.
// Tangents left out of the data keep the Keyframe default of 0.
bool ReadKey(const nlohmann::json& data, Keyframe& key, std::string& problem) {
    const auto number = [&](const nlohmann::json& v, float& out, const char* name) {
        if (!v.is_number()) {
            problem = std::string(name) + " is " + v.dump() + ", not a number";
            return false;
        }
        out = v.get<float>();
        return true;
    };
    if (data.is_array()) {
        if (data.size() != 2 && data.size() != 4) {
            problem = "a key needs [time, value] or [time, value, in, out], found " + data.dump();
            return false;
        }
        if (!number(data[0], key.time, "time") || !number(data[1], key.value, "value")) return false;
        if (data.size() == 4) {
            return number(data[2], key.inTangent, "inTangent") &&
                   number(data[3], key.outTangent, "outTangent");
        }
        return true;
    }
    if (data.is_object()) {
        if (!data.contains("time") || !data.contains("value")) {
            problem = "a key object needs \"time\" and \"value\", found " + data.dump();
            return false;
        }
        if (!number(data["time"], key.time, "time") || !number(data["value"], key.value, "value"))
            return false;
        if (data.contains("inTangent") && !number(data["inTangent"], key.inTangent, "inTangent"))
            return false;
        if (data.contains("outTangent") && !number(data["outTangent"], key.outTangent, "outTangent"))
            return false;
        return true;
    }
    problem = "a key is an array or an object, found " + data.dump();
    return false;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // The sort is stable, so keys sharing a time keep their given order and form a jump: with
    // (0,0), (1,2), (1,5), (2,5) the curve approaches 2 just before time 1 and is 5 at time 1.
    std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With the chord's slope as both tangents the cubic becomes a straight line: from (0,0) to
    // (2,4) the slope is 2, and time 1 gives 0.5 + 2 - 0.5 = 2. Equal times take slope 0 to avoid
    // dividing by zero.
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Flat ends leave only the value terms, an S shape: from (0,0) to (1,1), time 0.25 gives 3 *
    // 0.0625 - 2 * 0.015625 = 0.15625.
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0.0f, 0.0f}, {t1, v, 0.0f, 0.0f}});
}

bool AnimationCurve::FromJson(const nlohmann::json& data, AnimationCurve& curve) {
    const nlohmann::json* keys = &data;
    if (data.is_object()) {
        if (!data.contains("keys")) {
            Log::Error("AnimationCurve: expected [[time, value, in, out], ...] or {\"keys\": [...]}, found " +
                       data.dump());
            return false;
        }
        keys = &data["keys"];
    }
    if (!keys->is_array()) {
        Log::Error("AnimationCurve: expected an array of keys, found " + keys->dump());
        return false;
    }
    std::vector<Keyframe> read;
    read.reserve(keys->size());
    for (const nlohmann::json& item : *keys) {
        Keyframe key;
        std::string problem;
        if (!ReadKey(item, key, problem)) {
            // Keys read so far were all appended, so the size of read is also the index of the
            // failing one.
            Log::Error("AnimationCurve: key " + std::to_string(read.size()) + ": " + problem);
            return false;
        }
        read.push_back(key);
    }
    curve = AnimationCurve(std::move(read));
    return true;
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const Keyframe& k : keys_) out.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return out;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key later than time. For a time strictly between the end keys it is neither
    // the first key nor past the last, so the key before it exists, and k0.time <= time < k1.time
    // keeps dt above 0 even with duplicate times.
    const auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float dt = k1.time - k0.time;
    // Holds the left value until the right key's time. This has to come before the polynomial,
    // where an infinite tangent times a zero weight at s = 0 would give NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;  // stepped
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1 across the segment, hence the
    // factor dt on both tangent terms.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(float time, float value) {
    return AddKey(Keyframe{time, value, 0.0f, 0.0f});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    // lower_bound stops at the first key that is not earlier, so only that one needs comparing to
    // find a key at the same time.
    if (at != keys_.end() && at->time == key.time) return -1;
    const auto inserted = keys_.insert(at, key);  // may reallocate: take begin() only afterwards
    return static_cast<int>(inserted - keys_.begin());
}

void AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (!ValidIndex(index, Length(), "MoveKey")) return;
    // The clash is looked for before anything is erased, so a refused move leaves the curve as it
    // was.
    for (int i = 0; i < Length(); ++i) {
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time) {
            Log::Warning("AnimationCurve::MoveKey: another key already sits at time " +
                         std::to_string(key.time));
            return;
        }
    }
    // Erasing and inserting again can change the key's index: with times 0, 1, 2, moving key 0 to
    // 1.5 makes it key 1. An index held by the caller may then name another key.
    keys_.erase(keys_.begin() + index);
    keys_.insert(std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey), key);
}

void AnimationCurve::RemoveKey(int index) {
    if (!ValidIndex(index, Length(), "RemoveKey")) return;
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    if (!ValidIndex(index, Length(), "SmoothTangents")) return;
    Keyframe& key = keys_[static_cast<size_t>(index)];
    const auto slope = [](const Keyframe& a, const Keyframe& b) {
        return b.time == a.time ? 0.0f : (b.value - a.value) / (b.time - a.time);
    };
    const bool hasLeft = index > 0;
    const bool hasRight = index + 1 < Length();
    float tangent = 0.0f;
    if (hasLeft && hasRight) {
        const float w = Mathf::Clamp(weight, -1.0f, 1.0f);
        const float left = slope(keys_[static_cast<size_t>(index - 1)], key);
        const float right = slope(key, keys_[static_cast<size_t>(index + 1)]);
        // The two shares add up to 1: slopes 2 and 4 give 3 at weight 0 and 0.5 + 3 = 3.5 at
        // weight 0.5. An end key has one neighbour and takes that slope whatever the weight; a
        // lone key becomes flat.
        tangent = left * (1.0f - w) * 0.5f + right * (1.0f + w) * 0.5f;
    } else if (hasLeft) {
        tangent = slope(keys_[static_cast<size_t>(index - 1)], key);
    } else if (hasRight) {
        tangent = slope(key, keys_[static_cast<size_t>(index + 1)]);
    }
    key.inTangent = tangent;
    key.outTangent = tangent;
}

}  // namespace engine
