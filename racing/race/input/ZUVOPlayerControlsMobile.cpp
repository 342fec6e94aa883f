// The on-screen layouts of the player controls: widget bindings, touch and tilt steering, and the
// per-frame step that feeds the same ramps and the same hub write as the keyboard.
#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Trig.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "racing/race/input/ZUVOPlayerControls.h"
#include "racing/race/input/ZUVOUIMobileControls.h"
#include "racing/race/input/ZUVOUITouchSectorEventHandler.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"

using engine::Input;
using engine::Time;
using engine::Vec2;
using engine::Vec3;
using P = ZUVOPlayerControls;
using Layout = ZUVOPlayerControls::ZUVOMobileControlers;

// The field table is a function-local static, so it is built on the first call and each later call
// returns a reference to that same table.
const engine::RecordFields<Layout>& Layout::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(
        Layout, layoutName, layoutObject, autoResize, autoResizeBaseResolution, mobileType, accelIcon,
        accelAlpha, accelAlphaDown, brakeIcon, brakeAlpha, brakeAlphaDown, handBrakeIcon, handBrakeAlpha,
        handBrakeAlphaDown, shiftUpIcon, shiftUpAlpha, shiftUpAlphaDown, shiftDwnIcon, shiftDownAlpha,
        shiftDownAlphaDown, touchSteering, touchSteeringAlpha, touchSteeringAlphaDown, touchSteeringType,
        touchSteeringSpaceType, rbuttonSteering, rbuttonSteeringAlpha, rbuttonSteeringAlphaDown,
        lbuttonSteering, lbuttonSteeringAlpha, lbuttonSteeringAlphaDown, clutchIcon, clutchAlpha,
        clutchAlphaDown, nitroIcon, nitroAlpha, nitroAlphaDown, clutchPos, clutchSize, nitroPos, nitroSize,
        accelPos, accelSize, brakePos, brakeSize, handBrakePos, handBrakeSize, shiftUpPos, shiftUpSize,
        shiftDownPos, shiftDownSize, touchSteeringPos, touchSteeringSize, touchSteeringSectorPos,
        touchSteeringSectorSize, testSector, touchSteeringMaxAngle, touchSteeringLength,
        accelerometerSettings, rbuttonSteeringPos, rbuttonSteeringSize, lbuttonSteeringPos,
        lbuttonSteeringSize, accelerometerDeadZone, rTouchStrSector, wasLastTouchStr,
        AccelerometerUpdateInterval, LowPassKernelWidthInSeconds, steerSensitivity, touchSteeringFirstHitPos,
        LowPassFilterFactor, lowPassValue, gt_accel, gt_brake, gt_handBrake, gt_shiftUp, gt_shiftDwn,
        gt_touchSteering, gt_rbuttonSteering, gt_lbuttonSteering, gt_clutch, gt_nitro, customButtons);
    return fields;
}

namespace {

using Handler = void (P::*)(bool);

// Binds pointer-down and pointer-up of a widget (through its event trigger) or of a sector (through
// its sector relay), replacing whatever was bound before.
template <class Relay, class Entry, class Kind>
void Bind(engine::SceneObject& object, std::vector<Entry> Relay::*list,
          std::vector<std::pair<Kind, std::function<void(ui::PointerEventData&)>>> calls) {
    // An existing relay has its whole list cleared, so binding the same object twice does not make
    // one press fire twice. It also drops entries that other code put in that list. Without a
    // relay, one is added to the object.
    Relay* relay = object.GetComponent<Relay>();
    if (relay)
        (relay->*list).clear();
    else
        relay = object.AddComponent<Relay>();
    for (auto& [kind, call] : calls) {
        Entry entry;
        entry.eventID = kind;
        entry.callback.Add(std::move(call));
        (relay->*list).push_back(std::move(entry));
    }
}

}  // namespace

// The holder's layouts win over this component's own mobileControls list. The reference points
// into whichever of the two was chosen, so fetch it again after holder_ changes instead of keeping
// it.
std::vector<Layout>& ZUVOPlayerControls::MobileLayouts() {
    ZUVOUIMobileControls* holder = holder_.Get();
    return holder ? holder->mobileControlsLayouts : mobileControls;
}

