#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/JsonTraits.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

// The point lines and per-point arrays of a track. They are shared, never copied: the track manager
// publishes its own arrays class-wide, and every navigator refers to the same objects. None (a null
// pointer) means the array is not there, as scene data may leave it.
using FloatArray = std::shared_ptr<std::vector<float>>;
using IntArray = std::shared_ptr<std::vector<int>>;
using BoolArray = std::shared_ptr<std::vector<bool>>;
using StringArray = std::shared_ptr<std::vector<std::string>>;
using TransformList = std::shared_ptr<std::vector<engine::Ref<engine::Transform>>>;

namespace track {

template <class T>
int Count(const std::shared_ptr<std::vector<T>>& a) {
    return a ? static_cast<int>(a->size()) : 0;
}

// Entry i, or the fallback when the array is missing or too short.
template <class T>
T At(const std::shared_ptr<std::vector<T>>& a, int i, T fallback = T{}) {
    return a && i >= 0 && i < static_cast<int>(a->size()) ? (*a)[static_cast<size_t>(i)] : fallback;
}

// Point i of a line, or nullptr when the line is missing, too short or the point is gone.
inline engine::Transform* Point(const TransformList& line, int i) {
    return line && i >= 0 && i < static_cast<int>(line->size()) ? (*line)[static_cast<size_t>(i)].Get()
                                                                : nullptr;
}

// Position p in the local frame of point i (x to its right, y up, z along its forward direction);
// zero when the point is missing.
inline engine::Vec3 Relative(const TransformList& line, int i, engine::Vec3 p) {
    const engine::Transform* t = Point(line, i);
    return t ? t->InverseTransformPoint(p) : engine::Vec3(0.0f);
}

template <class T>
std::shared_ptr<std::vector<T>> NewArray(size_t n, T value = T{}) {
    return std::make_shared<std::vector<T>>(n, value);
}

}  // namespace track

namespace engine {
// A shared array reads and writes as a plain JSON array; null stands for none.
template <class T>
struct JsonTraits<std::shared_ptr<std::vector<T>>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Array;
    static bool Read(const Json& j, std::shared_ptr<std::vector<T>>& v, LoadContext& c) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        auto out = std::make_shared<std::vector<T>>();
        if (!JsonTraits<std::vector<T>>::Read(j, *out, c)) return false;
        v = std::move(out);
        return true;
    }
    static Json Write(const std::shared_ptr<std::vector<T>>& v) {
        if (!v) return nullptr;
        return JsonTraits<std::vector<T>>::Write(*v);
    }
};
}  // namespace engine
