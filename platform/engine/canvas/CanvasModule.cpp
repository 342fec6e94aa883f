// Keeps the 2D canvas in step with the frame: the screen size at the start, the finished frame
// presented at the end (after the renderer has drawn it).
#include "platform/engine/Engine.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/render/RenderSettings.h"

namespace engine {
namespace {

class CanvasModule : public EngineModule {
public:
    void BeginFrame() override {
        Canvas2D::SetScreenSize({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
    }
    void EndFrame() override { Canvas2D::EndFrame(); }
};

CanvasModule gCanvasModule;
// After the renderer (100), whose end of frame draws the canvas.
[[maybe_unused]] const bool kRegistered = (Engine::Get().AddModule(&gCanvasModule, 150), true);

}  // namespace
}  // namespace engine
