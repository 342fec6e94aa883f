/*
 * Listens for the race end raised by the AI driver on its own object and, for a player's car,
 * switches the pilot on through the input component and restores automatic shifting if Start found
 * it on.
 */
#include "racing/race/scripts/GiveBackCarControl.h"

#include "platform/engine/Log.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"

KESTREL_REGISTER(GiveBackCarControl) {
    KESTREL_FIELDS(GiveBackCarControl, AI, isAutomatic);
    KESTREL_METHODS(GiveBackCarControl, OnRaceEnd);
}

void GiveBackCarControl::Awake() {
    AI = engine::Ref<ZUVOCarControllerAI>(GetComponent<ZUVOCarControllerAI>());
    if (AI) hook_ = AI->onRaceEnd.Add([this] { OnRaceEnd(); });
}

void GiveBackCarControl::Start() {
    // The mode is read at the start, before the race can change it; a car that began on manual
    // gets no gearbox call at race end.
    if (const ZUVODrivetrain* drivetrain = GetComponent<ZUVODrivetrain>())
        isAutomatic = drivetrain->GetAutomatic();
}

void GiveBackCarControl::OnDestroy() {
    if (AI) AI->onRaceEnd.Remove(hook_);
}

void GiveBackCarControl::OnRaceEnd() {
    if (!AI || !AI->isPlayer) return;
    if (ZUVOCarControllInput* hub = GetComponent<ZUVOCarControllInput>()) hub->SetCarPilot(true);
    if (isAutomatic) {
        if (ZUVODrivetrain* drivetrain = GetComponent<ZUVODrivetrain>()) drivetrain->SetAutomatic(true);
    }
    engine::Log::Info("OnRaceEnd, giving control back to player");
}
