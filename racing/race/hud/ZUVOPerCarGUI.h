/*
 * Holds the data of a car HUD layout, the component that gives a car a layout of its own, and the
 * traits that describe both to the engine's serialisation. The layout is a plain record: design
 * values come in through its field table, and Anchor then derives the screen anchors and the scale
 * from them. The anchors mean nothing until Anchor has run, which the component's Start takes care
 * of for its own record. Any later change to a dial's size needs a new Anchor call to take effect
 * on its position.
 */
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/RecordFields.h"
#include "platform/engine/gui/GUIStyle.h"

namespace engine {
class Font;
class Texture;
}  // namespace engine

// One layout of the car HUD: where each element sits, its size, pictures, needle angles and flags.
// The fields ending in ScreenWidth / ScreenHeight are screen anchors worked out from the screen size.
struct ZUVOCarHUDSettings {
    // The numbers are fixed explicitly, and EnumNames below pairs each value with its text; a new
    // unit needs an entry there as well.
    enum class DigitalOdometerType : int { KPH = 0, MPH = 1 };
    using Picture = std::shared_ptr<engine::Texture>;

    // Gear.
    float gearOffSetX = 762.0f, gearOffSetY = 510.0f;
    int GearfontSize = 0;
    engine::Color gearColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Both become the full screen size in Anchor, with no element size taken off, unlike the dials
    // and bars.
    float gearScreenWidth = 0.0f, gearScreenHeight = 0.0f;
    bool gearGui = false;
    float gearDepth = 0.0f;
    // Fonts and pictures are shared pointers, so copying a layout shares them rather than
    // duplicating them, and each may be empty.
    std::shared_ptr<engine::Font> gearFont;
    engine::FontStyle gearFontStyle = engine::FontStyle::Normal;
    // Digital speed.
    float speedOffSetX = 762.0f, speedOffSetY = 510.0f;
    int speedfontSize = 0;
    engine::Color speedColor{1.0f, 1.0f, 1.0f, 1.0f};
    float digitalSpeedScreenWidth = 0.0f, digitalSpeedScreenHeight = 0.0f;
    bool digitalSpeed = false;
    float speedDepth = 0.0f;
    std::shared_ptr<engine::Font> speedFont;
    engine::FontStyle speedFontStyle = engine::FontStyle::Normal;
    DigitalOdometerType digitalOdometerType = DigitalOdometerType::KPH;
    // Turbo gauge.
    float turboGaugeDialscreenWidth = 0.0f, turboGaugeDialscreenHeight = 0.0f;
    Picture needleTurboTex;
    engine::Vec2 dialTurboPos{0.0f};
    // Width and height are in pixels of a 1500-pixel-wide screen; Anchor scales them before taking
    // them off the screen size. The needle sizes play no part in the anchors.
    float stopTurboAngle = 0.0f, topTurboAngle = 0.0f, dialTurboWidth = 0.0f, dialTurboHeight = 0.0f;
    float needleTurboWidth = 0.0f, needleTurboHeight = 0.0f;
    Picture dialTurboTexture;
    engine::Vec2 needleCenterTurbo{0.0f};
    bool turboGui = false;
    float turboDepth = 0.0f;
    // Speedometer.
    float speedGaugeDialscreenWidth = 0.0f, speedGaugeDialscreenHeight = 0.0f;
    Picture needleSpeedoTex;
    engine::Vec2 dialSpeedoPos{0.0f};
    // A dial 300 wide on a 3000-pixel-wide screen is scaled by 2, so its anchor lies 600 pixels
    // from the right edge.
    float stopSpeedoAngle = 0.0f, topSpeedoAngle = 0.0f, dialSpeedoWidth = 0.0f, dialSpeedoHeight = 0.0f;
    float needleSpeedoWidth = 0.0f, needleSpeedoHeight = 0.0f;
    Picture dialSpeedoTexture;
    engine::Vec2 needleCenterSpeedo{0.0f};
    float topSpeed = 0.0f;  // km/h, 0: the car's
    float speedGaugeDepth = 0.0f;
    bool analogSpeed = false;
    // Engine-speed gauge.
    float rpmGaugeDialscreenWidth = 0.0f, rpmGaugeDialscreenHeight = 0.0f;
    Picture needleAcceloTex;
    engine::Vec2 dialAcceloPos{0.0f};
    float stopAcceloAngle = 0.0f, topAcceloAngle = 0.0f, dialAcceloWidth = 0.0f, dialAcceloHeight = 0.0f;
    float needleAcceloWidth = 0.0f, needleAcceloHeight = 0.0f;
    Picture dialAcceloTexture;
    engine::Vec2 needleCenterAccelo{0.0f};
    bool analogTachoGauge = false;
    float tachoanalogDepth = 0.0f;
    float topRpm = 0.0f;  // 0: the car's
    // Engine-speed bar.
    float rpmBarDialscreenWidth = 0.0f, rpmBarDialscreenHeight = 0.0f;
    engine::Vec2 dialPos{0.0f};
    // Left at 0, these put the bar's anchor exactly on the screen's right and bottom edges.
    float dialRpmWidth = 0.0f, dialRpmHeight = 0.0f;
    Picture tachoBarTexture, tachoBGTexture;
    bool analogTachoBar = false;
    float tachoBarDepth1 = 0.0f, tachoBarDepth2 = 0.0f;
    // Fuel bar.
    float fuelBarDialscreenWidth = 0.0f, fuelBarDialscreenHeight = 0.0f;
    engine::Vec2 dialFuelPos{0.0f};
    float dialFuelWidth = 0.0f;
    Picture fuelBarTexture, fuelBGTexture;
    // Scaled by the screen's width like dialFuelWidth, which keeps the bar's proportions on
    // screens of another shape.
    float dialFuelHeight = 0.0f;
    bool analogBarFuel = false;
    float fuelBarDepth1 = 0.0f, fuelBarDepth2 = 0.0f;
    // Fuel gauge.
    float fuelGaugeDialscreenWidth = 0.0f, fuelGaugeDialscreenHeight = 0.0f;
    Picture needleFuelGaugeTex;
    engine::Vec2 dialFuelGaugePos{0.0f};
    float stopFuelGaugeAngle = 0.0f, topFuelGaugeAngle = 0.0f, dialFuelGaugeWidth = 0.0f,
          dialFuelGaugeHeight = 0.0f;
    float needleFuelGaugeWidth = 0.0f, needleFuelGaugeHeight = 0.0f;
    Picture dialFuelTexture;
    engine::Vec2 needleCenterFuelGauge{0.0f};
    bool analogFuelGauge = false;
    float fuelAnalogDepth = 0.0f;
    // Tyres.
    Picture tireTexture;
    engine::Vec2 tirePos{0.0f};
    // A factor on the tyre picture's pixel size, not a size itself: a picture 100 pixels wide with
    // tireSize 0.5 counts as 50 before the screen scale. Without a picture Anchor leaves both
    // anchors alone.
    float tireSize = 0.0f, tireScreenWidth = 0.0f, tireScreenHeight = 0.0f;
    // A whole number, whereas the other elements' depths are floats.
    int tireDepth = 0;
    bool tireGui = false;
    // Scaling.
    float proportionalSize = 0.0f;
    float tachobarBKOverSize = 0.1f;

