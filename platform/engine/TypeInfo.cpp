/*
 * Stores type descriptions by name and answers lookups of their fields and methods. A description
 * is filled in first and then handed to TypeRegistry::Add, which takes ownership and records its
 * lineage, so a base has to be registered before the types derived from it. Call finds a method by
 * name and runs its stored wrapper, which converts the JSON arguments.
 */
#include "platform/engine/TypeInfo.h"

#include <map>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// Made on first use, because registrations run during static initialisation. The std::less<>
// comparator lets Find look up a string_view without building a string.
std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Types() {
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
    return types;
}

}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields_) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    // The most derived registration wins: later entries override the base's.
    for (auto it = methods_.rbegin(); it != methods_.rend(); ++it) {
        if (it->name == methodName) return &*it;
    }
    return nullptr;
}

// The slower path behind IsA, for when either type has no lineage.
bool TypeInfo::IsAByBases(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == &other) return true;
    }
    return false;
}

void TypeInfo::AddField(FieldInfo field) {
    for (FieldInfo& f : fields_) {
        // A field with a known name replaces the inherited one in its place, so names stay unique
        // and the order is kept.
        if (f.name == field.name) {
            f = std::move(field);
            return;
        }
    }
    fields_.push_back(std::move(field));
}

// Appends without a check for duplicates; FindMethod searches from the back, so the newest wins.
void TypeInfo::AddMethod(MethodInfo method) { methods_.push_back(std::move(method)); }

bool TypeInfo::Call(void* self, std::string_view methodName, const std::vector<Json>& args, Json* result) const {
    const MethodInfo* m = FindMethod(methodName);
    if (!m) {
        Log::Error(name + " has no method \"" + std::string(methodName) + "\"");
        return false;
    }
    LoadContext context;
    context.where = name + "." + std::string(methodName);
    Json out;
    if (!m->call(self, args, out, context)) {
        Log::Error(context.where + ": " + (context.error.empty() ? "the arguments do not fit" : context.error));
        return false;
    }
    // The caller's result is written only after success; a failed call leaves it untouched.
    if (result) *result = std::move(out);
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& types = Types();
    const auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [n, t] : Types()) out.push_back(t.get());
    return out;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    auto& slot = Types()[info->name];
    if (slot) Log::Error("Two types are registered as \"" + info->name + "\"; the later one is used");
    // A base made outside the registry leaves the lineage empty: such a type walks its bases.
    if (!info->base || !info->base->lineage_.empty()) {
        if (info->base) info->lineage_ = info->base->lineage_;
        // With bases R and A, type B gets {R, A, B}, so IsA(A) just compares slot 1. The stored
        // pointer stays valid through the move below, which passes on ownership without moving the
        // object.
        info->lineage_.push_back(info.get());
    }
    slot = std::move(info);
    return *slot;
}

// Cuts after the last "::", so "a::b::Car" gives "Car"; a name without one is returned whole.
std::string TypeRegistry::StripNamespace(std::string_view name) {
    const size_t colon = name.rfind("::");
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 2));
}

const TypeInfo& DescribeStatic(const char* name, void (*describe)(StaticBuilder&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = TypeRegistry::StripNamespace(name);
    info->isStatic = true;
    StaticBuilder builder(*info);
    // Runs before Add, so the type is complete when it becomes findable.
    describe(builder);
    return TypeRegistry::Add(std::move(info));
}

namespace detail {
bool CheckArity(const std::string& method, size_t expected, size_t given, LoadContext& context) {
    if (expected == given) return true;
    context.error = method + " takes " + std::to_string(expected) + " argument" + (expected == 1 ? "" : "s") +
                    ", given " + std::to_string(given);
    return false;
}
}  // namespace detail

}  // namespace engine
