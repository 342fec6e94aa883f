#pragma once

#include <functional>
#include <string>
#include <vector>

namespace permissions {

struct PermissionCallbacks {
    std::function<void(const std::string& permission)> granted;
    std::function<void(const std::string& permission)> denied;
};

// The runtime-permission service, as a stand-in: on a desktop every permission is granted. Tests and
// drive scripts set the answer the "player" gives; a request is answered on the next frame, as a
// dialog would be, and the answer is remembered.
class Permission {
public:
    static constexpr const char* kExternalStorageRead = "android.permission.READ_EXTERNAL_STORAGE";

    static bool HasUserAuthorizedPermission(const std::string& permission);
    static void RequestUserPermission(const std::string& permission, const PermissionCallbacks& callbacks);
    static void RequestUserPermissions(const std::vector<std::string>& permissions, const PermissionCallbacks& callbacks);

    // The answer to give to requests of this permission (and what it reads as until asked).
    static void SetAnswer(const std::string& permission, bool granted);
    // The answer for permissions without one of their own (granted to begin with).
    static void SetDefaultAnswer(bool granted);
    static int RequestCount();
    // Answers waiting requests now (the engine does it at the start of each frame).
    static void DeliverAnswers();
    static void Reset();
};

}  // namespace permissions