    // Works out the screen anchors for a screen of W x H pixels.
    void Anchor(float width, float height);

    // Returns a reference to one table shared by all layouts; it describes the members and holds
    // no layout's values.
    static const engine::RecordFields<ZUVOCarHUDSettings>& Fields();
};

// A car's own car-HUD layout, used while the race HUD follows the car unless the car keeps the global
// one.
class ZUVOPerCarGUI : public engine::Component {
    KESTREL_COMPONENT(ZUVOPerCarGUI, engine::Component)
public:
    // Start anchors carHud whatever this flag says, so clearing it later finds the layout already
    // placed.
    bool useGlobalCarHUD = true;
    ZUVOCarHUDSettings carHud;

    // Needs the screen size to be known, since it fixes the anchors from it.
    void Start() override;
};

namespace engine {
// Adds nothing of its own: the record's field table drives the conversion, so a new layout member
// only has to be added to Fields.
template <>
struct JsonTraits<ZUVOCarHUDSettings> : engine::RecordTraits<ZUVOCarHUDSettings> {};
// These names are the text form of the unit, so renaming one breaks data that stores the old text.
template <>
struct EnumNames<ZUVOCarHUDSettings::DigitalOdometerType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOCarHUDSettings::DigitalOdometerType, const char*>> Values() {
        return {{ZUVOCarHUDSettings::DigitalOdometerType::KPH, "KPH"},
                {ZUVOCarHUDSettings::DigitalOdometerType::MPH, "MPH"}};
    }
};
// The engine's own enum is named here because the layout has FontStyle members. A program may
// define this specialisation only once, so another header must not repeat it.
template <>
struct EnumNames<FontStyle> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<FontStyle, const char*>> Values() {
        return {{FontStyle::Normal, "Normal"},
                {FontStyle::Bold, "Bold"},
                {FontStyle::Italic, "Italic"},
                {FontStyle::BoldAndItalic, "BoldAndItalic"}};
    }
};
}  // namespace engine
