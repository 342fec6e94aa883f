#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace engine {
class Camera;
}

namespace vehicle {

enum class CameraMode { TPS, FPS };

// The chase-camera rig of a car: a root object carrying this component, a child "Pivot" and, below it,
// the camera. Third person follows the target from behind and above, widening the field of view with
// speed; first person leaves the rig wherever it has been parented (an anchor inside the car). All the
// following is damped in game time, so the rig stands still while the game is paused.
class CarCamera : public engine::Component {
    KESTREL_COMPONENT(CarCamera, engine::Component)
public:
    engine::Ref<engine::SceneObject> playerCar;  // the car's camera target
    CameraMode cameraMode = CameraMode::TPS;
    float TPSDistance = 6.0f;           // m behind the target
    float TPSHeight = 2.0f;             // m above the target
    float TPSLookAtHeight = 0.5f;       // m above the target the camera looks at
    float TPSRotationDamping = 3.0f;    // 1/s
    float TPSHeightDamping = 5.0f;      // 1/s, a third of it while the car is in the air
    float TPSMinimumFOV = 55.0f;        // degrees, at a standstill
    float TPSMaximumFOV = 70.0f;        // degrees, at TPSMaximumFOVSpeed
    float TPSMaximumFOVSpeed = 150.0f;  // km/h
    bool carGrounded = true;            // the car has all wheels down (set by the game)
    bool shake = true;                  // Shake requests are played
    float currentFOV = 55.0f;           // degrees, what the camera was given last

    void ChangeCamera(CameraMode mode);
    // A short rattle of the rig: up to amount metres, for the given seconds.
    void Shake(float amount, float seconds);
    engine::Camera* GetCamera() const;  // the first camera below the rig
    engine::Transform* Pivot() const;   // the child "Pivot" (the rig itself without one)

    void LateUpdate() override;

private:
    bool placed_ = false;
    float yaw_ = 0.0f;
    float height_ = 0.0f;
    float shakeAmount_ = 0.0f;
    float shakeTime_ = 0.0f;
};

}  // namespace vehicle

namespace engine {
template <>
struct EnumNames<vehicle::CameraMode> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<vehicle::CameraMode, std::string>> Values() {
        return {{vehicle::CameraMode::TPS, "TPS"}, {vehicle::CameraMode::FPS, "FPS"}};
    }
};
}  // namespace engine
