// Camera modes, the frozen frame behind menus, car recovery and restart zones of the in-game controller.
#include "core/CarKeeper.h"
#include "core/TheManager.h"
#include "freeroam/CarCollision.h"
#include "freeroam/MenuController.h"
#include "freeroam/SceneHelpers.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetTexture.h"

using engine::SceneObject;
using engine::Vec3;
using scene_helpers::SetActive;

// ---- Camera modes -----------------------------------------------------------------------------------

void MenuController::SetCameraAnchorsActive(bool hood, bool inside) {
    // Setting both flags in one call keeps the two mounts in step: a view that turns one on turns
    // the other off, and views that are not mounted on the car pass false twice.
    CarKeeper* keeper = TheManager::carKeeper.Get();
    if (!keeper) return;
    if (engine::Transform* t = keeper->hoodCameraTransform.Get()) t->gameObject()->SetActive(hood);
    if (engine::Transform* t = keeper->insideCameraTransform.Get()) t->gameObject()->SetActive(inside);
}

void MenuController::SetWheelsActive(bool active) {
    if (CarKeeper* keeper = TheManager::carKeeper.Get()) SetActive(keeper->wheelTransforms, active);
}

void MenuController::SetHeadLensFlaresActive(bool active) {
    SetActive(TheManager::headLensFlares, active);
}

// Shared by the inside, hood and cinematic views. Without a rig or an anchor it returns before
// touching anything, so the rig keeps its old mode and parent.
void MenuController::AttachCameraTo(engine::Transform* anchor) {
    vehicle::CarCamera* rig = TheManager::vpk_camera.Get();
    if (!rig || !anchor) return;
    rig->ChangeCamera(vehicle::CameraMode::FPS);
    engine::Transform* root = rig->transform();
    root->SetParent(anchor, false);
    // The rotation must be cleared before the position is set: the offset is measured in the
    // root's axes but applied in the anchor's, and the two agree only when the root has no
    // rotation of its own.
    root->SetLocalRotation(engine::QuatOps::Identity());
    // The rig is placed so that its camera, not its root, sits on the anchor.
    Vec3 offset(0.0f);
    if (const engine::Camera* cam = rig->GetCamera())
        offset = root->InverseTransformPoint(cam->transform()->GetPosition());
    // If the camera sits 2 above the root, the offset is (0, 2, 0) and the root goes to (0, -2,
    // 0), which brings the camera to the anchor's origin.
    root->SetLocalPosition(-offset);
}

void MenuController::UseTPSCamera() {
    if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get()) {
        rig->ChangeCamera(vehicle::CameraMode::TPS);
        // Off the anchor first: the anchors are hidden next, and a rig left below one would go with it.
        rig->transform()->SetParent(nullptr, true);
    }
    currentCameraMode = "TPS";
    SetCameraAnchorsActive(false, false);
    SetWheelsActive(true);
    SetActive(speedometerParent, false);
    // Flares come back only if the headlights are on. The inside and hood views hide them whatever
    // the headlights do, so this is where they are restored.
    if (headLightsOn) SetHeadLensFlaresActive(true);
}

namespace {

// The cabin lies in the car's own shadow, so the inside view would show the dashboard, pillars and roof
// nearly black: a soft point light at the driver's eyes (on the inside anchor, so it shines only while
// that view is on) lights them.
void EnsureCockpitLight(engine::Transform* insideAnchor) {
    // The child's name serves as the marker that the lamp exists, so entering the view repeatedly
    // adds one lamp per anchor, and another car's anchor gets its own.
    if (!insideAnchor || insideAnchor->Find("CockpitLight")) return;
    SceneObject* lamp = SceneObject::Create("CockpitLight");
    lamp->transform().SetParent(insideAnchor, false);
    lamp->transform().SetLocalPosition(Vec3(0.0f, 0.12f, -0.25f));  // above and behind the eyes
    engine::Light* light = lamp->AddComponent<engine::Light>();
    light->type = engine::LightType::Point;
    light->color = engine::Color(1.0f, 0.95f, 0.88f, 1.0f);
    light->intensity = 1.3f;
    light->range = 3.5f;  // m: the cabin, not the road
    light->importance = 10;
}

}  // namespace

