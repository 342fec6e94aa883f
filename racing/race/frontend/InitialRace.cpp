#include "racing/race/frontend/InitialRace.h"

#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/gui/GUI.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/standings/ZUVOStatistics.h"

using engine::GUI;
using engine::Rect;

KESTREL_REGISTER(InitialRace) {
    KESTREL_FIELDS(InitialRace, carCamera, addedComp, activeRoadCamera);
}

void InitialRace::Start() {
    if (!carCamera) carCamera = engine::Ref<ZUVOCarCamera>(GetComponent<ZUVOCarCamera>());
}

void InitialRace::OnGUI() {
    ZUVOCarCamera* camera = carCamera.Get();
    if (!camera) return;
    if (GUI::Button(Rect(25.0f, 50.0f, 50.0f, 45.0f), "Cam")) {
        camera->StartCoroutine(camera->AudioTempAtenuation(0.1f));
        activeRoadCamera = !activeRoadCamera;
        camera->roadCamera = activeRoadCamera;
    }
    if (GUI::Button(Rect(25.0f, 100.0f, 50.0f, 45.0f), "View")) camera->changeView();
    if (GUI::Button(Rect(25.0f, 150.0f, 50.0f, 45.0f), "Car")) camera->changeTarget();
    // The tilt control takes the steering over; a desktop keeps its keys.
    if (addedComp || ZUVOCarCamera::GetInitialView() || !engine::Application::IsMobilePlatform()) return;
    ZUVOCarControllerAI* current = ZUVOStatistics::GetCurrentCar();
    if (!current) return;
    // Added by name: the touch controls are a component of their own that a build may leave out.
    current->gameObject()->AddComponent(kTouchControls);
    addedComp = true;
}
