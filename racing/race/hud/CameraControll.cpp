/*
 * Drives the race camera from the keyboard and shows the state of the driving aids. Update sends
 * key presses to the camera found in Start, then flips the aid switches on the current car's input
 * component, and OnGUI reads those switches back as pictures. The car is looked up again through
 * ZUVOStatistics in both methods, so the panel and the keys follow whichever car is current. With
 * no such car the camera keys still work, while the aid keys and the panel do nothing.
 */
#include "racing/race/hud/CameraControll.h"

#include "platform/engine/Time.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

using engine::Input;
using engine::KeyCode;
using C = CameraControll;

KESTREL_REGISTER(CameraControll) {
    KESTREL_FIELDS(C, carCamera, disableGUI, roadcamera, absIcon, absIconoff, absIcontrig, tclIcon,
                   tclIconoff);
    KESTREL_FIELDS(C, tclIcontrig, espIcon, espIconoff, espIcontrig, steerHelpIcon, steerHelpIconoff,
                   steerHelpIcontrig);
}

namespace {
ZUVOCarControllInput* CurrentHub() {
    ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    return car ? car->GetComponent<ZUVOCarControllInput>() : nullptr;
}
}  // namespace

void CameraControll::Start() {
    carCamera = engine::Ref<ZUVOCarCamera>(GetComponent<ZUVOCarCamera>());
    if (carCamera) carCamera->DeactivateRoadCamera();
}

void CameraControll::FieldOfView50() {
    if (engine::Camera* camera = GetComponent<engine::Camera>()) camera->fieldOfView = 50.0f;
}

void CameraControll::Update() {
    ZUVOCarCamera* camera = carCamera.Get();
    // A time scale of zero means the race is paused, so key presses are ignored then. Without a
    // camera the aid keys are skipped as well.
    if (engine::Time::TimeScale() == 0.0f || !camera) return;
    if (Input::GetKeyDown(KeyCode::V)) camera->changeView();
    if (Input::GetKeyDown(KeyCode::C)) {
        camera->changeTarget();
        FieldOfView50();
    }
    if (Input::GetKeyDown(KeyCode::B)) {
        camera->ChangeToPlayerCar();
        FieldOfView50();
    }
    if (Input::GetKeyDown(KeyCode::X)) {
        if (roadcamera) {
            camera->DeactivateRoadCamera();
            roadcamera = false;
        } else {
            roadcamera = true;
            camera->ActivateRoadCamera();
            // The field of view is reset on the way in only; leaving the trackside camera keeps
            // the value it has.
            FieldOfView50();
        }
    }
    // Looked up after the camera keys, so if one of them changes the current car, the aid keys of
    // this same frame already act on the new one.
    ZUVOCarControllInput* hub = CurrentHub();
    if (!hub) return;
    if (Input::GetKeyDown(KeyCode::T)) hub->tclEnable = !hub->tclEnable;
    if (Input::GetKeyDown(KeyCode::E)) hub->escEnable = !hub->escEnable;
    if (Input::GetKeyDown(KeyCode::H)) hub->steerHelpEnable = !hub->steerHelpEnable;
    if (Input::GetKeyDown(KeyCode::B)) hub->absEnable = !hub->absEnable;
}

void CameraControll::OnGUI() {
    ZUVOCarControllInput* hub = CurrentHub();
    if (disableGUI || !hub) return;
    const float w = static_cast<float>(engine::Screen::Width()),
                h = static_cast<float>(engine::Screen::Height());
    // Toggle takes the present state and returns the state after any click, so writing the result
    // back on each call leaves the setting alone until it is clicked.
    hub->SetDigitalControl(engine::GUI::Toggle(engine::Rect(10.0f, h - 30.0f, 100.0f, 30.0f),
                                               hub->GetDigitalControl(), "Digital input"));
    // An aid that is intervening shows its trigger picture even when it is switched off; the off
    // picture comes second and the normal one last.
    const auto aid = [](bool triggered, bool enabled, const Picture& normal, const Picture& off,
                        const Picture& trig) { return triggered ? trig : (!enabled ? off : normal); };
    // Positions are fractions of the screen but sizes are fixed pixels: at 1920 x 1080 this
    // picture starts at about (538, 950) and stays 60 pixels square.
    engine::GUI::Label(engine::Rect(0.28f * w, 0.88f * h, 60.0f, 60.0f),
                       aid(hub->absTriggered, hub->absEnable, absIcon, absIconoff, absIcontrig));
    engine::GUI::Label(engine::Rect(0.3f * w, 0.88f * h, 100.0f, 100.0f),
                       aid(hub->escTriggered, hub->escEnable, espIcon, espIconoff, espIcontrig));
    engine::GUI::Label(engine::Rect(0.35f * w, 0.845f * h, 80.0f, 80.0f),
                       aid(hub->steerHelpTriggered, hub->steerHelpEnable, steerHelpIcon, steerHelpIconoff,
                           steerHelpIcontrig));
    engine::GUI::Label(engine::Rect(0.4f * w, 0.86f * h, 80.0f, 80.0f),
                       aid(hub->tclTriggered, hub->tclEnable, tclIcon, tclIconoff, tclIcontrig));
}
