#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/EventDelegate.h"
#include "platform/engine/JsonTraits.h"

namespace ui {

// An event of a canvas control: named methods set in scene data (persistent, called first, with the
// event's values when they have no arguments of their own) and listeners added in code.
template <class... Args>
class ActionEvent {
public:
    std::vector<engine::EventDelegate> persistentCalls;

    uint64_t AddListener(std::function<void(Args...)> listener) { return listeners_.Add(std::move(listener)); }
    void RemoveListener(uint64_t id) { listeners_.Remove(id); }
    // Removes the listeners added in code; the scene's calls stay.
    void RemoveAllListeners() { listeners_.Clear(); }
    size_t ListenerCount() const { return listeners_.Count(); }

    void Invoke(Args... args) const {
        if (!persistentCalls.empty()) {
            const std::vector<engine::Json> values{engine::JsonTraits<std::decay_t<Args>>::Write(args)...};
            engine::EventDelegate::ExecuteAll(persistentCalls, values);
        }
        listeners_.Invoke(args...);
    }

private:
    engine::Event<Args...> listeners_;
};

}  // namespace ui

namespace engine {
template <class... Args>
struct JsonTraits<ui::ActionEvent<Args...>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Array;
    static bool Read(const Json& j, ui::ActionEvent<Args...>& v, LoadContext& c) {
        return JsonTraits<std::vector<EventDelegate>>::Read(j, v.persistentCalls, c);
    }
    static Json Write(const ui::ActionEvent<Args...>& v) { return JsonTraits<std::vector<EventDelegate>>::Write(v.persistentCalls); }
};
}  // namespace engine
