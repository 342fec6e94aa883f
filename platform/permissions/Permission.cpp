/*
 * Answers permission checks from an in-memory table and queues requests for later delivery. A
 * request only joins the waiting list; the registered module's BeginFrame calls DeliverAnswers,
 * which looks up each answer and runs the matching callback. Direct checks use the same lookup,
 * and everything shares one PermissionState.
 */
#include "platform/permissions/Permission.h"

#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"

namespace permissions {
namespace {

struct Request {
    std::string permission;
    PermissionCallbacks callbacks;
};

struct PermissionState {
    bool defaultAnswer = true;
    std::map<std::string, bool> answers;
    std::vector<Request> waiting;
    int requests = 0;
};

// Built on first call, so it is ready even for callers that run during static initialisation.
PermissionState& State() {
    static PermissionState state;
    return state;
}

bool AnswerFor(const std::string& permission) {
    const PermissionState& s = State();
    auto it = s.answers.find(permission);
    // A stored false is a denial; only a name with no entry falls back to the default.
    return it == s.answers.end() ? s.defaultAnswer : it->second;
}

class PermissionModule : public engine::EngineModule {
public:
    void BeginFrame() override { Permission::DeliverAnswers(); }
};

PermissionModule gModule;
[[maybe_unused]] const bool kRegistered = (engine::Engine::Get().AddModule(&gModule, 149), true);

}  // namespace

KESTREL_STATIC_CLASS(Permission) {
    KESTREL_METHODS(Permission, HasUserAuthorizedPermission, RequestCount);
}

bool Permission::HasUserAuthorizedPermission(const std::string& permission) {
    return AnswerFor(permission);
}

void Permission::RequestUserPermission(const std::string& permission, const PermissionCallbacks& callbacks) {
    RequestUserPermissions({permission}, callbacks);
}

void Permission::RequestUserPermissions(const std::vector<std::string>& permissions,
                                        const PermissionCallbacks& callbacks) {
    for (const std::string& p : permissions) {
        // Counts names, not calls: one call with two names adds 2, and repeated names count again.
        ++State().requests;
        State().waiting.push_back({p, callbacks});
    }
}

void Permission::DeliverAnswers() {
    // Taken out before any callback runs, so a callback that requests again fills the emptied list
    // and waits for the next delivery, leaving this loop's vector untouched.
    std::vector<Request> waiting = std::move(State().waiting);
    State().waiting.clear();
    for (const Request& r : waiting) {
        // Looked up at delivery, so an answer set after the request still decides it.
        const bool granted = AnswerFor(r.permission);
        engine::Log::Info("Permission " + r.permission + (granted ? " granted" : " denied"));
        if (granted && r.callbacks.granted) r.callbacks.granted(r.permission);
        if (!granted && r.callbacks.denied) r.callbacks.denied(r.permission);
    }
}

void Permission::SetAnswer(const std::string& permission, bool granted) {
    State().answers[permission] = granted;
}
void Permission::SetDefaultAnswer(bool granted) {
    State().defaultAnswer = granted;
}
int Permission::RequestCount() {
    return State().requests;
}
void Permission::Reset() {
    // Requests still waiting are dropped without a callback, and the default answer returns to
    // granted.
    State() = PermissionState{};
}

}  // namespace permissions
