#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MainGarageManager;

// The storage-permission gate's ask button: requests the permission, counts refusals in
// "DeniedPermission" and hands a grant to the hub, which reloads itself.
class AskPermissionButton : public engine::Component {
    KESTREL_COMPONENT(AskPermissionButton, engine::Component)
public:
    static constexpr const char* STORAGE_PERMISSION = "android.permission.READ_EXTERNAL_STORAGE";

    engine::Ref<MainGarageManager> mgm;

    // A request by the button.
    void OnClick();
    // askTime 0: the automatic request of the start-up; 1: a request by the button.
    void AskPermission(int askTime);
    // True on every platform but Android; there, whether the storage permission is granted.
    static bool CheckPermissions();
    void PermissionGranted();
    void PermissionDenied(int askedTime);
};

// A second probe of the asset store when the gate is created: the gate's backdrop shows while the
// assets cannot be read.
class CheckPermission : public engine::Component {
    KESTREL_COMPONENT(CheckPermission, engine::Component)
public:
    engine::Ref<engine::SceneObject> PermissionRequiredParent;
    engine::Ref<MainGarageManager> mgm;
    void Awake() override;
};
