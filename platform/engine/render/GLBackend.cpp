// The OpenGL ES 3 back end: uploads meshes and textures on first use, draws each camera's view with
// instanced batches, the sky, projectors and the cameras' image effects, into an off-screen picture of
// the screen that is shown on EndFrame and read back for screenshots.
#include <GLES3/gl3.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/render/GLCanvas.h"
#include "platform/engine/render/GLShaders.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/RenderBackend.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Window.h"

namespace engine {

namespace {

// A mesh's copy on the GPU. Upload fills it when vao is 0 or when revision differs from the mesh's
// own, so a vao of 0 means nothing has been uploaded yet, whatever the revision says.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t revision = 0;
    std::vector<std::pair<size_t, size_t>> subs;  // offset (indices), count
};

// Serves two kinds of texture. For an uploaded image, texture and revision are used and fbo stays
// 0. For a render texture, RenderTargetFor also fills fbo, width and height, and depth if the
// texture asks for depth bits; there the size, not the revision, decides whether it is rebuilt.
struct GpuTexture {
    GLuint texture = 0;
    GLuint fbo = 0, depth = 0;
    uint64_t revision = 0;
    int width = 0, height = 0;
};

// A colour target with optional depth, owned by the back end.
struct Target {
    // These three are GL names, with 0 for "not made". The struct has no destructor, so whoever
    // holds a Target must call Free while the GL context is still current.
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    void Make(int w, int h, bool withDepth) {
        // A matching size is enough to keep the picture; withDepth is not compared. RenderView
        // therefore makes post_[0] with depth before the effects run, and the later calls from
        // RunPost with withDepth false leave that depth buffer in place.
        if (fbo && w == width && h == height) return;
        Free();
        width = w;
        height = h;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter of GL expects mipmaps, and this texture has a single level.
        // Without a plain filter here it would count as incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
    }
    // Zeroing the names and the size makes a second Free harmless and makes the next Make build
    // from scratch.
    void Free() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = 0;
    }
};

// One linked variant of the scene shader with its uniform locations. A variant that lacks a
// uniform has -1 there, which glUniform calls silently ignore, so the setters can write the whole
// set without asking which variant is bound.
struct SceneProgram {
    GLuint id = 0;
    GLint viewProj, mainTexST, projector, mainTex, color, ambient, cameraPos, lightCount, lightPos, lightColor,
        lightSpot, emission, intensity, gloss, metallic, specColor, overlayTex, overlayColor, hasOverlay, fogColor,
        fog, projForward, shadowMap, shadowMatrix, shadow;
};

// Returns the shader's name, or 0 after logging the compiler's message under the label given in
// what. The failed shader object is deleted here, so the caller has nothing to release for a 0.
GLuint Compile(GLenum kind, const std::string& source, const std::string& what) {
    GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("GL: cannot compile " + what + ": " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Set when a program was built since the end of the last frame (see GLBackend::EndFrame).
bool builtProgram = false;

// Compiles both stages before looking at either result, so that errors in both are logged in one
// go. Returns 0 on failure. The flag is raised even when the build fails, as the driver's compiler
// has been used by then.
GLuint Link(const std::string& vs, const std::string& fs, const std::string& what) {
    builtProgram = true;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, what + " (vertex)");
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, what + " (fragment)");
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The linked program keeps what it needs: GL marks an attached shader for deletion and drops
    // it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("GL: cannot link " + what + ": " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Declared ahead because GLPostContext holds a reference to it. Both unnamed namespace blocks are
// the same namespace within one source file, so this is the class defined further down.
class GLBackend;

}  // namespace

// Gives code outside this source file access to Link, which is hidden in the unnamed namespace.
// Programs built through here raise builtProgram too, so EndFrame releases the compiler after them
// as well.
GLuint GLLinkProgram(const std::string& vs, const std::string& fs, const std::string& what) { return Link(vs, fs, what); }

namespace {

// What a PostEffect gets to draw with. RenderView makes one for each view that has effects, with
// the size of the viewport; Pass hands itself on to RunPost, which flips current, so passes chain
// without the effect knowing which picture holds the result.
class GLPostContext : public PostContext {
public:
    GLPostContext(GLBackend& gl, int w, int h) : gl_(gl), w_(w), h_(h) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    void Pass(PostPass pass, float amount, const void* historyKey) override;
    int current = 0;  // which of the ping-pong pair holds the picture

private:
    GLBackend& gl_;
    int w_, h_;
};

// A frame runs BeginFrame, then a RenderView for each camera and DrawCanvas for flat drawing, both
// into screen_ or a render texture, then EndFrame. Meshes and textures are cached by address, so
// Forget has to be called before an address is reused: a new mesh at the old address with the same
// revision would otherwise be drawn with the old data. All of it needs a current GL context, the
// destructor included.
class GLBackend : public RenderBackend {
public:
    bool Init();
    ~GLBackend() override;
    const char* Name() const override { return "gl"; }
    bool DrawsPixels() const override { return true; }
    void BeginFrame(int width, int height) override;
    void RenderView(const engine::RenderView& view) override;
    void DrawCanvas(const engine::DrawList& list) override;
    void EndFrame() override;
    void ShowScreen();
    bool ReadScreen(Image& out) override;
    bool ReadTexture(const RenderTexture& rt, Image& out) override;
    void Forget(const void* resource) override;
    void Finish() override { glFinish(); }

