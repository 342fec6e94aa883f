#pragma once

#include <string>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}

namespace widgets {

// A method to call by name on a target object, set in scene data:
// {"target": "#id", "method": "ClosePanel", "component": "MenuController", "args": [1]}.
// Without "component" every component of the target that has the method is called.
struct EventDelegate {
    engine::Ref<engine::SceneObject> target;
    std::string component;
    std::string method;
    std::vector<engine::Json> args;

    bool IsValid() const { return target && !method.empty(); }
    // Calls it; a target that is gone or has no such method is logged and skipped.
    void Execute() const;
    // Calls every delegate of a list in order (a list changed while it runs is not seen until the next).
    static void ExecuteAll(const std::vector<EventDelegate>& list);
};

}  // namespace widgets

namespace engine {
template <>
struct JsonTraits<widgets::EventDelegate> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, widgets::EventDelegate& v, LoadContext& c);
    static Json Write(const widgets::EventDelegate& v);
};
}  // namespace engine