// Returns null only when there are no layouts at all. An index outside the list is reported and
// reset to 0, so with 3 layouts a stored 5 logs once and later calls find a valid index. The
// pointer aims into the vector and must not outlive a change to it.
Layout* ZUVOPlayerControls::SelectedLayout() {
    std::vector<Layout>& layouts = MobileLayouts();
    if (layouts.empty()) return nullptr;
    if (mobileControlSelected < 0 || mobileControlSelected >= static_cast<int>(layouts.size())) {
        // A stored or typed layout index that no longer fits the scene's layouts.
        engine::Log::Error("There is no on-screen layout " + std::to_string(mobileControlSelected) + " (" +
                           std::to_string(layouts.size()) + " layouts); layout 0 is used");
        mobileControlSelected = 0;
    }
    return &layouts[static_cast<size_t>(mobileControlSelected)];
}

// Shows the layout and routes its widgets to the handlers of this component. Widgets the layout
// leaves unset are skipped, so a layout may offer only some of the controls.
void ZUVOPlayerControls::BindLayout(Layout& layout) {
    if (layout.layoutObject) layout.layoutObject->SetActive(true);
    // The callbacks live in the widgets, not here, so they capture a reference and look the
    // component up on each event. When the lookup gives null, the event does nothing.
    const engine::Ref<P> self(this);
    const auto bindButton = [&self](const engine::Ref<ui::Image>& widget, Handler handler) {
        if (!widget) return;
        const auto call = [self, handler](bool value) {
            if (P* controls = self.Get()) (controls->*handler)(value);
        };
        Bind(*widget->gameObject(), &ui::EventTrigger::triggers,
             std::vector<std::pair<ui::EventTriggerType, std::function<void(ui::PointerEventData&)>>>{
                 {ui::EventTriggerType::PointerDown, [call](ui::PointerEventData&) { call(true); }},
                 {ui::EventTriggerType::PointerUp, [call](ui::PointerEventData&) { call(false); }}});
    };
    bindButton(layout.gt_accel, &P::ThrottleMobile);
    bindButton(layout.gt_brake, &P::BrakeMobile);
    bindButton(layout.gt_clutch, &P::ClutchMobile);
    bindButton(layout.gt_handBrake, &P::HandbrakeMobile);
    bindButton(layout.gt_lbuttonSteering, &P::LeftSteerMobile);
    bindButton(layout.gt_rbuttonSteering, &P::RightSteerMobile);
    bindButton(layout.gt_nitro, &P::NitroMobile);
    bindButton(layout.gt_shiftDwn, &P::ShiftDownMobile);
    bindButton(layout.gt_shiftUp, &P::ShiftUpMobile);
    // The sector receives the touches while gt_touchSteering is only the picture that moves, so
    // both must be set before steering is bound. Drag is bound as well because the finger's
    // position matters here, not just press and release.
    if (layout.gt_touchSteering && layout.rTouchStrSector) {
        using PointerHandler = void (P::*)(ui::PointerEventData&);
        const auto relay = [self](PointerHandler handler) {
            return [self, handler](ui::PointerEventData& data) {
                if (P* controls = self.Get()) (controls->*handler)(data);
            };
        };
        Bind(*layout.rTouchStrSector->gameObject(), &ZUVOUITouchSectorEventHandler::delegates,
             std::vector<std::pair<ui::EventTriggerType, std::function<void(ui::PointerEventData&)>>>{
                 {ui::EventTriggerType::PointerDown, relay(&P::OnPointerDown)},
                 {ui::EventTriggerType::PointerUp, relay(&P::OnPointerUp)},
                 {ui::EventTriggerType::Drag, relay(&P::OnDrag)}});
    }
}

// Hides the selected layout and clears mobileBound_. It does nothing unless the control type is
// Mobile and the hub has a carPilot.
void ZUVOPlayerControls::ClearCurrentMobileInput() {
    const ZUVOCarControllInput* hub = carInputs.Get();
    if (controlType != ControlType::Mobile || !hub || !hub->carPilot) return;
    // The holder has to be resolved before MobileLayouts is called, otherwise the index would be
    // applied to this component's own list. With no holder to be found, the method leaves before
    // mobileBound_ is touched.
    if (!holder_) {
        ZUVOUIMobileControls* holder = ZUVOUIMobileControls::Instance();
        if (!holder) return;
        holder_ = engine::Ref<ZUVOUIMobileControls>(holder);
    }
    mobileBound_ = false;
    std::vector<Layout>& layouts = MobileLayouts();
    // The range is tested here rather than through SelectedLayout, which would change an unfitting
    // index to 0 and so hide a layout that was not the selected one.
    if (mobileControlSelected >= 0 && mobileControlSelected < static_cast<int>(layouts.size())) {
        if (auto& object = layouts[static_cast<size_t>(mobileControlSelected)].layoutObject)
            object->SetActive(false);
    }
}