    void RunPost(PostPass pass, float amount, const void* historyKey, GLPostContext& ctx);

private:
    friend class GLPostContext;
    SceneProgram& ProgramFor(ShaderProgram p, bool projector);
    GpuMesh* Upload(const Mesh& mesh);
    GLuint TextureFor(const Texture* t);
    void UploadMipmaps(const Image& img);
    GpuTexture& RenderTargetFor(RenderTexture& rt);
    void DrawSky(const engine::RenderView& view);
    void DrawList(const engine::RenderView& view, const std::vector<DrawItem>& items, bool blended);
    void DrawProjectors(const engine::RenderView& view);
    void SetViewUniforms(SceneProgram& p, const engine::RenderView& view);
    void SetMaterialUniforms(SceneProgram& p, const Material& m);
    void ApplyBlend(ShaderProgram program);
    // Sends the first count matrices of instanceData_ to the GPU, 64 bytes (16 floats) each.
    // Capacity at least doubles when it is exceeded: after 10 instances (640 bytes), 11 instances
    // need 704 and the buffer grows to 1280. Each call replaces the previous contents, so a list's
    // draws must be issued before the next upload.
    void UploadInstances(size_t count) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const size_t bytes = count * 64;
        if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        // Orphan the old storage so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceData_.data());
    }
    // Points the bound mesh's instance attributes at instance `first` of the uploaded buffer.
    void BindInstances(size_t first) {
        // An attribute pointer remembers the buffer bound at the time of the call, and it is
        // stored in the bound vertex array; so the mesh's vertex array must be bound first. The
        // matrix takes attributes 4 to 7, one column each: for first 3, column 2 starts at byte 3
        // * 64 + 32 = 224.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int k = 0; k < 4; ++k)
            glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, 64, reinterpret_cast<void*>(first * 64 + 16 * k));
    }
    void FullScreen(GLuint source, GLuint history, int mode, float amount, float stepX, float stepY);
    void EnsureShadowMap(int size);
    void ShadowPass(const engine::RenderView& view);

    // Keyed by program kind and whether it is the projector variant. A std::map keeps its elements
    // in place when others are added, which lets DrawList hold a pointer to the bound program
    // while it asks for more.
    std::map<std::pair<int, bool>, SceneProgram> programs_;
    GLuint skyProgram_ = 0, postProgram_ = 0, emptyVao_ = 0;
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    // Elements of an unordered_map keep their address when the table grows, so the pointer from
    // Upload stays good until Forget erases that mesh.
    std::unordered_map<const void*, GpuMesh> meshes_;
    std::unordered_map<const void*, GpuTexture> textures_;
    // The accumulated pictures of earlier frames, one for each historyKey passed to Pass. Forget
    // with the same key frees the picture.
    std::unordered_map<const void*, Target> histories_;
    // The first light's shadow map: depth from the light, compared in the lit programs.
    GLuint shadowFbo_ = 0, shadowTexture_ = 0, shadowProgram_ = 0;
    GLint shadowViewProj_ = -1;
    int shadowSize_ = 0;
    // Whether the shadow map belongs to the view being drawn. RenderView clears it at the start of
    // each view and ShadowPass sets it at its end, so one camera's map is not applied to the next
    // camera.
    bool shadowOn_ = false;
    float shadowStrength_ = 1.0f;
    // Takes a world position to the light's clip space. ShadowPass draws the map with it and
    // SetViewUniforms gives the same matrix to the scene programs, so that both sides agree on
    // where a point falls in the map.
    Mat4 shadowMatrix_{1.0f};
    Target screen_;
    // The pair that image effects bounce between. post_[0] is also where the scene itself is drawn
    // when a view has effects, hence its depth buffer.
    Target post_[2];
    // A single white texel that stands in wherever there is no picture to bind. Multiplying by it
    // changes nothing, so an untextured material shows its plain colour.
    GLuint white_ = 0;
    int frameW_ = 1, frameH_ = 1;
    // Becomes true once a view or a canvas has been drawn into screen_; until then ReadScreen
    // refuses.
    bool screenValid_ = false;
    std::vector<float> instanceData_;
    GLCanvasRenderer canvas_;
};

// Finds or builds a variant. The same two sources are compiled with different defines in front;
// the version line has to come first in the text, which is why it is part of the defines. With
// projector set, kind affects the key and the label but not the defines.
SceneProgram& GLBackend::ProgramFor(ShaderProgram kind, bool projector) {
    const auto key = std::make_pair(static_cast<int>(kind), projector);
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second;
    std::string defines = "#version 300 es\n#define VERTEX_COLOR\n";
    if (projector) {
        defines += "#define PROJECTOR\n";
    } else {
        switch (kind) {
            case ShaderProgram::Lit: defines += "#define LIT\n"; break;
            case ShaderProgram::Unlit: break;
            case ShaderProgram::Transparent: defines += "#define LIT\n#define BLEND\n"; break;
            case ShaderProgram::Additive: defines += "#define BLEND\n"; break;
            case ShaderProgram::Emissive: defines += "#define LIT\n#define EMISSIVE\n"; break;
            case ShaderProgram::CarPaint: defines += "#define LIT\n#define CARPAINT\n"; break;
            case ShaderProgram::Decal: defines += "#define BLEND\n"; break;
        }
    }
    SceneProgram p;
    p.id = Link(defines + glsl::kSceneVertex, defines + glsl::kSceneFragment,
                std::string("program ") + Shader::ProgramName(kind) + (projector ? " (projector)" : ""));
    // With a failed program the lookup is skipped and each location becomes -1, so no GL call is
    // made on program 0.
    auto u = [&](const char* n) { return p.id ? glGetUniformLocation(p.id, n) : -1; };
    p.viewProj = u("uViewProj");
    p.mainTexST = u("uMainTexST");
    p.projector = u("uProjector");
    p.mainTex = u("uMainTex");
    p.color = u("uColor");
    p.ambient = u("uAmbient");
    p.cameraPos = u("uCameraPos");
    p.lightCount = u("uLightCount");
    p.lightPos = u("uLightPos");
    p.lightColor = u("uLightColor");
    p.lightSpot = u("uLightSpot");
    p.emission = u("uEmission");
    p.intensity = u("uIntensity");
    p.gloss = u("uGloss");
    p.metallic = u("uMetallic");
    p.specColor = u("uSpecColor");
    p.overlayTex = u("uOverlayTex");
    p.overlayColor = u("uOverlayColor");
    p.hasOverlay = u("uHasOverlay");
    p.fogColor = u("uFogColor");
    p.fog = u("uFog");
    p.projForward = u("uProjForward");
    p.shadowMap = u("uShadowMap");
    p.shadowMatrix = u("uShadowMatrix");
    p.shadow = u("uShadow");
    if (p.id) {
        // Sampler units belong to the program and stay set, so once is enough: 0 for the main
        // texture, 1 for the overlay, 2 for the shadow map. SetMaterialUniforms and RenderView
        // bind to these same units.
        glUseProgram(p.id);
        glUniform1i(p.mainTex, 0);
        glUniform1i(p.overlayTex, 1);
        glUniform1i(p.shadowMap, 2);
    }
    // A variant that failed to link is stored as well, with id 0. Later calls return it at once
    // instead of compiling and logging again in each frame; callers test id before they draw.
    return programs_.emplace(key, p).first->second;
}

