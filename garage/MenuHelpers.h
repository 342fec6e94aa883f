#pragma once

#include <memory>
#include <string>

#include "core/MenuHandles.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Component;
class Prefab;
class Transform;
class RenderTexture;
class SceneObject;
}  // namespace engine
namespace effects {
class BlurEffect;
}
namespace widgets {
class WidgetButton;
class WidgetLabel;
}  // namespace widgets

// The small steps every menu of the hub and the car shop is made of. Every function takes none
// quietly: a scene without an optional piece keeps working.
namespace menu {

using ObjectRef = engine::Ref<engine::SceneObject>;

void SetActive(engine::SceneObject* object, bool active);
// Adds to a stored whole number (cash, diamonds), stopping at the ends of its range instead of
// wrapping; returns the stored sum.
int AddToStoredInt(const std::string& key, long long amount);
inline void Show(engine::SceneObject* object) {
    SetActive(object, true);
}
inline void Hide(engine::SceneObject* object) {
    SetActive(object, false);
}
bool IsShowing(engine::SceneObject* object);

// Alpha of the panel (or widget) on the object.
void SetAlpha(engine::SceneObject* object, float alpha);
void SetText(widgets::WidgetLabel* label, const std::string& text);
void SetButtonEnabled(widgets::WidgetButton* button, bool enabled);
void SetButtonColor(widgets::WidgetButton* button, engine::Color color);
// Sets the object's alpha tween to run from `from` to `to` and restarts it.
void RunAlphaTween(engine::SceneObject* object, float from, float to);
// Alpha 0, alpha tween restarted, shown.
void FadeIn(engine::SceneObject* object);
// A prompt piece: alpha 0, alpha tween restarted, shown, position tween restarted.
void PopIn(engine::SceneObject* object);

// Tweens of the tweening library with in-out cubic easing (out cubic where named).
void MoveLocalX(engine::SceneObject* object, float x, float seconds);
void MoveLocalY(engine::SceneObject* object, float y, float seconds);
void MoveLocalZ(engine::SceneObject* object, float z, float seconds, bool easeOutOnly = false);
void MoveLocal(engine::SceneObject* object, engine::Vec3 position, float seconds);
void MoveWorld(engine::SceneObject* object, engine::Vec3 position, float seconds);
void MoveWorldX(engine::SceneObject* object, float x, float seconds);
void RotateWorldY(engine::SceneObject* object, float y, float seconds);
void RotateLocal(engine::SceneObject* object, engine::Vec3 euler, float seconds);
void ScaleTo(engine::SceneObject* object, engine::Vec3 scale, float seconds);

// True when the camera's picture is no wider than 1.5 : 1.
bool NarrowScreen(const engine::Camera* camera);

// The frozen background of full-screen menus: after `seconds` of real time the camera renders one
// frame into a screen-sized texture shown full screen by the image object, and is then switched off.
// The texture is kept in `*texture` (the owner's field; the routine ends with its owner).
engine::Routine FreezeFrame(float seconds, engine::Ref<engine::Camera> camera, ObjectRef image,
                            std::shared_ptr<engine::RenderTexture>* texture);
// Live rendering again: the freeze routine stopped, the camera on the screen and enabled, the image
// hidden and the blur off.
void EndFreeze(engine::Component& owner, engine::RoutineHandle& freezeCo, engine::Camera* camera,
               engine::SceneObject* image, effects::BlurEffect* blur);

// Menu music: after 0.1 s the intro, then the loop from 0.02 s before the intro's end.
engine::Routine PlayLoop(engine::Ref<engine::AudioSource> source, std::shared_ptr<engine::AudioClip> intro,
                         std::shared_ptr<engine::AudioClip> loop);

// Instantiates the prefab at a world position, unrotated, as the parent's child with the prefab's own
// local scale: what is made for an interface keeps its authored size under the interface's scaled root.
engine::SceneObject* InstantiateChild(const engine::Prefab& prefab, engine::Vec3 position,
                                      engine::Transform& parent);

// The registered component of the named type in the current scene (active or not), or nullptr.
engine::Component* FindComponentByTypeName(const std::string& typeName);

}  // namespace menu
