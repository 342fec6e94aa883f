/*
 * Lists live tyre figures of the followed car in a window and compares its rigidbody mass with the
 * mass its wheels appear to carry. carInput is the shared link: Start takes it from this object,
 * OnCarChanged repoints it whenever the statistics report another current car, and it may be null.
 * FixedUpdate stores the summed wheel load, while Lines adds up its own sum when the window is
 * drawn.
 */
#include "racing/race/hud/ZUVOCarDebug.h"

#include <cmath>

#include "platform/engine/Format.h"
#include "platform/engine/Math.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GUILayout.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOWheel.h"

using engine::Ref;

KESTREL_REGISTER(ZUVOCarDebug) {
    KESTREL_FIELDS(ZUVOCarDebug, carInput, calculatedMass);
    KESTREL_METHODS(ZUVOCarDebug, OnCarChanged);
}

namespace {
std::string Whole(float v) {
    return std::to_string(engine::Mathf::RoundToInt(v));
}
}  // namespace

void ZUVOCarDebug::Start() {
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) {
        // The callback holds a Ref and tests it before use instead of capturing the bare pointer.
        // The returned handle is kept because OnDestroy needs it to unsubscribe.
        const Ref<ZUVOCarDebug> self(this);
        hook_ = stats->onCurrentCarChanged.Add([self] {
            if (self) self->OnCarChanged();
        });
    }
    carInput = Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
}

void ZUVOCarDebug::OnDestroy() {
    // The statistics object may be gone first during teardown, so it is looked up again rather
    // than remembered.
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) stats->onCurrentCarChanged.Remove(hook_);
}

void ZUVOCarDebug::OnCarChanged() {
    ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    carInput = Ref<ZUVOCarControllInput>(car ? car->GetComponent<ZUVOCarControllInput>() : nullptr);
}

void ZUVOCarDebug::FixedUpdate() {
    const ZUVOCarControllInput* hub = carInput.Get();
    if (!hub) return;
    // Summed locally and stored once at the end, so calculatedMass doesn't hold a partial total.
    // With no car it keeps its last value.
    float sum = 0.0f;
    for (const auto& wheel : hub->GetZUVOWheels()) {
        if (wheel) sum += wheel->GetNormalForce();
    }
    calculatedMass = sum;
}

std::vector<std::vector<std::string>> ZUVOCarDebug::Lines() const {
    std::vector<std::vector<std::string>> lines;
    const ZUVOCarControllInput* hub = carInput.Get();
    if (!hub) return lines;
    float loads = 0.0f;
    for (const auto& w : hub->GetZUVOWheels()) {
        if (!w) continue;
        loads += w->GetNormalForce();
        lines.push_back({"Pos->" + w->wheelPosition, "SR->" + engine::Format::Number(w->slipRatio, "F2"),
                         "SA->" + engine::Format::Number(w->slipAngle, "F2"), "FX->" + Whole(w->Fx),
                         "FY->" + Whole(w->Fy), "N->" + Whole(w->GetNormalForce()),
                         "V->" + Whole(w->angularVelocity * w->radius)});
    }
    const float mass = hub->body ? hub->body->mass : 0.0f;
    // Dividing the load by gravity turns newtons into kilograms: 14715 N at 9.81 gives 1500. Zero
    // gravity gives 0 instead of a division by zero.
    const float g = std::abs(engine::Physics::Gravity().y);
    const float nf = g > 0.0f ? engine::Mathf::Round(loads / g) : 0.0f;
    lines.push_back({"Rigidbody mass->" + engine::Format::Number(mass, "F2"),
                     "NF mass->" + engine::Format::Number(nf, "F2")});
    return lines;
}

void ZUVOCarDebug::OnGUI() {
    const auto lines = Lines();
    windowsRect = engine::GUILayout::Window(
        0, windowsRect,
        [&lines](int) {
            for (size_t i = 0; i < lines.size(); ++i) {
                // Lines puts the two masses last whenever it returns anything, so the last row
                // gets the wide labels. A new row added after them would break this test.
                const bool masses = i + 1 == lines.size();
                engine::GUILayout::BeginHorizontal();
                for (const std::string& label : lines[i]) {
                    engine::GUILayout::Label(label, {engine::GUILayout::Width(masses ? 200.0f : 100.0f)});
                    if (!masses) engine::GUILayout::Space(5.0f);
                }
                engine::GUILayout::EndHorizontal();
            }
        },
        "");
}
