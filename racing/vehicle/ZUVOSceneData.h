#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/JsonTraits.h"

// Scene data of the small records the car parts carry (surface records, extra sound clips, suspension
// points): each record lists its fields once, by name, and reads and writes through that list.
namespace zuvo {

template <class S>
class RecordFields {
public:
    template <class F>
    RecordFields& Add(const char* name, F S::*member) {
        entries_.push_back(Entry{name,
                                 [member](const engine::Json& j, S& s, engine::LoadContext& c) {
                                     return engine::JsonTraits<F>::Read(j, s.*member, c);
                                 },
                                 [member](const S& s) { return engine::JsonTraits<F>::Write(s.*member); }});
        return *this;
    }

    // Fields absent from the data keep their values; an unknown name or a value of the wrong kind
    // refuses the whole record (the reader logs what it found).
    bool Read(const engine::Json& j, S& s, engine::LoadContext& c) const {
        if (!j.is_object()) return engine::detail::Fail(c, "an object of named fields", j);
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
    engine::Json Write(const S& s) const {
        engine::Json j = engine::Json::object();
        for (const Entry& e : entries_) j[e.name] = e.write(s);
        return j;
    }

private:
    struct Entry {
        std::string name;
        std::function<bool(const engine::Json&, S&, engine::LoadContext&)> read;
        std::function<engine::Json(const S&)> write;
    };
    const Entry* Find(const std::string& name) const {
        for (const Entry& e : entries_) {
            if (e.name == name) return &e;
        }
        return nullptr;
    }
    std::vector<Entry> entries_;
};

// JsonTraits for a record type S that declares `static const zuvo::RecordFields<S>& Fields();`.
template <class S>
struct RecordTraits {
    static constexpr int kWords = 1;
    static constexpr engine::ValueKind kKind = engine::ValueKind::Object;
    static bool Read(const engine::Json& j, S& v, engine::LoadContext& c) {
        return S::Fields().Read(j, v, c);
    }
    static engine::Json Write(const S& v) { return S::Fields().Write(v); }
};

}  // namespace zuvo
