/*
 * Turns draw calls into screen-space vertices, indices and batches, and into records of what was
 * drawn and where. A draw call first makes its record, then adds geometry unless that is switched
 * off, the colour is transparent or the clip hides it. Geometry goes through AddQuad or
 * AddPolygon, where Select continues the last batch or opens a new one. Transforms and clips are
 * stacks read at the moment of the call, so a push affects what is drawn before its pop. Canvas2D
 * owns two lists: one is filled while the other, swapped in by EndFrame, is read.
 */
#include "platform/engine/canvas/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Trig.h"
#include "platform/engine/canvas/Font.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;

// Runs clockwise on screen from the top left. AddQuad matches its texture coordinates to this
// order.
Vec2 Corner(const Rect& r, int i) {
    switch (i) {
        case 0: return {r.x, r.y};
        case 1: return {r.XMax(), r.y};
        case 2: return {r.XMax(), r.YMax()};
        default: return {r.x, r.YMax()};
    }
}

// Where a ray from c (inside or on the unit square) at angle a (radians, y up) leaves the square.
Vec2 RayExit(Vec2 c, float a) {
    const Vec2 d{std::cos(a), std::sin(a)};
    // t becomes the nearest distance to a side the ray heads for. A direction component near zero
    // is left out, as dividing by it gives a huge or undefined distance. From (0.5, 0.5) at 0
    // degrees only the right side counts: t = 0.5 / 1, so the exit is (1, 0.5).
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.0f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (0.0f - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (0.0f - c.y) / d.y);
    // The clamp removes rounding error that would put the point slightly outside the square.
    return {std::clamp(c.x + d.x * t, 0.0f, 1.0f), std::clamp(c.y + d.y * t, 0.0f, 1.0f)};
}

float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and is then lifted to 270.
    float r = std::fmod(degrees, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}

}  // namespace

Sprite Sprite::Whole(std::shared_ptr<Texture> texture, Vec2 textureSize, std::string name) {
    Sprite s;
    s.name = std::move(name);
    s.texture = std::move(texture);
    s.textureSize = textureSize;
    s.rect = Rect(0.0f, 0.0f, textureSize.x, textureSize.y);
    return s;
}

Vec4 Sprite::Uv() const {
    // An unset texture size divides by 1 instead of 0.
    const float w = textureSize.x > 0.0f ? textureSize.x : 1.0f;
    const float h = textureSize.y > 0.0f ? textureSize.y : 1.0f;
    return {rect.x / w, rect.y / h, rect.XMax() / w, rect.YMax() / h};
}

Affine2D Affine2D::RotationAround(float degrees, Vec2 pivot) {
    // Screen y grows downwards, so a positive angle turns clockwise on screen.
    const float a = degrees * kDegToRad;
    const float c = std::cos(a), s = std::sin(a);
    Affine2D r;
    r.m = glm::mat2(c, s, -s, c);  // columns
    // Chosen so that the pivot maps to itself: m * pivot + t = pivot.
    r.t = pivot - r.m * pivot;
    return r;
}

Affine2D Affine2D::ScaleAround(Vec2 scale, Vec2 pivot) {
    Affine2D r;
    r.m = glm::mat2(scale.x, 0.0f, 0.0f, scale.y);
    // Scaling x by 2 around 10 gives t = 10 - 20 = -10, so 10 stays at 10 and 12 moves to 14.
    r.t = pivot - r.m * pivot;
    return r;
}

// Batches store bare texture pointers, so a resource that might be freed before the list is drawn
// is kept alive here until Clear. Null is ignored.
void DrawList::Hold(std::shared_ptr<const void> resource) {
    if (resource) held_.push_back(std::move(resource));
}

void DrawList::SetKeeping(bool geometry, bool records) {
    keepGeometry_ = geometry;
    keepRecords_ = records;
}

void DrawList::Clear() {
    held_.clear();
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    items_.clear();
    // One identity transform stays at the bottom, because drawing reads transforms_.back() without
    // a check. The keep settings are not reset.
    transforms_.assign(1, Affine2D{});
    clips_.clear();
}

