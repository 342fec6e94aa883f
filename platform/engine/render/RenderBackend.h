#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/render/Image.h"

namespace engine {

class DrawList;
class Mesh;
class Material;
class Texture;
class RenderTexture;

// One mesh part to draw with one material.
struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    float viewDepth = 0.0f;  // distance along the camera's forward axis, for sorting
    bool castShadows = true;
    bool receiveShadows = true;
};

enum class LightType { Directional, Point, Spot };

struct LightData {
    LightType type = LightType::Directional;
    Vec3 position{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // the way the light shines
    Color color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;      // metres
    float spotAngle = 30.0f;  // full cone, degrees
    bool shadows = false;
};

// Texture projected onto the receivers in its frustum (blob shadows, LED glows).
struct ProjectorData {
    Mat4 viewProj{1.0f};
    Vec3 forward{0.0f, -1.0f, 0.0f};
    const Material* material = nullptr;
    std::vector<DrawItem> receivers;
};

struct SkyData {
    Color top{0.25f, 0.45f, 0.85f, 1.0f};
    Color horizon{0.7f, 0.8f, 0.95f, 1.0f};
    Color ground{0.35f, 0.33f, 0.3f, 1.0f};
    Vec3 sunDirection{0.0f, -1.0f, 0.0f};  // the way sunlight travels
    Color sunColor{1.0f};
    float sunSize = 0.03f;  // angular radius, radians
};

enum class ClearMode { Sky, SolidColor, DepthOnly, Nothing };

// A post pass a camera's image effect asks for (see ImageEffect).
enum class PostPass { Copy, BlurHorizontal, BlurVertical, Accumulate };

// What an image effect can do with the camera's picture: each pass reads the current picture and makes
// the next one. Only the GL back end calls effects.
class PostContext {
public:
    virtual ~PostContext() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // amount: blur spread in texels for the blur passes; for Accumulate, the share of the previous
    // frames kept (0..1), with the history kept under historyKey.
    virtual void Pass(PostPass pass, float amount, const void* historyKey = nullptr) = 0;
};

// An image effect as the back end sees it: called after the camera's scene has been drawn.
class PostEffect {
public:
    virtual ~PostEffect() = default;
    virtual void RenderImage(PostContext& ctx) = 0;
};

// What one camera renders this frame.
struct RenderView {
    std::string cameraName;
    Mat4 view{1.0f};
    Mat4 proj{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    RenderTexture* target = nullptr;  // null: the screen
    int viewport[4] = {0, 0, 1, 1};   // x, y, w, h in pixels of the target
    ClearMode clear = ClearMode::Sky;
    Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    SkyData sky;
    Color ambient{0.3f, 0.3f, 0.3f, 1.0f};
    bool fog = false;
    Color fogColor{0.5f};
    float fogStart = 0.0f, fogEnd = 300.0f;
    std::vector<LightData> lights;
    std::vector<DrawItem> opaque;       // in draw order
    std::vector<DrawItem> transparent;  // back to front
    std::vector<ProjectorData> projectors;
    std::vector<PostEffect*> effects;  // in component order
    bool shadows = false;              // quality allows shadows and the first light casts them
    float shadowDistance = 40.0f;      // m from the camera
    float shadowStrength = 1.0f;
    int shadowResolution = 1024;       // texels of the shadow map's side
};

struct RenderStats {
    int frames = 0;      // frames presented since start
    int views = 0;       // cameras rendered last frame
    int drawItems = 0;   // mesh parts submitted last frame
    int drawCalls = 0;   // GPU draws last frame (batched); 0 in the null back end
    size_t triangles = 0;
};

// The drawing side of the renderer. The null back end keeps nothing but counts; the GL one draws.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    virtual bool DrawsPixels() const { return false; }
    virtual void BeginFrame(int width, int height) { (void)width, (void)height; }
    virtual void RenderView(const engine::RenderView& view) = 0;
    // The interface layers' 2D canvas of the frame, over everything the cameras drew.
    virtual void DrawCanvas(const DrawList& list) { (void)list; }
    virtual void EndFrame() {}
    // The last finished frame of the screen, bottom row first; false when there is none.
    virtual bool ReadScreen(Image& out) {
        (void)out;
        return false;
    }
    // The pixels of a render texture; false when nothing was rendered into it.
    virtual bool ReadTexture(const RenderTexture& rt, Image& out) {
        (void)rt, (void)out;
        return false;
    }
    virtual void Forget(const void* resource) { (void)resource; }
    // Waits until the GPU has finished every command given (benchmarks).
    virtual void Finish() {}
    const RenderStats& Stats() const { return stats_; }

    // The active back end (null until the renderer starts).
    static RenderBackend* Current();
    static void SetCurrent(RenderBackend* backend);
    // Releases the GPU copy of a texture or mesh that is going away.
    static void ForgetTexture(const Texture* t);
    static void ForgetMesh(const Mesh* m);

protected:
    RenderStats stats_;
};

class NullBackend : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    void BeginFrame(int width, int height) override;
    void RenderView(const engine::RenderView& view) override;
    void EndFrame() override { ++stats_.frames; }
};

// Opens the GL back end on the current context (Window::Open first). Null when GL cannot start.
std::unique_ptr<RenderBackend> CreateGLBackend();

}  // namespace engine
