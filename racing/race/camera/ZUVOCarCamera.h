#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Camera;
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace engine
class ZUVOCameraPosition;
class ZUVOCarControllInput;
class ZUVOLevelLoadVariables;

// The race camera. It follows the statistics' current car through one of the car's views (chase, side
// or mounted), or runs as a trackside camera that jumps between points beside the track and zooms onto
// the car. Before the start it can fly a preview along the racing line. Every switch of car or view dips
// the master volume for a moment.
class ZUVOCarCamera : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarCamera, engine::Component)

public:
    engine::Ref<engine::Transform> target;   // what the camera follows and looks at
    engine::Ref<engine::Transform> target1;  // the preferred car (the player's)
    engine::Ref<engine::Rigidbody> targetRigidbody;
    float height = 1.0f, heightDamping = 3.0f, rotationDamping = 3.0f, distance = 4.0f;  // active chase view
    engine::Vec3 distanceSides{0.0f};
    float sidesDamping = 0.0f;
    std::vector<engine::Ref<ZUVOCarControllInput>> potentialTarget;  // the cars it can follow
    int targetIndex = 0, viewIndex = 0;
    std::vector<std::vector<engine::Ref<ZUVOCameraPosition>>> cameraViewsTransform;  // [car][view]
    static inline bool initialView = true;  // the start preview is running
    bool roadCamera = false;                // trackside mode
    std::vector<engine::Ref<engine::Transform>> roadpointsList;
    int currentRoadpoint = 0, previousRoadpoint = 0;
    bool wasOnRoadMode = false;
    int zoomFactorMin = 5, zoomFactorMax = 25, zoomingDistance = 100;
    float initialViewSpeed = 50.0f;                   // m/s
    engine::Ref<engine::SceneObject> cameraToFollow;  // the preview's dummy target
    engine::Vec3 RelativeWaypointPosition{0.0f}, prevVelocityTarget{0.0f}, velocity{0.0f};
    bool justOnce = false;  // the first car has been taken after the preview
    bool freeCamera = false, forceFreeCamera = false;
    float delayStartTime = 0.0f, lastDelayTime = 0.0f;  // s
    bool overrideRotation = false, overrideLookAt = false, overridePosition = false,
         overrideFieldOfView = false, overrideCollisionCorrection = false;
    bool activateDampingSpeed = false;
    float dampingSpeedMultiplierMin = 0.1f, dampingSpeedMultiplierMax = 1.0f, dampingMinSpeed = 5.0f,
          dampingMaxSpeed = 20.0f;
    float currentDampingSpeedMultiplier = 1.0f;
    engine::Vec3 externalRotation{0.0f};  // degrees added by outside scripts
    float lastRotation = 0.0f;
    float count = 0.0f;  // s the line of sight has been blocked
    bool useTargetUpVector = false, runCameraInFixedUpdate = false, ignoreTimeScale = false;
    std::vector<engine::Ref<engine::Transform>> depthObject;
    engine::Ref<ZUVOLevelLoadVariables> loadedSettings;
    engine::Ref<engine::SceneObject> initalCounter;
    engine::Ref<engine::Camera> myCamera;
    engine::Event<> onTargetChanged;

    static bool GetInitialView() { return initialView; }
    static void SetInitialView(bool value) { initialView = value; }
    engine::Transform* GetTarget() const { return target.Get(); }
    float GetHeight() const { return height; }
    void SetHeight(float v) { height = v; }
    float GetHeightDamping() const { return heightDamping; }
    void SetHeightDamping(float v) { heightDamping = v; }
    float GetRotationDamping() const { return rotationDamping; }
    void SetRotationDamping(float v) { rotationDamping = v; }
    float GetDistance() const { return distance; }
    void SetDistance(float v) { distance = v; }

    void ActivateRoadCamera();
    void DeactivateRoadCamera();
    void AddOpponent(ZUVOCarControllInput* hub);
    bool RemoveOpponent(ZUVOCarControllInput* hub);
    void changeTarget();
    void changeTarget(uint64_t instanceId);
    void ChangeToPlayerCar();
    void changeTargetbyPosition();
    void changeTargetbyPositionBackwards();
    engine::Transform* changeView();
    engine::Transform* changeView(const std::string& name);
    // Forgets the cars and repeats the start-up.
    void Initialize();
    // The audio dip: silence, then back up by 0.01 a frame after `time` seconds.
    engine::Routine AudioTempAtenuation(float time);
    // One camera update.
    void LateUpdateCall();

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void SetUp();
    void BuildViews();
    void PreviewStep();
    void TakeTarget(engine::Transform* t);
    void CopyView(const ZUVOCameraPosition& view, bool sides);
    ZUVOCameraPosition* CurrentView() const;
    int CandidateIndexOfRoot(const engine::Transform* root) const;
    template <class Match>
    void ChangeTargetTo(Match&& match);
    void DipAudio();
    void LookAtTarget();

    engine::RoutineHandle dip_{};
    bool setUp_ = false;
};
