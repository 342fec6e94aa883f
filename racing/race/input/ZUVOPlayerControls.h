#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/RecordFields.h"
#include "platform/engine/Ref.h"
#include "platform/engine/input/KeyCode.h"
#include "racing/vehicle/ZUVOCarPilot.h"

namespace engine {
class Rigidbody;
class SceneObject;
class Texture;
class Transform;
}  // namespace engine
namespace ui {
class Image;
class RectTransform;
struct PointerEventData;
}  // namespace ui
class ZUVOCarControllInput;
class ZUVODrivetrain;
class ZUVOUIMobileControls;
struct ZUVOControlAsigment;

// Turns a human player's input into a car's controls: keys, named axes and buttons, or an on-screen
// layout with touch or tilt steering. Each frame, while a human pilots the car, the readings are
// smoothed by ramps (and the axes by low-pass filters), the steering gets help against drifting, and
// the result goes into the car's input hub. Channels the AI's driving aids own are left alone.
class ZUVOPlayerControls : public ZUVOCarPilot {
    KESTREL_COMPONENT(ZUVOPlayerControls, ZUVOCarPilot)
public:
    enum class ControlType : int {
        Old_Previus_Version = 0,
        Analogue = 1,
        Keyboard = 2,
        Mobile = 3,
        External = 4
    };
    enum class MobileType : int {
        AccelerometerX = 0,
        AccelerometerY = 1,
        TouchSteering = 2,
        ButtonsSteering = 3
    };
    enum class ParameterType : int {
        Float = 0,
        Integer = 1,
        String = 2,
        SceneObject = 3,
        Vector3 = 4,
        Vector2 = 5,
        Vector4 = 6
    };

    // The smoothed controls.
    struct car {
        float brake = 0.0f;           // 0..1
        float throttle = 0.0f;        // 0..1
        float throttleInput = 0.0f;   // throttle pedal read from its axis, 0..1
        float throttleInput1 = 0.0f;  // brake pedal read from its axis, 0..1
        float brakeInput = 0.0f;
        float steering = 0.0f;  // -1 left .. 1 right
        float handbrake = 0.0f;
        int brakeLightIndex = 0;
        float lastShiftTime = 0.0f;

        float Brake() const { return brake; }
        float Throttle() const { return throttle; }
        float ThrottleInput() const { return throttleInput; }
        float ThrottleInput1() const { return throttleInput1; }
        float BrakeInput() const { return brakeInput; }
        float Steering() const { return steering; }
        float Handbrake() const { return handbrake; }
        float LastShiftTime() const { return lastShiftTime; }

        static const engine::RecordFields<car>& Fields();
    };

    // The filter of one axis: low-pass, then a dead zone and a sensitivity. Shared between a player's
    // control assignment and the car it drives, so both see the same filter state.
    struct ZUVOAnalogueRawInputs {
        bool analogRawInputs = false;
        float updateInterval = 1.0f / 60.0f;
        float deadZone = 0.01f;
        float LowPassKernelWidthInSeconds = 1.0f;
        float sensitivity = 1.0f;
        float LowPassFilterFactor = 0.0f;
        float lowPassValue = 0.0f;

        static const engine::RecordFields<ZUVOAnalogueRawInputs>& Fields();
    };
    using RawInputs = std::shared_ptr<ZUVOAnalogueRawInputs>;

    // A button of a layout bound to a method of another object (layout data).
    struct ZUVOAditionalButtons {
        engine::Ref<ui::Image> gt_button;
        std::shared_ptr<engine::Texture> texture;
        engine::Ref<engine::SceneObject> targetObject;
        std::string targetFunction;
        engine::Vec2 size{0.0f, 0.0f};
        engine::Vec2 position{0.0f, 0.0f};
        float alpha = 0.35f;
        float alphaDown = 1.0f;
        bool pressed = false;
        ParameterType parameterType = ParameterType::Float;

        static const engine::RecordFields<ZUVOAditionalButtons>& Fields();
    };

    // One on-screen layout: its widgets and how it steers.
    struct ZUVOMobileControlers {
        enum class TouchSteeringType : int { Static = 0, Dynamic = 1 };
        enum class TouchSteeringSpaceType : int { LocalSpace = 0, WorldSpace = 1 };

