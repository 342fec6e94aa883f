#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/engine/Math.h"

namespace engine {

class DrawList;
class Texture;
struct GlyphAtlas;

// Compiles and links a GLSL ES program; 0 (logged) on failure. Shared with the scene back end.
GLuint GLLinkProgram(const std::string& vs, const std::string& fs, const std::string& what);

// Draws the frame's 2D canvas (the interface layers) over the picture: one program, one vertex and
// index buffer refilled per frame, and the fonts' glyph atlases uploaded when they change.
class GLCanvasRenderer {
public:
    bool Init();
    ~GLCanvasRenderer();
    // Draws into the bound framebuffer of frame size (pixels); the list counts in screen pixels.
    void Draw(const DrawList& list, int frameW, int frameH, Vec2 screenSize,
              const std::function<GLuint(const Texture*)>& textureFor);

private:
    GLuint AtlasTexture(const GlyphAtlas& atlas);
    struct Atlas {
        GLuint texture = 0;
        uint32_t version = 0;
        int width = 0, height = 0;
    };
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLint uScreen_ = -1, uFlipV_ = -1, uMode_ = -1, uTex_ = -1;
    std::unordered_map<const GlyphAtlas*, Atlas> atlases_;
};

}  // namespace engine
