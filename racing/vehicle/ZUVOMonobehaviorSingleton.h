#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

// Base of the racing framework's one-per-scene components (track manager, race manager, statistics,
// level-load settings, car placer): T derives from ZUVOMonobehaviorSingleton<T> and everyone else
// reaches the live object through Instance(). The base never creates an object; it must stand in the
// loaded scene or have been kept from an earlier one.
template <class T>
class ZUVOMonobehaviorSingleton : public engine::Component {
public:
    // Reflection sees the subclass directly on the component base.
    using Super = engine::Component;
    static const engine::TypeInfo& StaticType() { return engine::Component::StaticType(); }

    // The cached object; a subclass may register itself here when it is created.
    static inline engine::Ref<T> _instance;
    // Set once the application is quitting; never cleared within a run.
    static inline bool AplicationQuit = false;

    // The live object, found and cached on first use (and again after it was destroyed); none while
    // quitting or when the scene has none.
    static T* Instance() {
        if (AplicationQuit || engine::Engine::Get().QuitRequested()) return nullptr;
        if (!_instance) _instance = engine::Ref<T>(engine::SceneObject::FindObjectOfType<T>());
        return _instance.Get();
    }

    // The creation hook. The base keeps its object across scene loads; every subclass replaces this.
    void Awake() override { engine::SceneObject::DontDestroyOnLoad(gameObject()); }

    // The quit notification: from here on Instance() yields none.
    void OnApplicationQuit() { AplicationQuit = true; }
};
