/*
 * Turns the scene into sorted draw lists, one view per camera, and feeds them to a back end. Start
 * picks the back end, creates the single renderer and registers it with the engine. Render opens a
 * frame and builds a view for each camera; RenderCamera joins that frame or opens one itself.
 * EndFrame draws the canvas on top, closes the frame and then saves screenshots. Draw items hold
 * raw pointers to meshes and materials owned elsewhere, so those must stay alive and unchanged
 * until the back end has rendered the view.
 */
#include "platform/engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ServedList.h"
#include "platform/engine/Transform.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/ImageEffect.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "platform/engine/render/Projector.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/TextMesh.h"
#include "platform/engine/render/Window.h"

namespace engine {

KESTREL_REGISTER(ImageEffect) {}

// The back end may keep a history picture for the effect (motion blur).
ImageEffect::~ImageEffect() { RenderBackend::ForgetTexture(reinterpret_cast<const Texture*>(static_cast<const void*>(this))); }

namespace {

std::unique_ptr<RenderSystem> gSystem;

// What the renderer serves each frame.
ServedList<MeshRenderer>& gMeshRenderers = *new ServedList<MeshRenderer>();
// The lists are allocated once and not freed, so they still exist for objects destroyed during
// static shutdown, in whatever order that happens.
ServedList<TextMesh>& gTextMeshes = *new ServedList<TextMesh>();
ServedList<ParticleSystem>& gParticleSystems = *new ServedList<ParticleSystem>();
ServedList<ParticleEmitter>& gParticleEmitters = *new ServedList<ParticleEmitter>();
ServedList<LineRenderer>& gLines = *new ServedList<LineRenderer>();
ServedList<LensFlare>& gFlares = *new ServedList<LensFlare>();
ServedList<Projector>& gProjectors = *new ServedList<Projector>();
ServedList<Light>& gLights = *new ServedList<Light>();

const std::shared_ptr<Material>& DefaultMaterial() {
    // The static holds a reference of its own, so the raw pointer that draw items take from it
    // stays valid after the call.
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Kestrel/Lit"));
        mat->name = "Default-Material";
        return mat;
    }();
    return m;
}

const std::shared_ptr<Material>& LineMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Kestrel/Decal"));
        mat->name = "Default-Line";
        return mat;
    }();
    return m;
}

// Six planes of a view-projection matrix, pointing inwards.
struct Frustum {
    Vec4 planes[6];
    // A point is in view when x, y and z each lie between -w and w in clip space. Adding a row to
    // the last row, or subtracting it, turns each limit into a plane whose dot product with the
    // point is at least 0. glm stores columns, hence the transpose to reach the rows. The planes
    // are not normalised.
    explicit Frustum(const Mat4& m) {
        const Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    // r is how far the box reaches along the plane's normal. Both sides of the test scale with the
    // normal's length, so unnormalised planes work. With normal (1,0,0), w 0 and an extent of 2, a
    // centre at x = -3 is rejected and one at x = -1 passes. Only a box wholly behind one plane is
    // rejected, so some boxes near a corner pass without being visible.
    bool Sees(const Bounds& b) const {
        for (const Vec4& p : planes) {
            const Vec3 n(p);
            const float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w < -r) return false;
        }
        return true;
    }
};

// The range check comes first because shifting by a negative count or by 32 is undefined. Mask 5
// holds layers 0 and 2.
bool InMask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

// Measures to the nearest face, and gives 0 inside the box: a point 10 m from the centre along x,
// with an extent of 4, is 6 m away.
float DistanceToBox(Vec3 p, const Bounds& b) {
    const Vec3 d = glm::max(glm::abs(p - b.center) - b.extents, Vec3(0.0f));
    return glm::length(d);
}

}  // namespace

// Any mode but Null gathers views whatever the option says; the option matters only to the null
// back end.
RenderSystem::RenderSystem(RenderMode mode, std::unique_ptr<RenderBackend> backend, bool gatherViews)
    : mode_(mode), gatherViews_(gatherViews || mode != RenderMode::Null), backend_(std::move(backend)) {}

