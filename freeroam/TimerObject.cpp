/*
 * Counts a timed challenge down frame by frame; at zero it deactivates its own object, which ends
 * the updates, then clears the label and calls FailedEvent on the menu controller.
 */
#include "freeroam/TimerObject.h"

#include <cmath>

#include "freeroam/MenuController.h"
#include "freeroam/SceneHelpers.h"
#include "platform/engine/Format.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

KESTREL_REGISTER(TimerObject) {
    KESTREL_FIELDS(TimerObject, time, mc);
    KESTREL_METHODS(TimerObject, ClockText);
}

std::string TimerObject::ClockText(float seconds) {
    const float t = std::max(seconds, 0.0f);
    const auto field = [](float v) { return engine::Format::Number(std::floor(v), "00"); };
    // 75.5 s gives 01:15:50; minutes do not wrap at 60, so 3600 s reads 60:00:00.
    return field(t / 60.0f) + ":" + field(std::fmod(t, 60.0f)) + ":" + field(std::fmod(t * 100.0f, 100.0f));
}

void TimerObject::Update() {
    MenuController* menu = mc.Get();
    if (time > 0.0f) {
        time -= engine::Time::DeltaTime();
        if (menu) scene_helpers::SetText(menu->currentTimerLabel, ClockText(time));
    }
    if (time > 0.0f) return;
    // Out of time in this very frame: the challenge fails once and the clock stops.
    gameObject()->SetActive(false);
    // Without a controller the clock still stops, but no failure is reported.
    if (!menu) return;
    scene_helpers::SetText(menu->currentTimerLabel, "00:00:00");
    menu->FailedEvent();
}
