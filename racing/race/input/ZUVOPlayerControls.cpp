/*
 * Runs the keyboard and axis paths from device readings to the car's hub, and copies a player's
 * settings in. Start finds the components on the same object and prepares the filters; Update then
 * picks one path per frame from controlType. Each path changes the Car record in place, and
 * HubWrite passes it on. Car keeps the last frame's values, so every ramp goes on from where it
 * stood, and the axis filters keep their state in their records in the same way. The paths use
 * carInputs without a check and rely on Update having returned early when there is no hub.
 */
#include "racing/race/input/ZUVOPlayerControls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Time.h"
#include "platform/engine/Trig.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/input/ZUVOControlAsigment.h"
#include "racing/race/input/ZUVOUIMobileControls.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"

using engine::Input;
using engine::Time;
using P = ZUVOPlayerControls;

KESTREL_REGISTER(ZUVOPlayerControls) {
    KESTREL_FIELDS(P, throttleTime, throttleTimeTraction, throttleReleaseTime, throttleReleaseTimeTraction,
                   tractionControl, steerTime, veloSteerTime, steerReleaseTime);
    KESTREL_FIELDS(P, veloSteerReleaseTime, steerCorrectionFactor, carInputs, drivetrain, myTransform,
                   steeringAxis, steeringButtonLeft, steeringButtonRight);
    KESTREL_FIELDS(P, throttleAxis, overrideThrottleAxis, throttleButton, brakeAxis, overrideBrakeAxis,
                   brakeButton, shiftUpButton, shiftDownButton);
    KESTREL_FIELDS(P, handbrakeButton, clutchAxis, clutchButton, throttleKey, altThrottleKey, brakesKey,
                   leftKey, rightKey);
    KESTREL_FIELDS(P, handbrakeKey, shiftUpKey, shiftDownKey, clutchKey, clutchInput, clutchTime,
                   clutchReleaseTime, startEngineKey);
    KESTREL_FIELDS(P, startEngineButton, nitroKey, nitroButton, controlType, mobileControls,
                   mobileControlSelected, brake, throttle);
    KESTREL_FIELDS(P, upB, lastUpB, downB, lastDownB, handBrake, rSteer, lSteer, clutchs);
    KESTREL_FIELDS(P, nitro, steerRawInput, throttleRawInput, brakeRawInput, clutchRawInput, activateSirenKey,
                   activateSirenButton, gearShifterButtons);
    KESTREL_FIELDS(P, useGearShifter, overrideNitroInput, handbrakeTime, handbrakeReleaseTime,
                   throttleButtonInput, throttleAxisInput, brakeButtonInput, brakeAxisInput);
    KESTREL_FIELDS(P, combinedAxisPedals, body, steer);
    KESTREL_METHODS(P, GetThrottleTime, SetThrottleTime, GetThrottleTimeTraction, SetThrottleTimeTraction,
                    GetThrottleReleaseTime, SetThrottleReleaseTime, GetThrottleReleaseTimeTraction,
                    SetThrottleReleaseTimeTraction);
    KESTREL_METHODS(P, GetSteerTime, SetSteerTime, GetVeloSteerTime, SetVeloSteerTime, GetSteerReleaseTime,
                    SetSteerReleaseTime, GetVeloSteerReleaseTime, SetVeloSteerReleaseTime);
    KESTREL_METHODS(P, GetSteerCorrectionFactor, SetSteerCorrectionFactor, InitializeInputs,
                    ClearCurrentMobileInput, ThrottleMobile, BrakeMobile, HandbrakeMobile, ClutchMobile);
    KESTREL_METHODS(P, NitroMobile, RightSteerMobile, LeftSteerMobile, ShiftUpMobile, ShiftDownMobile,
                    CarControllerDigitalInputs, CarControllerAnalogueInput, CarControllerMobile);
    KESTREL_FIELDS(P, Car);
}

const engine::RecordFields<P::car>& P::car::Fields() {
    static const auto fields =
        KESTREL_RECORD_FIELDS(car, brake, throttle, throttleInput, throttleInput1, brakeInput, steering,
                              handbrake, brakeLightIndex, lastShiftTime);
    return fields;
}