// ---------------------------------------------------------------------------------------------------
// Buttons

void ZUVOPlayerControls::ChangeAlpha(ui::Image* image, float alphaDown, float alphaUp, bool value) {
    if (!image) return;
    image->color.a = value ? alphaDown : alphaUp;
}

// Each generated handler only stores the held state and sets the widget's opacity;
// CarControllerMobile turns that state into pedal travel later. The flag is set before the layout
// lookup, so input registers even with no layout. The macro takes the released alpha first, while
// ChangeAlpha takes the pressed one first.
#define KESTREL_MOBILE_BUTTON(Method, flag, widget, alphaUp, alphaDown)                                  \
    void ZUVOPlayerControls::Method(bool value) {                                                        \
        flag = value;                                                                                    \
        if (Layout* l = SelectedLayout()) ChangeAlpha(l->widget.Get(), l->alphaDown, l->alphaUp, value); \
    }
KESTREL_MOBILE_BUTTON(ThrottleMobile, throttle, gt_accel, accelAlpha, accelAlphaDown)
KESTREL_MOBILE_BUTTON(BrakeMobile, brake, gt_brake, brakeAlpha, brakeAlphaDown)
KESTREL_MOBILE_BUTTON(HandbrakeMobile, handBrake, gt_handBrake, handBrakeAlpha, handBrakeAlphaDown)
KESTREL_MOBILE_BUTTON(ClutchMobile, clutchs, gt_clutch, clutchAlpha, clutchAlphaDown)
KESTREL_MOBILE_BUTTON(NitroMobile, nitro, gt_nitro, nitroAlpha, nitroAlphaDown)
KESTREL_MOBILE_BUTTON(RightSteerMobile, rSteer, gt_rbuttonSteering, rbuttonSteeringAlpha,
                      rbuttonSteeringAlphaDown)
KESTREL_MOBILE_BUTTON(LeftSteerMobile, lSteer, gt_lbuttonSteering, lbuttonSteeringAlpha,
                      lbuttonSteeringAlphaDown)
#undef KESTREL_MOBILE_BUTTON

void ZUVOPlayerControls::ShiftUpMobile(bool value) {
    upB = value;
    // Releasing the button rearms the latch that CarControllerMobile sets after a shift. This
    // gives one gear change per press, however many frames the button is held.
    if (!value) lastUpB = false;
    if (Layout* l = SelectedLayout())
        ChangeAlpha(l->gt_shiftUp.Get(), l->shiftUpAlphaDown, l->shiftUpAlpha, value);
}

void ZUVOPlayerControls::ShiftDownMobile(bool value) {
    downB = value;
    if (!value) lastDownB = false;
    if (Layout* l = SelectedLayout())
        ChangeAlpha(l->gt_shiftDwn.Get(), l->shiftDownAlphaDown, l->shiftDownAlpha, value);
}

// ---------------------------------------------------------------------------------------------------
// Touch sector

bool ZUVOPlayerControls::SectorPoint(const ui::PointerEventData& data, Vec2& out) const {
    // SelectedLayout is not const because it may correct mobileControlSelected, hence the cast. On
    // a false return the callers must not rely on the point.
    Layout* l = const_cast<P*>(this)->SelectedLayout();
    if (!l || !l->rTouchStrSector) return false;
    return ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*l->rTouchStrSector, data.position,
                                                                        data.pressEventCamera, out);
}

void ZUVOPlayerControls::OnPointerDown(ui::PointerEventData& data) {
    Layout* l = SelectedLayout();
    if (!l) return;
    Vec2 p(0.0f);
    // A press that cannot be converted counts as a hit on the sector's local origin, so the touch
    // still starts.
    if (!SectorPoint(data, p)) p = Vec2(0.0f);
    l->wasLastTouchStr = true;
    ChangeAlpha(l->gt_touchSteering.Get(), l->touchSteeringAlphaDown, l->touchSteeringAlpha, true);
    engine::Transform* wheel = l->gt_touchSteering ? l->gt_touchSteering->transform() : nullptr;
    // A Static wheel stays put and is itself the neutral point, so the press steers at once: wheel
    // at x 0, finger at x 50 and touchSteeringLength 100 give steer 0.5. Otherwise the wheel jumps
    // under the finger, that point becomes neutral, and steer changes only once the finger moves.
    if (l->touchSteeringType == Layout::TouchSteeringType::Static) {
        if (wheel) l->touchSteeringFirstHitPos = Vec2(wheel->GetLocalPosition());
        steer = std::clamp((p.x - l->touchSteeringFirstHitPos.x) / l->touchSteeringLength, -1.0f, 1.0f);
    } else {
        l->touchSteeringFirstHitPos = p;
        if (wheel) wheel->SetLocalPosition(Vec3(p.x, p.y, 0.0f));
    }
}

