// The canvas interface's place in the frame: touches from the engine's input at the start, every
// canvas laid out and drawn into the 2D canvas after the 3D picture.
#include "platform/engine/Engine.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UiSystem.h"

namespace ui {
namespace {

using namespace engine;

class UiModule : public EngineModule {
public:
    void BeginFrame() override {
        if (GuiSystem::TakesAllTouches()) return;  // a message waits for its tap
        for (const Touch& t : Input::Touches()) {
            switch (t.phase) {
                case TouchPhase::Began: EventSystem::PointerDown(t.fingerId, t.position); break;
                case TouchPhase::Moved: EventSystem::PointerMove(t.fingerId, t.position); break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled: EventSystem::PointerUp(t.fingerId, t.position); break;
                case TouchPhase::Stationary: break;
            }
        }
    }
    void Render() override { UiSystem::DrawAll(); }
    void SceneUnloaded() override { EventSystem::Reset(); }
};

UiModule gUiModule;
// Drawn before the widget library (140), which draws over it.
[[maybe_unused]] const bool kRegistered = (Engine::Get().AddModule(&gUiModule, 130), true);

}  // namespace
}  // namespace ui
