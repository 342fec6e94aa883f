#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/input/Input.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenCheck.h"

// A screen test at each screen shape: the game's assets, input cleared before and after, frames that
// carry input, and the layout check of a picture taken in measured frames.
class ScreenTest : public EngineTest, public ::testing::WithParamInterface<screen_check::Shape> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        engine::Input::Reset();
    }
    void TearDown() override {
        engine::Input::Reset();
        EngineTest::TearDown();
    }
    // Frames that take the input fed before them, as the running game's do.
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
    // The screen at this test's shape through the layout check, the picture kept as PICTURES/name_WxH.png.
    // The frames are measured: the immediate-mode windows' words are read from the frames drawn, glyph by
    // glyph. Skips the test where there is no GL ES 3 context.
    void CheckScreen(const std::string& name, const std::string& state,
                     const std::vector<layout::LayoutException>& exceptions) {
        engine::Image shot;
        engine::Canvas2D::SetMeasuring(true);
        const bool drawn = screen_check::Capture(GetParam(), name, shot);
        engine::Canvas2D::SetMeasuring(false);
        if (!drawn) GTEST_SKIP() << "no GL ES 3 context here";
        screen_check::ExpectLayoutClear(&shot, exceptions, state + " at " + screen_check::ShapeName(GetParam()));
    }
};