const engine::RecordFields<P::ZUVOAnalogueRawInputs>& P::ZUVOAnalogueRawInputs::Fields() {
    static const auto fields =
        KESTREL_RECORD_FIELDS(ZUVOAnalogueRawInputs, analogRawInputs, updateInterval, deadZone,
                              LowPassKernelWidthInSeconds, sensitivity, LowPassFilterFactor, lowPassValue);
    return fields;
}

const engine::RecordFields<P::ZUVOAditionalButtons>& P::ZUVOAditionalButtons::Fields() {
    static const auto fields =
        KESTREL_RECORD_FIELDS(ZUVOAditionalButtons, gt_button, texture, targetObject, targetFunction, size,
                              position, alpha, alphaDown, pressed, parameterType);
    return fields;
}

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Moves a value towards its end while the control is held and back while it is not.
float Ramp(float value, bool held, float inTime, float outTime, float dt) {
    // The times cover the full travel: with dt 0.02, an inTime of 1 adds 0.02 while held and an
    // outTime of 0.5 takes off 0.04 after release. The clamp also turns an infinite step into
    // exactly 0 or 1.
    return Clamp01(held ? value + dt / inTime : value - dt / outTime);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Start and frame step

void ZUVOPlayerControls::Start() {
    body = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    const ZUVOCarControllerAI* ai = GetComponent<ZUVOCarControllerAI>();
    // An AI component that is present but switched off counts as no AI.
    isAISystemActive = ai != nullptr && ai->IsEnabled();
    carInputs = engine::Ref<ZUVOCarControllInput>(GetComponent<ZUVOCarControllInput>());
    drivetrain = engine::Ref<ZUVODrivetrain>(GetComponent<ZUVODrivetrain>());
    Car = car{};
    myTransform = engine::Ref<engine::Transform>(transform());
    // This has to follow the lookup of carInputs, since the hub decides whether a layout is bound
    // and whether the axis filters are prepared.
    InitializeInputs();
    // A zero time jumps to the end in one frame instead of dividing by zero.
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    // A frame of 0.02 s divided by the smallest positive float overflows to infinity, which the
    // ramp clamps to its end. A frame of 0 s gives 0, where 0 divided by 0 would give a NaN that
    // stays in the ramp.
    for (float* time : {&handbrakeTime, &handbrakeReleaseTime, &throttleTime, &throttleReleaseTime,
                        &clutchTime, &clutchReleaseTime, &steerTime, &steerReleaseTime}) {
        if (*time == 0.0f) *time = kTiny;
    }
}

// Works in three steps: bind the on-screen layout, prepare its tilt filter, prepare the axis
// filters. A filter starts from a reading taken now, because from 0 it would need many frames to
// catch up with a control that is already deflected.
void ZUVOPlayerControls::InitializeInputs() {
    ZUVOCarControllInput* hub = carInputs.Get();
    if (controlType == ControlType::Mobile && hub && hub->carPilot) {
        ZUVOUIMobileControls* holder = ZUVOUIMobileControls::Instance();
        // mobileBound_ is not set on this way out, so a car still waiting for its layout tries
        // again from Update on the next frame.
        if (!holder) return;
        // The holder must be stored before SelectedLayout is called, because from then on the
        // layouts come from the holder's list and not from the car's own.
        holder_ = engine::Ref<ZUVOUIMobileControls>(holder);
        if (ZUVOMobileControlers* layout = SelectedLayout()) {
            BindLayout(*layout);
            mobileBound_ = true;
        }
    }
    if (ZUVOMobileControlers* layout = SelectedLayout()) {
        const engine::Vec3 g = Input::Acceleration();
        if (layout->mobileType == MobileType::AccelerometerX ||
            layout->mobileType == MobileType::AccelerometerY) {
            layout->lowPassValue = layout->mobileType == MobileType::AccelerometerX ? g.x : g.y;
            // The factor is the share of the remaining gap closed per filter step: 1/60 s over a
            // width of 1 s closes about 1.7 percent.
            layout->LowPassFilterFactor =
                layout->AccelerometerUpdateInterval / layout->LowPassKernelWidthInSeconds;
        }
    }
    // This mirrors the choice in Update, so the filters are prepared just when the axis path will
    // run. Without a hub the default type counts as not analogue.
    const bool analogue =
        controlType == ControlType::Analogue ||
        (controlType == ControlType::Old_Previus_Version && hub && !hub->controllerInputDigital);
    if (!analogue) return;
    const std::pair<ZUVOAnalogueRawInputs*, const std::string*> axes[] = {
        {steerRawInput.get(), &steeringAxis},
        {throttleRawInput.get(), &throttleAxis},
        {brakeRawInput.get(), &brakeAxis},
        {clutchRawInput.get(), &clutchAxis}};
    for (const auto& [record, axis] : axes) {
        // A missing record, or one with filtering switched off, is passed over; its axis is then
        // used unfiltered.
        if (!record || !record->analogRawInputs) continue;
        record->lowPassValue = Input::GetAxis(*axis);
        record->LowPassFilterFactor = record->updateInterval / record->LowPassKernelWidthInSeconds;
    }
}

void ZUVOPlayerControls::Update() {
    ZUVOCarControllInput* hub = carInputs.Get();
    if (!hub) return;
    // The gear shifter is given up while auto3 is set, the flag that also keeps the player's
    // throttle from the hub. Nothing in Update turns it back on afterwards.
    if (hub->auto3 && useGearShifter) useGearShifter = false;
    // Comes before the pilot test, so the values are cleared for any driver. HubWrite is not
    // reached, so the hub keeps what it last received, and after a pause the ramps start from 0.
    if (Time::TimeScale() == 0.0f || controlType == ControlType::External) {
        Car.steering = Car.handbrake = Car.brake = Car.throttle = Car.throttleInput = Car.throttleInput1 =
            0.0f;
        return;
    }
    if (!hub->carPilot) return;
    // A NaN would never leave by itself: the ramp adds to the old value, and the clamp lets NaN
    // through.
    if (std::isnan(Car.handbrake)) Car.handbrake = 0.0f;
    switch (controlType) {
        case ControlType::Old_Previus_Version:
            if (hub->controllerInputDigital)
                CarControllerDigitalInputs();
            else
                CarControllerAnalogueInput();
            break;
        case ControlType::Analogue:
            CarControllerAnalogueInput();
            break;
        case ControlType::Keyboard:
            CarControllerDigitalInputs();
            break;
        case ControlType::Mobile:
            // A car the AI held at its start (a rolling start) gets its layout when the player takes over.
            if (!mobileBound_) InitializeInputs();
            if (!MobileLayouts().empty()) CarControllerMobile();
            break;
        case ControlType::External:
            break;
    }
}

// Each auto flag holds back one channel: auto1 the brake, auto2 the steering, auto3 the throttle.
// A held channel is skipped, not set to 0, so a value written by the driving aid survives. The
// handbrake is written in every case.
void ZUVOPlayerControls::HubWrite() {
    ZUVOCarControllInput& hub = *carInputs;
    if (!hub.auto2) hub.inputSteer = Car.steering;
    if (!hub.auto1) hub.brake(Car.brake);
    if (!hub.auto3) hub.inputTorque(Car.throttle);
    hub.handbrake = Car.handbrake;
}

// ---------------------------------------------------------------------------------------------------
// Steering ramp and axis filter

float ZUVOPlayerControls::DriftReference() const {
    const engine::Rigidbody* rb = body.Get();
    const ZUVOCarControllInput* hub = carInputs.Get();
    if (!rb || !hub) return 0.0f;
    const engine::Vec3 velocity = rb->GetVelocity();
    const float v = glm::length(velocity);
    // Near standstill the direction of travel means little, and at exactly 0 the division below
    // would fail.
    if (v < 1.0f) return 0.0f;
    const engine::Vec3 forward = transform()->Forward();
    // The cross product of two unit vectors gives the sine of the angle between them. Rounding can
    // push it slightly past 1, where the arcsine is undefined, hence the clamp.
    const float side = std::clamp(glm::cross(velocity / v, forward).y, -1.0f, 1.0f);
    // The constant turns the lock from degrees into radians and flips the sign. A car facing +z
    // but travelling 30 degrees towards +x has a side of -0.5; with a lock of 40 degrees that
    // gives -0.524 / -0.698 = 0.75, so the reference points to where the car is sliding.
    const float a = engine::Trig::Asin(side) / (hub->maxSteerLock * -0.017453292f);
    return std::isfinite(a) ? a : 0.0f;  // a car without a steering lock gets no help
}

void ZUVOPlayerControls::SteeringRamp(float t) {
    const float dt = Time::DeltaTime();
    const float v = body ? glm::length(body->GetVelocity()) : 0.0f;
    const float a = DriftReference();
    float s = Car.steering;
    // Steering above the target moves down. While it is still positive it is returning to the
    // centre and uses the release times; from 0 on it is turning in and uses the steer times. With
    // the defaults, turning in at 20 m/s takes 1.2 + 20 * 0.1 = 3.2 s for a full unit, against 1.2
    // s at a standstill.
    if (s > t) {
        const bool returning = s > 0.0f;
        float rate = 1.0f / ((returning ? steerReleaseTime : steerTime) +
                             v * (returning ? veloSteerReleaseTime : veloSteerTime));
        // Moving towards the drift reference goes faster the further away it is: a gap of 0.5 with
        // a factor of 4 triples the rate. Past the reference the plain rate applies.
        if (s > a) rate *= 1.0f + (s - a) * steerCorrectionFactor;
        // The target bounds the step, so a long frame cannot overshoot and swing back.
        s = std::max(t, s - rate * dt);
    } else if (s < t) {
        // The mirror case: a negative value is returning, and help is given below the reference.
        // Steering already at its target takes neither branch.
        const bool returning = s < 0.0f;
        float rate = 1.0f / ((returning ? steerReleaseTime : steerTime) +
                             v * (returning ? veloSteerReleaseTime : veloSteerTime));
        if (s < a) rate *= 1.0f + (a - s) * steerCorrectionFactor;
        s = std::min(t, s + rate * dt);
    }
    Car.steering = s;
}

float ZUVOPlayerControls::AxisFilter(ZUVOAnalogueRawInputs& r, float x) {
    // Worked out again on each call, so a changed interval or width takes effect at once.
    r.LowPassFilterFactor = r.updateInterval / r.LowPassKernelWidthInSeconds;
    // Closes a share of the gap per call, without regard to frame time. Limiting the share to 1
    // keeps a long interval from overshooting the reading.
    r.lowPassValue += (x - r.lowPassValue) * Clamp01(r.LowPassFilterFactor);
    const float y = r.lowPassValue;
    // The range outside the dead zone is stretched so that output starts from 0 at its edge
    // instead of jumping. With a dead zone of 0.2, a value of 0.6 gives 0.4 / 0.8 = 0.5, and -0.6
    // gives -0.5. The sensitivity is applied last and the result is not limited here.
    if (y > r.deadZone || y < -r.deadZone)
        return (y > 0.0f ? 1.0f : -1.0f) * (std::abs(y) - r.deadZone) / (1.0f - r.deadZone) * r.sensitivity;
    return 0.0f;
}

// ---------------------------------------------------------------------------------------------------
// Keyboard

float ZUVOPlayerControls::BrakeRampTime(bool pressing) const {
    // Brakes build up slowly and let go fast while the driven wheels slip.
    const ZUVODrivetrain* d = drivetrain.Get();
    // A car without a drivetrain counts as slipping. With the defaults, full brake takes 1 s with
    // grip and 10 s without, and letting go takes 0.5 s or 0.1 s.
    const bool grip = d && d->slipRatio < 0.2f;
    if (pressing) return grip ? throttleTime : throttleTimeTraction;
    return grip ? throttleReleaseTime : throttleReleaseTimeTraction;
}

void ZUVOPlayerControls::CarControllerDigitalInputs() {
    ZUVOCarControllInput& hub = *carInputs;
    const float dt = Time::DeltaTime();
    // Right wins when both keys are held.
    SteeringRamp(Input::GetKey(rightKey) ? 1.0f : (Input::GetKey(leftKey) ? -1.0f : 0.0f));
    // With the override set the flag is left untouched, so a value from elsewhere is not wiped
    // each frame.
    if (!overrideNitroInput) hub.activateNitro = Input::GetKey(nitroKey);
    Car.throttle = Ramp(Car.throttle, Input::GetKey(altThrottleKey) || Input::GetKey(throttleKey),
                        throttleTime, throttleReleaseTime, dt);
    const bool braking = Input::GetKey(brakesKey);
    Car.brake =
        Clamp01(braking ? Car.brake + dt / BrakeRampTime(true) : Car.brake - dt / BrakeRampTime(false));
    Car.handbrake = Ramp(Car.handbrake, Input::GetKey(handbrakeKey), handbrakeTime, handbrakeReleaseTime, dt);
    // The clutch runs the other way round: 1 is released, so the ramp rises while the key is up.
    // With the defaults a press empties it in 1 s and letting go fills it in 0.5 s.
    clutchInput = Ramp(clutchInput, !Input::GetKey(clutchKey), clutchReleaseTime, clutchTime, dt);
    // Key-down is true for one frame per press, so holding the key shifts a single gear.
    if (Input::GetKeyDown(shiftUpKey)) hub.shiftUp();
    if (Input::GetKeyDown(shiftDownKey)) hub.shiftDown();
    if (Input::GetKeyDown(startEngineKey)) hub.StartEngine();
    HubWrite();
    // The clutch stays out of HubWrite because the axis path has to multiply it by the pedal
    // first.
    hub.inputClutch = clutchInput;
    if (Input::GetKeyDown(activateSirenKey)) hub.activatePoliceSiren = !hub.activatePoliceSiren;
}

// ---------------------------------------------------------------------------------------------------
// Axes and buttons

void ZUVOPlayerControls::CarControllerAnalogueInput() {
    ZUVOCarControllInput& hub = *carInputs;
    const float dt = Time::DeltaTime();
    const bool clutchHeld = Input::GetButton(clutchButton);
    // 1. Steering.
    if (steerRawInput && steerRawInput->analogRawInputs) {
        // A filtered axis sets the steering directly: the steer times and the drift help apply
        // only in the other branch.
        Car.steering = AxisFilter(*steerRawInput, Input::GetAxis(steeringAxis));
    } else {
        // The keys win over the axis. A partly deflected axis becomes the ramp's target, so the
        // steering stops there and not at full lock.
        SteeringRamp(
            Input::GetKey(rightKey) ? 1.0f : (Input::GetKey(leftKey) ? -1.0f : Input::GetAxis(steeringAxis)));
    }
    // 2. Pedal positions.
    const auto pedal = [this](const std::string& axis) {
        // A separate pedal rests at -1, so -1, 0 and 1 become 0, 0.5 and 1. On a combined axis 0
        // is rest, and the negative half is cut off.
        const float value = Input::GetAxis(axis);
        return combinedAxisPedals ? Clamp01(value) : (value + 1.0f) * 0.5f;
    };
    if (!overrideThrottleAxis) Car.throttleInput = pedal(throttleAxis);
    if (!overrideBrakeAxis) Car.throttleInput1 = pedal(brakeAxis);
    // 3. Buttons.
    throttleButtonInput =
        Ramp(throttleButtonInput, Input::GetButton(throttleButton), throttleTime, throttleReleaseTime, dt);
    brakeButtonInput =
        Ramp(brakeButtonInput, Input::GetButton(brakeButton), throttleTime, throttleReleaseTime, dt);
    // 4. Pit-lane limiter.
    if (hub.goPits && hub.carSpeed > ZUVOWPManager::pitMaxSpeed) {
        // Must happen before step 5: the button's share drops at once, while a cleared pedal makes
        // the axis ramp run down.
        Car.throttleInput = 0.0f;
        throttleButtonInput = 0.0f;
    }
    // 5. Throttle.
    float throttleValue = throttleAxisInput;
    // Filtered, the throttle follows the pedal's position. Unfiltered, the pedal only sets the
    // ramp's direction: at 0.6 against last frame's throttle of 0.5 it rises by dt / throttleTime,
    // and at or below that throttle it falls. With the override, the supplied throttleAxisInput
    // passes through.
    if (!overrideThrottleAxis) {
        if (throttleRawInput && throttleRawInput->analogRawInputs)
            throttleValue = AxisFilter(*throttleRawInput, Car.throttleInput);
        else
            throttleValue = Car.throttleInput > Car.throttle ? throttleAxisInput + dt / throttleTime
                                                             : throttleAxisInput - dt / throttleReleaseTime;
    }
    // The sum is limited before it is stored, so a long press cannot build up a surplus that would
    // delay the release.
    throttleAxisInput = Clamp01(throttleValue);
    Car.throttle = Clamp01(throttleAxisInput + throttleButtonInput);
    // 6. Brake.
    if (!overrideBrakeAxis) {
        // Unlike the throttle, an unfiltered brake pedal acts at once, without a ramp.
        brakeAxisInput = brakeRawInput && brakeRawInput->analogRawInputs
                             ? AxisFilter(*brakeRawInput, Car.throttleInput1)
                             : Car.throttleInput1;
    }
    Car.brake = Clamp01(brakeAxisInput + brakeButtonInput);
    // 7, 8. Handbrake and clutch.
    Car.handbrake = Ramp(Car.handbrake, Input::GetKey(handbrakeKey) || Input::GetButton(handbrakeButton),
                         handbrakeTime, handbrakeReleaseTime, dt);
    clutchInput = Ramp(clutchInput, !clutchHeld, clutchReleaseTime, clutchTime, dt);
    // 9. Gears.
    ZUVODrivetrain* d = drivetrain.Get();
    if (!useGearShifter) {
        if (Input::GetButtonDown(shiftUpButton)) hub.shiftUp();
        if (Input::GetButtonDown(shiftDownButton)) hub.shiftDown();
    } else if (d && !d->automatic && !gearShifterButtons.empty()) {
        int target = 1;  // neutral while no button is held
        for (size_t i = 0; i < gearShifterButtons.size(); ++i) {
            if (!Input::GetButton(gearShifterButtons[i])) continue;
            // Gear index 0 is reverse and 1 neutral, so forward gears are shifted by one: entry 1
            // selects index 2, first gear. When several buttons are held, the lowest entry wins.
            target = i == 0 ? 0 : static_cast<int>(i) + 1;
            break;
        }
        // An entry beyond the gearbox selects its last gear: with 6 ratios, entry 7 would give 8
        // and becomes 5. An empty ratio list gives -1 here, which the next line lifts to 0.
        target = std::min(target, static_cast<int>(d->gearRatios.size()) - 1);
        d->changeGearToTarget(std::max(0, target), 0.0f);
    }
    // 10, 11. Engine and nitro.
    if (Input::GetButtonDown(startEngineButton)) hub.StartEngine();
    if (!overrideNitroInput) hub.activateNitro = Input::GetButton(nitroButton);
    // 12. To the hub.
    Car.brake = Clamp01(Car.brake);
    HubWrite();
    // 13. Clutch pedal times the clutch buttons.
    float c = (Input::GetAxis(clutchAxis) + 1.0f) * 0.5f;
    if (clutchRawInput && clutchRawInput->analogRawInputs) c = AxisFilter(*clutchRawInput, c);
    // Either source can open the clutch: a pedal at 0.8 and a button ramp at 0.5 give 0.4, and a 0
    // from one of them gives 0.
    hub.inputClutch = Clamp01(c * clutchInput);
    // 14. Siren.
    if (Input::GetButtonDown(activateSirenButton)) hub.activatePoliceSiren = !hub.activatePoliceSiren;
}

// ---------------------------------------------------------------------------------------------------
// A player's assignment

const engine::RecordFields<ZUVOControlAsigment>& ZUVOControlAsigment::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(
        ZUVOControlAsigment, throttleTime, throttleTimeTraction, throttleReleaseTime,
        throttleReleaseTimeTraction, steerTime, veloSteerTime, steerReleaseTime, veloSteerReleaseTime,
        steerCorrectionFactor, controlType, steeringAxis, steeringButtonLeft, steeringButtonRight,
        throttleAxis, overrideThrottleAxis, throttleButton, brakeAxis, overrideBrakeAxis, brakeButton,
        shiftUpButton, shiftDownButton, handbrakeButton, clutchAxis, clutchButton, throttleKey,
        altThrottleKey, brakesKey, leftKey, rightKey, handbrakeKey, shiftUpKey, shiftDownKey, clutchKey,
        clutchTime, clutchReleaseTime, handbrakeTime, handbrakeReleaseTime, startEngineKey, startEngineButton,
        nitroKey, nitroButton, activateSirenKey, activateSirenButton, steerRawInput, throttleRawInput,
        brakeRawInput, clutchRawInput, mobileControlSelected, gearShifterButtons, useGearShifter,
        useCarInputControls, combinedAxisPedals);
    return fields;
}

