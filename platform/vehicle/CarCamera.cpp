/*
 * Places a chase camera behind and above a target late in each frame. LateUpdate snaps the rig
 * into place when placed_ is false and otherwise eases its heading, height and field of view
 * towards the wanted ones; ChangeCamera clears that flag, and Shake leaves a countdown that
 * LateUpdate uses up. In first person or without a target only the field of view is passed on.
 */
#include "platform/vehicle/CarCamera.h"

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Trig.h"
#include "platform/engine/render/Camera.h"
#include "platform/vehicle/CarController.h"

namespace vehicle {

using namespace engine;

KESTREL_REGISTER(CarCamera) {
    KESTREL_FIELDS(CarCamera, playerCar, cameraMode, TPSDistance, TPSHeight, TPSLookAtHeight,
                   TPSRotationDamping, TPSHeightDamping, TPSMinimumFOV, TPSMaximumFOV, TPSMaximumFOVSpeed,
                   carGrounded, shake, currentFOV);
    KESTREL_METHODS(CarCamera, ChangeCamera, Shake);
}

void CarCamera::ChangeCamera(CameraMode mode) {
    cameraMode = mode;
    placed_ = false;  // third person starts behind the car again
}

// A new request replaces the running one instead of adding to it.
void CarCamera::Shake(float amount, float seconds) {
    if (!shake) return;
    shakeAmount_ = std::max(0.0f, amount);
    shakeTime_ = std::max(0.0f, seconds);
}

Camera* CarCamera::GetCamera() const {
    return GetComponentInChildren<Camera>(true);
}

Transform* CarCamera::Pivot() const {
    Transform* p = transform()->Find("Pivot");
    return p ? p : transform();
}

void CarCamera::LateUpdate() {
    SceneObject* target = playerCar.Get();
    Camera* camera = GetCamera();
    if (cameraMode == CameraMode::FPS || !target) {
        if (camera) camera->fieldOfView = currentFOV;
        return;
    }
    if (transform()->Parent()) transform()->SetParent(nullptr, true);  // back from a first-person anchor

    const float dt = Time::DeltaTime();
    const Vec3 focus = target->transform().GetPosition();
    const Vec3 fwd = target->transform().Forward();
    // Only the heading is taken, so the car's pitch and roll do not tilt the rig; forward along +x
    // gives 90.
    const float wantedYaw = Trig::Atan2(fwd.x, fwd.z) * Mathf::kRad2Deg;
    const CarController* car = target->GetComponent<CarController>();
    // The target may be a child of the car, so the search goes on upwards; with no controller the
    // speed counts as zero.
    if (!car) {
        if (const Transform* p = target->transform().Parent())
            car = p->gameObject()->GetComponentInParent<CarController>();
    }
    const float speed = car ? car->speed : 0.0f;
    const float wantedFOV =
        Mathf::Lerp(TPSMinimumFOV, TPSMaximumFOV, speed / std::max(1.0f, TPSMaximumFOVSpeed));

    // Comes before the pause check, so a fresh rig is placed even while time stands still.
    if (!placed_) {
        yaw_ = wantedYaw;
        height_ = focus.y + TPSHeight;
        currentFOV = wantedFOV;
        placed_ = true;
    } else if (dt <= 0.0f || Time::TimeScale() <= 0.0f) {
        // The game is paused (or stops this very frame): leave the rig as it is, the game may be posing it.
        return;
    } else {
        // At 3 per second and 0.02 s, 6% of the gap closes; the clamp stops a long frame from
        // overshooting.
        yaw_ = Mathf::LerpAngle(yaw_, wantedYaw, std::clamp(TPSRotationDamping * dt, 0.0f, 1.0f));
        const float damping = carGrounded ? TPSHeightDamping : TPSHeightDamping / 3.0f;
        height_ = Mathf::Lerp(height_, focus.y + TPSHeight, std::clamp(damping * dt, 0.0f, 1.0f));
        currentFOV = Mathf::Lerp(currentFOV, wantedFOV, std::clamp(3.0f * dt, 0.0f, 1.0f));
    }

    const Vec3 back = QuatOps::Euler(0.0f, yaw_, 0.0f) * kVecForward;
    Vec3 position = focus - back * TPSDistance;
    position.y = height_;
    if (shakeTime_ > 0.0f && dt > 0.0f) {
        // Deterministic rattle: no draws from the game's generator.
        const float t = Time::Now();
        position +=
            Vec3(std::sin(t * 47.0f), std::sin(t * 59.0f + 1.3f), std::sin(t * 53.0f + 2.1f)) * shakeAmount_;
        shakeTime_ -= dt;
    }
    transform()->SetPosition(position);
    // Aimed after the shake has moved the rig, so the view stays on the car.
    transform()->LookAt(focus + kVecUp * TPSLookAtHeight);
    if (camera) camera->fieldOfView = currentFOV;
}

}  // namespace vehicle
