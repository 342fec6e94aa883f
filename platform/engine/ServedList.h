#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/TypeInfo.h"

namespace engine {

class Component;

// The components of one type (and its subtypes) that an engine module serves, in creation order: a
// component joins when it is enabled on an active object and leaves when it is disabled, deactivated or
// destroyed, so that a module's frame walks only what it serves. Lists live as long as the program;
// the scene keeps them up to date.
class ServedListBase {
public:
    explicit ServedListBase(const TypeInfo& type);
    ServedListBase(const ServedListBase&) = delete;
    ServedListBase& operator=(const ServedListBase&) = delete;
    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

    // Called by the scene as a component becomes live or stops being live.
    static void Join(Component* c);
    static void Leave(Component* c);

protected:
    template <class F>
    void Walk(F&& call) {
        // A component may leave while the list is walked (it is skipped); one that joins waits for the
        // next walk.
        ++walking_;
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i) {
            if (items_[i]) call(items_[i]);
        }
        if (--walking_ == 0) Settle();
    }
    std::vector<Component*> items_;

private:
    void Add(Component* c);
    void Remove(Component* c);
    void Settle();
    const TypeInfo* type_;
    int walking_ = 0;
    bool holes_ = false;
    std::vector<Component*> joined_;
};

template <class T>
class ServedList : public ServedListBase {
public:
    ServedList() : ServedListBase(T::StaticType()) {}
    template <class F>
    void ForEach(F&& call) {
        Walk([&call](Component* c) { call(static_cast<T*>(c)); });
    }
    // A copy, for walks that may change the list in ways a caller has to see.
    std::vector<T*> Items() {
        std::vector<T*> out;
        out.reserve(items_.size());
        ForEach([&out](T* t) { out.push_back(t); });
        return out;
    }
    T* First() const {
        for (Component* c : items_)
            if (c) return static_cast<T*>(c);
        return nullptr;
    }
};

}  // namespace engine
