// The widget library's place in the frame: touches from the engine's input at the start of the
// frame, every root drawn into the 2D canvas after the 3D picture.
#include "platform/engine/Engine.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "platform/widgets/WidgetSystem.h"

namespace widgets {
namespace {

using namespace engine;

class WidgetModule : public EngineModule {
public:
    void BeginFrame() override {
        if (GuiSystem::TakesAllTouches()) return;  // a message waits for its tap
        for (const Touch& t : Input::Touches()) {
            switch (t.phase) {
                case TouchPhase::Began: WidgetSystem::PointerDown(t.fingerId, t.position); break;
                case TouchPhase::Moved: WidgetSystem::PointerMove(t.fingerId, t.position); break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled: WidgetSystem::PointerUp(t.fingerId, t.position); break;
                case TouchPhase::Stationary: break;
            }
        }
    }
    void Render() override { WidgetSystem::DrawAll(); }
    void SceneUnloaded() override { WidgetSystem::Reset(); }
};

WidgetModule gWidgetModule;
[[maybe_unused]] const bool kRegistered = (Engine::Get().AddModule(&gWidgetModule, 140), true);

}  // namespace
}  // namespace widgets