// Combined with the enclosing transform at once, so drawing looks at the top entry alone.
void DrawList::PushTransform(const Affine2D& local) { transforms_.push_back(local.Then(transforms_.back())); }

void DrawList::PopTransform() {
    if (transforms_.size() > 1) transforms_.pop_back();
    else Log::Warning("DrawList: transform popped more often than pushed");
}

void DrawList::PushClip(const Rect& screenRect) {
    // Stored already cut to the enclosing clip, so a nested clip cannot show more than its parent.
    // The rectangle is taken as screen coordinates; the current transform is not applied to it.
    clips_.push_back(clips_.empty() ? screenRect : clips_.back().Intersect(screenRect));
}

void DrawList::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    else Log::Warning("DrawList: clip popped more often than pushed");
}

Rect DrawList::ScreenBounds(const Rect& r) const {
    const Affine2D& t = transforms_.back();
    // Starts inside out, so that the first corner sets both ends. All four corners are needed,
    // since under a rotation any of them can be the outermost.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = t.Apply(Corner(r, i));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

bool DrawList::Culled(const Rect& r) const {
    // Without a clip nothing is culled, even off screen. With one, the bounding box is tested and
    // not the turned shape, so a rotated rectangle just outside may still be drawn, but a visible
    // one is not lost.
    if (clips_.empty()) return false;
    return clips_.back().Empty() || !clips_.back().Overlaps(ScreenBounds(r));
}

// Only the last batch is compared, since adding to an earlier one would change what is drawn over
// what. Call it before adding indices: a new batch takes its firstIndex from their current count.
void DrawList::Select(const Texture* tex, const GlyphAtlas* atlas) {
    const bool clipped = !clips_.empty();
    const Rect clip = clipped ? clips_.back() : Rect();
    if (!batches_.empty()) {
        const DrawBatch& b = batches_.back();
        if (b.texture == tex && b.atlas == atlas && b.clipped == clipped && (!clipped || b.clip == clip)) return;
    }
    DrawBatch b;
    b.texture = tex;
    b.atlas = atlas;
    b.clipped = clipped;
    b.clip = clip;
    b.firstIndex = static_cast<uint32_t>(indices_.size());
    batches_.push_back(b);
}

void DrawList::AddQuad(const Rect& r, Vec4 uv, const Color& c, const Texture* tex, const GlyphAtlas* atlas) {
    if (r.Empty()) return;
    Select(tex, atlas);
    const Affine2D& t = transforms_.back();
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back({t.Apply(Corner(r, 0)), {uv.x, uv.y}, c});
    vertices_.push_back({t.Apply(Corner(r, 1)), {uv.z, uv.y}, c});
    vertices_.push_back({t.Apply(Corner(r, 2)), {uv.z, uv.w}, c});
    vertices_.push_back({t.Apply(Corner(r, 3)), {uv.x, uv.w}, c});
    // Two triangles sharing the diagonal from top left to bottom right. With 8 vertices stored
    // before this quad they are 8, 9, 10 and 8, 10, 11.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    batches_.back().indexCount += 6;
}

// A fan from pts[0] over the others; points in the unit square (y up) of rectangle r.
void DrawList::AddPolygon(const std::vector<Vec2>& pts, const Rect& r, Vec4 uv, const Color& c, const Texture* tex) {
    if (pts.size() < 3) return;
    Select(tex, nullptr);
    const Affine2D& t = transforms_.back();
    const auto base = static_cast<uint32_t>(vertices_.size());
    for (const Vec2& p : pts) {
        // 1 - p.y turns the square's upward y into the screen's downward y, and the texture's
        // likewise: p.y = 1 lands on r.y and uv.y.
        const Vec2 screen{r.x + p.x * r.width, r.y + (1.0f - p.y) * r.height};
        const Vec2 tuv{uv.x + p.x * (uv.z - uv.x), uv.y + (1.0f - p.y) * (uv.w - uv.y)};
        vertices_.push_back({t.Apply(screen), tuv, c});
    }
    // n points give n - 2 triangles. They all start at pts[0], so the points must follow the
    // outline in order, with each visible from it.
    for (uint32_t i = 1; i + 1 < pts.size(); ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
        batches_.back().indexCount += 3;
    }
}

void DrawList::Record(DrawnKind kind, const Rect& rect, const Color& color, const std::string& path,
                      std::string text, std::string sprite, int fontSize) {
    if (!KeepsRecords()) return;
    DrawnItem item;
    item.kind = kind;
    item.path = path;
    item.text = std::move(text);
    item.sprite = std::move(sprite);
    item.rect = ScreenBounds(rect);
    item.color = color;
    item.fontSize = fontSize;
    // Tells of transparency and clipping only; being covered by something drawn later is not
    // considered.
    item.visible = color.a > 0.0f && !Culled(rect);
    item.clipped = !clips_.empty();
    if (item.clipped) item.clip = clips_.back();
    // A first value, which DrawText narrows to the glyphs once it has laid them out.
    item.inked = item.rect;
    items_.push_back(std::move(item));
}

void DrawList::DrawRect(const Rect& rect, const Color& color, const std::string& path) {
    Record(DrawnKind::Rect, rect, color, path, {}, {}, 0);
    if (!keepGeometry_ || color.a <= 0.0f || Culled(rect)) return;
    AddQuad(rect, {0.0f, 0.0f, 1.0f, 1.0f}, color, nullptr, nullptr);
}

void DrawList::DrawTexture(const Rect& rect, const Texture* texture, const Color& color, Vec4 uv,
                           const std::string& path) {
    Record(DrawnKind::Texture, rect, color, path, {}, {}, 0);
    if (!keepGeometry_ || color.a <= 0.0f || Culled(rect)) return;
    // The batch keeps the bare pointer and nothing is held here, so the caller has to keep the
    // texture alive, with Hold for example, until the list is cleared.
    AddQuad(rect, uv, color, texture, nullptr);
}

void DrawList::DrawSprite(const Rect& rect, const Sprite& sprite, const Color& color, const ImageSettings& settings,
                          const std::string& path) {
    Record(DrawnKind::Sprite, rect, color, path, {}, sprite.name, 0);
    if (!keepGeometry_ || color.a <= 0.0f || Culled(rect)) return;
    // The sprite's owner may go with a scene load before the frame is drawn.
    Hold(sprite.texture);
    const Vec4 uv = sprite.Uv();
    switch (settings.type) {
        case ImageType::Simple: {
            Rect r = rect;
            if (settings.preserveAspect && sprite.rect.width > 0.0f && sprite.rect.height > 0.0f) {
                const float aspect = sprite.rect.width / sprite.rect.height;
                if (r.width / std::max(r.height, 1e-6f) > aspect) {
                    // The rectangle is too wide, so the sprite takes its full height and is
                    // centred. A 100 by 50 sprite in a 300 by 100 rectangle has aspect 2 and
                    // becomes 200 wide, with 50 free on each side.
                    const float w = r.height * aspect;
                    r = Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
                } else {
                    const float h = r.width / aspect;
                    r = Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
                }
            }
            AddQuad(r, uv, color, sprite.texture.get(), nullptr);
            break;
        }
        case ImageType::Sliced:
            if (sprite.HasBorder()) DrawSliced(rect, sprite, color, settings);
            else AddQuad(rect, uv, color, sprite.texture.get(), nullptr);
            break;
        case ImageType::Filled: DrawFilled(rect, uv, color, settings.fill, sprite.texture.get()); break;
    }
}

// Cuts rectangle and sprite into three by three pieces: corners keep their border size, edges
// stretch along one axis and the centre along both. border holds left, bottom, right and top in x,
// y, z and w.
void DrawList::DrawSliced(const Rect& rect, const Sprite& sprite, const Color& color, const ImageSettings& settings) {
    // Border sizes on screen; shrunk in proportion when the rectangle is smaller than both borders.
    float left = sprite.border.x * settings.borderScale, right = sprite.border.z * settings.borderScale;
    float bottom = sprite.border.y * settings.borderScale, top = sprite.border.w * settings.borderScale;
    if (left + right > rect.width && left + right > 0.0f) {
        // Left 30 and right 10 in a width of 20 give k = 0.5, so 15 and 5. The middle column is
        // then left without width, and AddQuad skips empty pieces.
        const float k = rect.width / (left + right);
        left *= k, right *= k;
    }
    if (top + bottom > rect.height && top + bottom > 0.0f) {
        const float k = rect.height / (top + bottom);
        top *= k, bottom *= k;
    }
    const float xs[4] = {rect.x, rect.x + left, rect.XMax() - right, rect.XMax()};
    const float ys[4] = {rect.y, rect.y + top, rect.YMax() - bottom, rect.YMax()};
    const float tw = std::max(sprite.textureSize.x, 1.0f), th = std::max(sprite.textureSize.y, 1.0f);
    const Rect& s = sprite.rect;
    // The texture is cut at the unscaled border, so borderScale changes the size on screen but not
    // which part of the sprite is shown.
    const float us[4] = {s.x / tw, (s.x + sprite.border.x) / tw, (s.XMax() - sprite.border.z) / tw, s.XMax() / tw};
    // v grows downwards like ys, so the top border, w, comes first.
    const float vs[4] = {s.y / th, (s.y + sprite.border.w) / th, (s.YMax() - sprite.border.y) / th, s.YMax() / th};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !settings.fillCenter) continue;
            AddQuad(Rect::MinMax(xs[col], ys[row], xs[col + 1], ys[row + 1]), {us[col], vs[row], us[col + 1], vs[row + 1]},
                    color, sprite.texture.get(), nullptr);
        }
    }
}

