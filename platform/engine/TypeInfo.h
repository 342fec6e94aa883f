#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/ForEachMacro.h"
#include "platform/engine/JsonTraits.h"

namespace engine {

class Component;
class Collider;
struct Collision;
class Routine;

// The per-frame callbacks of a component type; the scene calls each one only on the components whose
// type has its own.
enum FrameCallback : uint8_t {
    kFixedUpdateCallback = 1,
    kUpdateCallback = 2,
    kLateUpdateCallback = 4,
    kGuiCallback = 8,
    kAllFrameCallbacks = 15,
};
// The physics callbacks of a component type, for the same purpose: contact and trigger pairs reach
// only the components that have the callback.
enum ContactCallback : uint8_t {
    kTriggerEnterCallback = 1,
    kTriggerStayCallback = 2,
    kTriggerExitCallback = 4,
    kCollisionEnterCallback = 8,
    kCollisionStayCallback = 16,
    kCollisionExitCallback = 32,
    kAllContactCallbacks = 63,
};

// How a value is written as words of a drive script: numbers, vectors and colours as separate numbers,
// lists as one JSON array.
struct ValueShape {
    int words = 1;
    ValueKind kind = ValueKind::Any;
};

struct FieldInfo {
    std::string name;
    ValueShape shape;
    std::function<bool(void* self, const Json& value, LoadContext& context)> read;
    std::function<Json(const void* self)> write;
};

struct MethodInfo {
    std::string name;
    std::vector<ValueShape> params;
    bool returnsValue = false;
    ValueShape result;
    // Converts the arguments to the declared parameter types; false (logged) when they do not fit.
    std::function<bool(void* self, const std::vector<Json>& args, Json& result, LoadContext& context)> call;
};

// What the engine knows of a registered type: its name, its base, its scene-data fields and its
// callable methods. Component types can also be created by name.
class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    bool isStatic = false;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract or static types

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    const std::vector<FieldInfo>& Fields() const { return fields_; }
    const std::vector<MethodInfo>& Methods() const { return methods_; }
    // One look into the lineage for registered types (component lookups ask this all the time).
    bool IsA(const TypeInfo& other) const {
        const size_t depth = other.lineage_.size();
        if (depth > 0 && !lineage_.empty()) return lineage_.size() >= depth && lineage_[depth - 1] == &other;
        return IsAByBases(other);
    }

    void AddField(FieldInfo field);
    void AddMethod(MethodInfo method);
    // Calls a method by name. False (logged) when the method is unknown or the arguments do not fit.
    bool Call(void* self, std::string_view methodName, const std::vector<Json>& args,
              Json* result = nullptr) const;

private:
    friend class TypeRegistry;
    bool IsAByBases(const TypeInfo& other) const;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    // The registered bases from the root down to this type, this type last (empty until registered).
    std::vector<const TypeInfo*> lineage_;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    static std::string StripNamespace(std::string_view name);
};

