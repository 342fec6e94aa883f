#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Math.h"
#include "platform/engine/canvas/CanvasJson.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/canvas/Font.h"

namespace engine {
class Texture;
}

namespace ui {

class RectTransform;

// Something a canvas draws in its object's rectangle: a colour with alpha, and whether it takes the
// pointer (raycastTarget). Drawn in hierarchy order, so later siblings cover earlier ones.
class Graphic : public engine::Component {
    KESTREL_COMPONENT(Graphic, engine::Component)
public:
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Fades the graphic's drawing tint (kept apart from `color`, which multiplies it) to an alpha or a
    // colour over a time; game time unless ignoreTimeScale.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    void CrossFadeColor(engine::Color target, float duration, bool ignoreTimeScale);
    // The tint drawn with: `color` times the faded tint.
    engine::Color DrawColor() const { return color * tint_; }
    engine::Color Tint() const { return tint_; }
    const std::string& Path() const;

    // Draws into the rectangle `rect` of the list's current transform (y down); tint has the
    // final alpha.
    virtual void Fill(engine::DrawList& list, const engine::Rect& rect, const engine::Color& tint, float pixelScale);
    void Update() override;

private:
    engine::Color tint_{1.0f};
    engine::Color fadeFrom_{1.0f}, fadeTo_{1.0f};
    float fadeTime_ = 0.0f, fadeDuration_ = 0.0f;
    bool fading_ = false, fadeUnscaled_ = false;
};

// A sprite: simple, nine-sliced or filled.
class Image : public Graphic {
    KESTREL_COMPONENT(Image, Graphic)
public:
    std::shared_ptr<engine::Sprite> sprite;  // none: plain colour
    engine::ImageType type = engine::ImageType::Simple;
    engine::FillMethod fillMethod = engine::FillMethod::Radial360;
    float fillAmount = 1.0f;  // drawn clamped to 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;

    void Fill(engine::DrawList& list, const engine::Rect& rect, const engine::Color& tint, float pixelScale) override;
};

// A whole texture, or a part of it.
class RawImage : public Graphic {
    KESTREL_COMPONENT(RawImage, Graphic)
public:
    std::shared_ptr<engine::Texture> texture;
    engine::Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height

    void Fill(engine::DrawList& list, const engine::Rect& rect, const engine::Color& tint, float pixelScale) override;
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// Text in the rectangle; recorded with its object's path whenever drawn.
class Text : public Graphic {
    KESTREL_COMPONENT(Text, Graphic)
public:
    std::string text;
    std::shared_ptr<engine::Font> font;  // none: the bundled font
    int fontSize = 14;
    engine::TextAnchor alignment = engine::TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10, resizeTextMaxSize = 40;

    // Size the text takes at its font size, wrapped at the rectangle's width when it wraps.
    engine::Vec2 PreferredSize() const;
    void Fill(engine::DrawList& list, const engine::Rect& rect, const engine::Color& tint, float pixelScale) override;
};

// A shadow (one offset copy) or an outline (four) behind the text of the same object.
class Shadow : public engine::Component {
    KESTREL_COMPONENT(Shadow, engine::Component)
public:
    engine::Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    engine::Vec2 effectDistance{1.0f, -1.0f};  // canvas pixels, y up
};
class Outline : public Shadow {
    KESTREL_COMPONENT(Outline, Shadow)
};

}  // namespace ui

namespace engine {
// A sprite in scene data: "Atlas/Path:SpriteName" for an atlas entry, or a texture path for the whole
// texture.
template <>
struct JsonTraits<std::shared_ptr<Sprite>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::String;
    static bool Read(const Json& j, std::shared_ptr<Sprite>& v, LoadContext& c);
    static Json Write(const std::shared_ptr<Sprite>& v);
};
template <>
struct EnumNames<ui::HorizontalWrapMode> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ui::HorizontalWrapMode, const char*>> Values() {
        return {{ui::HorizontalWrapMode::Wrap, "Wrap"}, {ui::HorizontalWrapMode::Overflow, "Overflow"}};
    }
};
template <>
struct EnumNames<ui::VerticalWrapMode> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ui::VerticalWrapMode, const char*>> Values() {
        return {{ui::VerticalWrapMode::Truncate, "Truncate"}, {ui::VerticalWrapMode::Overflow, "Overflow"}};
    }
};
}  // namespace engine