        std::string layoutName = "New Layout";
        engine::Ref<engine::SceneObject> layoutObject;  // shown only while the layout is in use
        bool autoResize = false;
        engine::Vec2 autoResizeBaseResolution{1024.0f, 768.0f};
        MobileType mobileType = MobileType::TouchSteering;
        std::shared_ptr<engine::Texture> accelIcon;
        float accelAlpha = 0.35f, accelAlphaDown = 0.35f;  // released, pressed
        std::shared_ptr<engine::Texture> brakeIcon;
        float brakeAlpha = 0.35f, brakeAlphaDown = 0.35f;
        std::shared_ptr<engine::Texture> handBrakeIcon;
        float handBrakeAlpha = 0.35f, handBrakeAlphaDown = 0.35f;
        std::shared_ptr<engine::Texture> shiftUpIcon;
        float shiftUpAlpha = 0.35f, shiftUpAlphaDown = 0.35f;
        std::shared_ptr<engine::Texture> shiftDwnIcon;
        float shiftDownAlpha = 0.35f, shiftDownAlphaDown = 0.35f;
        std::shared_ptr<engine::Texture> touchSteering;
        float touchSteeringAlpha = 0.35f, touchSteeringAlphaDown = 0.35f;
        TouchSteeringType touchSteeringType = TouchSteeringType::Dynamic;
        TouchSteeringSpaceType touchSteeringSpaceType = TouchSteeringSpaceType::LocalSpace;
        std::shared_ptr<engine::Texture> rbuttonSteering;
        float rbuttonSteeringAlpha = 0.35f, rbuttonSteeringAlphaDown = 0.35f;
        std::shared_ptr<engine::Texture> lbuttonSteering;
        float lbuttonSteeringAlpha = 0.35f, lbuttonSteeringAlphaDown = 0.35f;
        std::shared_ptr<engine::Texture> clutchIcon;
        float clutchAlpha = 0.35f, clutchAlphaDown = 0.35f;
        std::shared_ptr<engine::Texture> nitroIcon;
        float nitroAlpha = 0.35f, nitroAlphaDown = 0.35f;
        engine::Vec2 clutchPos{0.0f}, clutchSize{50.0f}, nitroPos{0.0f}, nitroSize{50.0f};
        engine::Vec2 accelPos{0.0f}, accelSize{50.0f}, brakePos{0.0f}, brakeSize{50.0f};
        engine::Vec2 handBrakePos{0.0f}, handBrakeSize{50.0f}, shiftUpPos{0.0f}, shiftUpSize{50.0f};
        engine::Vec2 shiftDownPos{0.0f}, shiftDownSize{50.0f}, touchSteeringPos{0.0f},
            touchSteeringSize{50.0f};
        engine::Vec2 touchSteeringSectorPos{0.0f};  // world-space steering: the last touch, sector units
        engine::Vec2 touchSteeringSectorSize{250.0f};
        bool testSector = false;
        float touchSteeringMaxAngle = 90.0f;  // degrees the wheel picture turns at full lock
        // Local space: finger travel in sector units for full lock; world space: degrees of heading.
        float touchSteeringLength = 90.0f;
        bool accelerometerSettings = false;  // buttons and touch steer through the dead-zone mapping
        engine::Vec2 rbuttonSteeringPos{0.0f}, rbuttonSteeringSize{50.0f};
        engine::Vec2 lbuttonSteeringPos{0.0f}, lbuttonSteeringSize{50.0f};
        float accelerometerDeadZone = 0.01f;
        engine::Ref<ui::RectTransform> rTouchStrSector;  // takes the steering touches
        bool wasLastTouchStr = false;                    // a steering touch is down
        float AccelerometerUpdateInterval = 1.0f / 60.0f;
        float LowPassKernelWidthInSeconds = 1.0f;
        float steerSensitivity = 1.0f;
        engine::Vec2 touchSteeringFirstHitPos{-1.0f, -1.0f};
        float LowPassFilterFactor = 0.0f;
        float lowPassValue = 0.0f;  // tilt filter state
        engine::Ref<ui::Image> gt_accel, gt_brake, gt_handBrake, gt_shiftUp, gt_shiftDwn, gt_touchSteering;
        engine::Ref<ui::Image> gt_rbuttonSteering, gt_lbuttonSteering, gt_clutch, gt_nitro;
        std::vector<ZUVOAditionalButtons> customButtons;