void ZUVOPlayerControls::OnDrag(ui::PointerEventData& data) {
    Layout* l = SelectedLayout();
    // Drags count only between a press and its release, because the neutral point they are
    // measured from is set by the press.
    if (!l || !l->wasLastTouchStr) return;
    Vec2 p(0.0f);
    if (!SectorPoint(data, p)) return;
    // In WorldSpace only the finger's point is stored. CarControllerMobile works out the steering
    // each frame, since the result also depends on the car's yaw, which changes while the finger
    // rests.
    if (l->touchSteeringSpaceType == Layout::TouchSteeringSpaceType::WorldSpace)
        l->touchSteeringSectorPos = p;
    else
        steer = std::clamp((p.x - l->touchSteeringFirstHitPos.x) / l->touchSteeringLength, -1.0f, 1.0f);
}

void ZUVOPlayerControls::OnPointerUp(ui::PointerEventData&) {
    // Centred before the layout lookup, so a release takes effect even when there is no layout.
    steer = 0.0f;
    Layout* l = SelectedLayout();
    if (!l) return;
    l->wasLastTouchStr = false;
    ChangeAlpha(l->gt_touchSteering.Get(), l->touchSteeringAlphaDown, l->touchSteeringAlpha, false);
}

// Gives the shortest signed turn from the car's yaw to the wheel angle, in the range above -180 up
// to and including 180. For wheel 10 and yaw 350, fmod leaves -340 and adding 360 gives 20, a
// small right turn instead of almost a full circle left.
float ZUVOPlayerControls::HeadingDifference(float wheelAngle, float carYaw) {
    float d = std::fmod(wheelAngle - carYaw, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Steers the car towards the heading the finger points to, relative to the car's own yaw. Here
// touchSteeringLength acts as the number of degrees for full lock, not a distance: heading 45, yaw
// 0 and length 90 give steer 0.5.
void ZUVOPlayerControls::GlobalSteerCalculation(Vec3 q) {
    Layout* l = SelectedLayout();
    if (!l) return;
    float r = 0.0f;  // the finger's heading from the wheel, clockwise from screen up
    if (engine::Transform* wheel = l->gt_touchSteering ? l->gt_touchSteering->transform() : nullptr) {
        const Vec3 from = wheel->GetLocalPosition();
        const Vec2 dir(q.x - from.x, q.y - from.y);
        // Passing x before y measures the angle clockwise from up, so a finger straight to the
        // right gives 90. A finger exactly on the wheel's centre has no direction and leaves the
        // heading at 0.
        if (dir.x != 0.0f || dir.y != 0.0f) r = engine::Trig::Atan2(dir.x, dir.y) * 57.29578f;
        // The wheel's up axis points at the finger.
        wheel->SetLocalEulerAngles(Vec3(0.0f, 0.0f, std::fmod(360.0f - r, 360.0f)));
    }
    const float h = myTransform ? myTransform->GetLocalEulerAngles().y : 0.0f;
    steer = std::clamp(HeadingDifference(r, h) / l->touchSteeringLength, -1.0f, 1.0f);
}

// Moves the stored value a fixed share of the way to the input on each call. With factor 0.25, a
// stored 0 and a steady input of 1 it returns 0.25, then 0.4375. Factor 1 passes the input through
// and 0 freezes the value. The caller owns the state.
float ZUVOPlayerControls::LowPassFilterAccelerometer(float input, float& lowPassValue, float factor) {
    lowPassValue += (input - lowPassValue) * std::clamp(factor, 0.0f, 1.0f);
    return lowPassValue;
}

// ---------------------------------------------------------------------------------------------------
// Per-frame step

void ZUVOPlayerControls::CarControllerDigitalMobileInputs(float target) {
    SteeringRamp(target);
}

// Outside the dead zone the rest of the range is stretched back to start at 0, so steering does
// not jump at the edge: dz 0.2 and value 0.6 give (0.6 - 0.2) / 0.8 = 0.5, then sensitivity scales
// it. Inside, zeroInside decides whether Car.steering is zeroed or left as it stands. Needs dz
// below 1.
void ZUVOPlayerControls::DeadZoneSteer(float value, float dz, float sensitivity, bool zeroInside) {
    steer = value;
    if (steer > dz || steer < -dz) {
        steer = (steer > 0.0f ? 1.0f : -1.0f) * (std::abs(steer) - dz) / (1.0f - dz);
        Car.steering = steer * sensitivity;
    } else if (zeroInside) {
        Car.steering = 0.0f;
    }
}

void ZUVOPlayerControls::CarControllerMobile() {
    // The hub is dereferenced without a test, so carInputs must be set before this step runs.
    ZUVOCarControllInput& hub = *carInputs;
    Layout* l = SelectedLayout();
    if (!l) return;
    const float dt = Time::DeltaTime();
    // With overrideNitroInput set, the hub's nitro flag is left to whoever else writes it.
    if (!overrideNitroInput) hub.activateNitro = nitro;
    // Held buttons become gradual travel, and the times are seconds for a full sweep: with
    // throttleTime 0.5 and a frame of 0.02 s, each frame adds 0.04. The clamp stops the ramp at
    // both ends.
    Car.throttle = std::clamp(
        throttle ? Car.throttle + dt / throttleTime : Car.throttle - dt / throttleReleaseTime, 0.0f, 1.0f);
    Car.brake = std::clamp(
        brake ? Car.brake + dt / BrakeRampTime(true) : Car.brake - dt / BrakeRampTime(false), 0.0f, 1.0f);
    Car.handbrake =
        std::clamp(handBrake ? Car.handbrake + dt / handbrakeTime : Car.handbrake - dt / handbrakeReleaseTime,
                   0.0f, 1.0f);
    // The clutch runs the other way round from the pedals: holding the button lowers clutchInput
    // towards 0, and releasing it brings it back to 1.
    clutchInput = std::clamp(clutchs ? clutchInput - dt / clutchTime : clutchInput + dt / clutchReleaseTime,
                             0.0f, 1.0f);
    if (upB && !lastUpB) {
        hub.shiftUp();
        lastUpB = true;
    }
    if (downB && !lastDownB) {
        hub.shiftDown();
        lastDownB = true;
    }
    // Button and touch steering go through the dead zone when accelerometerSettings is on, and
    // through the steering ramp otherwise.
    const auto steeringStage = [this, l] {
        if (l->accelerometerSettings)
            DeadZoneSteer(steer, l->accelerometerDeadZone, l->steerSensitivity, true);
        else
            CarControllerDigitalMobileInputs(steer);
    };
    const bool worldSpace = l->touchSteeringSpaceType == Layout::TouchSteeringSpaceType::WorldSpace;
    switch (l->mobileType) {
        case MobileType::ButtonsSteering:
            // Right wins when both buttons are held.
            steer = rSteer ? 1.0f : (lSteer ? -1.0f : 0.0f);
            steeringStage();
            break;
        case MobileType::TouchSteering:
            // The stored finger point must become a steer value before steeringStage reads it.
            if (worldSpace) GlobalSteerCalculation(Vec3(l->touchSteeringSectorPos, 0.0f));
            steeringStage();
            if (!worldSpace && l->gt_touchSteering) {
                // The sign is flipped because a positive z rotation turns counter-clockwise:
                // touchSteeringMaxAngle 90 and steer 0.5 give -45, a turn to the right.
                l->gt_touchSteering->transform()->SetLocalEulerAngles(
                    Vec3(0.0f, 0.0f, -l->touchSteeringMaxAngle * steer));
            }
            break;
        case MobileType::AccelerometerX:
        case MobileType::AccelerometerY: {
            // The two tilt modes differ only in the axis they read. The reading is smoothed before
            // the dead zone, with the filter's state kept in the layout.
            const Vec3 g = Input::Acceleration();
            const float tilt = l->mobileType == MobileType::AccelerometerX ? g.x : g.y;
            DeadZoneSteer(LowPassFilterAccelerometer(tilt, l->lowPassValue, l->LowPassFilterFactor),
                          l->accelerometerDeadZone, l->steerSensitivity, false);
            break;
        }
    }
    HubWrite();
    // The clutch is written after HubWrite, so the value from this step's ramp is the one that
    // stands.
    hub.inputClutch = clutchInput;
}
