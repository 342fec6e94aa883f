/*
 * Carries out the small interface steps that the menus share: showing and fading objects, moving
 * them, freezing the background and starting the music. Most functions test their pointer, read
 * what they need from the object and pass the work to the engine, the tween library or
 * TheManager's tweeners. FreezeFrame and EndFreeze are a pair working on the same camera and
 * image, the first taking the camera off the screen and the second putting it back. FreezeFrame
 * and PlayLoop run over several frames, so they look at their references again after waiting.
 */
#include "garage/MenuHelpers.h"

#include <algorithm>
#include <limits>

#include "core/PrefsCodec.h"
#include "core/TheManager.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetTexture.h"

namespace menu {

using engine::SceneObject;
using engine::Vec3;

int AddToStoredInt(const std::string& key, long long amount) {
    return PrefsCodec::AddToInt(key, amount);
}

void SetActive(SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

bool IsShowing(SceneObject* object) {
    return object && object->ActiveSelf();
}

void SetAlpha(SceneObject* object, float alpha) {
    if (!object) return;
    // Only an object that itself carries a WidgetRect changes; its children are not searched for
    // one.
    if (auto* rect = object->GetComponent<widgets::WidgetRect>()) rect->SetAlpha(alpha);
}

void SetText(widgets::WidgetLabel* label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetButtonEnabled(widgets::WidgetButton* button, bool enabled) {
    if (button) button->SetButtonEnabled(enabled);
}

void SetButtonColor(widgets::WidgetButton* button, engine::Color color) {
    if (button) button->SetDefaultColor(color);
}

void RunAlphaTween(SceneObject* object, float from, float to) {
    if (!object) return;
    // The range is written before the restart and stays on the tween afterwards. FadeIn sets no
    // range of its own, so it plays whatever range the tween holds.
    if (auto* tween = object->GetComponent<widgets::TweenAlpha>()) {
        tween->from = from;
        tween->to = to;
    }
    TheManager::AlphaTweener(object);
}

void FadeIn(SceneObject* object) {
    if (!object) return;
    // Transparent first and active last, so the object is never shown at its old alpha.
    SetAlpha(object, 0.0f);
    TheManager::AlphaTweener(object);
    object->SetActive(true);
}

void PopIn(SceneObject* object) {
    FadeIn(object);
    // FadeIn accepts null by itself, but the position tween needs its own test.
    if (object) TheManager::PositionTweener(object);
}

namespace {

// Common settings for the moves below. The local flag has to match the kind of target: local for a
// position relative to the parent, not local for one in the world.
tween::TweenArgs Args(float seconds, bool local, tween::EaseType ease = tween::EaseType::EaseInOutCubic) {
    tween::TweenArgs args;
    args.time = seconds;
    args.ease = ease;
    args.isLocal = local;
    return args;
}

}  // namespace

void MoveLocalX(SceneObject* object, float x, float seconds) {
    if (!object) return;
    // The other two axes are read now and become part of the target: from (10, 20, 0), x of 50
    // moves to (50, 20, 0). A second one-axis move begun halfway aims at the halfway value of the
    // first axis.
    Vec3 p = object->transform().GetLocalPosition();
    p.x = x;
    tween::Tween::MoveTo(object, p, Args(seconds, true));
}

void MoveLocalY(SceneObject* object, float y, float seconds) {
    if (!object) return;
    Vec3 p = object->transform().GetLocalPosition();
    p.y = y;
    tween::Tween::MoveTo(object, p, Args(seconds, true));
}

void MoveLocalZ(SceneObject* object, float z, float seconds, bool easeOutOnly) {
    if (!object) return;
    Vec3 p = object->transform().GetLocalPosition();
    p.z = z;
    tween::Tween::MoveTo(
        object, p,
        Args(seconds, true, easeOutOnly ? tween::EaseType::EaseOutCubic : tween::EaseType::EaseInOutCubic));
}

void MoveLocal(SceneObject* object, Vec3 position, float seconds) {
    if (object) tween::Tween::MoveTo(object, position, Args(seconds, true));
}

void MoveWorld(SceneObject* object, Vec3 position, float seconds) {
    if (object) tween::Tween::MoveTo(object, position, Args(seconds, false));
}

void MoveWorldX(SceneObject* object, float x, float seconds) {
    if (!object) return;
    // World position goes with the world flag here; mixing it with a local target would send the
    // object elsewhere under a moved or scaled parent.
    Vec3 p = object->transform().GetPosition();
    p.x = x;
    tween::Tween::MoveTo(object, p, Args(seconds, false));
}

void RotateWorldY(SceneObject* object, float y, float seconds) {
    if (!object) return;
    Vec3 e = object->transform().GetEulerAngles();
    e.y = y;
    tween::Tween::RotateTo(object, e, Args(seconds, false));
}

void RotateLocal(SceneObject* object, Vec3 euler, float seconds) {
    if (object) tween::Tween::RotateTo(object, euler, Args(seconds, true));
}

void ScaleTo(SceneObject* object, Vec3 scale, float seconds) {
    if (object) tween::Tween::ScaleTo(object, scale, Args(seconds, true));
}

// A 4:3 picture (1.33) and a 3:2 picture (1.5) count as narrow, 16:9 (1.78) does not. Without a
// camera the screen size is used, and the casts keep 1920 / 1080 from becoming 1.
bool NarrowScreen(const engine::Camera* camera) {
    const float aspect =
        camera ? camera->Aspect()
               : static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    return aspect <= 1.5f;
}

engine::Routine FreezeFrame(float seconds, engine::Ref<engine::Camera> camera, ObjectRef image,
                            std::shared_ptr<engine::RenderTexture>* texture) {
    co_await engine::WaitRealSeconds{seconds};
    // Made after the wait, at the screen's size of that moment, and anew on each run. The owner,
    // the camera and the picture share it.
    auto frame =
        std::make_shared<engine::RenderTexture>(engine::Screen::Width(), engine::Screen::Height(), 24);
    *texture = frame;
    if (engine::Camera* c = camera.Get()) c->targetTexture = frame;
    if (SceneObject* o = image.Get()) {
        if (auto* picture = o->GetComponent<widgets::WidgetTexture>()) picture->mainTexture = frame;
        o->SetActive(true);
    }
    // The camera needs this one frame to draw into the texture. Switched off any earlier, it would
    // leave the image with nothing to show.
    co_await engine::NextFrame{};
    if (engine::Camera* c = camera.Get()) c->SetEnabled(false);
}

void EndFreeze(engine::Component& owner, engine::RoutineHandle& freezeCo, engine::Camera* camera,
               SceneObject* image, effects::BlurEffect* blur) {
    // The routine is stopped before the camera is restored. One still waiting would otherwise go
    // on later and switch the camera off again under the live scene.
    if (freezeCo) owner.StopCoroutine(freezeCo);
    freezeCo = {};
    if (camera) {
        camera->targetTexture = nullptr;
        camera->SetEnabled(true);
    }
    Hide(image);
    if (blur) blur->SetEnabled(false);
}

engine::Routine PlayLoop(engine::Ref<engine::AudioSource> source, std::shared_ptr<engine::AudioClip> intro,
                         std::shared_ptr<engine::AudioClip> loop) {
    co_await engine::WaitSeconds{0.1f};
    // The source may have gone during the wait, so it is tested after each one.
    if (!source) co_return;
    source->clip = intro;
    source->loop = false;
    source->Play();
    // A 10 second intro is cut over to the loop after 9.98 seconds, which avoids a gap between the
    // two clips.
    co_await engine::WaitSeconds{(intro ? intro->Length() : 0.0f) - 0.02f};
    if (!source) co_return;
    source->clip = loop;
    source->loop = true;
    source->Play();
}

SceneObject* InstantiateChild(const engine::Prefab& prefab, Vec3 position, engine::Transform& parent) {
    SceneObject* copy = engine::Instantiate(prefab, position, engine::QuatOps::Identity(), &parent);
    // The scale is set after the parent is known. Callers may still change it: UpdateCareerStatus
    // sets it to 1, and OpenLeagueInfo enlarges it by 1.2.
    if (copy && prefab.Root()) copy->transform().SetLocalScale(prefab.Root()->transform().GetLocalScale());
    return copy;
}

engine::Component* FindComponentByTypeName(const std::string& typeName) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    for (SceneObject* o : scene->Objects(true)) {
        for (const auto& c : o->Components()) {
            // Climbs from the component's own type through its base types, so the name of a base
            // class also finds a derived component. The first match in the scene's order wins, and
            // the scene keeps ownership of it.
            for (const engine::TypeInfo* t = &c->GetType(); t; t = t->base) {
                if (t->name == typeName) return c.get();
            }
        }
    }
    return nullptr;
}

}  // namespace menu