        static const engine::RecordFields<ZUVOMobileControlers>& Fields();
    };

    // --- Ramp settings (s; speed terms in s per m/s)
    float throttleTime = 1.0f;
    float throttleTimeTraction = 10.0f;
    float throttleReleaseTime = 0.5f;
    float throttleReleaseTimeTraction = 0.1f;
    bool tractionControl = true;
    float steerTime = 1.2f;
    float veloSteerTime = 0.1f;
    float steerReleaseTime = 0.6f;
    float veloSteerReleaseTime = 0.0f;
    float steerCorrectionFactor = 4.0f;
    engine::Ref<ZUVOCarControllInput> carInputs;
    car Car;
    engine::Ref<ZUVODrivetrain> drivetrain;
    engine::Ref<engine::Transform> myTransform;
    // --- Named axes and buttons
    std::string steeringAxis = "Horizontal";
    std::string steeringButtonLeft = "Horizontal";
    std::string steeringButtonRight = "Horizontal";
    std::string throttleAxis = "Vertical1";
    bool overrideThrottleAxis = false;  // another component supplies throttleAxisInput
    std::string throttleButton = "Vertical1";
    std::string brakeAxis = "Vertical2";
    bool overrideBrakeAxis = false;  // another component supplies brakeAxisInput
    std::string brakeButton = "Vertical2";
    std::string shiftUpButton = "ShiftUp";
    std::string shiftDownButton = "ShiftDown";
    std::string handbrakeButton = "Jump";
    std::string clutchAxis = "Clutch";
    std::string clutchButton = "Clutch";
    // --- Keys
    engine::KeyCode throttleKey = engine::KeyCode::UpArrow;
    engine::KeyCode altThrottleKey = engine::KeyCode::LeftShift;
    engine::KeyCode brakesKey = engine::KeyCode::DownArrow;
    engine::KeyCode leftKey = engine::KeyCode::LeftArrow;
    engine::KeyCode rightKey = engine::KeyCode::RightArrow;
    engine::KeyCode handbrakeKey = engine::KeyCode::Space;
    engine::KeyCode shiftUpKey = engine::KeyCode::A;
    engine::KeyCode shiftDownKey = engine::KeyCode::Z;
    engine::KeyCode clutchKey = engine::KeyCode::S;
    float clutchInput = 0.0f;  // 0 pedal down (disengaged) .. 1 released
    float clutchTime = 1.0f;
    float clutchReleaseTime = 0.5f;
    engine::KeyCode startEngineKey = engine::KeyCode::Q;
    std::string startEngineButton = "StartEngine";
    engine::KeyCode nitroKey = engine::KeyCode::LeftControl;
    std::string nitroButton = "Nitro";
    ControlType controlType = ControlType::Old_Previus_Version;
    // The car's own layouts; once a scene's layout holder is bound, its list is used instead (shared).
    std::vector<ZUVOMobileControlers> mobileControls;
    int mobileControlSelected = 0;
    // States of the on-screen controls.
    bool brake = false, throttle = false, upB = false, lastUpB = false, downB = false, lastDownB = false;
    bool handBrake = false, rSteer = false, lSteer = false, clutchs = false, nitro = false;
    RawInputs steerRawInput = std::make_shared<ZUVOAnalogueRawInputs>();
    RawInputs throttleRawInput = std::make_shared<ZUVOAnalogueRawInputs>();
    RawInputs brakeRawInput = std::make_shared<ZUVOAnalogueRawInputs>();
    RawInputs clutchRawInput = std::make_shared<ZUVOAnalogueRawInputs>();
    engine::KeyCode activateSirenKey = engine::KeyCode::E;
    std::string activateSirenButton = "Siren";
    std::vector<std::string> gearShifterButtons;  // H-pattern: entry 0 reverse, entry k gear k
    bool useGearShifter = false;
    bool overrideNitroInput = false;
    float handbrakeTime = 1.0f;
    float handbrakeReleaseTime = 1.0f;
    float throttleButtonInput = 0.0f;  // 0..1
    float throttleAxisInput = 0.0f;    // 0..1
    float brakeButtonInput = 0.0f;     // 0..1
    float brakeAxisInput = 0.0f;
    bool combinedAxisPedals = false;  // pedal axes rest at 0 (else they run -1..1)
    engine::Ref<engine::Rigidbody> body;
    float steer = 0.0f;  // steering target of the on-screen layouts, -1..1

