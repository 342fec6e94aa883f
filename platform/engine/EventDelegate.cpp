/*
 * Calls a method by name on a scene object for a widget event, and converts such bindings to and
 * from JSON. Execute resolves the target at call time, so a destroyed object gives a warning.
 */
#include "platform/engine/EventDelegate.h"

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace engine {

void EventDelegate::Execute(const std::vector<Json>& dynamicArgs) const {
    SceneObject* t = target.Get();
    if (!t || method.empty()) {
        // A delegate without a method counts as unset and is skipped silently.
        if (!method.empty()) Log::Warning("Widget event: the target of \"" + method + "\" is gone");
        return;
    }
    // Configured arguments replace the event's own and are not joined to them: args [1] with
    // dynamicArgs [0.5] calls with [1].
    const std::vector<Json>& use = args.empty() ? dynamicArgs : args;
    if (component.empty()) {
        t->SendMessage(method, use, MessageOptions::RequireReceiver);
        return;
    }
    Component* c = t->GetComponent(component);
    if (!c) {
        Log::Error("Widget event: \"" + t->transform().Path() + "\" has no " + component + " for \"" + method + "\"");
        return;
    }
    c->GetType().Call(c, method, use);
}

void EventDelegate::ExecuteAll(const std::vector<EventDelegate>& list, const std::vector<Json>& dynamicArgs) {
    // Copied because a called method may change the list or destroy its holder.
    const std::vector<EventDelegate> copy = list;
    for (const EventDelegate& d : copy) d.Execute(dynamicArgs);
}

bool JsonTraits<EventDelegate>::Read(const Json& j, EventDelegate& v, LoadContext& c) {
    if (!j.is_object()) return detail::Fail(c, "an event {\"target\", \"method\"}", j);
    // Filled separately, so a failed read leaves v untouched.
    EventDelegate out;
    if (j.contains("target") && !JsonTraits<Ref<SceneObject>>::Read(j["target"], out.target, c)) return false;
    if (j.contains("method") && !JsonTraits<std::string>::Read(j["method"], out.method, c)) return false;
    if (j.contains("component") && !JsonTraits<std::string>::Read(j["component"], out.component, c)) return false;
    if (j.contains("args")) {
        if (!j["args"].is_array()) return detail::Fail(c, "an array of arguments", j["args"]);
        out.args = j["args"].get<std::vector<Json>>();
    }
    v = std::move(out);
    return true;
}

Json JsonTraits<EventDelegate>::Write(const EventDelegate& v) {
    Json j = Json::object();
    j["target"] = JsonTraits<Ref<SceneObject>>::Write(v.target);
    j["method"] = v.method;
    // Empty fields are omitted; Read then leaves their defaults.
    if (!v.component.empty()) j["component"] = v.component;
    if (!v.args.empty()) j["args"] = v.args;
    return j;
}

}  // namespace engine