namespace detail {

template <class T>
ValueShape ShapeOf() {
    return ValueShape{JsonTraits<T>::kWords, JsonTraits<T>::kKind};
}

template <class... A, size_t... I>
bool ReadArgs(const std::vector<Json>& args, std::tuple<A...>& values, LoadContext& context,
              std::index_sequence<I...>) {
    return (JsonTraits<A>::Read(args[I], std::get<I>(values), context) && ...);
}

// Component methods and fields are always called with the Component* of the object as self.
template <class T>
T* SelfAs(void* self) {
    return static_cast<T*>(static_cast<Component*>(self));
}
template <class T>
const T* SelfAs(const void* self) {
    return static_cast<const T*>(static_cast<const Component*>(self));
}

bool CheckArity(const std::string& method, size_t expected, size_t given, LoadContext& context);

// T declares its own registered type (KESTREL_COMPONENT in its class body), so that the type's
// lineage can stand in for a dynamic_cast to it.
template <class T>
concept HasOwnType = requires { T::StaticType(); } &&
                     std::is_same_v<decltype(&T::GetType), const TypeInfo& (T::*)() const>;
void StartRoutineOn(void* self, Routine routine);

// True when T (or a base below Component) declares the callback again. A callback T overrides in a
// private section cannot be named from here; that counts as overriding too.
#define KESTREL_OVERRIDES(T, callback)                                                       \
    [] {                                                                                     \
        if constexpr (requires { &T::callback; })                                            \
            return !std::is_same_v<decltype(&T::callback), void (::engine::Component::*)()>; \
        else                                                                                 \
            return true;                                                                     \
    }()
template <class T>
constexpr uint8_t FrameCallbacksOf() {
    return static_cast<uint8_t>((KESTREL_OVERRIDES(T, FixedUpdate) ? kFixedUpdateCallback : 0) |
                                (KESTREL_OVERRIDES(T, Update) ? kUpdateCallback : 0) |
                                (KESTREL_OVERRIDES(T, LateUpdate) ? kLateUpdateCallback : 0) |
                                (KESTREL_OVERRIDES(T, OnGUI) ? kGuiCallback : 0));
}
#define KESTREL_OVERRIDES_WITH(T, callback, Signature)                             \
    [] {                                                                           \
        if constexpr (requires { &T::callback; })                                  \
            return !std::is_same_v<decltype(&T::callback), Signature>;             \
        else                                                                       \
            return true;                                                           \
    }()
template <class T>
constexpr uint8_t ContactCallbacksOf() {
    using Trigger = void (::engine::Component::*)(Collider*);
    using Contact = void (::engine::Component::*)(const Collision&);
    return static_cast<uint8_t>(
        (KESTREL_OVERRIDES_WITH(T, OnTriggerEnter, Trigger) ? kTriggerEnterCallback : 0) |
        (KESTREL_OVERRIDES_WITH(T, OnTriggerStay, Trigger) ? kTriggerStayCallback : 0) |
        (KESTREL_OVERRIDES_WITH(T, OnTriggerExit, Trigger) ? kTriggerExitCallback : 0) |
        (KESTREL_OVERRIDES_WITH(T, OnCollisionEnter, Contact) ? kCollisionEnterCallback : 0) |
        (KESTREL_OVERRIDES_WITH(T, OnCollisionStay, Contact) ? kCollisionStayCallback : 0) |
        (KESTREL_OVERRIDES_WITH(T, OnCollisionExit, Contact) ? kCollisionExitCallback : 0));
}
#undef KESTREL_OVERRIDES_WITH
#undef KESTREL_OVERRIDES
// Creates a T that the scene calls back only for the frame callbacks T has.
template <class T>
std::unique_ptr<Component> NewComponent();
// The component as a T, or none (defined with Component).
template <class T>
T* ComponentAs(Component* c);

template <class R, class... A, class F>
MethodInfo MakeMethod(const std::string& name, F invoke) {
    MethodInfo m;
    m.name = name;
    m.params = {ShapeOf<std::decay_t<A>>()...};
    if constexpr (!std::is_void_v<R> && !std::is_same_v<R, Routine>) {
        m.returnsValue = true;
        m.result = ShapeOf<std::decay_t<R>>();
    }
    m.call = [name, invoke](void* self, const std::vector<Json>& args, Json& result, LoadContext& context) {
        // A method without parameters ignores any argument, as messages may carry one.
        if (sizeof...(A) > 0 && !CheckArity(name, sizeof...(A), args.size(), context)) return false;
        std::tuple<std::decay_t<A>...> values;
        if constexpr (sizeof...(A) > 0) {
            if (!ReadArgs(args, values, context, std::index_sequence_for<A...>{})) return false;
        }
        if constexpr (std::is_same_v<R, Routine>) {
            StartRoutineOn(self, std::apply([&](auto&... v) { return invoke(self, v...); }, values));
        } else if constexpr (std::is_void_v<R>) {
            std::apply([&](auto&... v) { invoke(self, v...); }, values);
        } else {
            result = JsonTraits<std::decay_t<R>>::Write(
                std::apply([&](auto&... v) { return invoke(self, v...); }, values));
        }
        return true;
    };
    return m;
}

}  // namespace detail

// Describes a component type; registrations use KESTREL_FIELDS and KESTREL_METHODS below.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& Field(const std::string& name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.shape = detail::ShapeOf<F>();
        f.read = [member](void* self, const Json& value, LoadContext& context) {
            return JsonTraits<F>::Read(value, detail::SelfAs<T>(self)->*member, context);
        };
        f.write = [member](const void* self) {
            return JsonTraits<F>::Write(detail::SelfAs<T>(self)->*member);
        };
        info_.AddField(std::move(f));
        return *this;
    }
    // A member declared in a base that reflection does not see as a type of its own.
    template <class F, class B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeBuilder& Field(const std::string& name,
                                                                                  F B::*member) {
        return Field(name, static_cast<F T::*>(member));
    }

    template <class R, class C, class... A>
    TypeBuilder& Method(const std::string& name, R (C::*fn)(A...)) {
        info_.AddMethod(detail::MakeMethod<R, A...>(
            name, [fn](void* self, auto&... args) -> R { return (detail::SelfAs<T>(self)->*fn)(args...); }));
        return *this;
    }
    template <class R, class C, class... A>
    TypeBuilder& Method(const std::string& name, R (C::*fn)(A...) const) {
        info_.AddMethod(detail::MakeMethod<R, A...>(name, [fn](void* self, auto&... args) -> R {
            return (detail::SelfAs<T>(static_cast<const void*>(self))->*fn)(args...);
        }));
        return *this;
    }
    template <class R, class... A>
    TypeBuilder& Method(const std::string& name, R (*fn)(A...)) {
        info_.AddMethod(
            detail::MakeMethod<R, A...>(name, [fn](void*, auto&... args) -> R { return fn(args...); }));
        return *this;
    }