RenderSystem& RenderSystem::Start(const RenderOptions& options) {
    // The old renderer closes its window here, before a new one is opened below.
    Stop();
    std::unique_ptr<RenderBackend> backend;
    RenderMode mode = options.mode;
    if (mode != RenderMode::Null) {
        WindowOptions w;
        w.width = options.width;
        w.height = options.height;
        w.title = options.title;
        w.offscreen = mode == RenderMode::Offscreen;
        w.fullScreen = options.fullScreen;
        if (Window::Open(w)) backend = CreateGLBackend();
        // Reached when either the window or the GL back end failed to come up. With the window
        // closed, Screen uses the headless size set below.
        if (!backend) {
            Log::Error("Render: no GL ES 3 rendering available; drawing nothing");
            Window::Close();
            mode = RenderMode::Null;
        }
    }
    if (!backend) {
        backend = std::make_unique<NullBackend>();
        Screen::SetHeadlessSize(options.width, options.height);
    }
    // The constructor is private, so std::make_unique could not call it.
    gSystem.reset(new RenderSystem(mode, std::move(backend), options.gatherViews));
    RenderBackend::SetCurrent(gSystem->backend_.get());
    Engine::Get().AddModule(gSystem.get(), 100);
    return *gSystem;
}

void RenderSystem::Stop() {
    if (!gSystem) return;
    // The engine and the current back end pointer let go of the renderer before it is destroyed,
    // so neither is left dangling. The back end is then destroyed while the window still exists.
    Engine::Get().RemoveModule(gSystem.get());
    RenderBackend::SetCurrent(nullptr);
    gSystem.reset();
    Window::Close();
    // Without a renderer the screen is the headless stand-in again, at its default size.
    Screen::SetHeadlessSize(1280, 720);
}

RenderSystem* RenderSystem::Get() { return gSystem.get(); }

void RenderSystem::SceneUnloaded() { RenderSettings::Reset(); }

void RenderSystem::Render() {
    if (!gatherViews_) return;
    const float scale = QualitySettings::Current().resolutionScale;
    // A 1280 x 720 picture at scale 0.5 is drawn at 640 x 360. The lower limit of 1 keeps a tiny
    // window from giving an empty frame.
    const int w = std::max(1, static_cast<int>(Screen::Width() * scale));
    const int h = std::max(1, static_cast<int>(Screen::Height() * scale));
    backend_->BeginFrame(w, h);
    frameOpen_ = true;
    viewsThisFrame_ = 0;
    // Last frame's marks are cleared before any camera runs, then each view marks what it draws,
    // so a renderer counts as visible if at least one camera saw it. Renderers destroyed since
    // then come back null from the reference and are skipped.
    for (const Ref<MeshRenderer>& r : shown_)
        if (MeshRenderer* mr = r.Get()) mr->SetVisible(false);
    shown_.clear();
    for (Camera* c : Camera::allCameras()) BuildAndRender(*c, w, h);
}

void RenderSystem::RenderCamera(Camera& camera) {
    if (!gatherViews_) return;
    const float scale = QualitySettings::Current().resolutionScale;
    const int w = std::max(1, static_cast<int>(Screen::Width() * scale));
    const int h = std::max(1, static_cast<int>(Screen::Height() * scale));
    // Opened outside Render, the frame stays open for EndFrame to close, and further calls add
    // their views to it. The view count restarts with the frame because it indexes flareMeshes_.
    if (!frameOpen_) {
        backend_->BeginFrame(w, h);
        frameOpen_ = true;
        viewsThisFrame_ = 0;
    }
    BuildAndRender(camera, w, h);
}