// Returns false as soon as a needed program does not build, and CreateGLBackend then drops the
// object. The shadow program is not among them: ShadowPass builds it when it is first needed.
bool GLBackend::Init() {
    skyProgram_ = Link(std::string("#version 300 es\n") + glsl::kFullScreenVertex,
                       std::string("#version 300 es\n") + glsl::kSkyFragment, "sky program");
    postProgram_ = Link(std::string("#version 300 es\n") + glsl::kFullScreenVertex,
                        std::string("#version 300 es\n") + glsl::kPostFragment, "post program");
    if (!skyProgram_ || !postProgram_) return false;
    glGenVertexArrays(1, &emptyVao_);
    // Has to exist before the first Upload, which points each mesh's instance attributes at this
    // buffer.
    glGenBuffers(1, &instanceVbo_);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Compile every scene program up front, so a broken one shows at start (and the first load of a
    // scene does not wait for them).
    for (int k = 0; k <= static_cast<int>(ShaderProgram::Decal); ++k)
        if (!ProgramFor(static_cast<ShaderProgram>(k), false).id) return false;
    // DrawProjectors asks for this same pair, Decal with true, so the projector variant is ready
    // before the first projector is drawn.
    if (!ProgramFor(ShaderProgram::Decal, true).id) return false;
    return canvas_.Init();
}

// Also runs when Init gave up half way. Names that were never made are 0, and the glDelete calls
// ignore 0.
GLBackend::~GLBackend() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) {
        if (t.texture) glDeleteTextures(1, &t.texture);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& [k, h] : histories_) h.Free();
    screen_.Free();
    post_[0].Free();
    post_[1].Free();
    for (auto& [k, p] : programs_) glDeleteProgram(p.id);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(postProgram_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteTextures(1, &white_);
}

// Drops whatever is cached for an address. The same pointer is looked up in all three maps since
// the caller does not say what kind of resource it was; an address that was never uploaded is
// simply not found.
void GLBackend::Forget(const void* resource) {
    auto m = meshes_.find(resource);
    if (m != meshes_.end()) {
        glDeleteVertexArrays(1, &m->second.vao);
        glDeleteBuffers(1, &m->second.vbo);
        glDeleteBuffers(1, &m->second.ibo);
        meshes_.erase(m);
    }
    auto t = textures_.find(resource);
    if (t != textures_.end()) {
        if (t->second.texture) glDeleteTextures(1, &t->second.texture);
        if (t->second.fbo) glDeleteFramebuffers(1, &t->second.fbo);
        if (t->second.depth) glDeleteRenderbuffers(1, &t->second.depth);
        textures_.erase(t);
    }
    auto h = histories_.find(resource);
    if (h != histories_.end()) {
        h->second.Free();
        histories_.erase(h);
    }
}

// Returns the GPU copy of a mesh, uploading it if it is new or its revision has moved on. An
// upload ends with no vertex array bound, so callers fetch the mesh first and bind its vertex
// array afterwards.
GpuMesh* GLBackend::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[&mesh];
    if (g.vao && g.revision == mesh.Revision()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.revision = mesh.Revision();
    // One interleaved vertex of 36 bytes: eight floats and four colour bytes. The attribute
    // pointers below take their offsets from this struct, so a new field is picked up by the
    // stride but needs its own attribute.
    struct Vertex {
        float p[3], n[3], t[2];
        uint8_t c[4];
    };
    const size_t n = mesh.vertices.size();
    std::vector<Vertex> data(n);
    for (size_t i = 0; i < n; ++i) {
        Vertex& v = data[i];
        std::memcpy(v.p, &mesh.vertices[i], sizeof v.p);
        // Normals, texture coordinates and colours may be shorter than the vertex array. Missing
        // ones become an up normal, (0, 0) and white, so each vertex is complete and a mesh
        // without colours is not darkened.
        const Vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : kVecUp;
        std::memcpy(v.n, &nn, sizeof v.n);
        const Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2(0.0f);
        std::memcpy(v.t, &uv, sizeof v.t);
        const Color c = i < mesh.colors.size() ? glm::clamp(mesh.colors[i], 0.0f, 1.0f) : Color(1.0f);
        // Rounds to the nearest byte after the clamp above: 0.5 gives 0.5 * 255 + 0.5 = 128, and
        // 1.0 gives 255 without running over.
        for (int k = 0; k < 4; ++k) v.c[k] = static_cast<uint8_t>(c[k] * 255.0f + 0.5f);
    }
    std::vector<uint32_t> indices;
    g.subs.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        // All submeshes share one index buffer, and each entry notes where its part begins.
        // Submeshes with 6 and 3 indices are stored as (0, 6) and (6, 3). The indices are copied
        // as they are, as the vertices are shared too.
        g.subs.emplace_back(indices.size(), tris.size());
        indices.insert(indices.end(), tris.begin(), tris.end());
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(Vertex), data.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array, so this has to happen while g.vao is
    // bound; draws then need to bind just the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, t)));
    glEnableVertexAttribArray(3);
    // Normalised, so the bytes reach the shader as 0 to 1 again.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, c)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(4 + k);
        glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 16,
                              reinterpret_cast<void*>(sizeof(float) * 4 * k));
        // Advances once per instance rather than once per vertex, so all vertices of an instance
        // see the same model matrix.
        glVertexAttribDivisor(4 + k, 1);
    }
    // Unbinding protects the mesh: a later index buffer binding would otherwise be recorded in its
    // vertex array.
    glBindVertexArray(0);
    return &g;
}