void DrawList::DrawFilled(const Rect& rect, Vec4 uv, const Color& color, const FillSettings& fill,
                          const Texture* tex) {
    const float f = std::clamp(fill.amount, 0.0f, 1.0f);
    if (f <= 0.0f) return;
    if (f >= 1.0f) {
        AddQuad(rect, uv, color, tex, nullptr);
        return;
    }
    if (fill.method == FillMethod::Horizontal) {
        const bool fromRight = fill.origin == 1;
        // Rectangle and texture are cut by the same share, so the picture is uncovered and not
        // squeezed. Width 200 at 0.25 gives 50; from the right, with u running 0..1, it shows
        // 0.75..1.
        const float w = rect.width * f, du = (uv.z - uv.x) * f;
        if (fromRight) AddQuad(Rect(rect.XMax() - w, rect.y, w, rect.height), {uv.z - du, uv.y, uv.z, uv.w}, color, tex, nullptr);
        else AddQuad(Rect(rect.x, rect.y, w, rect.height), {uv.x, uv.y, uv.x + du, uv.w}, color, tex, nullptr);
        return;
    }
    if (fill.method == FillMethod::Vertical) {
        const bool fromTop = fill.origin == 1;
        const float h = rect.height * f, dv = (uv.w - uv.y) * f;
        if (fromTop) AddQuad(Rect(rect.x, rect.y, rect.width, h), {uv.x, uv.y, uv.z, uv.y + dv}, color, tex, nullptr);
        else AddQuad(Rect(rect.x, rect.YMax() - h, rect.width, h), {uv.x, uv.w - dv, uv.z, uv.w}, color, tex, nullptr);
        return;
    }
    // Radial fills, worked out in the unit square of the rectangle with y up.
    Vec2 center{0.5f, 0.5f};
    float start = 0.0f, range = 360.0f;  // degrees
    const float dir = fill.clockwise ? -1.0f : 1.0f;
    // Brings any origin into 0..3, negative ones too (-1 gives 3), so that the tables below are
    // read within their bounds.
    const int o = ((fill.origin % 4) + 4) % 4;
    if (fill.method == FillMethod::Radial90) {
        static const Vec2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float kDiagonal[4] = {45.0f, -45.0f, 225.0f, 135.0f};
        center = kCorners[o];
        range = 90.0f;
        // kDiagonal points from the corner into the square, and the quarter turn lies 45 degrees
        // to either side of it. Clockwise from the bottom left, the start is 45 + 45 = 90,
        // straight up, and a full sweep ends at 0.
        start = kDiagonal[o] - dir * 45.0f;
    } else if (fill.method == FillMethod::Radial180) {
        static const Vec2 kEdges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float kInward[4] = {90.0f, 0.0f, 270.0f, 180.0f};
        center = kEdges[o];
        range = 180.0f;
        // The half turn is centred on the inward direction: counterclockwise from the bottom edge
        // it starts at 90 - 90 = 0.
        start = kInward[o] - dir * 90.0f;
    } else {
        static const float kStart[4] = {270.0f, 180.0f, 90.0f, 0.0f};
        start = kStart[o];
    }
    const float sweep = range * f;
    std::vector<Vec2> pts{center, RayExit(center, start * kDegToRad)};
    // Square corners inside the swept angle, in sweep order.
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 c : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
        const Vec2 d = c - center;
        // In a quarter fill the centre is itself a corner, which has no angle from there.
        if (glm::length(d) < 1e-6f) continue;
        const float a = Trig::Atan2(d.y, d.x) / kDegToRad;
        // Degrees travelled from the start in the fill's own direction. The margins in the next
        // test leave out a corner that the start or end ray already hits, which would otherwise be
        // added twice.
        const float rel = Wrap360((a - start) * dir);
        if (rel > 1e-4f && rel < sweep - 1e-4f) corners.push_back({rel, c});
    }
    // The fan needs its points in order round the centre, while the loop above visits the corners
    // in a fixed order whatever the start and direction.
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& c : corners) pts.push_back(c.second);
    // Clockwise from 90 around the middle with a sweep of 90, the outline is the centre, (0.5, 1),
    // the corner (1, 1) at 45 and (1, 0.5): the top right quarter.
    pts.push_back(RayExit(center, (start + dir * sweep) * kDegToRad));
    AddPolygon(pts, rect, uv, color, tex);
}

