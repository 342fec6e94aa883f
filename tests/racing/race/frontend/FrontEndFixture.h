#pragma once

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "tests/support/EngineFixture.h"

// A front-end scene in code: race settings whose cars are the five box cars of the fixture folder
// "FrontEnd/Cars" (CarA .. CarE, painted by "Kestrel/CarPaint"), three colours, and taps and keys as a
// player gives them.
namespace frontend {

class FrontEndTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        settings = engine::SceneObject::Create("RaceSettings")->AddComponent<ZUVOLevelLoadVariables>();
        settings->carsFolders = {"FrontEnd/Cars"};
        settings->carShader = {"Kestrel/CarPaint"};
        settings->carAiColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        settings->firstPlayerSettings.playerName = "Scene Name";
    }
    void TearDown() override {
        engine::Input::Reset();
        EngineTest::TearDown();
    }

    // One frame with the input that the events fed since the last one make.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
    // Released keys are what the menus read.
    static void Press(engine::KeyCode key) {
        for (bool down : {true, false}) {
            engine::Input::KeyEvent(key, down);
            Step();
        }
    }
    // The nth control of the last GUI pass reading `text` in the window titled `window`.
    static const engine::GuiRecord* Control(const std::string& window, const std::string& text, int nth = 0,
                                            engine::GuiControl kind = engine::GuiControl::Button) {
        for (const engine::GuiRecord& r : engine::GuiSystem::Recorded()) {
            if (r.window == window && r.text == text && r.kind == kind && nth-- == 0) return &r;
        }
        return nullptr;
    }
    // Taps a control of the last pass, as a finger would (GUI pixels count from the top).
    static bool Tap(const engine::GuiRecord* r) {
        if (!r) return false;
        const engine::Vec2 c = r->rect.Center();
        const engine::Vec2 at{c.x, 720.0f - c.y};
        engine::Input::TouchDown(0, at);
        engine::Input::TouchUp(0, at);
        Step(2);
        return true;
    }
    // The colour of the first material of the car's body.
    static engine::Color BodyColour(engine::SceneObject* car, size_t material = 0) {
        auto* r = car ? car->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
        if (!r || r->sharedMaterials.size() <= material) return engine::Color(-1.0f);
        return r->sharedMaterials[material]->GetColor("_Color");
    }

    ZUVOLevelLoadVariables* settings = nullptr;
};

}  // namespace frontend
