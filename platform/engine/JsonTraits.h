#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Json.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {

class Object;

enum class ValueKind { Any, Bool, Number, String, Array, Object };

// What a reader needs while turning scene data or script words into values: where the data came from
// (for messages) and how "#id" references of the same file are found.
struct LoadContext {
    std::string where;  // file and object, for messages
    std::function<Object*(const std::string& id)> resolveLocal;
    std::string error;  // set by a reader that fails
    // Where assets that references load are kept alive (the object being read), if anywhere.
    std::vector<std::shared_ptr<Asset>>* hold = nullptr;
};

// Reads and writes one value type. Specialise it for a struct used as a field or parameter:
//   static bool Read(const Json&, S&, LoadContext&); static Json Write(const S&);
//   static constexpr int kWords = 1; static constexpr ValueKind kKind = ValueKind::Object;
template <class T, class Enable = void>
struct JsonTraits;

// Names of an enum's values in scene data; without a specialisation enums read as whole numbers.
template <class E>
struct EnumNames {
    static constexpr bool kDefined = false;
};

namespace detail {
std::string Describe(const Json& value);
bool Fail(LoadContext& context, const std::string& expected, const Json& found);
Json FloatToJson(float value);
// Resolves "#id", "#id:Type", "path:Scene/Path", {"$id": N} or an asset path to an object, then picks
// the wanted type from it (the object itself or one of its components).
bool ResolveReference(const Json& value, LoadContext& context, Object*& out,
                      const std::function<Object*(Object*)>& pick);
std::vector<Object*> ComponentsOf(Object* object);
std::shared_ptr<Asset> LoadAssetFor(const std::string& path, const std::function<bool(const Asset*)>& accept);

// A whole number of JSON into T when it is one and T can hold it; false for a fraction, a value out of
// T's range or anything that is not a number (a whole float such as 1e30 included).
template <class T>
bool ReadWhole(const Json& j, T& v) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(Limits::max())) return false;
        v = static_cast<T>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto i = j.get<int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(Limits::max())) return false;
        } else {
            if (i < static_cast<int64_t>(Limits::min()) || i > static_cast<int64_t>(Limits::max()))
                return false;
        }
        v = static_cast<T>(i);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Both bounds are powers of two (or zero), exact in a double: min <= d < max + 1.
        const double low = static_cast<double>(Limits::min());
        const double high = 2.0 * static_cast<double>(Limits::max() / 2 + 1);
        if (!(std::floor(d) == d && d >= low && d < high)) return false;
        v = static_cast<T>(d);
        return true;
    }
    return false;
}

template <class T>
std::string WholeRange() {
    return "a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
}

template <class T>
Object* PickAs(Object* candidate) {
    if (!candidate) return nullptr;
    if (auto* t = dynamic_cast<T*>(candidate)) return candidate;
    for (Object* c : ComponentsOf(candidate)) {
        if (dynamic_cast<T*>(c)) return c;
    }
    return nullptr;
}
}  // namespace detail

template <>
struct JsonTraits<Json> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Any;
    static bool Read(const Json& j, Json& v, LoadContext&) {
        v = j;
        return true;
    }
    static Json Write(const Json& v) { return v; }
};

template <>
struct JsonTraits<bool> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Bool;
    static bool Read(const Json& j, bool& v, LoadContext& c) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) v = j.get<int64_t>() == 1;
        else return detail::Fail(c, "true or false", j);
        return true;
    }
    static Json Write(bool v) { return v; }
};

template <class T>
struct JsonTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Number;
    static bool Read(const Json& j, T& v, LoadContext& c) {
        if (detail::ReadWhole(j, v)) return true;
        return detail::Fail(c, j.is_number() ? detail::WholeRange<T>() : "a whole number", j);
    }
    static Json Write(T v) { return v; }
};

template <class T>
struct JsonTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Number;
    static bool Read(const Json& j, T& v, LoadContext& c) {
        if (!j.is_number()) return detail::Fail(c, "a number", j);
        v = j.get<T>();
        return true;
    }
    static Json Write(T v) {
        if constexpr (std::is_same_v<T, float>) return detail::FloatToJson(v);
        else return v;
    }
};

