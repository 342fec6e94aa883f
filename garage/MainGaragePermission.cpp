// The storage-permission gate: the automatic request at start-up, the window contents after a
// refusal, and the reload of the hub after a grant.
#include "garage/AskPermissionButton.h"
#include "garage/MainGarageManager.h"
#include "garage/MenuHelpers.h"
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
    engine::SceneManager::LoadScene(kSceneName);
}
