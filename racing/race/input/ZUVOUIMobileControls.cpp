/*
 * Holds the on-screen control layouts behind one shared instance, which is searched for on demand
 * or claimed in Awake when still empty, and hides the layouts on waking until one is activated.
 */
#include "racing/race/input/ZUVOUIMobileControls.h"

#include "platform/engine/SceneObject.h"

using M = ZUVOUIMobileControls;

KESTREL_REGISTER(ZUVOUIMobileControls) {
    KESTREL_FIELDS(M, mobileControlsLayouts, dontDestroyOnLoad);
    KESTREL_METHODS(M, DisableAllInputs);
}

ZUVOUIMobileControls* ZUVOUIMobileControls::Instance() {
    if (!instance) instance = engine::Ref<M>(engine::SceneObject::FindObjectOfType<M>());
    return instance.Get();
}

void ZUVOUIMobileControls::Awake() {
    if (dontDestroyOnLoad) engine::SceneObject::DontDestroyOnLoad(gameObject());
    if (!instance) instance = engine::Ref<M>(this);
    DisableAllInputs();
}

void ZUVOUIMobileControls::OnDestroy() {
    // Only the registered instance clears the reference, so destroying a duplicate leaves it in
    // place.
    if (instance.Get() == this) instance = nullptr;
}

void ZUVOUIMobileControls::DisableAllInputs() {
    for (auto& layout : mobileControlsLayouts) {
        if (layout.layoutObject) layout.layoutObject->SetActive(false);
    }
}