void RenderSystem::EndFrame() {
    // With no frame opened, requested screenshots stay queued for a later one.
    if (!frameOpen_) return;
    backend_->DrawCanvas(Canvas2D::Current());
    backend_->EndFrame();
    frameOpen_ = false;
    // Comes after the back end has closed the frame, so the canvas is in the picture too.
    if (Window::IsOpen() && !Window::IsOffscreen() && Input::GetKeyDown(kScreenshotKey))
        Screenshot("screenshot-" + std::to_string(++screenshotCount_) + ".png");
    std::vector<std::string> requested;
    // Swapping empties the queue before anything is saved, so each request is tried once and a
    // failed one is not repeated.
    requested.swap(requestedShots_);
    for (const std::string& path : requested) Screenshot(path);
}

void RenderSystem::RequestScreenshot(const std::string& path) { requestedShots_.push_back(path); }

// The screen size counts only for a camera without a target texture. The steps depend on their
// order: lights are sorted before the shadow and sun choices, and projectors come after the opaque
// items, which they copy. Sorting waits until both lists are complete.
void RenderSystem::BuildAndRender(Camera& camera, int screenW, int screenH) {
    engine::RenderView view;
    const SceneObject* camObject = camera.gameObject();
    view.cameraName = camObject->GetName();
    view.view = camera.WorldToCameraMatrix();
    view.proj = camera.ProjectionMatrix();
    view.position = camera.transform()->GetPosition();
    view.forward = camera.transform()->Forward();
    view.target = camera.targetTexture.get();
    const int fullW = view.target ? view.target->Width() : screenW;
    const int fullH = view.target ? view.target->Height() : screenH;
    const Vec4 r = glm::clamp(camera.rect, Vec4(0.0f), Vec4(1.0f));
    view.viewport[0] = static_cast<int>(r.x * fullW);
    view.viewport[1] = static_cast<int>(r.y * fullH);
    // The corner is cut down to a whole pixel and the size is rounded: the right half of 1281
    // pixels starts at 640 and is 641 wide, ending exactly at the edge.
    view.viewport[2] = std::max(1, static_cast<int>(r.z * fullW + 0.5f));
    view.viewport[3] = std::max(1, static_cast<int>(r.w * fullH + 0.5f));
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox: view.clear = ClearMode::Sky; break;
        case CameraClearFlags::SolidColor: view.clear = ClearMode::SolidColor; break;
        case CameraClearFlags::Depth: view.clear = ClearMode::DepthOnly; break;
        case CameraClearFlags::Nothing: view.clear = ClearMode::Nothing; break;
    }
    view.clearColor = camera.backgroundColor;
    view.sky = RenderSettings::sky;
    view.ambient = RenderSettings::ambientLight * RenderSettings::ambientIntensity;
    view.fog = RenderSettings::fog;
    view.fogColor = RenderSettings::fogColor;
    view.fogStart = RenderSettings::fogStartDistance;
    view.fogEnd = RenderSettings::fogEndDistance;
    const QualitySettings::Level& quality = QualitySettings::Current();

    // Lights: directional ones first, then the most important and nearest of the others.
    std::vector<Light*> lights;
    gLights.ForEach([&lights](Light* l) {
        // Lights that are switched down to 0 are left out here, so they use up none of the slots
        // below.
        if (l->intensity > 0.0f) lights.push_back(l);
    });
    std::stable_sort(lights.begin(), lights.end(), [&](const Light* a, const Light* b) {
        const bool da = a->type == LightType::Directional, db = b->type == LightType::Directional;
        if (da != db) return da;
        if (a->importance != b->importance) return a->importance > b->importance;
        return glm::length(a->transform()->GetPosition() - view.position) <
               glm::length(b->transform()->GetPosition() - view.position);
    });
    int local = 0;
    for (Light* l : lights) {
        if (view.lights.size() >= 8) break;
        // The count goes up only for lights that are not directional, since && stops early for the
        // others. At least one such light is let through even at levels that allow 0. With one
        // directional and six point lights, a level allowing 4 yields 1 + 4 = 5 lights, within the
        // limit of 8.
        if (l->type != LightType::Directional && local++ >= std::max(quality.pixelLightCount, 1)) continue;
        view.lights.push_back(l->ToData());
    }
    // The first light (the strongest directional one) may cast shadows, when quality allows.
    if (!lights.empty() && lights[0]->type == LightType::Directional && lights[0]->shadows != LightShadows::None &&
        quality.shadows) {
        // A directional light is not skipped above, so lights[0] is also view.lights[0]. Changing
        // the order of one list alone would break that match.
        view.shadows = true;
        view.shadowStrength = std::clamp(lights[0]->shadowStrength, 0.0f, 1.0f);
    }
    view.shadowDistance = QualitySettings::ShadowDistance();
    view.shadowResolution = quality.shadowResolution;
    // A sun set by the scene wins even if its intensity is 0, because it is not taken from the
    // filtered list. With no directional light either, the sky keeps its own direction.
    Light* sun = RenderSettings::sun.Get();
    if (!sun)
        for (Light* l : lights)
            if (l->type == LightType::Directional) {
                sun = l;
                break;
            }
    if (sun) view.sky.sunDirection = sun->transform()->Forward();

    // Projection times view maps world space to clip space, so the planes are in world space and
    // bounds must be in world space before they are tested.
    const Frustum frustum(view.proj * view.view);
    // A far plane at 1500 m with a level of 600 m draws meshes up to 600 m.
    const float drawDistance = std::min(camera.farClipPlane, quality.drawDistance);
    // Depth is measured along the view direction, not as a straight distance, so it is negative
    // behind the camera.
    auto depthOf = [&](Vec3 p) { return glm::dot(p - view.position, view.forward); };
    auto push = [&](DrawItem d, const Material& m) {
        (m.RenderQueue() >= 2500 ? view.transparent : view.opaque).push_back(d);
    };

    gMeshRenderers.ForEach([&](MeshRenderer* mr) {
        if (!InMask(camera.cullingMask, mr->gameObject()->layer)) return;
        const MeshFilter* filter = mr->GetComponent<MeshFilter>();
        const std::shared_ptr<Mesh> mesh = filter ? filter->GetSharedMesh() : nullptr;
        if (!mesh || mesh->vertices.empty()) return;
        const Mat4& model = mr->transform()->LocalToWorldMatrix();
        const Bounds world = mesh->GetBounds().Transformed(model);
        // The distance runs to the box's nearest point, so a large object stays until all of it is
        // out of range.
        if (!frustum.Sees(world) || DistanceToBox(view.position, world) > drawDistance) return;
        // Must come before SetVisible: the check keeps a renderer seen by several cameras from
        // being listed twice.
        if (!mr->IsVisible()) shown_.emplace_back(mr);
        mr->SetVisible(true);
        const int subs = mesh->SubMeshCount();
        for (int s = 0; s < subs; ++s) {
            const Material* m = nullptr;
            // With no materials, only the first submesh is drawn, with the default. Otherwise a
            // null slot gets the default and submeshes past the end of the list are skipped: three
            // submeshes with the list (A, null) draw as A, default and nothing.
            if (mr->sharedMaterials.empty()) {
                if (s == 0) m = DefaultMaterial().get();
            } else if (s < static_cast<int>(mr->sharedMaterials.size())) {
                m = mr->sharedMaterials[s] ? mr->sharedMaterials[s].get() : DefaultMaterial().get();
            }
            if (!m) continue;
            DrawItem d{mesh.get(), s, m, model, depthOf(world.center), mr->castShadows, mr->receiveShadows};
            push(d, *m);
        }
    });

    gTextMeshes.ForEach([&](TextMesh* t) {
        if (!InMask(camera.cullingMask, t->gameObject()->layer)) return;
        const Mesh& mesh = t->BuildMesh();
        // Text is dropped only by layer or for having no vertices; the frustum and draw distance
        // are not tested.
        if (mesh.vertices.empty()) return;
        const Material* m = TextMesh::DefaultMaterial().get();
        const MeshRenderer* mr = t->GetComponent<MeshRenderer>();
        if (mr && mr->GetSharedMaterial()) m = mr->GetSharedMaterial().get();
        const Mat4& model = t->transform()->LocalToWorldMatrix();
        push(DrawItem{&mesh, 0, m, model, depthOf(t->transform()->GetPosition()), false, false}, *m);
    });

    // The first two columns of the camera's world matrix are its right and up axes, which the
    // particle and flare quads are spread along to face it.
    const Mat4 camWorld = glm::inverse(view.view);
    const Vec3 right(camWorld[0]), up(camWorld[1]);
    auto particles = [&](auto* ps) {
        if (ps->ParticleCount() == 0 || !InMask(camera.cullingMask, ps->gameObject()->layer)) return;
        const Mesh& mesh = ps->BuildMesh(right, up);
        // The mesh is already in world space, so its bounds are tested as they are and the item's
        // model matrix is the identity.
        if (!frustum.Sees(mesh.GetBounds())) return;
        const Material* m = ps->material ? ps->material.get() : ParticleSystem::DefaultMaterial().get();
        push(DrawItem{&mesh, 0, m, Mat4(1.0f), depthOf(mesh.GetBounds().center), false, false}, *m);
    };
    gParticleSystems.ForEach(particles);
    gParticleEmitters.ForEach(particles);
    gLines.ForEach([&](LineRenderer* lr) {
        // A line needs two points to have a segment.
        if (lr->PositionCount() < 2 || !InMask(camera.cullingMask, lr->gameObject()->layer)) return;
        const Mesh& mesh = lr->BuildMesh(view.position);
        const Material* m = lr->material ? lr->material.get() : LineMaterial().get();
        push(DrawItem{&mesh, 0, m, Mat4(1.0f), depthOf(mesh.GetBounds().center), false, false}, *m);
    });

    // Lens flares: one batch of glows facing the camera.
    std::vector<Particle> flares;
    gFlares.ForEach([&](LensFlare* f) {
        if (f->brightness <= 0.0f || !InMask(camera.cullingMask, f->gameObject()->layer)) return;
        Particle p;
        if (f->directional) {
            // A directional flare has no place of its own, so it is put against its forward
            // direction at 90% of the far plane, where it is not clipped: 900 m for a far plane of
            // 1000 m.
            p.position = view.position - f->transform()->Forward() * (camera.farClipPlane * 0.9f);
        } else {
            p.position = f->transform()->GetPosition();
        }
        const float distance = glm::length(p.position - view.position);
        if (depthOf(p.position) <= camera.nearClipPlane) return;
        // Kept near a constant size on screen, as a glare is.
        p.size = f->size * f->brightness * (f->directional ? distance * 0.08f : 1.0f + distance * 0.03f);
        p.color = Color(Vec3(f->color) * f->brightness, 1.0f);
        flares.push_back(p);
    });
    if (!flares.empty()) {
        // Each view of a frame gets its own mesh, so a later camera does not overwrite an earlier
        // one's. The list only grows, and the meshes are reused in the next frame.
        flareMeshes_.resize(std::max<size_t>(flareMeshes_.size(), viewsThisFrame_ + 1));
        auto& mesh = flareMeshes_[viewsThisFrame_];
        if (!mesh) mesh = std::make_unique<Mesh>();
        BuildParticleMesh(*mesh, flares, right, up);
        const Material* m = ParticleSystem::DefaultMaterial().get();
        // Depth 0 puts the glows after everything in front of the camera within their queue, as
        // the sort below goes from far to near.
        push(DrawItem{mesh.get(), 0, m, Mat4(1.0f), 0.0f, false, false}, *m);
    }

    gProjectors.ForEach([&](Projector* pr) {
        if (!pr->material) return;
        ProjectorData pd;
        pd.viewProj = pr->ViewProjection();
        pd.forward = pr->transform()->Forward();
        pd.material = pr->material.get();
        const Frustum volume(pd.viewProj);
        // Receivers are picked from what this camera already draws as opaque, so transparent items
        // and culled meshes take no projection.
        for (const DrawItem& d : view.opaque) {
            const Bounds b = d.mesh->GetBounds().Transformed(d.model);
            if (!volume.Sees(b)) continue;
            pd.receivers.push_back(d);
        }
        // Layers the projector ignores are filtered through their renderers' objects.
        if (pr->ignoreLayers != 0) {
            // A draw item carries no layer, so the match is made by mesh pointer.
            std::vector<const Mesh*> ignored;
            gMeshRenderers.ForEach([&](MeshRenderer* mr) {
                if (InMask(pr->ignoreLayers, mr->gameObject()->layer))
                    if (const MeshFilter* f = mr->GetComponent<MeshFilter>())
                        if (auto mesh = f->GetSharedMesh()) ignored.push_back(mesh.get());
            });
            pd.receivers.erase(std::remove_if(pd.receivers.begin(), pd.receivers.end(),
                                              [&](const DrawItem& d) {
                                                  return std::find(ignored.begin(), ignored.end(), d.mesh) != ignored.end();
                                              }),
                               pd.receivers.end());
        }
        if (!pd.receivers.empty()) view.projectors.push_back(std::move(pd));
    });

    // Queue order comes first because it is a promise to the material. The rest only brings equal
    // programs, materials and meshes together, which saves state changes; the pointer order itself
    // has no meaning.
    std::stable_sort(view.opaque.begin(), view.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        const int qa = a.material->RenderQueue(), qb = b.material->RenderQueue();
        if (qa != qb) return qa < qb;
        const int pa = static_cast<int>(a.material->GetShader()->Program()), pb = static_cast<int>(b.material->GetShader()->Program());
        if (pa != pb) return pa < pb;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.subMesh < b.subMesh;
    });
    // Blending needs the farther surface first, so at equal queues an item at 80 m is drawn before
    // one at 20 m. A lower queue still goes first whatever its depth.
    std::stable_sort(view.transparent.begin(), view.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        const int qa = a.material->RenderQueue(), qb = b.material->RenderQueue();
        if (qa != qb) return qa < qb;
        return a.viewDepth > b.viewDepth;
    });

    // Effects are listed in the order of the camera object's components, so that order matters.
    for (const auto& c : camObject->Components())
        if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && e->IsEnabled()) view.effects.push_back(e);

    camera.CountRender();
    if (view.target) view.target->CountRender();
    backend_->RenderView(view);
    // Raised only after the view is rendered, since the build above uses it as this view's index.
    ++viewsThisFrame_;
}

