/*
 * Gives the screen and the 2D canvas the same size, 1280 by 720.
 */
#include "tests/support/EngineFixture.h"

#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/render/RenderSettings.h"

void ResetHeadlessScreen() {
    engine::Screen::SetHeadlessSize(1280, 720);
    engine::Canvas2D::SetScreenSize({1280.0f, 720.0f});
}
