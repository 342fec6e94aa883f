/*
 * Asks for storage permission from a garage button and passes the answer to the garage manager; a
 * second component decides on creation whether the permission panel shows. OnClick sends the
 * request, its callbacks lead to PermissionGranted or PermissionDenied, and a grant is checked
 * again before it is passed on.
 */
#include "garage/AskPermissionButton.h"

#include "core/PrefsCodec.h"
#include "core/Keys.h"
#include "garage/MainGarageManager.h"
#include "garage/MenuHelpers.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/permissions/Permission.h"

KESTREL_REGISTER(AskPermissionButton) {
    KESTREL_FIELDS(AskPermissionButton, mgm);
    KESTREL_METHODS(AskPermissionButton, OnClick, AskPermission, CheckPermissions, PermissionGranted,
                    PermissionDenied);
}

void AskPermissionButton::OnClick() {
    AskPermission(1);
}

void AskPermissionButton::AskPermission(int askTime) {
    // The answer comes on a later frame; by then the scene may have gone.
    engine::Ref<AskPermissionButton> self(this);
    permissions::PermissionCallbacks callbacks;
    callbacks.granted = [self](const std::string&) {
        if (self) self->PermissionGranted();
    };
    // askTime travels with the request, because the denial picks its panel by it.
    callbacks.denied = [self, askTime](const std::string&) {
        if (self) self->PermissionDenied(askTime);
    };
    permissions::Permission::RequestUserPermission(STORAGE_PERMISSION, callbacks);
}

bool AskPermissionButton::CheckPermissions() {
#ifdef __ANDROID__
    return permissions::Permission::HasUserAuthorizedPermission(STORAGE_PERMISSION);
#else
    return true;
#endif
}

void AskPermissionButton::PermissionGranted() {
    if (!CheckPermissions()) {
        // A grant that the check does not confirm is handled, and counted, as a denial.
        PermissionDenied(1);
        return;
    }
    if (mgm) mgm->PermissionGranted();
}

void AskPermissionButton::PermissionDenied(int askedTime) {
    // Counted before the manager check, so a denial is recorded even with no manager.
    PrefsCodec::AddToInt(Keys::kDeniedPermission, 1);
    if (!mgm) return;
    if (askedTime == 1) mgm->ShowPermissionDenied();
    if (askedTime == 0) mgm->ShowPermissionAsk();
}

KESTREL_REGISTER(CheckPermission) {
    KESTREL_FIELDS(CheckPermission, PermissionRequiredParent, mgm);
}

void CheckPermission::Awake() {
    // The test here is whether the probe asset can be found, not the permission itself; if it is
    // found, the main buttons and upper bar are left as they are.
    if (engine::AssetStore::Find(MainGarageManager::kProbeAsset)) {
        menu::Hide(PermissionRequiredParent.Get());
        return;
    }
    menu::Show(PermissionRequiredParent.Get());
    if (mgm) {
        menu::Hide(mgm->mainButtonsParent.Get());
        menu::Hide(mgm->upBarParent.Get());
    }
}
