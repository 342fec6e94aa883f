/*
 * Copies driving requests from the input hub to the vehicle controller once per physics step.
 * Awake finds the three components and sets driveable_, without which Start and FixedUpdate do
 * nothing. FixedUpdate uses InputTransfer when no player pilots the car and AssistedTransfer when
 * a player has an aid on; with neither, it leaves the pedals and steering alone.
 */
#include "racing/ai/driver/ZUVOCarControllInputVPK.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/input/Input.h"
#include "platform/vehicle/CarController.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVORaceState.h"

using namespace engine;

KESTREL_REGISTER(ZUVOCarControllInputVPK) {
    KESTREL_FIELDS(ZUVOCarControllInputVPK, drivetrain, carInputs, carAI, frontWheels, kfriction);
    KESTREL_METHODS(ZUVOCarControllInputVPK, IsDriveable);
}

ZUVOCarControllInputVPK::ZUVOCarControllInputVPK() : kfriction(track::NewArray<float>(2, 1.0f)) {}

void ZUVOCarControllInputVPK::Awake() {
    // References that were set beforehand are kept; the search fills in the empty ones.
    if (!drivetrain) drivetrain = Ref<vehicle::CarController>(GetComponent<vehicle::CarController>());
    if (!carInputs) carInputs = Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
    if (!carAI) carAI = Ref<ZUVOCarControllerAI>(GetComponent<ZUVOCarControllerAI>());
    if (!drivetrain || !carInputs || !carAI) {
        Log::Error("ZUVOCarControllInputVPK on \"" + gameObject()->GetName() +
                   "\": the car needs a CarController, a ZUVOCarControllInput and a ZUVOCarControllerAI; it "
                   "cannot drive");
        return;
    }
    carAI->SetFrictionExtaernalPhysics(kfriction);
    carInputs->topSpeed = kTopSpeed;
    carAI->SetHFactorExternalPhysics(0.2f);
    carAI->SetClFactorExternalPhysics(0.3f);
    carAI->SetWingaFactorExternalPhysics(1.0f);
    driveable_ = true;
}

void ZUVOCarControllInputVPK::Start() {
    if (!driveable_) return;
    const ZUVOCarControllInput& hub = *carInputs;
    // A player with any aid on also puts the controller in AI mode, because AssistedTransfer then
    // writes its inputs.
    drivetrain->AIController = !hub.carPilot || hub.auto1 || hub.auto2 || hub.auto3;
    std::vector<Transform*> wheels;
    for (const Ref<Transform>& w : frontWheels) {
        // Empty entries are dropped here because ZUVOWheelsCenter gives up when the first wheel is
        // null.
        if (w) wheels.push_back(w.Get());
    }
    carAI->ZUVOWheelsCenter(wheels);
    carAI->SetMaxSteerLockExternalPhysics(kMaxSteerLock);
    carInputs->gearRatiosLengthExternalPhysics = 3;
    carInputs->maxRpmExternalPhysics = 1000.0f;
    // One entry for each of the 3 gears announced above.
    carInputs->gearSpeedsExternalCarPhysics.assign(3, 0.0f);
}

void ZUVOCarControllInputVPK::FixedUpdate() {
    // The references are tested again because a component may have gone since Awake.
    if (!driveable_ || !drivetrain || !carInputs || !carAI) return;
    // Read for a pit-lane limit that nothing enforces on these cars yet.
    [[maybe_unused]] const float pitLimit = ZUVOWPManager::GetPitMaxSpeed();
    const ZUVOCarControllInput& hub = *carInputs;
    vehicle::CarController& c = *drivetrain;
    if (!hub.carPilot) {
        InputTransfer();
        if (!c.AIController) c.AIController = true;
        return;
    }
    const bool aided = hub.auto1 || hub.auto2 || hub.auto3;
    if (c.AIController && !aided) c.AIController = false;
    if (aided) AssistedTransfer();
    // A piloted car follows the race state alone; InputTransfer sets canControl itself, as it also
    // lets rolling starts through.
    c.canControl = ZUVORaceState::canRace;
}

void ZUVOCarControllInputVPK::InputTransfer() {
    const ZUVOCarControllInput& hub = *carInputs;
    vehicle::CarController& c = *drivetrain;
    // Steering and handbrake pass through even while the car is held.
    c.steerInput = hub.inputSteer;
    c.handbrakeInput = hub.handbrake;
    // Held before the start. The controller backs up on the brake pedal at a standstill, so holding
    // also takes the control away from it until the inputs go through.
    if (!ZUVORaceState::canRace && !carAI->rollingStart) {
        c.throttleInput = 0.0f;
        c.brakeInput = 1.0f;
        c.canControl = false;
        return;
    }
    c.canControl = true;
    // A target gear of 1 or below turns the torque's sign: 0.6 is sent as -0.6 in gear 1 and as
    // 0.6 in gear 2.
    c.throttleInput = hub.targetGearExtarnelPhysics <= 1 ? -hub.actualInputTorque : hub.actualInputTorque;
    c.brakeInput = hub.actualBrake;
}

// Each aid replaces one control: auto3 the throttle, auto1 the brake and auto2 the steering. The
// others come from the keys.
void ZUVOCarControllInputVPK::AssistedTransfer() {
    const ZUVOCarControllInput& hub = *carInputs;
    vehicle::CarController& c = *drivetrain;
    if (hub.auto3) {
        c.throttleInput = hub.actualInputTorque;
    } else {
        // The step adds to what the controller's field already holds, so a held key goes from 0 to
        // 1 in 20 steps if nothing else writes it.
        if (Input::GetKey(KeyCode::UpArrow)) c.throttleInput += kPedalStep;
        c.throttleInput = std::clamp(c.throttleInput, 0.0f, 1.0f);
    }
    if (hub.auto1) {
        c.brakeInput = hub.actualBrake;
    } else {
        if (Input::GetKey(KeyCode::DownArrow)) c.brakeInput += kPedalStep;
        c.brakeInput = std::clamp(c.brakeInput, 0.0f, 1.0f);
    }
    c.steerInput = hub.auto2 ? hub.inputSteer : std::clamp(Input::GetAxis("Horizontal"), -1.0f, 1.0f);
    c.handbrakeInput = hub.handbrake;
}
