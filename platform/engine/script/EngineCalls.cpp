// The engine's static services, callable by name from drive scripts and data.
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeInfo.h"

namespace engine {

KESTREL_STATIC_CLASS(Prefs) {
    t.Method("SetInt", &Prefs::SetInt);
    t.Method("SetFloat", &Prefs::SetFloat);
    t.Method("SetString", &Prefs::SetString);
    t.Method("GetInt", &Prefs::GetInt);
    t.Method("GetFloat", &Prefs::GetFloat);
    t.Method("GetString", &Prefs::GetString);
    t.Method("HasKey", &Prefs::HasKey);
    t.Method("DeleteKey", &Prefs::DeleteKey);
    t.Method("DeleteAll", &Prefs::DeleteAll);
    t.Method("Save", &Prefs::Save);
}

KESTREL_STATIC_CLASS(Time) {
    t.Method("Now", &Time::Now);
    t.Method("TimeScale", &Time::TimeScale);
    t.Method("SetTimeScale", &Time::SetTimeScale);
    t.Method("UnscaledTime", &Time::UnscaledTime);
    t.Method("FrameCount", &Time::FrameCount);
    t.Method("FixedDeltaTime", &Time::FixedDeltaTime);
    t.Method("SetFixedDeltaTime", &Time::SetFixedDeltaTime);
}

KESTREL_STATIC_CLASS(SceneManager) {
    t.Method("LoadScene", &SceneManager::LoadScene);
    t.Method("ActiveSceneName", &SceneManager::ActiveSceneName);
    t.Method("SceneExists", &SceneManager::SceneExists);
}

}  // namespace engine