// Copies settings only; the ramp values in Car and a bound layout stay as they are. Zero ramp
// times are copied unchanged, since Start is what replaces them, and the filters are not prepared
// again, since that is done by InitializeInputs. useCarInputControls is not tested here, so a
// caller that honours it has to skip the call.
void ZUVOPlayerControls::Assign(const ZUVOControlAsigment& a) {
    steeringAxis = a.steeringAxis;
    throttleAxis = a.throttleAxis;
    brakeAxis = a.brakeAxis;
    overrideBrakeAxis = a.overrideBrakeAxis;
    combinedAxisPedals = a.combinedAxisPedals;
    overrideThrottleAxis = a.overrideThrottleAxis;
    steeringButtonLeft = a.steeringButtonLeft;
    steeringButtonRight = a.steeringButtonRight;
    throttleButton = a.throttleButton;
    brakeButton = a.brakeButton;
    shiftUpButton = a.shiftUpButton;
    shiftDownButton = a.shiftDownButton;
    handbrakeButton = a.handbrakeButton;
    clutchAxis = a.clutchAxis;
    clutchButton = a.clutchButton;
    startEngineButton = a.startEngineButton;
    nitroButton = a.nitroButton;
    activateSirenButton = a.activateSirenButton;
    activateSirenKey = a.activateSirenKey;
    nitroKey = a.nitroKey;
    throttleKey = a.throttleKey;
    altThrottleKey = a.altThrottleKey;
    brakesKey = a.brakesKey;
    leftKey = a.leftKey;
    rightKey = a.rightKey;
    handbrakeKey = a.handbrakeKey;
    shiftUpKey = a.shiftUpKey;
    shiftDownKey = a.shiftDownKey;
    clutchKey = a.clutchKey;
    startEngineKey = a.startEngineKey;
    // The filter records are shared, so the player's record carries the filter state.
    brakeRawInput = a.brakeRawInput;
    steerRawInput = a.steerRawInput;
    throttleRawInput = a.throttleRawInput;
    clutchRawInput = a.clutchRawInput;
    steerCorrectionFactor = a.steerCorrectionFactor;
    steerReleaseTime = a.steerReleaseTime;
    steerTime = a.steerTime;
    veloSteerReleaseTime = a.veloSteerReleaseTime;
    veloSteerTime = a.veloSteerTime;
    throttleReleaseTime = a.throttleReleaseTime;
    throttleTime = a.throttleTime;
    throttleTimeTraction = a.throttleTimeTraction;
    throttleReleaseTimeTraction = a.throttleReleaseTimeTraction;
    clutchTime = a.clutchTime;
    clutchReleaseTime = a.clutchReleaseTime;
    handbrakeTime = a.handbrakeTime;
    handbrakeReleaseTime = a.handbrakeReleaseTime;
    controlType = a.controlType;
    // The index is not checked here; SelectedLayout returns none when it lies outside the list.
    mobileControlSelected = a.mobileControlSelected;
    gearShifterButtons = a.gearShifterButtons;
    useGearShifter = a.useGearShifter;
}
