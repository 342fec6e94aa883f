/*
 * Keeps one overlay alive between scenes and repositions it instead of rebuilding it. Open fills
 * TheManager::marketParent when that is empty, and Close only deactivates the object, so the next
 * Open finds it again. The backdrop has a cycle of its own: SetBackdrop records it with its
 * parent, LendBackdrop moves it under another holder, and ReturnBackdrop hides it and brings it
 * home.
 */
#include "core/MarketParent.h"

#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetPanel.h"

KESTREL_REGISTER(MarketParent) {}

void MarketParent::Awake() {
    engine::SceneObject* self = gameObject();
    // Only a root can outlive its scene; an overlay placed under another object is moved out first.
    if (self->transform().Parent()) self->transform().SetParent(nullptr, true);
    engine::SceneObject::DontDestroyOnLoad(self);
}

engine::SceneObject* MarketParent::Open(engine::Transform* interfaceRoot) {
    const engine::Vec3 at = interfaceRoot ? interfaceRoot->GetPosition() : engine::kVecZero;
    if (!TheManager::marketParent) {
        const std::shared_ptr<engine::Prefab> prefab = engine::AssetStore::LoadPrefab(kAssetPath);
        if (!prefab) return nullptr;  // the store has named the missing path
        TheManager::marketParent = engine::Instantiate(*prefab, at, engine::QuatOps::Identity());
        if (!TheManager::marketParent) return nullptr;
    }
    engine::SceneObject* market = TheManager::marketParent.Get();
    // A new overlay was created at this point already; a reused one still stands where the
    // previous call put it.
    market->transform().SetPosition(at);
    if (auto* panel = market->GetComponent<widgets::WidgetPanel>()) {
        panel->ResetAnchors();
        panel->UpdateAnchors();
    }
    TheManager::AlphaTweener(market);
    market->SetActive(true);
    return market;
}

void MarketParent::Close() {
    if (engine::SceneObject* market = TheManager::marketParent.Get()) market->SetActive(false);
}

void MarketParent::SetBackdrop(engine::SceneObject* backdrop) {
    backdrop_ = backdrop;
    // Home is read at registration, so this must run before any lending; during a loan the holder
    // would be recorded as home.
    backdropHome_ = backdrop ? backdrop->transform().Parent() : nullptr;
}

engine::SceneObject* MarketParent::LendBackdrop(engine::Transform* holder) {
    engine::SceneObject* backdrop = backdrop_.Get();
    if (!backdrop) return nullptr;
    backdrop->SetActive(true);
    backdrop->transform().SetParent(holder, true);
    return backdrop;
}

void MarketParent::ReturnBackdrop() {
    engine::SceneObject* backdrop = backdrop_.Get();
    if (!backdrop) return;
    backdrop->SetActive(false);
    engine::Transform* home = backdropHome_.Get();
    // If the recorded parent is gone, the overlay root takes the backdrop; with neither, it stays
    // hidden under its current holder.
    if (!home && TheManager::marketParent) home = &TheManager::marketParent->transform();
    if (!home) return;
    backdrop->transform().SetParent(home, true);
    backdrop->transform().SetAsFirstSibling();
}

KESTREL_STATIC_CLASS(Market) {
    KESTREL_METHODS(MarketParent, Open, Close);
}