// Gives the GL name to bind for a texture, uploading an image when it is new or has changed. An
// upload binds the texture to whichever unit is active, so callers select the unit before they
// call. Null, an empty image or an unknown kind gives the white texel.
GLuint GLBackend::TextureFor(const Texture* t) {
    if (!t) return white_;
    if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
        // A render texture gets its GL texture from RenderTargetFor when a camera draws into it.
        // Until then it shows as white, and find is used so that asking does not create an empty
        // entry.
        auto it = textures_.find(rt);
        return it == textures_.end() ? white_ : it->second.texture;
    }
    const auto* t2 = dynamic_cast<const Texture2D*>(t);
    if (!t2 || t2->GetImage().Empty()) return white_;
    GpuTexture& g = textures_[t];
    if (g.texture && g.revision == t->Revision()) return g.texture;
    if (!g.texture) glGenTextures(1, &g.texture);
    g.revision = t->Revision();
    const Image& img = t2->GetImage();
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    const bool mip = t->filterMode == FilterMode::Trilinear || t->filterMode == FilterMode::Bilinear;
    // A power of two has a single bit set: 64 & 63 is 0, while 96 & 95 is 64. UploadMipmaps relies
    // on this, as halving such sides never leaves an odd row or column over until a side has
    // reached 1.
    const auto pot = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    if (mip && pot(img.width) && pot(img.height)) UploadMipmaps(img);
    else if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t->filterMode == FilterMode::Point ? GL_NEAREST
                                                       : (t->filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                                                                 : GL_LINEAR_MIPMAP_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    // Any wrap mode other than Clamp repeats.
    const GLint wrap = t->wrapMode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.texture;
}

