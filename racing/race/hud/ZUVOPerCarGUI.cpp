/*
 * Turns a car HUD layout's design sizes into screen positions and registers the layout with the
 * engine. Start passes the current screen size to Anchor, which derives one scale from the width
 * and then places each dial, bar and the tyre picture against the right and bottom edges. Fields
 * gives the engine the list of layout members by name. Positions are computed in Start alone here,
 * so a later change of screen size needs another call to Anchor.
 */
#include "racing/race/hud/ZUVOPerCarGUI.h"

#include "platform/engine/canvas/Font.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"

using H = ZUVOCarHUDSettings;

KESTREL_REGISTER(ZUVOPerCarGUI) {
    KESTREL_FIELDS(ZUVOPerCarGUI, useGlobalCarHUD, carHud);
}

// The table is a function-local static, built on the first call and then shared by all callers. A
// layout member left out of this list is not described to the code that uses the table.
const engine::RecordFields<H>& H::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(
        H, gearOffSetX, gearOffSetY, GearfontSize, gearColor, gearScreenWidth, gearScreenHeight, gearGui,
        gearDepth, gearFont, gearFontStyle, speedOffSetX, speedOffSetY, speedfontSize, speedColor,
        digitalSpeedScreenWidth, digitalSpeedScreenHeight, digitalSpeed, speedDepth, speedFont,
        speedFontStyle, digitalOdometerType, turboGaugeDialscreenWidth, turboGaugeDialscreenHeight,
        needleTurboTex, dialTurboPos, stopTurboAngle, topTurboAngle, dialTurboWidth, dialTurboHeight,
        needleTurboWidth, needleTurboHeight, dialTurboTexture, needleCenterTurbo, turboGui, turboDepth,
        speedGaugeDialscreenWidth, speedGaugeDialscreenHeight, needleSpeedoTex, dialSpeedoPos,
        stopSpeedoAngle, topSpeedoAngle, dialSpeedoWidth, dialSpeedoHeight, needleSpeedoWidth,
        needleSpeedoHeight, dialSpeedoTexture, needleCenterSpeedo, topSpeed, speedGaugeDepth, analogSpeed,
        rpmGaugeDialscreenWidth, rpmGaugeDialscreenHeight, needleAcceloTex, dialAcceloPos, stopAcceloAngle,
        topAcceloAngle, dialAcceloWidth, dialAcceloHeight, needleAcceloWidth, needleAcceloHeight,
        dialAcceloTexture, needleCenterAccelo, analogTachoGauge, tachoanalogDepth, topRpm,
        rpmBarDialscreenWidth, rpmBarDialscreenHeight, dialPos, dialRpmWidth, dialRpmHeight, tachoBarTexture,
        tachoBGTexture, analogTachoBar, tachoBarDepth1, tachoBarDepth2, fuelBarDialscreenWidth,
        fuelBarDialscreenHeight, dialFuelPos, dialFuelWidth, fuelBarTexture, fuelBGTexture, dialFuelHeight,
        analogBarFuel, fuelBarDepth1, fuelBarDepth2, fuelGaugeDialscreenWidth, fuelGaugeDialscreenHeight,
        needleFuelGaugeTex, dialFuelGaugePos, stopFuelGaugeAngle, topFuelGaugeAngle, dialFuelGaugeWidth,
        dialFuelGaugeHeight, needleFuelGaugeWidth, needleFuelGaugeHeight, dialFuelTexture,
        needleCenterFuelGauge, analogFuelGauge, fuelAnalogDepth, tireTexture, tirePos, tireSize,
        tireScreenWidth, tireScreenHeight, tireDepth, tireGui, proportionalSize, tachobarBKOverSize);
    return fields;
}

// Sizes are designed for a screen 1500 pixels wide, and the width alone sets the scale, for height
// too. On a 1920 by 1080 screen p is 1.28, so a dial 200 wide and 100 high gets the anchor 1920 -
// 256 = 1664 across and 1080 - 128 = 952 down. Its scaled far corner then meets the screen's
// corner.
void ZUVOCarHUDSettings::Anchor(float w, float h) {
    proportionalSize = w / 1500.0f;
    const float p = proportionalSize;
    rpmBarDialscreenWidth = w - p * dialRpmWidth;
    rpmBarDialscreenHeight = h - p * dialRpmHeight;
    rpmGaugeDialscreenWidth = w - p * dialAcceloWidth;
    rpmGaugeDialscreenHeight = h - p * dialAcceloHeight;
    turboGaugeDialscreenWidth = w - p * dialTurboWidth;
    turboGaugeDialscreenHeight = h - p * dialTurboHeight;
    speedGaugeDialscreenWidth = w - p * dialSpeedoWidth;
    speedGaugeDialscreenHeight = h - p * dialSpeedoHeight;
    fuelBarDialscreenWidth = w - p * dialFuelWidth;
    fuelBarDialscreenHeight = h - p * dialFuelHeight;
    fuelGaugeDialscreenWidth = w - p * dialFuelGaugeWidth;
    fuelGaugeDialscreenHeight = h - p * dialFuelGaugeHeight;
    // The tyre size comes from the picture's own pixels times tireSize, so without a picture these
    // two anchors keep their former values.
    if (tireTexture) {
        tireScreenWidth = w - p * (static_cast<float>(tireTexture->Width()) * tireSize);
        tireScreenHeight = h - p * (static_cast<float>(tireTexture->Height()) * tireSize);
    }
    // These two have no dial size to subtract, so their anchor is the bare screen corner.
    gearScreenWidth = digitalSpeedScreenWidth = w;
    gearScreenHeight = digitalSpeedScreenHeight = h;
}

void ZUVOPerCarGUI::Start() {
    carHud.Anchor(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
}
