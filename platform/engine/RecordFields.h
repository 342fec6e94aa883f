#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ForEachMacro.h"
#include "platform/engine/JsonTraits.h"

namespace engine {

// Reads and writes a plain record (a struct inside a component's scene data) as a JSON object of its
// fields, each listed once by name. Fields absent from the data keep their values; an unknown name or
// a value of the wrong kind refuses the whole record and leaves it as it was (the reader logs it).
template <class S>
class RecordFields {
public:
    template <class F>
    RecordFields& Add(const char* name, F S::*member) {
        entries_.push_back(Entry{
            name,
            [member](const Json& j, S& s, LoadContext& c) { return JsonTraits<F>::Read(j, s.*member, c); },
            [member](const S& s) { return JsonTraits<F>::Write(s.*member); }});
        return *this;
    }

    bool Read(const Json& j, S& s, LoadContext& c) const {
        if (!j.is_object()) return detail::Fail(c, "an object of named fields", j);
        S out = s;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const Entry* e = Find(it.key());
            if (!e) {
                c.error = "unknown field \"" + it.key() + "\"";
                return false;
            }
            if (!e->read(it.value(), out, c)) return false;
        }
        s = std::move(out);
        return true;
    }
    Json Write(const S& s) const {
        Json j = Json::object();
        for (const Entry& e : entries_) j[e.name] = e.write(s);
        return j;
    }

private:
    struct Entry {
        std::string name;
        std::function<bool(const Json&, S&, LoadContext&)> read;
        std::function<Json(const S&)> write;
    };
    const Entry* Find(const std::string& name) const {
        for (const Entry& e : entries_) {
            if (e.name == name) return &e;
        }
        return nullptr;
    }
    std::vector<Entry> entries_;
};

// JsonTraits for a record type S that declares `static const engine::RecordFields<S>& Fields();`.
template <class S>
struct RecordTraits {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, S& v, LoadContext& c) { return S::Fields().Read(j, v, c); }
    static Json Write(const S& v) { return S::Fields().Write(v); }
};

}  // namespace engine

#define KESTREL_RECORD_ENTRY(Type, member) .Add(#member, &Type::member)
// The field list of a record, each member under its own name:
//   static const auto fields = KESTREL_RECORD_FIELDS(Surface, friction, bump);
#define KESTREL_RECORD_FIELDS(Type, ...) \
    ::engine::RecordFields<Type>() KESTREL_FOR_EACH(KESTREL_RECORD_ENTRY, Type, __VA_ARGS__)
