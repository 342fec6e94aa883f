// The engine's static services, callable by name from drive scripts and data.
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeInfo.h"
#include "platform/engine/render/RenderSettings.h"

namespace engine {

// Scripts and data reach these methods by name, so renaming one also changes what they have to
// write.
KESTREL_STATIC_CLASS(Prefs) {
    KESTREL_METHODS(Prefs, SetInt, SetFloat, SetString, GetInt, GetFloat, GetString, HasKey, DeleteKey,
                    DeleteAll, Save);
}

KESTREL_STATIC_CLASS(Time) {
    // Only the names listed here become callable: Time::DeltaTime and Time::UnscaledDeltaTime,
    // which the Animator reads from C++, are not part of this registration.
    KESTREL_METHODS(Time, Now, TimeScale, SetTimeScale, UnscaledTime, FrameCount, FixedDeltaTime,
                    SetFixedDeltaTime);
}

KESTREL_STATIC_CLASS(Screen) {
    KESTREL_METHODS(Screen, Width, Height, WindowWidth, WindowHeight, Letterboxed);
}

KESTREL_STATIC_CLASS(SceneManager) {
    KESTREL_METHODS(SceneManager, LoadScene, ActiveSceneName, SceneExists);
}

}  // namespace engine