void MenuController::UseInsideCamera() {
    // The inside anchor is switched on before the rig goes under it. Coming from the hood view,
    // the rig is still below the anchor being hidden here, until AttachCameraTo moves it.
    SetCameraAnchorsActive(false, true);
    CarKeeper* keeper = TheManager::carKeeper.Get();
    EnsureCockpitLight(keeper ? keeper->insideCameraTransform.Get() : nullptr);
    AttachCameraTo(keeper ? keeper->insideCameraTransform.Get() : nullptr);
    currentCameraMode = "Inside";
    SetWheelsActive(false);
    SetActive(speedometerParent, true);
    SetHeadLensFlaresActive(false);
}

void MenuController::UseHoodCamera() {
    SetCameraAnchorsActive(true, false);
    CarKeeper* keeper = TheManager::carKeeper.Get();
    AttachCameraTo(keeper ? keeper->hoodCameraTransform.Get() : nullptr);
    currentCameraMode = "Hood";
    SetWheelsActive(false);
    SetActive(speedometerParent, false);
    SetHeadLensFlaresActive(false);
}

void MenuController::ChangeCamera() {
    if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get())
        rig->Shake(0.0f, 0.0f);  // stops a running shake
    // The counter cycles through 0 for TPS, 1 for inside and 2 for hood; from 2 it steps to 3 and
    // is set back to 0, which the default case handles.
    ++currentCameraModeNumber;
    if (currentCameraModeNumber >= 3) currentCameraModeNumber = 0;
    switch (currentCameraModeNumber) {
        case 1:
            UseInsideCamera();
            break;
        case 2:
            UseHoodCamera();
            break;
        default:
            UseTPSCamera();
            break;
    }
    if (engine::AudioSource* click = clickAudioSource.Get(); click && generalClick)
        click->PlayOneShot(generalClick);
}

// ---- Cinematic viewpoints ---------------------------------------------------------------------------

void MenuController::UseCinematicCamera() {
    SceneObject* viewpoints = TheManager::cinematicCameraPositionsParent.Get();
    const int n = viewpoints ? viewpoints->transform().ChildCount() : 0;
    if (n < 3) return;  // the last child is not a viewpoint, and there must be two to change between
    usingCinematicCamera = true;
    viewpoints->SetActive(true);
    // The range is inclusive and stops short of the last child: with 5 children it draws 0 to 3.
    // The index is kept so that ChangeCinematicCameraPosition can pick a different one.
    previousCinematicRandom = engine::Random::RangeInclusive(0, n - 2);
    engine::Transform* viewpoint = viewpoints->transform().GetChild(previousCinematicRandom);
    AttachCameraTo(viewpoint);
    viewpoint->gameObject()->SetActive(true);
    currentCameraMode = "Cinematic";
    // Hidden only after the rig has moved to the viewpoint, since it may have been sitting under
    // one of these anchors.
    SetCameraAnchorsActive(false, false);
    SetWheelsActive(true);
}

engine::Routine MenuController::ChangeCinematicCameraPosition() {
    if (SceneObject* fade = finishedEventCinematicFade.Get()) {
        fade->SetActive(true);
        TheManager::AlphaTweener(fade);
    }
    // The wait runs on real time, so a paused or slowed game does not hold up the change. Scene
    // objects are looked up after it because they may have changed meanwhile.
    co_await engine::WaitRealSeconds{1.0f};
    SceneObject* viewpoints = TheManager::cinematicCameraPositionsParent.Get();
    vehicle::CarCamera* rig = TheManager::vpk_camera.Get();
    const int n = viewpoints ? viewpoints->transform().ChildCount() : 0;
    if (!rig || n < 3) co_return;
    // Whatever the rig hangs from is switched off, so this expects the rig to be on a viewpoint
    // already, as UseCinematicCamera leaves it.
    if (engine::Transform* current = rig->transform()->Parent()) current->gameObject()->SetActive(false);
    // A step from 1 to n - 3 is always shorter than the full circle of n - 1 viewpoints, so it
    // cannot land on the current one. With n = 5 and the previous index 3, a step of 2 gives 5 % 4
    // = 1. With n = 3 that range would be empty, and the only other viewpoint is one step away.
    const int k = n == 3 ? 1 : engine::Random::RangeInclusive(1, n - 3);
    const int next = (previousCinematicRandom + k) % (n - 1);  // always another viewpoint
    engine::Transform* viewpoint = viewpoints->transform().GetChild(next);
    AttachCameraTo(viewpoint);
    previousCinematicRandom = next;
    viewpoint->gameObject()->SetActive(true);
    if (auto* path = viewpoint->gameObject()->GetComponent<widgets::TweenPosition>()) {
        // Rewinding before enabling makes a viewpoint that was shown earlier play its movement
        // from the start again.
        path->ResetToBeginning();
        path->SetEnabled(true);
    }
}

