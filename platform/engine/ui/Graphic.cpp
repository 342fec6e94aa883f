/*
 * Implements the graphics a canvas draws and the tint fade they share. Graphic keeps the fade
 * state, which the CrossFade methods set up and Update advances, while its own Fill draws nothing.
 * Image, RawImage and Text override Fill to turn their fields into draw list calls, each tagged
 * with the object's path. The last part reads and writes sprites as reference strings, using the
 * `source` kept in each loaded sprite.
 */
#include "platform/engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/canvas/SpriteAtlas.h"
#include "platform/engine/canvas/TextLayout.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/RectTransform.h"

namespace ui {

using namespace engine;

KESTREL_REGISTER(Graphic) {
    KESTREL_FIELDS(Graphic, color, raycastTarget);
    KESTREL_METHODS(Graphic, CrossFadeAlpha);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}
const std::string& Graphic::Path() const {
    static const std::string kNone;
    return transform() ? transform()->Path() : kNone;
}
void Graphic::Fill(DrawList&, const Rect&, const Color&, float) {}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // Takes the colour a running fade is heading for, so changing alpha midway doesn't drop that
    // colour. During a fade to red, a call with alpha 0 fades to transparent red, over the new
    // duration.
    Color target = fading_ ? fadeTo_ : tint_;
    target.a = alpha;
    CrossFadeColor(target, duration, ignoreTimeScale);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale) {
    // Applies the target at once and ends any running fade. It also keeps a zero duration away
    // from the division in Update.
    if (duration <= 0.0f) {
        tint_ = target;
        fading_ = false;
        return;
    }
    // Starting from the present tint lets a new fade take over from an unfinished one without a
    // jump.
    fadeFrom_ = tint_;
    fadeTo_ = target;
    fadeTime_ = 0.0f;
    fadeDuration_ = duration;
    fadeUnscaled_ = ignoreTimeScale;
    fading_ = true;
}

void Graphic::Update() {
    if (!fading_) return;
    fadeTime_ += fadeUnscaled_ ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // The clamp makes a long frame land on the target instead of passing it. With a duration of
    // 0.5 s and 0.2 s elapsed, t is 0.4, and an alpha going from 1 to 0 stands at 0.6.
    const float t = std::clamp(fadeTime_ / fadeDuration_, 0.0f, 1.0f);
    tint_ = glm::mix(fadeFrom_, fadeTo_, t);
    if (t >= 1.0f) fading_ = false;
}

KESTREL_REGISTER(Image) {
    KESTREL_FIELDS(Image, sprite, type, fillMethod, fillAmount, fillOrigin, fillClockwise, fillCenter,
                   preserveAspect);
}

void Image::Fill(DrawList& list, const Rect& rect, const Color& tint, float) {
    // Stands in when no sprite is set, leaving a plain rectangle in the tint.
    static const Sprite kPlain;
    ImageSettings s;
    s.type = type;
    s.fill = {fillMethod, fillOrigin, std::clamp(fillAmount, 0.0f, 1.0f), fillClockwise};
    s.fillCenter = fillCenter;
    s.preserveAspect = preserveAspect;
    list.DrawSprite(rect, sprite ? *sprite : kPlain, tint, s, Path());
}

KESTREL_REGISTER(RawImage) {
    KESTREL_FIELDS(RawImage, texture, uvRect);
}

void RawImage::Fill(DrawList& list, const Rect& rect, const Color& tint, float) {
    // uvRect counts from the bottom-left as textures do; the list counts v from the top.
    const Vec4 uv{uvRect.x, 1.0f - (uvRect.y + uvRect.w), uvRect.x + uvRect.z, 1.0f - uvRect.y};
    list.DrawTexture(rect, texture.get(), tint, uv, Path());
}

KESTREL_REGISTER(Text) {
    KESTREL_FIELDS(Text, text, font, fontSize, alignment, lineSpacing, horizontalOverflow, verticalOverflow,
                   resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize);
}

Vec2 Text::PreferredSize() const {
    std::shared_ptr<Font> f = font ? font : Font::Default();
    const RectTransform* rt = rectTransform();
    // A width of 0 stands for no wrapping. The size is measured at fontSize, even when best fit
    // would draw the text at another.
    const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->GetRect().width : 0.0f;
    return TextLayout::Measure(*f, text, fontSize, wrap, lineSpacing);
}

