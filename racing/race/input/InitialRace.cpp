/*
 * Draws three debug buttons that act on the car camera and, on a phone, adds the touch control to
 * the current car once. Start finds the camera on its own object if none was set, and without a
 * camera OnGUI draws nothing and adds nothing.
 */
#include "racing/race/input/InitialRace.h"

#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/gui/GUI.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/input/AndroidPlayerControl.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(InitialRace) {
    KESTREL_FIELDS(InitialRace, carCamera, addedComp, activeRoadCamera);
}

void InitialRace::Start() {
    if (!carCamera) carCamera = engine::Ref<ZUVOCarCamera>(GetComponent<ZUVOCarCamera>());
}

void InitialRace::OnGUI() {
    ZUVOCarCamera* camera = carCamera.Get();
    if (!camera) return;
    if (engine::GUI::Button(engine::Rect(25.0f, 50.0f, 50.0f, 45.0f), "Cam")) {
        camera->StartCoroutine(camera->AudioTempAtenuation(0.1f));
        activeRoadCamera = !activeRoadCamera;
        camera->roadCamera = activeRoadCamera;
    }
    if (engine::GUI::Button(engine::Rect(25.0f, 100.0f, 50.0f, 45.0f), "View")) camera->changeView();
    if (engine::GUI::Button(engine::Rect(25.0f, 150.0f, 50.0f, 45.0f), "Car")) camera->changeTarget();
    // The tilt control takes the steering over; a desktop keeps its keys.
    if (addedComp || ZUVOCarCamera::GetInitialView() || !engine::Application::IsMobilePlatform()) return;
    // With no current car addedComp stays false, so a later GUI pass tries again. Once it is set,
    // a change of car adds no second control.
    if (ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar()) {
        car->gameObject()->AddComponent<AndroidPlayerControl>();
        addedComp = true;
    }
}