    // --- Ramp settings
    float GetThrottleTime() const { return throttleTime; }
    void SetThrottleTime(float v) { throttleTime = v; }
    float GetThrottleTimeTraction() const { return throttleTimeTraction; }
    void SetThrottleTimeTraction(float v) { throttleTimeTraction = v; }
    float GetThrottleReleaseTime() const { return throttleReleaseTime; }
    void SetThrottleReleaseTime(float v) { throttleReleaseTime = v; }
    float GetThrottleReleaseTimeTraction() const { return throttleReleaseTimeTraction; }
    void SetThrottleReleaseTimeTraction(float v) { throttleReleaseTimeTraction = v; }
    float GetSteerTime() const { return steerTime; }
    void SetSteerTime(float v) { steerTime = v; }
    float GetVeloSteerTime() const { return veloSteerTime; }
    void SetVeloSteerTime(float v) { veloSteerTime = v; }
    float GetSteerReleaseTime() const { return steerReleaseTime; }
    void SetSteerReleaseTime(float v) { steerReleaseTime = v; }
    float GetVeloSteerReleaseTime() const { return veloSteerReleaseTime; }
    void SetVeloSteerReleaseTime(float v) { veloSteerReleaseTime = v; }
    float GetSteerCorrectionFactor() const { return steerCorrectionFactor; }
    void SetSteerCorrectionFactor(float v) { steerCorrectionFactor = v; }

    // What the AI's throttle aid reads of the player: the smoothed brake, and the smoothed throttle
    // (the pedal position itself with the analogue layout).
    float PilotBrake() const override { return Car.brake; }
    float PilotThrottle() const override {
        return controlType == ControlType::Analogue ? Car.throttleInput : Car.throttle;
    }

    // Copies a player's control assignment in (the filter records are shared, not copied).
    void Assign(const ZUVOControlAsigment& assignment);
    // Prepares the selected on-screen layout and the axis filters (on start and after a layout change).
    void InitializeInputs();
    // The layouts in use: the scene holder's list once bound, else the car's own.
    std::vector<ZUVOMobileControlers>& MobileLayouts();
    // The selected layout, none when the index is outside the list.
    ZUVOMobileControlers* SelectedLayout();
    void ClearCurrentMobileInput();

    // --- On-screen controls (true on pointer-down, false on pointer-up)
    void ThrottleMobile(bool value);
    void BrakeMobile(bool value);
    void HandbrakeMobile(bool value);
    void ClutchMobile(bool value);
    void NitroMobile(bool value);
    void RightSteerMobile(bool value);
    void LeftSteerMobile(bool value);
    void ShiftUpMobile(bool value);
    void ShiftDownMobile(bool value);
    static void ChangeAlpha(ui::Image* image, float alphaDown, float alphaUp, bool value);
    void OnPointerDown(ui::PointerEventData& data);
    void OnDrag(ui::PointerEventData& data);
    void OnPointerUp(ui::PointerEventData& data);
    void GlobalSteerCalculation(engine::Vec3 touchPoint);
    static float LowPassFilterAccelerometer(float input, float& lowPassValue, float factor);
    // The wrapped heading difference (degrees) of world-space touch steering, in (-180, 180].
    static float HeadingDifference(float wheelAngle, float carYaw);