void Text::Fill(DrawList& list, const Rect& rect, const Color& tint, float pixelScale) {
    std::shared_ptr<Font> f = font ? font : Font::Default();
    // Text is laid out k times larger and drawn through a 1/k transform, so glyphs are chosen at
    // their size on screen. At a scale of 2, size 14 is laid out as 28 in a doubled rectangle. A
    // scale of zero or less falls back to 1, since k is divided by below.
    const float k = pixelScale > 1e-4f ? pixelScale : 1.0f;
    const Rect r(rect.x * k, rect.y * k, rect.width * k, rect.height * k);
    float size = static_cast<float>(fontSize);
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    if (resizeTextForBestFit && !text.empty()) {
        // The largest size between the bounds that fits the rectangle.
        size = static_cast<float>(resizeTextMaxSize);
        // Steps down one unit at a time from the maximum, ignoring fontSize, and ends at the
        // minimum even if the text still doesn't fit there. Half a pixel of slack absorbs
        // rounding.
        while (size > static_cast<float>(resizeTextMinSize)) {
            const Vec2 m = TextLayout::Measure(*f, text, static_cast<int>(std::lround(size * k)),
                                               wrap ? r.width : 0.0f, lineSpacing);
            if (m.x <= r.width + 0.5f && m.y <= r.height + 0.5f) break;
            size -= 1.0f;
        }
    }
    TextStyle style;
    style.font = f;
    style.settings.fontSize = std::max(1, static_cast<int>(std::lround(size * k)));
    style.settings.alignment = alignment;
    style.settings.wrap = wrap;
    style.settings.lineSpacing = lineSpacing;
    style.color = tint;
    // Lines beyond the rectangle still show: hiding them would cut glyphs of texts set tightly.
    style.clipToRect = false;
    if (const Shadow* sh = GetComponent<Shadow>()) {
        style.shadow = true;
        style.outline = dynamic_cast<const Outline*>(sh) != nullptr;
        style.shadowColor = sh->effectColor;
        // effectDistance has y up and the list y down, hence the sign. The default (1, -1) at k =
        // 2 becomes (2, 2), to the right and below.
        style.shadowOffset = {sh->effectDistance.x * k, -sh->effectDistance.y * k};
    }
    // Undoes the enlargement by k; it must be popped again, or later draws would shrink too.
    list.PushTransform(Affine2D::ScaleAround({1.0f / k, 1.0f / k}, {0.0f, 0.0f}));
    list.DrawText(r, text, style, Path());
    list.PopTransform();
}

KESTREL_REGISTER(Shadow) {
    KESTREL_FIELDS(Shadow, effectColor, effectDistance);
}
KESTREL_REGISTER(Outline) {}

}  // namespace ui

namespace engine {

bool JsonTraits<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& v, LoadContext& c) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return detail::Fail(c, "a sprite \"Atlas/Path:Name\" or a texture path", j);
    const std::string ref = j.get<std::string>();
    // The last colon splits the reference, so "UI/Main:ok" means sprite "ok" in atlas "UI/Main".
    // Without a colon the whole string is a texture path.
    const size_t colon = ref.rfind(':');
    if (colon != std::string::npos) {
        auto atlas = AssetStore::Load<SpriteAtlas>(ref.substr(0, colon));
        const Sprite* s = atlas ? atlas->Find(ref.substr(colon + 1)) : nullptr;
        if (!s) {
            c.error = "no sprite \"" + ref + "\"";
            return false;
        }
        // Each reference gets its own copy, so setting `source` below leaves the atlas's sprite
        // untouched.
        v = std::make_shared<Sprite>(*s);
    } else {
        auto texture = AssetStore::Load<Texture>(ref);
        if (!texture) {
            c.error = "no texture \"" + ref + "\" for a sprite";
            return false;
        }
        v = std::make_shared<Sprite>(Sprite::Whole(
            texture, {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}, ref));
    }
    v->source = ref;
    return true;
}

Json JsonTraits<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& v) {
    // A sprite without a source, such as one built in code, has no reference to save and is
    // written as null, which reads back as no sprite.
    if (!v || v->source.empty()) return nullptr;
    return v->source;
}

}  // namespace engine