private:
    TypeInfo& info_;
};

// Describes a static class: its static fields and functions.
class StaticBuilder {
public:
    explicit StaticBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    StaticBuilder& Field(const std::string& name, F* variable) {
        FieldInfo f;
        f.name = name;
        f.shape = detail::ShapeOf<F>();
        f.read = [variable](void*, const Json& value, LoadContext& context) {
            return JsonTraits<F>::Read(value, *variable, context);
        };
        f.write = [variable](const void*) { return JsonTraits<F>::Write(*variable); };
        info_.AddField(std::move(f));
        return *this;
    }
    template <class R, class... A>
    StaticBuilder& Method(const std::string& name, R (*fn)(A...)) {
        info_.AddMethod(
            detail::MakeMethod<R, A...>(name, [fn](void*, auto&... args) -> R { return fn(args...); }));
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
const TypeInfo& DescribeType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = TypeRegistry::StripNamespace(name);
    if constexpr (!std::is_same_v<T, typename T::Super>) {
        const TypeInfo& base = T::Super::StaticType();
        info->base = &base;
        for (const FieldInfo& f : base.Fields()) info->AddField(f);
        for (const MethodInfo& m : base.Methods()) info->AddMethod(m);
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info->create = [] { return detail::NewComponent<T>(); };
    }
    TypeBuilder<T> builder(*info);
    describe(builder);
    return TypeRegistry::Add(std::move(info));
}

const TypeInfo& DescribeStatic(const char* name, void (*describe)(StaticBuilder&));

}  // namespace engine

#define KESTREL_CAT2(a, b) a##b
#define KESTREL_CAT(a, b) KESTREL_CAT2(a, b)

// In a component's class body. Base is the component type it derives from.
#define KESTREL_COMPONENT(Type, Base)                    \
public:                                                  \
    using Super = Base;                                  \
    static const ::engine::TypeInfo& StaticType();       \
    const ::engine::TypeInfo& GetType() const override { \
        return Type::StaticType();                       \
    }                                                    \
                                                         \
private:

#define KESTREL_FIELD_ENTRY(Type, member) t.Field(#member, &Type::member);
#define KESTREL_METHOD_ENTRY(Type, method) t.Method(#method, &Type::method);

// In a registration body: each member is registered under its own name, so the two cannot drift apart.
// A member whose scene-data name differs, or an overloaded method, is registered with t.Field or t.Method.
//   KESTREL_FIELDS(Car, speed, gear);  KESTREL_METHODS(Car, Honk, Stop);
#define KESTREL_FIELDS(Type, ...) KESTREL_FOR_EACH(KESTREL_FIELD_ENTRY, Type, __VA_ARGS__)
#define KESTREL_METHODS(Type, ...) KESTREL_FOR_EACH(KESTREL_METHOD_ENTRY, Type, __VA_ARGS__)

// Once, in the component's .cpp:  KESTREL_REGISTER(Car) { KESTREL_FIELDS(Car, speed); }
#define KESTREL_REGISTER(Type) KESTREL_REGISTER_IMPL(Type, KESTREL_CAT(kestrelDescribe, __LINE__))
#define KESTREL_REGISTER_IMPL(Type, Fn)                                                                 \
    static void Fn(::engine::TypeBuilder<Type>& t);                                                     \
    const ::engine::TypeInfo& Type::StaticType() {                                                      \
        static const ::engine::TypeInfo& info = ::engine::DescribeType<Type>(#Type, &Fn);               \
        return info;                                                                                    \
    }                                                                                                   \
    [[maybe_unused]] static const ::engine::TypeInfo& KESTREL_CAT(Fn, Registered) = Type::StaticType(); \
    static void Fn([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

// Once, in a static class's .cpp:  KESTREL_STATIC_CLASS(TheManager) { KESTREL_METHODS(TheManager, Add); }
#define KESTREL_STATIC_CLASS(Type) \
    KESTREL_STATIC_CLASS_IMPL(Type, KESTREL_CAT(kestrelDescribeStatic, __LINE__))
#define KESTREL_STATIC_CLASS_IMPL(Type, Fn)                                         \
    static void Fn(::engine::StaticBuilder& t);                                     \
    [[maybe_unused]] static const ::engine::TypeInfo& KESTREL_CAT(Fn, Registered) = \
        ::engine::DescribeStatic(#Type, &Fn);                                       \
    static void Fn([[maybe_unused]] ::engine::StaticBuilder& t)