template <>
struct JsonTraits<std::string> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::String;
    static bool Read(const Json& j, std::string& v, LoadContext& c) {
        if (!j.is_string()) return detail::Fail(c, "a text", j);
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

// Vectors, colours and quaternions: arrays of numbers. A quaternion reads from 3 Euler angles in
// degrees or from 4 components x, y, z, w.
template <class V, int N>
struct VectorJsonTraits {
    static constexpr int kWords = N;
    static constexpr ValueKind kKind = ValueKind::Array;
    static bool Read(const Json& j, V& v, LoadContext& c) {
        if (!j.is_array() || j.size() != static_cast<size_t>(N)) {
            return detail::Fail(c, "an array of " + std::to_string(N) + " numbers", j);
        }
        for (int i = 0; i < N; ++i) {
            if (!j[static_cast<size_t>(i)].is_number()) return detail::Fail(c, "numbers", j);
            v[i] = j[static_cast<size_t>(i)].template get<float>();
        }
        return true;
    }
    static Json Write(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(detail::FloatToJson(v[i]));
        return a;
    }
};
template <>
struct JsonTraits<Vec2> : VectorJsonTraits<Vec2, 2> {};
template <>
struct JsonTraits<Vec3> : VectorJsonTraits<Vec3, 3> {};
template <>
struct JsonTraits<Vec4> : VectorJsonTraits<Vec4, 4> {};
template <>
struct JsonTraits<Quat> {
    static constexpr int kWords = 4;
    static constexpr ValueKind kKind = ValueKind::Array;
    static bool Read(const Json& j, Quat& q, LoadContext& c);
    static Json Write(const Quat& q);
};

template <class E>
struct JsonTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Any;
    static bool Read(const Json& j, E& v, LoadContext& c) {
        if (j.is_number_integer()) {
            std::underlying_type_t<E> whole{};
            if (!detail::ReadWhole(j, whole))
                return detail::Fail(c, detail::WholeRange<decltype(whole)>(), j);
            v = static_cast<E>(whole);
            return true;
        }
        if constexpr (EnumNames<E>::kDefined) {
            if (j.is_string()) {
                for (const auto& [value, name] : EnumNames<E>::Values()) {
                    if (name == j.get<std::string>()) {
                        v = value;
                        return true;
                    }
                }
            }
            return detail::Fail(c, "one of the value names of the enum", j);
        }
        return detail::Fail(c, "a whole number", j);
    }
    static Json Write(E v) {
        if constexpr (EnumNames<E>::kDefined) {
            for (const auto& [value, name] : EnumNames<E>::Values()) {
                if (value == v) return name;
            }
        }
        return static_cast<int>(v);
    }
};

template <class T>
struct JsonTraits<std::vector<T>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Array;
    static bool Read(const Json& j, std::vector<T>& v, LoadContext& c) {
        if (!j.is_array()) return detail::Fail(c, "an array", j);
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!JsonTraits<T>::Read(j[i], out[i], c)) return false;
        }
        v = std::move(out);
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(JsonTraits<T>::Write(e));
        return a;
    }
};

// A list of flags (std::vector<bool> packs its elements, so they are read one by one).
template <>
struct JsonTraits<std::vector<bool>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Array;
    static bool Read(const Json& j, std::vector<bool>& v, LoadContext& c) {
        if (!j.is_array()) return detail::Fail(c, "an array", j);
        std::vector<bool> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            bool flag = false;
            if (!JsonTraits<bool>::Read(j[i], flag, c)) return false;
            out[i] = flag;
        }
        v = std::move(out);
        return true;
    }
    static Json Write(const std::vector<bool>& v) {
        Json a = Json::array();
        for (const bool e : v) a.push_back(e);
        return a;
    }
};

// References to objects and components: "#id" or "#id:Type" in the same file, "path:A/B" for a scene
// object by path, {"$id": N} for a live object, or an asset path for a prefab. Written as {"$id": N}.
template <class T>
struct JsonTraits<Ref<T>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Any;
    static bool Read(const Json& j, Ref<T>& v, LoadContext& c) {
        Object* found = nullptr;
        if (!detail::ResolveReference(j, c, found, &detail::PickAs<T>)) return false;
        v = Ref<T>(dynamic_cast<T*>(found));
        return true;
    }
    static Json Write(const Ref<T>& v) {
        if (!v) return nullptr;
        return Json{{"$id", static_cast<const Object*>(v.Get())->InstanceId()}};
    }
};

template <class T>
struct JsonTraits<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Any;
    static bool Read(const Json& j, T*& v, LoadContext& c) {
        Ref<T> r;
        if (!JsonTraits<Ref<T>>::Read(j, r, c)) return false;
        v = r.Get();
        return true;
    }
    static Json Write(T* v) { return JsonTraits<Ref<T>>::Write(Ref<T>(v)); }
};

// Assets by path (without extension).
template <class A>
struct JsonTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::String;
    static bool Read(const Json& j, std::shared_ptr<A>& v, LoadContext& c) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_string()) return detail::Fail(c, "an asset path", j);
        auto asset = detail::LoadAssetFor(j.get<std::string>(),
                                          [](const Asset* a) { return dynamic_cast<const A*>(a) != nullptr; });
        if (!asset) {
            c.error = "no asset of the wanted kind at \"" + j.get<std::string>() + "\"";
            return false;
        }
        v = std::dynamic_pointer_cast<A>(asset);
        return true;
    }
    static Json Write(const std::shared_ptr<A>& v) {
        if (!v) return nullptr;
        return v->Path();
    }
};

template <>
struct JsonTraits<AnimationCurve> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Any;
    static bool Read(const Json& j, AnimationCurve& v, LoadContext& c) {
        if (!AnimationCurve::FromJson(j, v)) return detail::Fail(c, "a curve [[time, value, in, out], ...]", j);
        return true;
    }
    static Json Write(const AnimationCurve& v) { return v.ToJson(); }
};

}  // namespace engine