bool RenderSystem::CaptureScreen(Image& out) {
    if (!backend_->ReadScreen(out)) {
        Log::Error(std::string("Render: no picture to capture (back end \"") + backend_->Name() +
                   "\" draws no pixels; run with --offscreen or a window)");
        return false;
    }
    return true;
}

bool RenderSystem::Screenshot(const std::string& path) {
    Image image;
    if (!CaptureScreen(image)) return false;
    // A letterboxed picture is saved as the window shows it, between its bars.
    if (Screen::Letterboxed() && image.width == Screen::Width() && image.height == Screen::Height()) {
        Image window;
        window.width = Screen::WindowWidth();
        window.height = Screen::WindowHeight();
        window.rgba.assign(static_cast<size_t>(window.width) * window.height * 4, 0);
        // Sets each pixel's alpha byte, which makes the zero-filled bars opaque black.
        for (size_t i = 3; i < window.rgba.size(); i += 4) window.rgba[i] = 255;
        const size_t row = static_cast<size_t>(image.width) * 4;
        for (int y = 0; y < image.height; ++y) {
            // Byte offset of the row inside the window: in a 1080 x 1920 window the first row
            // starts at 656 * 1080 * 4 = 2833920.
            const size_t to = (static_cast<size_t>(y + Screen::PictureY()) * window.width + Screen::PictureX()) * 4;
            std::copy_n(&image.rgba[static_cast<size_t>(y) * row], row, &window.rgba[to]);
        }
        image = std::move(window);
    }
    if (!Image::WritePng(path, image)) return false;
    Log::Info("Render: screenshot saved to " + path);
    return true;
}

}  // namespace engine
