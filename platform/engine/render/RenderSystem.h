#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/RenderBackend.h"

namespace engine {

class Camera;

enum class RenderMode { Null, Window, Offscreen };

struct RenderOptions {
    RenderMode mode = RenderMode::Null;
    int width = 1280, height = 720;
    bool fullScreen = false;
    std::string title = "Kestrel";
    // False: no views are gathered at all (a headless run, whose null back end would drop them).
    bool gatherViews = true;
};

// The renderer module: after LateUpdate it gathers every enabled camera, renderer, light, particle
// system, line, text, flare and projector into views and hands them to the back end.
class RenderSystem : public EngineModule {
public:
    // Starts rendering (the GL back end falls back to the null one, logged, when no context can be made)
    // and adds the module to the engine. Safe to call again: the old one stops first.
    static RenderSystem& Start(const RenderOptions& options);
    static void Stop();
    // The running renderer; null before Start.
    static RenderSystem* Get();

    RenderBackend& Backend() { return *backend_; }
    RenderMode Mode() const { return mode_; }
    bool DrawsPixels() const { return backend_->DrawsPixels(); }

    void Render() override;
    void EndFrame() override;
    void SceneUnloaded() override;
    // Renders one camera now.
    void RenderCamera(Camera& camera);

    // The last frame as a picture; false (logged) when the back end draws no pixels.
    bool CaptureScreen(Image& out);
    // Writes the last frame to a PNG file; false (logged) on failure or without pixels.
    bool Screenshot(const std::string& path);
    // Saves the frame being made, once it is finished (with everything drawn over it), to a PNG file.
    void RequestScreenshot(const std::string& path);
    // The key that saves a numbered screenshot into the working folder while the window is open.
    static constexpr const char* kScreenshotKey = "f12";

private:
    explicit RenderSystem(RenderMode mode, std::unique_ptr<RenderBackend> backend, bool gatherViews);
    void BuildAndRender(Camera& camera, int screenW, int screenH);
    RenderMode mode_;
    bool gatherViews_;
    std::unique_ptr<RenderBackend> backend_;
    bool frameOpen_ = false;
    int screenshotCount_ = 0;
    size_t viewsThisFrame_ = 0;
    std::vector<std::string> requestedShots_;
    std::vector<std::unique_ptr<Mesh>> flareMeshes_;  // one per view of a frame
    std::vector<Ref<class MeshRenderer>> shown_;      // renderers a view of the last frame drew
};

}  // namespace engine