// The smaller levels of the bound texture (of power-of-two sides), each texel the 2x2 below it blended
// as the software renderer's own mipmap blit does (two rounded halfway blends across, one down), so the
// levels are the same bytes. Made here rather than by glGenerateMipmap, which on the software renderer
// builds blit pipelines per kind of texture, uncached: over 100 ms of compiling in the hub's first frame.
void GLBackend::UploadMipmaps(const Image& img) {
    // w and h are the size of the level being read, above its pixels. Levels are needed all the
    // way to 1x1, or the texture would be incomplete for mipmapped sampling: 8x2 goes to 4x1, 2x1
    // and 1x1.
    int w = img.width, h = img.height;
    const uint8_t* above = img.rgba.data();
    std::vector<uint8_t> level, previous;
    for (int l = 1; w > 1 || h > 1; ++l) {
        const int w2 = std::max(1, w / 2), h2 = std::max(1, h / 2);
        level.resize(static_cast<size_t>(w2) * h2 * 4);
        for (int y = 0; y < h2; ++y) {
            // Once a side has shrunk to 1, the second row or column is clamped onto the first, so
            // the texel is blended with itself and the other direction still averages correctly.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < w2; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const uint8_t* a = &above[(static_cast<size_t>(y0) * w + x0) * 4];
                const uint8_t* b = &above[(static_cast<size_t>(y0) * w + x1) * 4];
                const uint8_t* c = &above[(static_cast<size_t>(y1) * w + x0) * 4];
                const uint8_t* d = &above[(static_cast<size_t>(y1) * w + x1) * 4];
                uint8_t* out = &level[(static_cast<size_t>(y) * w2 + x) * 4];
                for (int k = 0; k < 4; ++k) {
                    // Each halfway blend rounds up in either order: 10 and 13 give 10 + (4 >> 1) =
                    // 12, and 13 and 10 give 13 + (-2 >> 1) = 12. With a bottom pair of 20 and 20,
                    // the result below is 12 + (9 >> 1) = 16.
                    const int top = a[k] + ((b[k] - a[k] + 1) >> 1), bottom = c[k] + ((d[k] - c[k] + 1) >> 1);
                    out[k] = static_cast<uint8_t>(top + ((bottom - top + 1) >> 1));
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w2, h2, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        // Swapping keeps the level just made alive as the source of the next one and hands its old
        // buffer back for reuse. above must be taken after the swap, since it has to point into
        // previous.
        previous.swap(level);
        above = previous.data();
        w = w2;
        h = h2;
    }
}

// Returns the framebuffer and texture behind a render texture, rebuilding them when its size has
// changed. A rebuild loses the old picture and leaves the new framebuffer bound, so RenderView
// binds its own target after this call.
GpuTexture& GLBackend::RenderTargetFor(RenderTexture& rt) {
    GpuTexture& g = textures_[&rt];
    if (g.fbo && g.width == rt.Width() && g.height == rt.Height()) return g;
    if (g.texture) glDeleteTextures(1, &g.texture);
    if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
    if (g.depth) glDeleteRenderbuffers(1, &g.depth);
    // Clears the deleted names, so that a texture without depth bits does not keep the name of the
    // old depth buffer.
    g = GpuTexture{};
    g.width = rt.Width();
    g.height = rt.Height();
    glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &g.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
    if (rt.DepthBits() > 0) {
        glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        // More than 16 bits asks for 24; 1 to 16 gets 16; with 0 there is no depth buffer and the
        // depth test has no effect in this target.
        glRenderbufferStorage(GL_RENDERBUFFER, rt.DepthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              g.width, g.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GL: render texture " + std::to_string(g.width) + "x" + std::to_string(g.height) + " is incomplete");
    rt.MarkCreated();
    return g;
}

// Starts a frame on the off-screen picture. Sizes below 1, as a minimised window may give, become
// 1 so that the textures can be made. The per-frame counts restart here, while stats_.frames is
// left to EndFrame.
void GLBackend::BeginFrame(int width, int height) {
    frameW_ = std::max(1, width);
    frameH_ = std::max(1, height);
    screen_.Make(frameW_, frameH_, true);
    stats_.views = stats_.drawItems = stats_.drawCalls = 0;
    stats_.triangles = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
    glViewport(0, 0, frameW_, frameH_);
    // glClear obeys the depth mask: with depth writes left off by earlier drawing, the depth
    // buffer would keep the last frame's values.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Fills the uniforms that stay the same for a whole view. The program must already be in use.
// DrawList calls it again whenever it changes program, because uniforms belong to the program that
// was bound when they were set.
void GLBackend::SetViewUniforms(SceneProgram& p, const engine::RenderView& view) {
    const Mat4 vp = view.proj * view.view;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &vp[0][0]);
    glUniform3fv(p.ambient, 1, &view.ambient[0]);
    glUniform3fv(p.cameraPos, 1, &view.position[0]);
    // The arrays hold eight lights; further ones are dropped in list order. The first light stays
    // first, and that is the one ShadowPass draws the map for.
    const int count = std::min<int>(8, static_cast<int>(view.lights.size()));
    Vec4 pos[8], col[8], spot[8];
    for (int i = 0; i < count; ++i) {
        const LightData& l = view.lights[i];
        // The fourth number tells the kinds apart: 0 means xyz is a direction, 1 means it is a
        // position.
        pos[i] = l.type == LightType::Directional ? Vec4(l.direction, 0.0f) : Vec4(l.position, 1.0f);
        col[i] = Vec4(Vec3(l.color) * l.intensity, l.range);
        // The cosine of half the cone: a spotAngle of 60 degrees gives cos 30, about 0.866. Other
        // lights get -2, which is below any cosine, so a test against the cone's edge cannot
        // exclude them.
        spot[i] = l.type == LightType::Spot
                      ? Vec4(l.direction, std::cos(l.spotAngle * 0.5f * Mathf::kDeg2Rad))
                      : Vec4(0.0f, 0.0f, 1.0f, -2.0f);
    }
    glUniform1i(p.lightCount, count);
    if (count > 0) {
        glUniform4fv(p.lightPos, count, &pos[0][0]);
        glUniform4fv(p.lightColor, count, &col[0][0]);
        glUniform4fv(p.lightSpot, count, &spot[0][0]);
    }
    glUniform4fv(p.fogColor, 1, &view.fogColor[0]);
    glUniform3f(p.fog, view.fogStart, view.fogEnd, view.fog ? 1.0f : 0.0f);
    const Mat4 identity(1.0f);
    // A neutral value; DrawProjectors overwrites it for each projector.
    glUniformMatrix4fv(p.projector, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &shadowMatrix_[0][0]);
    // Shadows start switched off. DrawList sets the first number again for each batch, once it
    // knows whether the objects receive shadows.
    glUniform2f(p.shadow, 0.0f, shadowStrength_);
}

// Sets what changes from material to material and binds the main texture to unit 0 and the overlay
// to unit 1. Properties a material does not have fall back to neutral values, so nothing of the
// previous material lingers in the program.
void GLBackend::SetMaterialUniforms(SceneProgram& p, const Material& m) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture.get()));
    Color main = m.color;
    // A tint of 0.5 is therefore neutral: it becomes 1.0, and higher values brighten.
    if (m.HasProperty("_TintColor")) main = m.GetColor("_TintColor") * 2.0f;  // particle tint is doubled
    glUniform4fv(p.color, 1, &main[0]);
    glUniform4f(p.mainTexST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    Color emission = m.GetColor("_EmissionColor", m.GetColor("_Emission", Color(0.0f)));
    float intensity = 1.0f;
    // The self-illumination shader glows by its texture alpha; the light shaders by a float or colour.
    if (m.GetShader()->Name() == "Legacy Shaders/Self-Illumin/Diffuse") emission.a = 1.0f;
    if (m.HasProperty("_Intensity")) {
        intensity = m.GetFloat("_Intensity", 1.0f);
        // A material with an intensity but no emission colour glows in its own colour. The test
        // covers alpha as well, so the shader given alpha 1 above keeps its emission colour even
        // if that is black.
        if (emission == Color(0.0f)) emission = Color(Vec3(m.color), 0.0f);
    }
    glUniform4fv(p.emission, 1, &emission[0]);
    glUniform1f(p.intensity, intensity);
    glUniform1f(p.gloss, std::clamp(m.GetFloat("_Glossiness", 0.0f), 0.0f, 1.0f));
    glUniform1f(p.metallic, std::clamp(m.GetFloat("_Metallic", 0.0f), 0.0f, 1.0f));
    const Color spec = m.GetColor("_SpecColor", m.GetColor("_Spec", Color(0.0f)));
    glUniform4fv(p.specColor, 1, &spec[0]);
    const auto overlay = m.GetTexture("_OverlayMainTex");
    // Unit 1 must be active before TextureFor runs, as an upload in there would otherwise replace
    // the main texture on unit 0. Unit 0 is made active again for the code that follows.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, TextureFor(overlay.get()));
    glActiveTexture(GL_TEXTURE0);
    const Color overlayColor = m.GetColor("_OverlayColor", Color(1.0f));
    glUniform4fv(p.overlayColor, 1, &overlayColor[0]);
    glUniform1f(p.hasOverlay, overlay ? 1.0f : 0.0f);
}

// Sets the fixed state for a kind of program. Each case sets blending, depth writes and culling in
// full, so the result does not depend on what was drawn before.
void GLBackend::ApplyBlend(ShaderProgram program) {
    switch (program) {
        case ShaderProgram::Additive:
            glEnable(GL_BLEND);
            // Adds the source, weighted by its alpha, to what is there. The order of such surfaces
            // among themselves does not matter, and black adds nothing.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            break;
        case ShaderProgram::Transparent:
        case ShaderProgram::Decal:
            glEnable(GL_BLEND);
            // Colour is blended as usual, but alpha is accumulated as coverage: 0.5 over 0.5 gives
            // 0.5 + 0.5 * 0.5 = 0.75. With the colour's factors it would come out as 0.5 and the
            // picture would turn more transparent.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            break;
        default:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glEnable(GL_CULL_FACE);
            break;
    }
    if (program == ShaderProgram::Decal) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the decal slightly towards the camera, so that it wins the depth test against the
        // surface it lies on instead of flickering with it.
        glPolygonOffset(-1.0f, -2.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// Draws a list in its given order, merging neighbours with the same mesh, submesh and material
// into one instanced draw. Items A A B A make three draws, not two: the last A is not moved
// forward, which keeps the order that blended surfaces depend on.
void GLBackend::DrawList(const engine::RenderView& view, const std::vector<DrawItem>& items, bool) {
    if (items.empty()) return;
    // Every model matrix of the list goes up in one buffer; each batch points its instances into it.
    instanceData_.resize(items.size() * 16);
    for (size_t k = 0; k < items.size(); ++k) std::memcpy(&instanceData_[k * 16], &items[k].model[0][0], 64);
    UploadInstances(items.size());
    const SceneProgram* bound = nullptr;
    const Material* boundMaterial = nullptr;
    size_t i = 0;
    while (i < items.size()) {
        const DrawItem& first = items[i];
        size_t j = i + 1;
        while (j < items.size() && items[j].mesh == first.mesh && items[j].subMesh == first.subMesh &&
               items[j].material == first.material)
            ++j;
        GpuMesh* g = Upload(*first.mesh);
        // A submesh that the mesh does not have, or one without triangles, is skipped as a whole
        // batch. i must still move to j, or the loop would not end.
        if (first.subMesh < 0 || static_cast<size_t>(first.subMesh) >= g->subs.size() ||
            g->subs[first.subMesh].second == 0) {
            i = j;
            continue;
        }
        const ShaderProgram kind = first.material->GetShader()->Program();
        SceneProgram& p = ProgramFor(kind, false);
        if (!p.id) {
            i = j;
            continue;
        }
        if (&p != bound) {
            glUseProgram(p.id);
            SetViewUniforms(p, view);
            bound = &p;
            // The new program has not seen this material's uniforms, so they have to be sent even
            // if the material is the one used last.
            boundMaterial = nullptr;
        }
        if (first.material != boundMaterial) {
            ApplyBlend(kind);
            SetMaterialUniforms(p, *first.material);
            boundMaterial = first.material;
        }
        const size_t count = j - i;
        // Has to come after SetViewUniforms, which writes 0 here. The map is applied when this
        // view has one and the object accepts shadows.
        glUniform2f(p.shadow, shadowOn_ && first.receiveShadows ? 1.0f : 0.0f, shadowStrength_);
        glBindVertexArray(g->vao);
        // The index i into the list is also the index of the matrix, since the matrices were
        // uploaded in list order. This moves the pointers instead of uploading again for each
        // batch.
        BindInstances(i);
        const auto [offset, n] = g->subs[first.subMesh];
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(offset * sizeof(uint32_t)), static_cast<GLsizei>(count));
        ++stats_.drawCalls;
        // Three indices make a triangle: 36 indices drawn 10 times count as 120.
        stats_.triangles += n / 3 * count;
        i = j;
    }
    glBindVertexArray(0);
}

// Draws each projector's receivers a second time with its texture laid over them. It runs after
// the opaque list, whose depth it tests against, and restores the depth function and polygon
// offset for the transparent list.
void GLBackend::DrawProjectors(const engine::RenderView& view) {
    if (view.projectors.empty()) return;
    SceneProgram& p = ProgramFor(ShaderProgram::Decal, true);
    if (!p.id) return;
    glUseProgram(p.id);
    SetViewUniforms(p, view);
    for (const ProjectorData& pr : view.projectors) {
        if (!pr.material) continue;
        const bool additive = pr.material->GetShader()->Program() == ShaderProgram::Additive;
        glEnable(GL_BLEND);
        if (additive) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            // Colour is blended, while the factors zero and one leave the target's alpha as the
            // opaque pass wrote it.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        glDepthMask(GL_FALSE);
        // The receivers are the same surfaces already in the depth buffer, so an equal depth must
        // pass; GL_LESS would rely on the offset alone.
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
        SetMaterialUniforms(p, *pr.material);
        // Replaces the identity from SetViewUniforms with this projector's own matrix. The camera
        // still looks through uViewProj; this one places the texture.
        glUniformMatrix4fv(p.projector, 1, GL_FALSE, &pr.viewProj[0][0]);
        glUniform3fv(p.projForward, 1, &pr.forward[0]);
        // Projected textures are clamped at their edges whatever the asset says.
        glBindTexture(GL_TEXTURE_2D, TextureFor(pr.material->mainTexture.get()));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        for (const DrawItem& d : pr.receivers) {
            GpuMesh* g = Upload(*d.mesh);
            if (static_cast<size_t>(d.subMesh) >= g->subs.size()) continue;
            instanceData_.assign(&d.model[0][0], &d.model[0][0] + 16);
            UploadInstances(1);
            glBindVertexArray(g->vao);
            BindInstances(0);
            const auto [offset, n] = g->subs[d.subMesh];
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(offset * sizeof(uint32_t)), 1);
            ++stats_.drawCalls;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);
}

// Fills the viewport with the sky, without testing or writing depth, so that all that follows is
// drawn over it. Depth writes are left off, and RenderView turns them on again.
void GLBackend::DrawSky(const engine::RenderView& view) {
    glUseProgram(skyProgram_);
    // The way back from clip space to the world, from which the shader can find the direction it
    // looks in at each pixel.
    const Mat4 inv = glm::inverse(view.proj * view.view);
    glUniformMatrix4fv(glGetUniformLocation(skyProgram_, "uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    glUniform4fv(glGetUniformLocation(skyProgram_, "uTop"), 1, &view.sky.top[0]);
    glUniform4fv(glGetUniformLocation(skyProgram_, "uHorizon"), 1, &view.sky.horizon[0]);
    glUniform4fv(glGetUniformLocation(skyProgram_, "uGround"), 1, &view.sky.ground[0]);
    glUniform3fv(glGetUniformLocation(skyProgram_, "uSunDir"), 1, &view.sky.sunDirection[0]);
    glUniform4fv(glGetUniformLocation(skyProgram_, "uSunColor"), 1, &view.sky.sunColor[0]);
    glUniform1f(glGetUniformLocation(skyProgram_, "uSunSize"), view.sky.sunSize);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    // Three vertices from an empty vertex array: no buffers are read, so the vertex shader has to
    // place the corners itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

// Runs the post program over the bound framebuffer's whole viewport. The caller binds the
// framebuffer and sets the viewport. Mode is 0 for a copy, 1 for a blur along the step and 2 for
// blending with the history; stepX and stepY are in fractions of the picture. A history of 0 binds
// the white texel instead.
void GLBackend::FullScreen(GLuint source, GLuint history, int mode, float amount, float stepX, float stepY) {
    glUseProgram(postProgram_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, history ? history : white_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(glGetUniformLocation(postProgram_, "uSource"), 0);
    glUniform1i(glGetUniformLocation(postProgram_, "uHistory"), 1);
    glUniform1i(glGetUniformLocation(postProgram_, "uMode"), mode);
    glUniform1f(glGetUniformLocation(postProgram_, "uAmount"), amount);
    glUniform2f(glGetUniformLocation(postProgram_, "uStep"), stepX, stepY);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

void GLPostContext::Pass(PostPass pass, float amount, const void* historyKey) {
    gl_.RunPost(pass, amount, historyKey, *this);
}

// Reads the picture in post_[ctx.current], takes the other one of the pair as destination and
// flips current at the end. Two pictures are needed because GL leaves it undefined to sample a
// texture while drawing into it.
void GLBackend::RunPost(PostPass pass, float amount, const void* historyKey, GLPostContext& ctx) {
    Target& src = post_[ctx.current];
    Target& dst = post_[1 - ctx.current];
    dst.Make(ctx.Width(), ctx.Height(), false);
    // Make returns early when the size is unchanged and then binds nothing, so the framebuffer is
    // bound here.
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, ctx.Width(), ctx.Height());
    switch (pass) {
        case PostPass::Copy: FullScreen(src.color, 0, 0, 0.0f, 0.0f, 0.0f); break;
        // amount is in pixels, and the shader steps in fractions of the picture: 2 pixels on a
        // width of 800 are 0.0025. Blurring across and then down takes two passes.
        case PostPass::BlurHorizontal: FullScreen(src.color, 0, 1, 0.0f, amount / ctx.Width(), 0.0f); break;
        case PostPass::BlurVertical: FullScreen(src.color, 0, 1, 0.0f, 0.0f, amount / ctx.Height()); break;
        case PostPass::Accumulate: {
            Target& h = histories_[historyKey];
            // Has to be asked before Make, which gives h the new size. A key seen for the first
            // time has a Target of size 0 by 0 and so counts as fresh.
            const bool fresh = h.width != ctx.Width() || h.height != ctx.Height();
            h.Make(ctx.Width(), ctx.Height(), false);
            FullScreen(src.color, fresh ? src.color : h.color, 2, amount, 0.0f, 0.0f);
            // The result becomes the history of the next frame.
            glBindFramebuffer(GL_FRAMEBUFFER, h.fbo);
            FullScreen(dst.color, 0, 0, 0.0f, 0.0f, 0.0f);
            break;
        }
    }
    ctx.current = 1 - ctx.current;
}

// Makes the depth texture and its framebuffer, or resizes them. Sizes are held between 1 and 4096.
// It may leave the shadow framebuffer bound, so it has to run before a view binds its target.
void GLBackend::EnsureShadowMap(int size) {
    size = std::clamp(size, 1, 4096);
    if (shadowTexture_ && shadowSize_ == size) return;
    if (!shadowTexture_) {
        glGenTextures(1, &shadowTexture_);
        glGenFramebuffers(1, &shadowFbo_);
    }
    shadowSize_ = size;
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling then returns the outcome of a comparison rather than a depth: lit where the given
    // depth is no greater than the stored one. With linear filtering the outcomes of neighbouring
    // texels may be blended, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off for this
    // framebuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("GL: the shadow map is incomplete");
}

// Draws the depth of the shadow casters as seen from the first light, which must exist and be
// directional; RenderView checks both. If the program does not build, it returns before shadowOn_
// is set and the view is drawn without shadows.
void GLBackend::ShadowPass(const engine::RenderView& view) {
    if (!shadowProgram_) {
        shadowProgram_ = Link(std::string("#version 300 es\n") + glsl::kSceneVertex,
                              std::string("#version 300 es\n") + glsl::kShadowFragment, "shadow program");
        if (!shadowProgram_) return;
        shadowViewProj_ = glGetUniformLocation(shadowProgram_, "uViewProj");
    }
    EnsureShadowMap(view.shadowResolution);
    // An orthographic box along the light, around the part of the view within the shadow distance.
    const Vec3 d = glm::normalize(view.lights[0].direction);
    // For a shadow distance of 50, the box is centred 25 in front of the camera, reaches 30 to
    // each side (r), and is seen from 100 back along the light with a far plane at 200, which puts
    // the centre halfway into its depth.
    const float reach = std::max(1.0f, view.shadowDistance);
    const Vec3 centre = view.position + view.forward * (reach * 0.5f);
    // lookAt needs an up vector that is not parallel to the view direction, so a light shining
    // almost straight down or up takes the z axis instead.
    const Vec3 up = std::fabs(d.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAtLH(centre - d * (reach * 2.0f), centre, up);
    const float r = reach * 0.6f;
    const Mat4 lightProj = glm::orthoLH_NO(-r, r, -r, r, 0.1f, reach * 4.0f);
    shadowMatrix_ = lightProj * lightView;
    std::vector<DrawItem> casters;
    for (const DrawItem& item : view.opaque)
        if (item.castShadows) casters.push_back(item);
    // Sorting brings equal meshes together so they can be drawn as instances. Materials are left
    // out of it, and the order is free to change, because depth alone is written.
    std::stable_sort(casters.begin(), casters.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.subMesh < b.subMesh;
    });
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Both sides of a surface cast, so thin or open meshes throw a shadow whichever way they face
    // the light.
    glDisable(GL_CULL_FACE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the light, so that a lit surface does not shadow
    // itself through rounding.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, &shadowMatrix_[0][0]);
    instanceData_.resize(casters.size() * 16);
    for (size_t k = 0; k < casters.size(); ++k) std::memcpy(&instanceData_[k * 16], &casters[k].model[0][0], 64);
    // With no casters the map stays cleared, which shades nothing, and the empty instance array is
    // not touched.
    if (!casters.empty()) UploadInstances(casters.size());
    for (size_t i = 0; i < casters.size();) {
        size_t j = i + 1;
        while (j < casters.size() && casters[j].mesh == casters[i].mesh && casters[j].subMesh == casters[i].subMesh) ++j;
        GpuMesh* g = Upload(*casters[i].mesh);
        if (static_cast<size_t>(casters[i].subMesh) < g->subs.size() && g->subs[casters[i].subMesh].second > 0) {
            glBindVertexArray(g->vao);
            BindInstances(i);
            const auto [offset, n] = g->subs[casters[i].subMesh];
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(offset * sizeof(uint32_t)), static_cast<GLsizei>(j - i));
            ++stats_.drawCalls;
        }
        i = j;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowStrength_ = view.shadowStrength;
    shadowOn_ = true;
}

// Draws one camera's view: shadow map, clear, opaque objects, projectors, transparent objects,
// then the image effects. The shadow pass comes first because it binds its own framebuffer and
// viewport, which the lines further down replace.
void GLBackend::RenderView(const engine::RenderView& view) {
    ++stats_.views;
    shadowOn_ = false;
    if (view.shadows && !view.lights.empty() && view.lights[0].type == LightType::Directional) ShadowPass(view);
    // The lit programs have a shadow sampler on unit 2 even when shadows are off, so a depth
    // texture is kept there. This keeps the present size, or makes a 1x1 map if none was ever
    // needed.
    EnsureShadowMap(std::max(shadowSize_, 1));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    stats_.drawItems += static_cast<int>(view.opaque.size() + view.transparent.size());
    GLuint targetFbo = screen_.fbo;
    if (view.target) {
        GpuTexture& g = RenderTargetFor(*view.target);
        targetFbo = g.fbo;
    }
    const int vx = view.viewport[0], vy = view.viewport[1], vw = std::max(1, view.viewport[2]),
              vh = std::max(1, view.viewport[3]);
    // With effects the scene goes into a picture of the viewport's size first.
    const bool post = !view.effects.empty();
    if (post) {
        // Depth is needed here because the scene itself is drawn into it; the offset of the
        // viewport is left for the final copy.
        post_[0].Make(vw, vh, true);
        glBindFramebuffer(GL_FRAMEBUFFER, post_[0].fbo);
        glViewport(0, 0, vw, vh);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
        glViewport(vx, vy, vw, vh);
        // glClear ignores the viewport. The scissor keeps a camera with a small viewport from
        // wiping what others have drawn around it.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Clockwise triangles are the front ones, the opposite of GL's default; with that default the
    // culling would remove the visible sides.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    switch (view.clear) {
        case ClearMode::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawSky(view);
            break;
        case ClearMode::SolidColor:
            glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case ClearMode::Nothing: break;
    }
    // DrawSky leaves depth writes off, and the opaque objects need them.
    glDepthMask(GL_TRUE);
    // Opaque objects go first to fill the depth buffer, which projectors and transparent surfaces
    // test against but do not write.
    DrawList(view, view.opaque, false);
    DrawProjectors(view);
    DrawList(view, view.transparent, true);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    if (post) {
        // The context starts at 0, where the scene was drawn. Effects run in list order, each
        // reading what the one before left.
        GLPostContext ctx(*this, vw, vh);
        for (PostEffect* e : view.effects) e->RenderImage(ctx);
        // Copy the result into the camera's viewport of its target.
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
        glViewport(vx, vy, vw, vh);
        FullScreen(post_[ctx.current].color, 0, 0, 0.0f, 0.0f, 0.0f);
    }
    if (!view.target) screenValid_ = true;
}

// Draws flat shapes over what the views have left in screen_, so it belongs after them. The canvas
// gets its textures through the same cache as the meshes, by way of the function passed in.
void GLBackend::DrawCanvas(const engine::DrawList& list) {
    if (list.Indices().empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
    canvas_.Draw(list, frameW_, frameH_, Canvas2D::ScreenSize(), [this](const Texture* t) { return TextureFor(t); });
    screenValid_ = true;
}

void GLBackend::EndFrame() {
    // Show the picture of the screen, scaled to the window. An offscreen window's surface is a single
    // pixel (its picture is read from ours), but it is shown and swapped all the same: the swap is
    // where the driver lets the next frame wait for the one before, so frames cannot pile up.
    ShowScreen();
    Window::Swap();
    // The driver's shader compiler keeps its built-in function library (megabytes on the software
    // renderer) until told to let it go. Most programs are built at start, the shadow program at the
    // first frame that casts shadows: give it back after a frame that built one (a later build makes
    // it again).
    if (builtProgram) glReleaseShaderCompiler();
    builtProgram = false;
    ++stats_.frames;
    // glGetError takes back one recorded error per call, so the message names an error from
    // somewhere in the frame, not its place. At most five are logged, so that a lasting error does
    // not flood the log.
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        static int reported = 0;
        if (reported++ < 5) Log::Error("GL: error " + std::to_string(err) + " in the frame");
    }
}

// Copies screen_ to the window's own framebuffer, which is 0, and leaves that one bound.
void GLBackend::ShowScreen() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Into the picture's box of the window: the whole window, or between black bars on a portrait one.
    const int ww = std::max(1, Screen::Width()), wh = std::max(1, Screen::Height());
    const int wx = Screen::PictureX(), wy = Screen::PictureY();
    // The picture does not cover the whole window, and the bars around it would keep old contents,
    // so the full window is cleared to black first.
    if (Screen::Letterboxed()) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, Screen::WindowWidth(), Screen::WindowHeight());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // At equal size each pixel is copied exactly; linear filtering is used just where the picture
    // has to be stretched or shrunk.
    glBlitFramebuffer(0, 0, screen_.width, screen_.height, wx, wy, wx + ww, wy + wh, GL_COLOR_BUFFER_BIT,
                      screen_.width == ww && screen_.height == wh ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads back the off-screen picture, not the window, so the result has the frame's size whatever
// the window's. The rows come bottom first, as glReadPixels gives them. Returns false, leaving out
// untouched, until something has been drawn.
bool GLBackend::ReadScreen(Image& out) {
    if (!screen_.fbo || !screenValid_) return false;
    out.width = screen_.width;
    out.height = screen_.height;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
    // Rows are packed without padding, matching the buffer of width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Reads back a render texture in the same way. Returns false if no camera has drawn into it yet,
// since RenderTargetFor is what makes its framebuffer.
bool GLBackend::ReadTexture(const RenderTexture& rt, Image& out) {
    auto it = textures_.find(&rt);
    if (it == textures_.end() || !it->second.fbo) return false;
    out.width = it->second.width;
    out.height = it->second.height;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

}  // namespace

// Returns null when there is no window, as GL calls need the context that comes with it, or when
// Init fails; in that case the half-built back end is destroyed on return. The caller has to check
// for null.
std::unique_ptr<RenderBackend> CreateGLBackend() {
    if (!Window::IsOpen()) {
        Log::Error("GL: no window is open; cannot start the GL back end");
        return nullptr;
    }
    auto gl = std::make_unique<GLBackend>();
    if (!gl->Init()) {
        Log::Error("GL: the programs did not build; falling back to the null back end");
        return nullptr;
    }
    return gl;
}

}  // namespace engine