Vec2 DrawList::DrawText(const Rect& rect, const std::string& text, const TextStyle& style, const std::string& path) {
    const size_t recorded = items_.size();
    Record(DrawnKind::Text, rect, style.color, path, text, {}, style.settings.fontSize);
    // Record may add nothing, so the count tells whether there is an item to complete. The pointer
    // stays valid because nothing below adds to items_.
    DrawnItem* item = items_.size() > recorded ? &items_.back() : nullptr;
    if (item && (style.shadow || style.outline)) {
        item->outlined = true;
        item->effectColor = style.shadowColor;
        item->effectColor.a *= style.color.a;
    }
    // Layout is skipped when neither drawing nor measuring needs it, so callers get a zero size
    // then.
    if (!keepGeometry_ && !measuring_) return {0.0f, 0.0f};
    std::shared_ptr<Font> font = style.font ? style.font : Font::Default();
    const LaidOutText laid = TextLayout::Layout(*font, text, style.settings, rect);
    if (item) {
        // The glyphs' screen bounds, with the outline or shadow around them.
        const Vec2 d = style.shadow || style.outline ? glm::abs(style.shadowOffset) : Vec2(0.0f);
        Vec2 lo{1e30f}, hi{-1e30f};
        for (const PlacedGlyph& g : laid.glyphs) {
            const Rect box = ScreenBounds(g.quad);
            lo = glm::min(lo, box.Min());
            hi = glm::max(hi, box.Max());
            if (measuring_) item->glyphs.push_back(box);
        }
        if (!laid.glyphs.empty()) {
            // Sends a box of twice the offset through the current transform and takes half its
            // size, which cancels the translation. An offset of (2, 1) under a scale of 2 gives an
            // 8 by 4 box and a pad of (4, 2), added on all sides.
            const Rect grown = ScreenBounds(Rect(-d.x, -d.y, 2.0f * d.x, 2.0f * d.y));
            const Vec2 pad = grown.Size() * 0.5f;
            item->inked = Rect::MinMax(lo.x - pad.x, lo.y - pad.y, hi.x + pad.x, hi.y + pad.y);
        } else {
            // Text without glyphs leaves no ink, so the bounds are an empty rectangle and not the
            // untouched lo and hi.
            item->inked = Rect(item->rect.x, item->rect.y, 0.0f, 0.0f);
        }
        item->measured = true;
    }
    if (!keepGeometry_) return laid.size;
    if (style.color.a <= 0.0f || text.empty()) return laid.size;
    if (style.clipToRect) PushClip(ScreenBounds(rect));
    const GlyphAtlas* atlas = &font->Atlas();
    auto emit = [&](Vec2 offset, const Color& c) {
        for (const PlacedGlyph& g : laid.glyphs) {
            const Rect q(g.quad.x + offset.x, g.quad.y + offset.y, g.quad.width, g.quad.height);
            if (!Culled(q)) AddQuad(q, {g.u0, g.v0, g.u1, g.v1}, c, nullptr, atlas);
        }
    };
    if (style.shadow || style.outline) {
        Color sc = style.shadowColor;
        // The effect fades with its text: alpha 0.4 under text at 0.5 gives 0.2.
        sc.a *= style.color.a;
        const Vec2 d = style.shadowOffset;
        if (style.outline) {
            // Four copies shifted along the diagonals form the outline, and it takes the place of
            // the shadow when both are set. They are added before the text so that the text lies
            // on top.
            for (Vec2 o : {Vec2{-d.x, -d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{d.x, d.y}}) emit(o, sc);
        } else {
            emit(d, sc);
        }
    }
    emit({0.0f, 0.0f}, style.color);
    if (style.clipToRect) PopClip();
    if (item && style.clipToRect) {
        // The record was made before this clip was pushed, so the clip is added to it by hand, cut
        // to any clip already there.
        const Rect box = ScreenBounds(rect);
        item->clip = item->clipped ? item->clip.Intersect(box) : box;
        item->clipped = true;
    }
    return laid.size;
}

// Gives the texts in drawing order, hidden ones too, so callers check visible. The pointers lead
// into items_ and stop being valid when the list is cleared or added to.
std::vector<const DrawnItem*> DrawList::TextsAt(const std::string& path) const {
    std::vector<const DrawnItem*> out;
    for (const DrawnItem& item : items_) {
        if (item.kind == DrawnKind::Text && (path == "*" || item.path == path)) out.push_back(&item);
    }
    return out;
}

namespace {
struct CanvasState {
    DrawList current;
    DrawList presented;
    Vec2 screen{1280.0f, 720.0f};
};
CanvasState& Canvas() {
    // Made on first use, so static initialisers in other files can reach the canvas in any order.
    static CanvasState state;
    return state;
}
}  // namespace

DrawList& Canvas2D::Current() { return Canvas().current; }
const DrawList& Canvas2D::Presented() { return Canvas().presented; }
void Canvas2D::EndFrame() {
    // The finished list becomes readable and stays so until the next call; the older one is
    // emptied for the new frame. Swapping avoids a copy.
    std::swap(Canvas().presented, Canvas().current);
    Canvas().current.Clear();
}
void Canvas2D::SetKeeping(bool geometry, bool records) {
    // Set on both lists because EndFrame swaps them with their settings; setting one alone would
    // make it hold every other frame.
    Canvas().current.SetKeeping(geometry, records);
    Canvas().presented.SetKeeping(geometry, records);
}
void Canvas2D::SetMeasuring(bool measuring) {
    Canvas().current.SetMeasuring(measuring);
    Canvas().presented.SetMeasuring(measuring);
}
bool Canvas2D::Measuring() { return Canvas().current.Measuring(); }
void Canvas2D::Reset() {
    Canvas().current.Clear();
    Canvas().presented.Clear();
}
Vec2 Canvas2D::ScreenSize() { return Canvas().screen; }
// At least 1 by 1, so that a window reported with no size does not give a zero to divide by.
void Canvas2D::SetScreenSize(Vec2 size) { Canvas().screen = glm::max(size, Vec2{1.0f, 1.0f}); }

}  // namespace engine
