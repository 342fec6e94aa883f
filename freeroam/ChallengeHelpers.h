#pragma once

#include "core/TheManager.h"
#include "freeroam/SceneHelpers.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetButton.h"

// Small null-safe steps the challenge screens repeat: a panel may be missing from scene data, and a
// missing one is skipped.
namespace challenge_helpers {

// Shows a panel from alpha 0 through its alpha tween.
inline void FadeIn(engine::SceneObject* panel) {
    if (!panel) return;
    scene_helpers::SetAlpha(panel, 0.0f);
    panel->SetActive(true);
    if (panel->GetComponent<widgets::TweenAlpha>()) TheManager::AlphaTweener(panel);
}
inline void FadeIn(const engine::Ref<engine::SceneObject>& panel) {
    FadeIn(panel.Get());
}

// Restarts the tweens of these kinds that the object carries.
inline void Replay(engine::SceneObject* o, bool alpha, bool position, bool scale) {
    if (!o) return;
    if (alpha && o->GetComponent<widgets::TweenAlpha>()) TheManager::AlphaTweener(o);
    if (position && o->GetComponent<widgets::TweenPosition>()) TheManager::PositionTweener(o);
    if (scale && o->GetComponent<widgets::TweenScale>()) TheManager::ScaleTweener(o);
}
inline void Replay(const engine::Ref<engine::SceneObject>& o, bool alpha, bool position, bool scale) {
    Replay(o.Get(), alpha, position, scale);
}

inline void SetButtonEnabled(const engine::Ref<widgets::WidgetButton>& button, bool enabled) {
    if (widgets::WidgetButton* b = button.Get()) b->SetButtonEnabled(enabled);
}
inline engine::SceneObject* ObjectOf(const engine::Ref<widgets::WidgetButton>& button) {
    widgets::WidgetButton* b = button.Get();
    return b ? b->gameObject() : nullptr;
}

inline void SetColor(engine::SceneObject* o, engine::Color color) {
    if (!o) return;
    if (auto* widget = o->GetComponent<widgets::Widget>()) widget->color = color;
}

inline void Destroy(engine::Ref<engine::SceneObject>& o) {
    if (engine::SceneObject* object = o.Get()) engine::SceneObject::Destroy(object);
    o = nullptr;
}

inline const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace challenge_helpers
