#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/canvas/Rect.h"
#include "racing/race/hud/ZUVOPerCarGUI.h"

class ZUVOCarControllInput;
class ZUVODrivetrain;

// The screen-overlay car HUD of the car the race follows: the gear, the speed in figures, needle
// gauges for speed, engine speed, turbo and fuel, bars for engine speed and fuel, and four tyre
// patches. A car's own layout replaces the global one while it is followed.
class ZUVOCarGUI : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarGUI, engine::Component)
public:
    // The elements in the order of their stick-together flags.
    enum Element : size_t {
        Gear,
        Speed,
        SpeedGauge,
        TachoBar,
        TachoGauge,
        TurboGauge,
        FuelBar,
        FuelGauge,
        Tires
    };
    static constexpr size_t kElements = 9;

    ZUVOCarHUDSettings hud;                    // the layout in use
    ZUVOCarHUDSettings originalHUDSettings;    // for a car that brings none
    std::vector<bool> stickTogether;           // an element keeps its height in proportion to the width
    engine::Ref<ZUVOCarControllInput> target;  // shown when the race follows no car of its own physics

    // Working values.
    float speed = 0.0f;  // km/h
    float rpms = 0.0f, fuel = 0.0f, topFuel = 0.0f;
    engine::Ref<ZUVOCarControllInput> CurrentCar;
    engine::Ref<ZUVODrivetrain> CurrentCarDrivetrain;
    engine::Ref<ZUVOCarControllInput> carInstance;  // the car the layout was last applied for
    bool GUIactivated = false;
    std::array<engine::Color, 4> tireColor{};
    std::string gearText = "N", speedText;
    bool turboShown = false;
    float tachoBarWidth = 0.0f, fuelBarHeight = 0.0f;  // pixels
    int layoutsApplied = 0;

    void resetHUD();
    void activateGUI();
    void deactivateGUI() {}
    void SaveOrignialSettings() {}
    void EditorUpdate() {}
    // Takes a car's layout; a missing record leaves the layout as it is.
    void SetCarHUDSettings(const ZUVOCarHUDSettings* settings);
    void getGears();
    void getSpeed();
    void getAccel();
    void getFuel();
    void getTire();
    // Where an element sits: (x, y) from the screen's bottom-left in pixels.
    engine::Vec2 Place(Element element, engine::Vec2 position, float freeWidth, float freeHeight) const;
    // An element's rectangle in GUI coordinates (y down) on a W x H screen.
    engine::Rect TextureRect(Element element, engine::Vec2 position, float freeWidth, float freeHeight,
                             float width, float height) const;
    bool Shows(Element element) const { return shown_[element]; }

    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    void gaugeDisplay(Element element, engine::Vec2 position, float freeWidth, float freeHeight,
                      float dialWidth, float dialHeight, const ZUVOCarHUDSettings::Picture& needle,
                      float needleWidth, float needleHeight, engine::Vec2 centre, float zeroAngle,
                      float fullAngle, float value, float maximum);
    ZUVOCarControllInput* Source() const;
    std::array<bool, kElements> shown_{};
    engine::Vec2 anchoredFor_{0.0f, 0.0f};  // the screen size the free areas were last computed for
};
