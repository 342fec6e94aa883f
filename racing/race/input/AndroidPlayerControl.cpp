/*
 * Turns screen touches and device tilt into car controls. Layout places four square touch areas,
 * OnGUI draws their pictures, and Update tests the touches against the same rectangles and passes
 * pedals, shifts and steering to the car's input component. Nothing is passed on when that
 * component is missing.
 */
#include "racing/race/input/AndroidPlayerControl.h"

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"

using engine::Input;
using engine::Rect;
using A = AndroidPlayerControl;

KESTREL_REGISTER(AndroidPlayerControl) {
    KESTREL_FIELDS(A, Brake, Throttle, ThrottleInput, ThrottleInput1, BrakeInput, Steering, Handbrake,
                   throttleTime);
    KESTREL_FIELDS(A, throttleTimeTraction, throttleReleaseTime, throttleReleaseTimeTraction, tractionControl,
                   steerTime, veloSteerTime, steerReleaseTime, veloSteerReleaseTime);
    KESTREL_FIELDS(A, steerCorrectionFactor, carInputs, drivetrain, accelIcon, brakeIcon, pedalUpIcon,
                   pedalDwnIcon, nextActionTime);
    KESTREL_FIELDS(A, cornerSize);
}

namespace {
// A missing picture is only logged; the touch areas come from Layout and do not depend on it.
A::Picture Load(const char* path) {
    auto texture = engine::AssetStore::Load<engine::Texture>(path);
    if (!texture) engine::Log::Warning(std::string("The touch pedals' picture ") + path + " is missing");
    return texture;
}
}  // namespace

void AndroidPlayerControl::Start() {
    carInputs = engine::Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
    drivetrain = engine::Ref<ZUVODrivetrain>(GetComponent<ZUVODrivetrain>());
    accelIcon = Load("Textures/AccelPedal");
    brakeIcon = Load("Textures/BrakePedal");
    pedalUpIcon = Load("Textures/ShiftPaddleUp");
    pedalDwnIcon = Load("Textures/ShiftPaddleDwn");
    Input::multiTouchEnabled = true;
    nextActionTime = engine::Time::Now();
    // Update needs the rectangles, which must not wait for the first OnGUI.
    Layout();
}

// Measured from the right and bottom edges on each OnGUI, so the areas follow a change of screen
// size. At 1280 by 720 the accelerator r covers x 1160 to 1260 and y 610 to 710.
void AndroidPlayerControl::Layout() {
    const float w = static_cast<float>(engine::Screen::Width()),
                h = static_cast<float>(engine::Screen::Height());
    r = Rect(w - 120.0f, h - 110.0f, 100.0f, 100.0f);
    rforward = Rect(w - 250.0f, h - 110.0f, 100.0f, 100.0f);
    up = Rect(25.0f, h - 220.0f, 100.0f, 100.0f);
    down = Rect(25.0f, h - 100.0f, 100.0f, 100.0f);
}

void AndroidPlayerControl::OnGUI() {
    Layout();
    engine::GUI::DrawTexture(r, accelIcon);
    engine::GUI::DrawTexture(rforward, brakeIcon);
    engine::GUI::DrawTexture(up, pedalUpIcon);
    engine::GUI::DrawTexture(down, pedalDwnIcon);
}

void AndroidPlayerControl::Update() {
    ZUVOCarControllInput* hub = carInputs.Get();
    if (!hub) return;
    ZUVODrivetrain* d = drivetrain.Get();
    if (Input::TouchCount() > 0) {
        const float h = static_cast<float>(engine::Screen::Height());
        bool gas = false, braking = false, shiftUp = false, shiftDown = false;
        for (const engine::Touch& touch : Input::Touches()) {
            // Touches count y from the bottom and the rectangles from the top, hence the flip: on
            // a 720 high screen a touch at y 60 becomes 660, inside the accelerator.
            const engine::Vec2 p(touch.position.x, h - touch.position.y);
            gas |= r.Contains(p);
            braking |= rforward.Contains(p);
            shiftUp |= up.Contains(p);
            shiftDown |= down.Contains(p);
        }
        const float t = gas ? 1.0f : 0.0f, b = braking ? 1.0f : 0.0f;
        const bool automatic = d && d->automatic;
        // In gear 0 of an automatic the pedals swap roles: the brake pedal feeds the throttle and
        // the accelerator brakes.
        if (automatic && d->gear == 0) {
            hub->setBrakeInput(t);
            hub->setThrottleInput(b);
        } else {
            hub->setThrottleInput(t);
            hub->setBrakeInput(b);
        }
        if (automatic) {
            const float speed = hub->GetCarSpeed();
            if (braking && (d->gear == 1 || d->gear == 2) && speed < 1.0f) d->gearWanted = 0;
            if (gas && d->gear == 0 && speed < 1.0f) d->gearWanted = 2;
            // Comes after the pedal requests so that it overrides them, and sets gear as well as
            // gearWanted so that the change is immediate.
            if (!ZUVOStatistics::canRace && ZUVOStatistics::raceStartTime == 0.0f) {
                d->gearWanted = d->gear = 1;
            } else if (ZUVOStatistics::raceStartTime < 1.0f) {
                d->gearWanted = d->gear = 2;
            }
        }
        const float now = engine::Time::Now();
        // nextActionTime holds the time of the last shift up, or of Start. After a shift at 10.0 a
        // paddle still held does nothing at 10.2 and shifts up again once more than 0.3 s have
        // passed.
        if (now - nextActionTime > 0.3f) {
            if (shiftUp) {
                hub->shiftUp();
                nextActionTime = now;
            }
            if (shiftDown) hub->shiftDown();
        }
    }
    hub->setSteerInput(Input::Acceleration().x);
    hub->setHandBrakeInput(0.0f);
}
