/*
 * Keeps the car overlay in step with the followed car and draws it. Update picks the car through
 * Source, swaps the layout when that car changes, and turns its physics values into texts, bar
 * lengths and tyre colours; OnGUI then draws from these stored values. Which elements appear is
 * held in shown_, a snapshot that activateGUI takes from the layout, so a change to the layout's
 * switches shows only after activateGUI runs again. Layout positions are shares of a free area in
 * pixels, and sizes are scaled by hud.proportionalSize.
 */
#include "racing/race/hud/ZUVOCarGUI.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVOWheel.h"

using engine::Ref;
using engine::Vec2;
using G = ZUVOCarGUI;

KESTREL_REGISTER(ZUVOCarGUI) {
    KESTREL_FIELDS(G, hud, originalHUDSettings, stickTogether, target, speed, rpms, fuel, topFuel);
    KESTREL_FIELDS(G, CurrentCar, CurrentCarDrivetrain, carInstance, GUIactivated, gearText, speedText,
                   turboShown, layoutsApplied);
    KESTREL_METHODS(G, resetHUD, activateGUI, deactivateGUI, SaveOrignialSettings, EditorUpdate, getGears,
                    getSpeed, getAccel, getFuel);
    KESTREL_METHODS(G, getTire);
}

namespace {
float ScreenW() {
    return static_cast<float>(engine::Screen::Width());
}
float ScreenH() {
    return static_cast<float>(engine::Screen::Height());
}
}  // namespace

