/*
 * Turns a DrawList into GL calls with a single program that serves both pictures and glyphs,
 * switched per batch by uniforms. Init must succeed in a current GL context before Draw has any
 * effect. Draw uploads the list's vertices and indices whole, then walks its batches in order,
 * setting the scissor, texture and mode for each. Glyph batches get their texture from
 * AtlasTexture, which keeps GL copies of atlases in step with their version numbers, while picture
 * batches ask the caller's textureFor.
 */
#include "platform/engine/render/GLCanvas.h"

#include <string>

#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/canvas/Font.h"

namespace engine {
namespace {

// Positions come in pixels with y running down, clip space has y running up, hence the -p.y: on a
// screen 1920 wide, x 960 gives 0, and y 0 lands on the top edge at +1. uFlipV at 1 turns v into 1
// - v, and at 0 leaves it alone.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform float uFlipV;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec2 p = aPosition / uScreen * 2.0 - 1.0;
    gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
    vUv = vec2(aUv.x, mix(aUv.y, 1.0 - aUv.y, uFlipV));
    vColor = aColor;
}
)";

// Mode 0: texture times colour; 1: glyph coverage in the red channel as alpha.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace

bool GLCanvasRenderer::Init() {
    program_ = GLLinkProgram(kVertex, kFragment, "canvas program");
    // Leaves program_ at 0, which Draw checks, so a failed Init makes later draws do nothing.
    if (!program_) return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uFlipV_ = glGetUniformLocation(program_, "uFlipV");
    uMode_ = glGetUniformLocation(program_, "uMode");
    uTex_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array records the index buffer binding and, through each attribute pointer, the
    // vertex buffer bound at that moment. It therefore has to be bound before both buffers and
    // unbound only after the last pointer is set.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(CanvasVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, color)));
    glBindVertexArray(0);
    return true;
}

// Needs the GL context that made these objects to be current still. The zero checks cover an Init
// that failed or was not run.
GLCanvasRenderer::~GLCanvasRenderer() {
    for (auto& [k, a] : atlases_) glDeleteTextures(1, &a.texture);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

GLuint GLCanvasRenderer::AtlasTexture(const GlyphAtlas& atlas) {
    Atlas& a = atlases_[&atlas];
    // This early return binds nothing, so the caller has to bind the returned texture itself.
    if (a.texture && a.version == atlas.version) return a.texture;
    if (!a.texture) glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    // Rows hold one byte per texel and are tightly packed. With the default alignment of 4, a
    // width of 510 would be read as rows of 512 bytes and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A fresh entry has size 0 x 0, so its first upload allocates storage and sets the filters;
    // later versions of the same size only overwrite the texels.
    if (a.width != atlas.width || a.height != atlas.height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        a.width = atlas.width;
        a.height = atlas.height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width, atlas.height, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    a.version = atlas.version;
    return a.texture;
}

void GLCanvasRenderer::Draw(const DrawList& list, int frameW, int frameH, Vec2 screenSize,
                            const std::function<GLuint(const Texture*)>& textureFor) {
    if (!program_ || list.Indices().empty()) return;
    glViewport(0, 0, frameW, frameH);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that it adds up as coverage: 0.5 drawn over an opaque 1
    // stays 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uScreen_, screenSize.x, screenSize.y);
    glUniform1i(uTex_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(CanvasVertex)),
                 list.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
                 list.Indices().data(), GL_STREAM_DRAW);
    // Clip rectangles are in screen pixels but glScissor takes framebuffer pixels. A 960-wide
    // frame for a 1920-wide screen gives 0.5, so a clip at x 300 starts at 150.
    const float sx = static_cast<float>(frameW) / std::max(screenSize.x, 1.0f);
    const float sy = static_cast<float>(frameH) / std::max(screenSize.y, 1.0f);
    glActiveTexture(GL_TEXTURE0);
    for (const DrawBatch& b : list.Batches()) {
        if (b.indexCount == 0) continue;
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            const int x = static_cast<int>(b.clip.x * sx), w = static_cast<int>(b.clip.width * sx + 0.5f);
            const int h = static_cast<int>(b.clip.height * sy + 0.5f);
            // glScissor measures from the bottom, so the clip's lower edge becomes the origin: in
            // a frame 1080 high at scale 1, a YMax of 300 gives y 780.
            const int y = frameH - static_cast<int>(b.clip.YMax() * sy + 0.5f);
            glScissor(x, y, std::max(0, w), std::max(0, h));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (b.atlas) {
            glBindTexture(GL_TEXTURE_2D, AtlasTexture(*b.atlas));
            glUniform1i(uMode_, 1);
            glUniform1f(uFlipV_, 0.0f);
        } else {
            glBindTexture(GL_TEXTURE_2D, textureFor(b.texture));
            glUniform1i(uMode_, 0);
            // Pictures are kept bottom row first; the canvas counts v from the top.
            glUniform1f(uFlipV_, 1.0f);
        }
        // With an index buffer bound the last argument is a byte offset, not a pointer: firstIndex
        // 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // A depth clear obeys the mask too, so leaving it off would keep the next clear from working.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
