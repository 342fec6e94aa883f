/*
 * Holds one player's control settings as plain data, with no behaviour of its own.
 * ZUVOPlayerControls::Assign copies them into a car, and the JSON traits at the end load and save
 * them through the list that Fields returns. A new setting therefore needs a default here, an
 * entry in that list and a line in Assign.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/RecordFields.h"
#include "racing/race/input/ZUVOPlayerControls.h"

// A player's control layout, carried in the player's race settings and copied into the car's player
// controls when the car is set up for that player. Defaults are those of the player controls.
struct ZUVOControlAsigment {
    using Key = engine::KeyCode;
    // Ramp times are seconds for the whole travel from 0 to 1, so 0.5 changes a control by 0.04 in
    // a frame of 0.02 s.
    float throttleTime = 1.0f;
    float throttleTimeTraction = 10.0f;
    float throttleReleaseTime = 0.5f;
    float throttleReleaseTimeTraction = 0.1f;
    float steerTime = 1.2f;
    float veloSteerTime = 0.1f;
    float steerReleaseTime = 0.6f;
    float veloSteerReleaseTime = 0.0f;
    float steerCorrectionFactor = 4.0f;
    // With this default the car's hub chooses between keys and axes through
    // controllerInputDigital.
    ZUVOPlayerControls::ControlType controlType = ZUVOPlayerControls::ControlType::Old_Previus_Version;
    std::string steeringAxis = "Horizontal";
    std::string steeringButtonLeft = "Horizontal";
    std::string steeringButtonRight = "Horizontal";
    std::string throttleAxis = "Vertical1";
    bool overrideThrottleAxis = false;
    std::string throttleButton = "Vertical1";
    std::string brakeAxis = "Vertical2";
    bool overrideBrakeAxis = false;
    std::string brakeButton = "Vertical2";
    std::string shiftUpButton = "ShiftUp";
    std::string shiftDownButton = "ShiftDown";
    std::string handbrakeButton = "Jump";
    std::string clutchAxis = "Clutch";
    std::string clutchButton = "Clutch";
    Key throttleKey = Key::UpArrow;
    Key altThrottleKey = Key::LeftShift;
    Key brakesKey = Key::DownArrow;
    Key leftKey = Key::LeftArrow;
    Key rightKey = Key::RightArrow;
    Key handbrakeKey = Key::Space;
    Key shiftUpKey = Key::A;
    Key shiftDownKey = Key::Z;
    Key clutchKey = Key::S;
    float clutchTime = 1.0f;
    float clutchReleaseTime = 0.5f;
    float handbrakeTime = 1.0f;
    float handbrakeReleaseTime = 1.0f;
    Key startEngineKey = Key::Q;
    std::string startEngineButton = "StartEngine";
    Key nitroKey = Key::LeftControl;
    std::string nitroButton = "Nitro";
    Key activateSirenKey = Key::E;
    std::string activateSirenButton = "Siren";
    // Each new assignment makes its own four filter records, but copying an assignment copies only
    // the pointers, so the copies share filter state.
    ZUVOPlayerControls::RawInputs steerRawInput =
        std::make_shared<ZUVOPlayerControls::ZUVOAnalogueRawInputs>();
    ZUVOPlayerControls::RawInputs throttleRawInput =
        std::make_shared<ZUVOPlayerControls::ZUVOAnalogueRawInputs>();
    ZUVOPlayerControls::RawInputs brakeRawInput =
        std::make_shared<ZUVOPlayerControls::ZUVOAnalogueRawInputs>();
    ZUVOPlayerControls::RawInputs clutchRawInput =
        std::make_shared<ZUVOPlayerControls::ZUVOAnalogueRawInputs>();
    int mobileControlSelected = 0;  // on-screen layout index
    // Order matters: entry 0 is reverse, entry 1 first gear, and so on.
    std::vector<std::string> gearShifterButtons;
    bool useGearShifter = false;
    // Keep the car's own control settings and copy nothing.
    bool useCarInputControls = false;
    bool combinedAxisPedals = false;

    static const engine::RecordFields<ZUVOControlAsigment>& Fields();
};

namespace engine {
template <>
struct JsonTraits<ZUVOControlAsigment> : engine::RecordTraits<ZUVOControlAsigment> {};
}  // namespace engine
