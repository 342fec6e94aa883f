// Runs the immediate-mode GUI pass of every frame around the components' OnGUI calls, fed by the
// engine's pointer (the mouse, or the first finger) and keys.
#include <algorithm>
#include <string>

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
        // A save that cannot be written, or what became of a damaged or newer save, is said in a
        // message over everything else, the game held under a veil until the player taps (or the
        // notice's time runs out); the top of the screen, where the menus keep their bars, stays
        // readable once it is gone.
        const std::string& problem = Prefs::Problem();
        const std::string& said = problem.empty() ? Prefs::Notice() : problem;
        if (said.empty()) dismissed_.clear();
        const bool show = !said.empty() && said != dismissed_;
        if (show) {
            GuiSystem::BeginOwner("Save");
            const Vec2 screen = Canvas2D::ScreenSize();
            GUIStyle veil = GUI::Skin().button;
            veil.normal.background = veil.hover.background = veil.active.background = Color(0.0f, 0.0f, 0.0f, 0.6f);
            veil.normal.image = veil.hover.image = veil.active.image = nullptr;
            const bool clicked = GUI::Button(Rect(0.0f, 0.0f, screen.x, screen.y), GUIContent(""), veil);
            const float w = std::min(720.0f, std::max(0.0f, screen.x - 40.0f)), h = 150.0f;
            const Rect box((screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h);
            GUIStyle style = GUI::Skin().box;
            style.wordWrap = true;
            style.alignment = TextAnchor::MiddleCenter;
            style.normal.background = Color(0.1f, 0.11f, 0.14f, 1.0f);
            style.normal.textColor = Color(1.0f);
            style.fontSize = 20;
            GUI::Box(Rect(box.x, box.y, box.width, box.height - 40.0f), GUIContent(said), style);
            GUIStyle hint = style;
            hint.wordWrap = false;
            hint.normal.textColor = Color(1.0f, 0.93f, 0.8f, 1.0f);
            hint.fontSize = 18;
            GUI::Box(Rect(box.x, box.y + box.height - 40.0f, box.width, 40.0f), GUIContent("TAP TO CONTINUE"), hint);
            bool tapped = clicked;
            for (const Touch& t : Input::Touches()) tapped = tapped || t.phase == TouchPhase::Ended;
            if (tapped) dismissed_ = said;
        }
        GuiSystem::SetTakesAllTouches(show && said != dismissed_);
        GuiSystem::EndPass();
    }
    void SceneUnloaded() override { GuiSystem::Reset(); }

private:
    std::string dismissed_;  // the message last tapped away: not shown again while it stands
};

GuiModule gGuiModule;
[[maybe_unused]] const bool kRegistered = (Engine::Get().AddModule(&gGuiModule, 150), true);

}  // namespace
}  // namespace engine
