// Runs the immediate-mode GUI pass of every frame around the components' OnGUI calls, fed by the
// engine's pointer (the mouse, or the first finger) and keys.
#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"

namespace engine {
namespace {

class GuiModule : public EngineModule {
public:
    void BeginGui() override {
        const float h = Canvas2D::ScreenSize().y;
        GuiInput in;
        const Vec3 mouse = Input::MousePosition();
        in.pointer = {mouse.x, h - mouse.y};
        in.held = Input::GetMouseButton(0);
        in.pressed = Input::GetMouseButtonDown(0);
        in.released = Input::GetMouseButtonUp(0);
        if (in.pressed) in.pressPosition = in.pointer;
        in.backspace = Input::GetKeyDown(KeyCode::Backspace);
        in.submit = Input::GetKeyDown(KeyCode::Return);
        // Text typed by drive scripts and tests.
        const GuiInput scripted = GuiSystem::TakeNextInput();
        in.typed = scripted.typed;
        in.backspace = in.backspace || scripted.backspace;
        GuiSystem::BeginPass(in);
        GuiSystem::BeginOwner("GUI");
    }
    // What a component draws is recorded under its object's path ("Settings/Race Settings").
    void GuiCallback(Component* c) override { GuiSystem::BeginOwner(c->gameObject()->transform().Path()); }
    void EndGui() override {
        // A save that cannot be written is said on screen, over everything else, until it can; else
        // what became of a damaged or newer save, for a while, in the same place.
        const std::string& problem = Prefs::Problem();
        const std::string& said = problem.empty() ? Prefs::Notice() : problem;
        if (!said.empty()) {
            GuiSystem::BeginOwner("Save");
            const Vec2 screen = Canvas2D::ScreenSize();
            GUIStyle style = GUI::Skin().box;
            style.wordWrap = true;
            GUI::Box(Rect(10.0f, 10.0f, std::max(0.0f, screen.x - 20.0f), 60.0f), GUIContent(said), style);
        }
        GuiSystem::EndPass();
    }
    void SceneUnloaded() override { GuiSystem::Reset(); }
};

GuiModule gGuiModule;
[[maybe_unused]] const bool kRegistered = (Engine::Get().AddModule(&gGuiModule, 150), true);

}  // namespace
}  // namespace engine
