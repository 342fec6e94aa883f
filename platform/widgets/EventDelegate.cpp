/*
 * Turns method names stored in scene data into calls, and converts such events from and to JSON.
 * Execute broadcasts through SendMessage when no component is named and otherwise calls the named
 * component through its type information; ExecuteAll runs a list through it.
 */
#include "platform/widgets/EventDelegate.h"

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace widgets {

using namespace engine;

// An empty method means no event and passes silently; a named method without a live target is
// logged.
void EventDelegate::Execute() const {
    SceneObject* t = target.Get();
    if (!t || method.empty()) {
        if (!method.empty()) Log::Warning("Widget event: the target of \"" + method + "\" is gone");
        return;
    }
    if (component.empty()) {
        t->SendMessage(method, args, MessageOptions::RequireReceiver);
        return;
    }
    Component* c = t->GetComponent(component);
    if (!c) {
        Log::Error("Widget event: \"" + t->transform().Path() + "\" has no " + component + " for \"" + method + "\"");
        return;
    }
    c->GetType().Call(c, method, args);
}

void EventDelegate::ExecuteAll(const std::vector<EventDelegate>& list) {
    // The copy keeps the iteration valid when a called method edits the list or destroys its
    // owner.
    const std::vector<EventDelegate> copy = list;
    for (const EventDelegate& d : copy) d.Execute();
}

}  // namespace widgets

namespace engine {

// Missing keys keep their defaults. Parsing goes into a local, so a failed read leaves `v` as it
// was.
bool JsonTraits<widgets::EventDelegate>::Read(const Json& j, widgets::EventDelegate& v, LoadContext& c) {
    if (!j.is_object()) return detail::Fail(c, "an event {\"target\", \"method\"}", j);
    widgets::EventDelegate out;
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

Json JsonTraits<widgets::EventDelegate>::Write(const widgets::EventDelegate& v) {
    Json j = Json::object();
    j["target"] = JsonTraits<Ref<SceneObject>>::Write(v.target);
    j["method"] = v.method;
    // Empty parts are left out; Read gives the same empty values back for them.
    if (!v.component.empty()) j["component"] = v.component;
    if (!v.args.empty()) j["args"] = v.args;
    return j;
}

}  // namespace engine
