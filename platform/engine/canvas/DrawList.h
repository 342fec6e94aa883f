#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/canvas/Rect.h"
#include "platform/engine/canvas/TextLayout.h"

namespace engine {

class Texture;  // the renderer's texture
class Font;
struct GlyphAtlas;

// A region of a texture drawn as a 2D picture: a whole texture or one entry of an atlas. `rect` is in
// texture pixels from the top-left corner; `border` (left, bottom, right, top, pixels) marks the edges
// a nine-slice keeps unscaled.
struct Sprite {
    std::string name;
    std::string source;  // where scene data found it: "Atlas/Path:Name" or a texture path
    std::shared_ptr<Texture> texture;  // none draws plain colour
    Vec2 textureSize{1.0f, 1.0f};      // pixels of the whole texture
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    Vec4 border{0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    // The whole of a texture of the given size, pivot in the middle.
    static Sprite Whole(std::shared_ptr<Texture> texture, Vec2 textureSize, std::string name = {});
    Vec4 Uv() const;  // u0, v0, u1, v1 (v from the top)
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Where the fill starts: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial90 corners
// BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 and Radial360 edges Bottom 0, Left 1,
// Top 2, Right 3.
struct FillSettings {
    FillMethod method = FillMethod::Horizontal;
    int origin = 0;
    float amount = 1.0f;  // clamped to 0..1
    bool clockwise = true;
};

struct ImageSettings {
    ImageType type = ImageType::Simple;
    FillSettings fill;
    bool fillCenter = true;          // a nine-slice draws its middle
    float borderScale = 1.0f;        // pixels of screen per pixel of sprite border
    bool preserveAspect = false;     // a simple image keeps the sprite's proportions inside the rect
};

struct TextStyle {
    std::shared_ptr<Font> font;  // none: the bundled font
    TextSettings settings;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    bool shadow = false;
    bool outline = false;  // the effect colour on four sides instead of one offset copy
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 shadowOffset{1.0f, 1.0f};  // pixels, y down
    bool clipToRect = false;
};

struct CanvasVertex {
    Vec2 position;  // screen pixels, y down
    Vec2 uv;
    Color color;
};

// A run of triangles with one texture and one clip rectangle.
struct DrawBatch {
    const Texture* texture = nullptr;   // the renderer's texture, or
    const GlyphAtlas* atlas = nullptr;  // a font's glyph atlas (coverage in alpha); neither: plain colour
    bool clipped = false;
    Rect clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

enum class DrawnKind { Rect, Texture, Sprite, Text };

// What a frame drew, kept for tests and drive scripts: every text with its widget path, and every
// picture with its owner's path.
struct DrawnItem {
    DrawnKind kind = DrawnKind::Rect;
    std::string path;
    std::string text;
    std::string sprite;  // sprite name, for pictures
    Rect rect;           // screen pixels, y down: bounds after the transform
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int fontSize = 0;
    bool visible = true;  // false when fully transparent or clipped away
    bool clipped = false;  // drawn under a clip rectangle
    Rect clip;             // that rectangle, screen pixels, y down
    // Texts: the bounds of the laid-out glyphs on the screen, once measured (a list that keeps geometry
    // always measures; one that keeps none only in a measuring frame), else the text's rectangle.
    Rect inked;
    bool measured = false;
    std::vector<Rect> glyphs;  // in a measuring frame: each glyph's screen box
    bool outlined = false;     // an outline or a shadow drawn under the glyphs in effectColor
    Color effectColor{0.0f, 0.0f, 0.0f, 0.0f};
};

// 2D affine transform of the draw list: p' = m * p + t.
struct Affine2D {
    glm::mat2 m = glm::mat2(1.0f);
    Vec2 t{0.0f, 0.0f};
    Vec2 Apply(Vec2 p) const { return m * p + t; }
    Affine2D Then(const Affine2D& outer) const { return {outer.m * m, outer.m * t + outer.t}; }
    static Affine2D RotationAround(float degrees, Vec2 pivot);
    static Affine2D ScaleAround(Vec2 scale, Vec2 pivot);
};

// Batched 2D geometry of one frame in screen pixels (origin top-left, y down): rectangles, textures,
// sprites (simple, nine-slice, filled) and text, under a transform stack and a clip stack. Consecutive
// draws with the same texture and clip share a batch.
class DrawList {
public:
    void Clear();  // keeps what the list keeps

    // What the list keeps: the geometry a back end draws, and the records (every text and picture with
    // its path) that tests and drive scripts read. Both by default; a list that keeps neither is left
    // alone by the 2D layers.
    void SetKeeping(bool geometry, bool records);
    bool KeepsGeometry() const { return keepGeometry_; }
    bool KeepsRecords() const { return keepRecords_ || measuring_; }
    bool KeepsNothing() const { return !keepGeometry_ && !KeepsRecords(); }
    // A measuring list lays out every text it records, geometry kept or not, and records each glyph's
    // box (the layout check reads them); it keeps records while it measures.
    void SetMeasuring(bool measuring) { measuring_ = measuring; }
    bool Measuring() const { return measuring_; }

    void DrawRect(const Rect& rect, const Color& color, const std::string& path = {});
    // A texture (or, with none, plain colour) in a rectangle, the uv box u0, v0, u1, v1 of it.
    void DrawTexture(const Rect& rect, const Texture* texture, const Color& color,
                     Vec4 uv = {0.0f, 0.0f, 1.0f, 1.0f}, const std::string& path = {});
    void DrawSprite(const Rect& rect, const Sprite& sprite, const Color& color, const ImageSettings& settings = {},
                    const std::string& path = {});
    // Lays out and draws text; returns the laid-out size (none when the list keeps no geometry). Records
    // the text with its path.
    Vec2 DrawText(const Rect& rect, const std::string& text, const TextStyle& style, const std::string& path = {});

    // Keeps something the list draws (a texture made at run time) alive until the list is cleared: the
    // frame is drawn after the end-of-frame destroys and scene loads, which may drop its last owner.
    void Hold(std::shared_ptr<const void> resource);

    void PushTransform(const Affine2D& local);  // applies inside what is pushed already
    void PopTransform();
    const Affine2D& CurrentTransform() const { return transforms_.back(); }
    void PushClip(const Rect& screenRect);  // intersected with the current clip
    void PopClip();
    bool HasClip() const { return !clips_.empty(); }
    Rect CurrentClip() const { return clips_.empty() ? Rect() : clips_.back(); }

    const std::vector<CanvasVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<DrawBatch>& Batches() const { return batches_; }
    const std::vector<DrawnItem>& Items() const { return items_; }

    // Texts recorded this frame whose path equals `path` (every text for "*").
    std::vector<const DrawnItem*> TextsAt(const std::string& path) const;

private:
    void AddQuad(const Rect& r, Vec4 uv, const Color& c, const Texture* tex, const GlyphAtlas* atlas);
    void AddPolygon(const std::vector<Vec2>& pts, const Rect& r, Vec4 uv, const Color& c, const Texture* tex);
    void Select(const Texture* tex, const GlyphAtlas* atlas);
    bool Culled(const Rect& r) const;
    Rect ScreenBounds(const Rect& r) const;  // bounds of r under the current transform
    void Record(DrawnKind kind, const Rect& rect, const Color& color, const std::string& path, std::string text,
                std::string sprite, int fontSize);
    void DrawFilled(const Rect& rect, Vec4 uv, const Color& color, const FillSettings& fill, const Texture* tex);
    void DrawSliced(const Rect& rect, const Sprite& sprite, const Color& color, const ImageSettings& settings);

    std::vector<CanvasVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<std::shared_ptr<const void>> held_;
    std::vector<DrawBatch> batches_;
    std::vector<DrawnItem> items_;
    std::vector<Affine2D> transforms_ = std::vector<Affine2D>(1);
    std::vector<Rect> clips_;
    bool keepGeometry_ = true;
    bool keepRecords_ = true;
    bool measuring_ = false;
};

// The frame's shared draw list: the canvas UI, the widget library and the immediate-mode GUI draw
// into Current() in that order; EndFrame() keeps it as Presented() for the drawing back end, tests
// and drive scripts, and starts an empty one.
class Canvas2D {
public:
    static DrawList& Current();
    static const DrawList& Presented();
    static void EndFrame();
    static void Reset();  // both empty (tests)
    // What both lists keep (see DrawList::SetKeeping).
    static void SetKeeping(bool geometry, bool records);
    // While measuring, every 2D layer lays out and records all it shows, headless too (the layout check
    // asks for it for the frames it reads; layers that skip their layout when nothing is kept must not
    // skip it then).
    static void SetMeasuring(bool measuring);
    static bool Measuring();
    // Screen size in pixels that the 2D layers lay out against.
    static Vec2 ScreenSize();
    static void SetScreenSize(Vec2 size);
};

}  // namespace engine
