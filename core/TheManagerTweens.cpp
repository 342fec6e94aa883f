// The tween triggers every menu uses to replay a widget animation.
#include "core/TheManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/Tweener.h"

namespace {

// Restarts the object's tween of the given type. A missing object or component is logged and
// skipped, so the calling menu carries on; kind serves only the log text.
template <class Tween>
void Replay(engine::SceneObject* object, const char* kind) {
    if (!object) {
        engine::Log::Warning(std::string("TheManager: no object to replay the ") + kind + " tween of");
        return;
    }
    auto* tween = object->GetComponent<Tween>();
    if (!tween) {
        engine::Log::Warning("TheManager: \"" + object->transform().Path() + "\" has no " + kind + " tween");
        return;
    }
    // Enabled as well as rewound, so that a tween that was switched off is replayed too.
    tween->SetEnabled(true);
    tween->ResetToBeginning();
}

}  // namespace

// Each trigger replays one kind only: an object with both an alpha and a scale tween needs both
// calls.
void TheManager::AlphaTweener(engine::SceneObject* object) { Replay<widgets::TweenAlpha>(object, "alpha"); }
void TheManager::PositionTweener(engine::SceneObject* object) { Replay<widgets::TweenPosition>(object, "position"); }
void TheManager::ScaleTweener(engine::SceneObject* object) { Replay<widgets::TweenScale>(object, "scale"); }
void TheManager::RotationTweener(engine::SceneObject* object) { Replay<widgets::TweenRotation>(object, "rotation"); }
void TheManager::ColorTweener(engine::SceneObject* object) { Replay<widgets::TweenColor>(object, "colour"); }