    // --- Per-frame steps
    void CarControllerDigitalInputs();
    void CarControllerAnalogueInput();
    void CarControllerMobile();
    void CarControllerDigitalMobileInputs(float target);
    // The steering ramp towards a target, with help against drifting.
    void SteeringRamp(float target);
    // Filters one axis reading through its record.
    static float AxisFilter(ZUVOAnalogueRawInputs& record, float input);
    // The drift reference: the angle between heading and travel as a share of the steering lock.
    float DriftReference() const;

    void Start() override;
    void Update() override;

private:
    void HubWrite();
    float BrakeRampTime(bool pressing) const;
    void BindLayout(ZUVOMobileControlers& layout);
    bool SectorPoint(const ui::PointerEventData& data, engine::Vec2& out) const;
    void DeadZoneSteer(float value, float deadZone, float sensitivity, bool zeroInside);

    engine::Ref<ZUVOUIMobileControls> holder_;
    bool mobileBound_ = false;  // the selected layout's widgets are bound to this car
};

namespace engine {
template <>
struct JsonTraits<ZUVOPlayerControls::car> : engine::RecordTraits<ZUVOPlayerControls::car> {};
template <>
struct JsonTraits<ZUVOPlayerControls::ZUVOAnalogueRawInputs>
    : engine::RecordTraits<ZUVOPlayerControls::ZUVOAnalogueRawInputs> {};
template <>
struct JsonTraits<ZUVOPlayerControls::ZUVOAditionalButtons>
    : engine::RecordTraits<ZUVOPlayerControls::ZUVOAditionalButtons> {};
template <>
struct JsonTraits<ZUVOPlayerControls::ZUVOMobileControlers>
    : engine::RecordTraits<ZUVOPlayerControls::ZUVOMobileControlers> {};
// A filter record in scene data is a fresh record of its own.
template <>
struct JsonTraits<ZUVOPlayerControls::RawInputs> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, ZUVOPlayerControls::RawInputs& v, LoadContext& c) {
        auto record = std::make_shared<ZUVOPlayerControls::ZUVOAnalogueRawInputs>();
        if (!JsonTraits<ZUVOPlayerControls::ZUVOAnalogueRawInputs>::Read(j, *record, c)) return false;
        v = std::move(record);
        return true;
    }
    static Json Write(const ZUVOPlayerControls::RawInputs& v) {
        return v ? JsonTraits<ZUVOPlayerControls::ZUVOAnalogueRawInputs>::Write(*v) : Json(nullptr);
    }
};
template <>
struct EnumNames<ZUVOPlayerControls::ControlType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOPlayerControls::ControlType, const char*>> Values() {
        using C = ZUVOPlayerControls::ControlType;
        return {{C::Old_Previus_Version, "Old_Previus_Version"},
                {C::Analogue, "Analogue"},
                {C::Keyboard, "Keyboard"},
                {C::Mobile, "Mobile"},
                {C::External, "External"}};
    }
};
template <>
struct EnumNames<ZUVOPlayerControls::MobileType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOPlayerControls::MobileType, const char*>> Values() {
        using M = ZUVOPlayerControls::MobileType;
        return {{M::AccelerometerX, "AccelerometerX"},
                {M::AccelerometerY, "AccelerometerY"},
                {M::TouchSteering, "TouchSteering"},
                {M::ButtonsSteering, "ButtonsSteering"}};
    }
};
template <>
struct EnumNames<ZUVOPlayerControls::ZUVOMobileControlers::TouchSteeringType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOPlayerControls::ZUVOMobileControlers::TouchSteeringType, const char*>>
    Values() {
        using T = ZUVOPlayerControls::ZUVOMobileControlers::TouchSteeringType;
        return {{T::Static, "Static"}, {T::Dynamic, "Dynamic"}};
    }
};
template <>
struct EnumNames<ZUVOPlayerControls::ZUVOMobileControlers::TouchSteeringSpaceType> {
    static constexpr bool kDefined = true;
    static std::vector<
        std::pair<ZUVOPlayerControls::ZUVOMobileControlers::TouchSteeringSpaceType, const char*>>
    Values() {
        using T = ZUVOPlayerControls::ZUVOMobileControlers::TouchSteeringSpaceType;
        return {{T::LocalSpace, "LocalSpace"}, {T::WorldSpace, "WorldSpace"}};
    }
};
}  // namespace engine
