#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetLabel.h"

// Null-safe shortcuts for the free-roam screens: scene data may leave any widget or object out, and a
// missing one is simply not shown or written.
namespace scene_helpers {

inline void SetActive(engine::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}
inline void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    SetActive(object.Get(), active);
}

inline void SetText(const engine::Ref<widgets::WidgetLabel>& label, const std::string& text) {
    if (widgets::WidgetLabel* l = label.Get()) l->SetText(text);
}

// The alpha of the panel or widget on the object.
inline void SetAlpha(engine::SceneObject* object, float alpha) {
    if (!object) return;
    if (auto* rect = object->GetComponent<widgets::WidgetRect>()) rect->SetAlpha(alpha);
}

inline engine::SceneObject* ObjectOf(const engine::Ref<widgets::WidgetLabel>& label) {
    widgets::WidgetLabel* l = label.Get();
    return l ? l->gameObject() : nullptr;
}

}  // namespace scene_helpers
