/*
 * Measures the distance between the race camera and its own object each frame and, at the first
 * one below the limit, clears the camera's initial view and switches itself off.
 */
#include "racing/race/scripts/StartRaceAutomatically.h"

#include "platform/engine/SceneObject.h"
#include "racing/race/camera/ZUVOCarCamera.h"

KESTREL_REGISTER(StartRaceAutomatically) {
    KESTREL_FIELDS(StartRaceAutomatically, carCamera, minDistanceToStartRace, cameraTransform, myTransform);
}

void StartRaceAutomatically::Start() {
    // A camera assigned beforehand is kept; the scene is searched only when there is none.
    if (!carCamera)
        carCamera = engine::Ref<ZUVOCarCamera>(engine::SceneObject::FindObjectOfType<ZUVOCarCamera>());
    if (carCamera) cameraTransform = engine::Ref<engine::Transform>(carCamera->transform());
    myTransform = engine::Ref<engine::Transform>(transform());
}

void StartRaceAutomatically::Update() {
    if (!cameraTransform || !myTransform) return;
    if (glm::length(cameraTransform->GetPosition() - myTransform->GetPosition()) >= minDistanceToStartRace)
        return;
    ZUVOCarCamera::SetInitialView(false);
    // Stops further updates, so the view is not cleared again on later frames.
    SetEnabled(false);
}
