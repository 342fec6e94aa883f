#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// On the root of the market overlay "MenuObjects/MarketParent": keeps the overlay across scene loads,
// so that one overlay (and its bank) serves every scene of an app run.
class MarketParent : public engine::Component {
    KESTREL_COMPONENT(MarketParent, engine::Component)

public:
    void Awake() override;

    // The scenes' common opening step: creates the overlay at the interface root on first use (or
    // after it was destroyed) and keeps it in TheManager::marketParent, then moves it to the root and
    // shows it. nullptr (logged) when the asset is missing.
    static engine::SceneObject* Open(engine::Transform* interfaceRoot);
    // Hides the overlay, if there is one.
    static void Close();

    // The overlay's backdrop, registered by its bank where it sits (behind the bank's widgets). A scene
    // that hides a screen of its own under the overlay lends it: shown, under `holder`; none without one.
    static void SetBackdrop(engine::SceneObject* backdrop);
    static engine::SceneObject* LendBackdrop(engine::Transform* holder);
    // Hides a lent backdrop and puts it back behind the bank's widgets.
    static void ReturnBackdrop();

    static constexpr const char* kAssetPath = "MenuObjects/MarketParent";

private:
    static inline engine::Ref<engine::SceneObject> backdrop_;
    static inline engine::Ref<engine::Transform> backdropHome_;
};
