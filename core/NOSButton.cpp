/*
 * Turns a press into the car's boost input and, if the car qualifies, sets the shared boosting
 * flag and the visual effects; a release undoes them. The objects reached through TheManager are
 * checked before use, since each may be absent.
 */
#include "core/NOSButton.h"

#include "core/TheManager.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/vehicle/CarController.h"

KESTREL_REGISTER(NOSButton) {
    KESTREL_METHODS(NOSButton, OnPress);
}

namespace {
void ShowNitrousLook(bool on) {
    if (TheManager::useBlurEffect) {
        if (effects::MotionBlur* blur = TheManager::motionBlurEffect.Get()) blur->SetEnabled(on);
    }
    if (engine::SceneObject* lights = TheManager::nosLightEffectParent.Get()) lights->SetActive(on);
}
}  // namespace

void NOSButton::OnPress(bool isPressed) {
    pressed = isPressed;
    vehicle::CarController* car = TheManager::vpk_controller.Get();
    if (!isPressed) {
        if (car) car->boostInput = 1.0f;
        TheManager::boosting = false;
        ShowNitrousLook(false);
        return;
    }
    if (!car) return;
    // The input rests at 1, not 0; with extraNos at 0.2 a press raises it to 1.71, whatever the
    // tank holds.
    car->boostInput = extraNos + kBaseBoost;
    if (car->nosAmount > kMinimumNitrous && car->throttleInput > 0.5f) {
        TheManager::boosting = true;
        if (engine::Camera* cam = TheManager::mainGamePlayCam.Get()) TheManager::lastFov = cam->fieldOfView;
        ShowNitrousLook(true);
    }
}