// ---- Frozen frame -----------------------------------------------------------------------------------

engine::Routine MenuController::FreezeFrame(engine::Color tint) {
    co_await engine::NextFrame{};
    engine::Camera* cam = TheManager::mainGamePlayCam.Get();
    if (!cam) co_return;
    cam->targetTexture = ScreenTexture();
    if (SceneObject* o = renderedTextureObject.Get()) {
        if (auto* texture = o->GetComponent<widgets::WidgetTexture>()) {
            texture->mainTexture = gameplayRenderTexture;
            texture->color = tint;
        }
    }
    SetActive(renderTexturePanel, true);
    // The camera needs a frame to draw into the texture before it is switched off; after that the
    // panel goes on showing the last picture.
    co_await engine::NextFrame{};
    if (engine::Camera* still = TheManager::mainGamePlayCam.Get()) still->SetEnabled(false);
}

void MenuController::DisableBlur() {
    // Stopped first, because a freeze still waiting for its next frame would otherwise redirect or
    // disable the camera after it has been restored below.
    StopCoroutine(freezeFrameCo);
    if (engine::Camera* cam = TheManager::mainGamePlayCam.Get()) {
        // With no target texture the camera draws to the screen again.
        cam->targetTexture = nullptr;
        cam->SetEnabled(true);
    }
    SetActive(renderTexturePanel, false);
    if (effects::BlurEffect* blur = constantBlurEffect.Get()) blur->SetEnabled(false);
}

// ---- Recovery ---------------------------------------------------------------------------------------

void MenuController::ResetCar() {
    CarCollision* contact = TheManager::carCollision.Get();
    SceneObject* car = TheManager::carObject.Get();
    if (!car) return;
    if (contact && !contact->touched && !contact->grounded) return;  // a clean flight needs no help
    resetingCar = true;
    engine::Transform& t = car->transform();
    // Only the heading is kept: a car on its roof at (0, 90, 180) becomes (0, 90, 0), upright and
    // facing the same way.
    t.SetRotation(engine::QuatOps::Euler(0.0f, t.GetEulerAngles().y, 0.0f));
    t.SetPosition(t.GetPosition() + engine::kVecUp * 3.0f);
    vehicle::CarController* controller = vpkController.Get();
    // Only the spin is cleared, so that the car does not roll over again; its linear velocity
    // stays.
    if (engine::Rigidbody* body = controller ? controller->Rigid() : nullptr)
        body->SetAngularVelocity(engine::kVecZero);
    // Clearing the flag means that a further call while the car is airborne stops at the check
    // above, until a contact is recorded again.
    if (contact) contact->touched = false;
}

void MenuController::RestartZone(engine::Transform* restartTransform) {
    StartCoroutine(RestartZoneCar(restartTransform));
}

// The target is held as a Ref and resolved only after the wait. If it is gone by then, the car
// stays where it is but still gets its engine and gravity back.
engine::Routine MenuController::RestartZoneCar(Ref<engine::Transform> restartTransform) {
    SetActive(faderpanel, true);
    if (faderEvent) TheManager::AlphaTweener(faderEvent.Get());
    vehicle::CarController* controller = vpkController.Get();
    engine::Rigidbody* body = controller ? controller->Rigid() : nullptr;
    if (controller) controller->KillEngine();
    if (body) {
        // During the fade the car drifts on at a sixth of its speed, 30 becoming 5, and without
        // gravity it does not gather falling speed.
        body->SetVelocity(body->GetVelocity() / 6.0f);
        body->useGravity = false;
    }
    co_await engine::WaitSeconds{1.0f};
    // Controller and body are fetched again, since the pointers taken before the wait may no
    // longer be valid.
    controller = vpkController.Get();
    body = controller ? controller->Rigid() : nullptr;
    if (body) body->useGravity = true;
    UseTPSCamera();
    if (controller) controller->StartEngine();
    SceneObject* car = TheManager::carObject.Get();
    if (engine::Transform* at = restartTransform.Get(); car && at) {
        // Placed 3 units above the restart point, the car settles onto the ground instead of
        // starting inside it.
        car->transform().SetPosition(at->GetPosition() + engine::kVecUp * 3.0f);
        car->transform().SetRotation(at->GetRotation());
    }
    if (body) {
        // Cleared after the move, so that neither the leftover drift nor any spin carries the car
        // away from the restart point.
        body->SetVelocity(engine::kVecZero);
        body->SetAngularVelocity(engine::kVecZero);
    }
}
