#pragma once

#include <string>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Ref.h"

namespace engine {

class SceneObject;

// A method to call by name on a target object, set in scene data:
// {"target": "#id", "method": "ClosePanel", "component": "MenuController", "args": [1]}.
// Without "component" every component of the target that has the method is called.
struct EventDelegate {
    Ref<SceneObject> target;
    std::string component;
    std::string method;
    std::vector<Json> args;

    bool IsValid() const { return target && !method.empty(); }
    // Calls it; a target that is gone or has no such method is logged and skipped. `dynamicArgs` are
    // passed instead of `args` when the delegate has none of its own (a slider's value).
    void Execute(const std::vector<Json>& dynamicArgs = {}) const;
    // Calls every delegate of a list in order (a list changed while it runs is not seen until the next).
    static void ExecuteAll(const std::vector<EventDelegate>& list, const std::vector<Json>& dynamicArgs = {});
};

template <>
struct JsonTraits<EventDelegate> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, EventDelegate& v, LoadContext& c);
    static Json Write(const EventDelegate& v);
};

}  // namespace engine

namespace widgets {
using EventDelegate = engine::EventDelegate;
}