void ZUVOCarGUI::Start() {
    // Place and gaugeDisplay index this list by element. A list of the wrong length is replaced
    // whole, so its flags are lost and no element sticks.
    if (stickTogether.size() != kElements) stickTogether.assign(kElements, false);
    // Blue is what getTire gives for a tyre temperature of zero. The alpha set here lasts, because
    // getTire carries it over.
    tireColor.fill(engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    resetHUD();
}

void ZUVOCarGUI::resetHUD() {
    hud.Anchor(ScreenW(), ScreenH());
    // Remembered so that Update can tell when the screen size has changed and the free areas must
    // be computed again.
    anchoredFor_ = engine::Vec2(ScreenW(), ScreenH());
}

void ZUVOCarGUI::activateGUI() {
    shown_[Gear] = hud.gearGui;
    shown_[Speed] = hud.digitalSpeed;
    shown_[SpeedGauge] = hud.analogSpeed;
    shown_[TachoBar] = hud.analogTachoBar;
    shown_[TachoGauge] = hud.analogTachoGauge;
    shown_[TurboGauge] = turboShown;
    shown_[FuelBar] = hud.analogBarFuel;
    shown_[FuelGauge] = hud.analogFuelGauge;
    // OnGUI reads the width and height of this texture without a test of its own, so the tyres
    // must stay hidden when there is none.
    shown_[Tires] = hud.tireGui && hud.tireTexture;
}

void ZUVOCarGUI::SetCarHUDSettings(const ZUVOCarHUDSettings* settings) {
    if (!settings) return;
    // A full copy, so values that Update fills in afterwards, such as topSpeed, don't reach the
    // car's own record or the global layout.
    hud = *settings;
    ++layoutsApplied;
}

ZUVOCarControllInput* ZUVOCarGUI::Source() const {
    ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    ZUVOCarControllInput* hub = car ? car->GetComponent<ZUVOCarControllInput>() : nullptr;
    // A car without a drivetrain has no gear, engine speed or fuel to show, so the fixed target
    // takes its place. The target may be unset, so callers must expect null.
    if (hub && hub->GetDrivetrain()) return hub;
    return target.Get();
}

void ZUVOCarGUI::Update() {
    if (engine::Time::TimeScale() == 0.0f) return;
    // Layout sizes are meant for a screen 1500 pixels wide: at 1920 the factor is 1.28, so a 200
    // pixel dial is drawn 256 pixels wide.
    hud.proportionalSize = ScreenW() / 1500.0f;
    // The sizes follow the screen width every frame, so the places must follow the screen too (a window
    // resized, a phone turned): stale free areas would put the elements beside their places.
    if (anchoredFor_ != engine::Vec2(ScreenW(), ScreenH())) resetHUD();
    ZUVOCarControllInput* source = Source();
    if (!source) return;
    // Held back until there is a car to show; OnGUI draws nothing before this flag is set.
    if (!GUIactivated) {
        GUIactivated = true;
        activateGUI();
    }
    // Runs only when the followed car changes. The order matters: the layout is copied first, then
    // anchored to the screen, then completed from the car, and activateGUI comes last because it
    // reads both the new layout and turboShown.
    if (source != carInstance.Get()) {
        const ZUVOPerCarGUI* own = source->GetComponent<ZUVOPerCarGUI>();
        // A car's own layout counts only when the car has one and does not ask for the global one.
        SetCarHUDSettings(own && !own->useGlobalCarHUD ? &own->carHud : &originalHUDSettings);
        resetHUD();
        carInstance = Ref<ZUVOCarControllInput>(source);
        CurrentCar = carInstance;
        CurrentCarDrivetrain = Ref<ZUVODrivetrain>(source->GetDrivetrain());
        const ZUVODrivetrain* d = CurrentCarDrivetrain.Get();
        // Zero in the layout means that the gauge takes its full scale from the car. The next
        // change of car copies a fresh layout, so the filled value does not carry over.
        if (hud.topSpeed == 0.0f) hud.topSpeed = source->GetTopSpeed();
        if (hud.topRpm == 0.0f && d) hud.topRpm = d->maxRPM;
        const ZUVOCarControllerAI* driver = source->GetComponent<ZUVOCarControllerAI>();
        // The target, and a car with no driver component, state no tank capacity, so the fuel mass
        // at this moment counts as full. Other cars give the capacity through their driver.
        if (source == target.Get() || !driver)
            topFuel = d && d->fuelTankBody ? d->fuelTankBody->mass : 0.0f;
        else
            topFuel = driver->fuelTankCapacity;
        turboShown = hud.turboGui && d && d->PSI > 0.0f;
        activateGUI();
    }
    getGears();
    if (hud.digitalSpeed) getSpeed();
    const ZUVODrivetrain* d = CurrentCarDrivetrain.Get();
    // Metres per second to km/h.
    speed = source->GetCarSpeed() * 3.6f;
    rpms = d ? d->rpm : 0.0f;
    fuel = d && d->fuelTankBody ? d->fuelTankBody->mass : 0.0f;
    // These read the rpms and fuel set just above, so they must come after them.
    if (hud.analogTachoBar) getAccel();
    if (hud.tireGui) getTire();
    if (hud.analogBarFuel) getFuel();
}

void ZUVOCarGUI::getGears() {
    const ZUVODrivetrain* d = CurrentCarDrivetrain.Get();
    if (!d) return;
    const int g = d->gear;
    // The drivetrain counts reverse as 0 and neutral as 1, so forward gears are one too high for
    // display: gear 2 reads "1" and gear 5 reads "4".
    const std::string text = g == 0 ? "R" : (g == 1 ? "N" : std::to_string(g - 1));
    if (text != gearText) gearText = text;
}

void ZUVOCarGUI::getSpeed() {
    int v = engine::Mathf::RoundToInt(speed);
    // Miles are worked out from the already rounded km/h: 120 becomes 75.
    if (hud.digitalOdometerType == ZUVOCarHUDSettings::DigitalOdometerType::MPH)
        v = engine::Mathf::RoundToInt(static_cast<float>(v) / 1.6f);
    speedText = std::to_string(v);
}

void ZUVOCarGUI::getAccel() {
    const ZUVODrivetrain* d = CurrentCarDrivetrain.Get();
    // An engine without a maximum speed has no bar to fill.
    tachoBarWidth = d && d->maxRPM > 0.0f ? hud.dialRpmWidth * hud.proportionalSize * rpms / d->maxRPM : 0.0f;
}

void ZUVOCarGUI::getFuel() {
    // A share of the full height: with a 100 pixel bar, a factor of 1.28 and 30 of 60 left, it is
    // 64 pixels. An unknown tank size gives an empty bar.
    fuelBarHeight = topFuel > 0.0f ? hud.dialFuelHeight * hud.proportionalSize * fuel / topFuel : 0.0f;
}

void ZUVOCarGUI::getTire() {
    const ZUVOCarControllInput* car = CurrentCar.Get();
    if (!car) return;
    // The index is also the place in tireColor, and OnGUI relies on this order to lay out the
    // patches. Wheels with other position names are ignored.
    static const char* kPositions[] = {"FL", "FR", "RL", "RR"};
    for (const auto& wheel : car->GetZUVOWheels()) {
        if (!wheel) continue;
        for (size_t i = 0; i < 4; ++i) {
            if (wheel->wheelPosition != kPositions[i]) continue;
            const float t = wheel->tyreTemp;
            // The tyre's present b[2] is compared with its original value. A list that is too
            // short counts as 0, and an original of 0 counts as unchanged, which avoids the
            // division.
            const float b2 = wheel->b.size() > 2 ? wheel->b[2] : 0.0f;
            const float g = wheel->originalB2 != 0.0f ? b2 / wheel->originalB2 : 1.0f;
            const float alpha = tireColor[i].a;
            // Below a temperature of 1 the patch goes from blue to green, so 0.25 gives (0, 0.25,
            // 0.75). From 1 on it shows the remaining share instead: at 0.7 of the original it is
            // (0.3, 0.7, 0), moving towards red.
            tireColor[i] =
                t < 1.0f ? engine::Color(0.0f, t, 1.0f - t, alpha) : engine::Color(1.0f - g, g, 0.0f, alpha);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Placement and drawing

Vec2 ZUVOCarGUI::Place(Element element, Vec2 pos, float freeWidth, float freeHeight) const {
    const bool stuck = element < stickTogether.size() && stickTogether[element];
    // For a sticking element the free height cancels out, leaving pos.y * 1000 * proportionalSize.
    // With pos.y 0.1 and a factor of 1.28 it sits 128 pixels up, whatever the screen's height.
    const float f = stuck && freeHeight != 0.0f ? hud.proportionalSize * 1000.0f / freeHeight : 1.0f;
    return Vec2(pos.x * freeWidth, pos.y * f * freeHeight);
}

engine::Rect ZUVOCarGUI::TextureRect(Element element, Vec2 pos, float freeWidth, float freeHeight,
                                     float width, float height) const {
    const Vec2 at = Place(element, pos, freeWidth, freeHeight);
    const float w = width * hud.proportionalSize, h = height * hud.proportionalSize;
    // Place measures up from the bottom while GUI coordinates run down from the top, so both the
    // offset and the height come off: on a 1080 high screen, 100 up and 200 tall gives a top edge
    // of 780.
    return engine::Rect(at.x, ScreenH() - at.y - h, w, h);
}

void ZUVOCarGUI::gaugeDisplay(Element element, Vec2 pos, float freeWidth, float freeHeight, float dialWidth,
                              float dialHeight, const ZUVOCarHUDSettings::Picture& needle, float needleWidth,
                              float needleHeight, Vec2 centre, float zeroAngle, float fullAngle, float value,
                              float maximum) {
    const float p = hud.proportionalSize;
    const bool stuck = element < stickTogether.size() && stickTogether[element];
    const float f = stuck && freeHeight != 0.0f ? p * 1000.0f / freeHeight : 1.0f;
    // The middle of the dial, already in downward coordinates. It agrees with TextureRect only
    // while freeHeight is the screen height less the scaled dial height, for example 1080 - 256 =
    // 824; otherwise the needle leaves its dial.
    const Vec2 pivot(pos.x * freeWidth + p * dialWidth * 0.5f,
                     (1.0f - pos.y * f) * freeHeight + p * dialHeight * 0.5f);
    // Clamped so the needle stops at the ends of its scale. Half of the maximum on a dial from
    // -120 to 120 degrees points at 0, and a maximum of zero rests the needle at zeroAngle.
    const float share = maximum > 0.0f ? std::clamp(value / maximum, 0.0f, 1.0f) : 0.0f;
    const float angle = zeroAngle + (fullAngle - zeroAngle) * share;
    // The rotation applies to everything drawn while it is set, so the matrix must be put back
    // before the next element.
    const engine::Affine2D saved = engine::GUI::matrix;
    engine::GUIUtility::RotateAroundPivot(angle, pivot);
    // These are divisors of the needle's size, not offsets: 2 turns it about its middle, 4 about a
    // point a quarter of the way in. Zero stands for the middle and avoids a division by zero.
    const float cx = centre.x != 0.0f ? centre.x : 2.0f, cy = centre.y != 0.0f ? centre.y : 2.0f;
    engine::GUI::DrawTexture(engine::Rect(pivot.x - needleWidth * p / cx, pivot.y - needleHeight * p / cy,
                                          needleWidth * p, needleHeight * p),
                             needle);
    engine::GUI::matrix = saved;
}

void ZUVOCarGUI::OnGUI() {
    if (engine::Time::TimeScale() == 0.0f || !Source() || !GUIactivated) return;
    const ZUVOCarHUDSettings& s = hud;
    const float p = s.proportionalSize;
    if (shown_[Tires]) {
        const engine::Rect r = TextureRect(Tires, s.tirePos, s.tireScreenWidth, s.tireScreenHeight,
                                           static_cast<float>(s.tireTexture->Width()) * s.tireSize,
                                           static_cast<float>(s.tireTexture->Height()) * s.tireSize);
        const engine::Color saved = engine::GUI::color;
        for (size_t i = 0; i < 4; ++i) {
            engine::GUI::color = tireColor[i];
            // The rectangle is that of the first patch. Odd indices move one width right and
            // indices from 2 one height down, which gives front left, front right, rear left, rear
            // right.
            engine::GUI::DrawTexture(engine::Rect(r.x + (i % 2 ? r.width : 0.0f),
                                                  r.y + (i >= 2 ? r.height : 0.0f), r.width, r.height),
                                     s.tireTexture);
        }
        // The tint would otherwise colour everything drawn after the tyres.
        engine::GUI::color = saved;
    }
    if (shown_[TachoBar]) {
        const engine::Rect r = TextureRect(TachoBar, s.dialPos, s.rpmBarDialscreenWidth,
                                           s.rpmBarDialscreenHeight, s.dialRpmWidth, s.dialRpmHeight);
        // Only the background is widened: an oversize of 0.1 makes it 10 percent longer than the
        // bar's full length.
        engine::GUI::DrawTexture(engine::Rect(r.x, r.y, r.width * (1.0f + s.tachobarBKOverSize), r.height),
                                 s.tachoBGTexture);
        engine::GUI::DrawTexture(engine::Rect(r.x, r.y, tachoBarWidth, r.height), s.tachoBarTexture);
    }
    if (shown_[FuelBar]) {
        const engine::Rect r = TextureRect(FuelBar, s.dialFuelPos, s.fuelBarDialscreenWidth,
                                           s.fuelBarDialscreenHeight, s.dialFuelWidth, s.dialFuelHeight);
        engine::GUI::DrawTexture(
            engine::Rect(r.x - 2.5f, r.y - 5.0f * p, r.width + 5.0f * p, r.height + 5.0f * p),
            s.fuelBGTexture);
        // The bar grows upwards from the bottom of its place.
        engine::GUI::DrawTexture(engine::Rect(r.x, r.y + r.height - fuelBarHeight, r.width, fuelBarHeight),
                                 s.fuelBarTexture);
    }
    // One row of gauge data, so all four dials share the same drawing loop. The pictures are
    // references into hud, so a row must not outlive this call or a change of layout.
    struct Dial {
        Element element;
        Vec2 pos;
        float freeW, freeH, w, h;
        const ZUVOCarHUDSettings::Picture& dial;
        const ZUVOCarHUDSettings::Picture& needle;
        float nw, nh;
        Vec2 centre;
        float zero, full, value, maximum;
    };
    const Dial dials[] = {
        {TurboGauge, s.dialTurboPos, s.turboGaugeDialscreenWidth, s.turboGaugeDialscreenHeight,
         s.dialTurboWidth, s.dialTurboHeight, s.dialTurboTexture, s.needleTurboTex, s.needleTurboWidth,
         s.needleTurboHeight, s.needleCenterTurbo, s.stopTurboAngle, s.topTurboAngle,
         CurrentCarDrivetrain ? CurrentCarDrivetrain->turboAirPresure : 0.0f,
         CurrentCarDrivetrain ? CurrentCarDrivetrain->PSI : 0.0f},
        {SpeedGauge, s.dialSpeedoPos, s.speedGaugeDialscreenWidth, s.speedGaugeDialscreenHeight,
         s.dialSpeedoWidth, s.dialSpeedoHeight, s.dialSpeedoTexture, s.needleSpeedoTex, s.needleSpeedoWidth,
         s.needleSpeedoHeight, s.needleCenterSpeedo, s.stopSpeedoAngle, s.topSpeedoAngle, speed, s.topSpeed},
        {TachoGauge, s.dialAcceloPos, s.rpmGaugeDialscreenWidth, s.rpmGaugeDialscreenHeight,
         s.dialAcceloWidth, s.dialAcceloHeight, s.dialAcceloTexture, s.needleAcceloTex, s.needleAcceloWidth,
         s.needleAcceloHeight, s.needleCenterAccelo, s.stopAcceloAngle, s.topAcceloAngle, rpms, s.topRpm},
        {FuelGauge, s.dialFuelGaugePos, s.fuelGaugeDialscreenWidth, s.fuelGaugeDialscreenHeight,
         s.dialFuelGaugeWidth, s.dialFuelGaugeHeight, s.dialFuelTexture, s.needleFuelGaugeTex,
         s.needleFuelGaugeWidth, s.needleFuelGaugeHeight, s.needleCenterFuelGauge, s.stopFuelGaugeAngle,
         s.topFuelGaugeAngle, fuel, topFuel}};
    for (const Dial& d : dials) {
        if (!shown_[d.element]) continue;
        engine::GUI::DrawTexture(TextureRect(d.element, d.pos, d.freeW, d.freeH, d.w, d.h), d.dial);
        // A fuel gauge without a tank size draws no needle.
        if (d.element == FuelGauge && topFuel == 0.0f) continue;
        gaugeDisplay(d.element, d.pos, d.freeW, d.freeH, d.w, d.h, d.needle, d.nw, d.nh, d.centre, d.zero,
                     d.full, d.value, d.maximum);
    }
    const auto text = [&](Element element, float x, float y, float freeW, float freeH, int size,
                          const engine::Color& colour, const std::string& value, engine::TextAnchor anchor) {
        const Vec2 at = Place(element, Vec2(x, y), freeW, freeH);
        engine::GUIStyle style = engine::GUI::Skin().label;
        // Scaled and rounded down, but at least 1: size 40 at a factor of 1.28 becomes 51, in a
        // box 76.5 pixels high.
        style.fontSize = std::max(1, static_cast<int>(std::floor(static_cast<float>(size) * p)));
        style.normal.textColor = colour;
        style.alignment = anchor;
        style.clipping = false;
        const float boxW = 300.0f, boxH = static_cast<float>(style.fontSize) * 1.5f;
        // Right-aligned text ends at the given x and grows leftwards, so the speed keeps its right
        // edge as digits are added. Vertically the box is centred on the given height.
        const float left = anchor == engine::TextAnchor::MiddleRight ? at.x - boxW : at.x;
        engine::GUI::Label(engine::Rect(left, ScreenH() - at.y - boxH * 0.5f, boxW, boxH), value, style);
    };
    // The text offsets are in thousandths of the free area, so 250 means a quarter of it.
    if (shown_[Gear])
        text(Gear, s.gearOffSetX / 1000.0f, s.gearOffSetY / 1000.0f, s.gearScreenWidth, s.gearScreenHeight,
             s.GearfontSize, s.gearColor, gearText, engine::TextAnchor::MiddleLeft);
    if (shown_[Speed])
        text(Speed, s.speedOffSetX / 1000.0f, s.speedOffSetY / 1000.0f, s.digitalSpeedScreenWidth,
             s.digitalSpeedScreenHeight, s.speedfontSize, s.speedColor, speedText,
             engine::TextAnchor::MiddleRight);
}
