// The storage-permission gate: the automatic request at start-up, the window contents after a
// refusal, and the reload of the hub after a grant.
#include "garage/AskPermissionButton.h"
#include "garage/MainGarageManager.h"
#include "garage/MenuHelpers.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"

engine::Routine MainGarageManager::AskPermissionCoroutine() {
    co_await engine::WaitSeconds{0.3f};
    if (apb) apb->AskPermission(0);
}

void MainGarageManager::ShowPermissionAsk() {
    menu::Show(permissionAskParent.Get());
    menu::Hide(permissionDeniedParent.Get());
    menu::Show(permissionRequiredWindowParent.Get());
}

void MainGarageManager::ShowPermissionDenied() {
    menu::Hide(permissionAskParent.Get());
    menu::Show(permissionDeniedParent.Get());
    menu::Show(permissionRequiredWindowParent.Get());
}

void MainGarageManager::PermissionGranted() {
    StartCoroutine(PermissionGrantedCoroutine());
}

engine::Routine MainGarageManager::PermissionGrantedCoroutine() {
    menu::Show(thanksForPermissionParent.Get());
    menu::Hide(permissionRequiredWindowParent.Get());
    menu::Hide(permissionDeniedParent.Get());
    menu::Hide(permissionAskParent.Get());
    co_await engine::WaitSeconds{0.2f};
    menu::Show(restartSceneFirstFader.Get());
    co_await engine::WaitSeconds{0.5f};
    if (!engine::AssetStore::Find(kProbeAsset)) {
        // Access is granted and the files are still not there: they are missing, not forbidden. A
        // reload would ask, be granted and reload again for ever.
        engine::Log::Error(std::string("MainGarageManager: ") + kProbeAsset +
                           " is missing although storage access is granted; the game files are incomplete");
        menu::Hide(restartSceneFirstFader.Get());
        menu::Hide(permissionRequiredParent.Get());
        menu::Show(missingFileParent.Get());
        co_return;
    }
    engine::SceneManager::LoadScene(kSceneName);
}
