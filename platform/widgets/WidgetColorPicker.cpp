/*
 * Converts colours between RGB and hue-saturation-brightness and runs the picker's fields on top
 * of that. While pressed, a field maps the last touch to a value in Follow, moves its thumb and
 * broadcasts the value. SetColor and SetHue update what is shown and broadcast nothing, so
 * answering a broadcast doesn't start another. PlaceThumb reads value_, which must therefore be
 * set first.
 */
#include "platform/widgets/WidgetColorPicker.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetSystem.h"

namespace widgets {

using namespace engine;

Color ColorHsv::ToRgb(Vec4 hsba) {
    const float h = hsba.x, s = hsba.y, v = hsba.z;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    if (h >= 0.0f && h <= 1.0f) {
        const float degrees = (h >= 1.0f ? 0.0f : h) * 360.0f;
        // Hue 0.5 at full saturation and brightness is 180 degrees: sector 3 with f 0, p 0 and q
        // 1, so the result is (0, 1, 1).
        const int sector = static_cast<int>(std::floor(degrees / 60.0f)) % 6;
        const float f = degrees / 60.0f - std::floor(degrees / 60.0f);
        const float p = v * (1.0f - s), q = v * (1.0f - f * s), t = v * (1.0f - (1.0f - f) * s);
        switch (sector) {
            case 0:
                r = v, g = t, b = p;
                break;
            case 1:
                r = q, g = v, b = p;
                break;
            case 2:
                r = p, g = v, b = t;
                break;
            case 3:
                r = p, g = q, b = v;
                break;
            case 4:
                r = t, g = p, b = v;
                break;
            default:
                r = v, g = p, b = q;
                break;
        }
    }
    return {std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f), hsba.w};
}

Vec4 ColorHsv::FromRgb(Color c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    float h = 0.0f;
    // A grey has no hue; leaving it at 0 avoids a division by zero.
    if (d > 0.0f) {
        if (mx == c.r)
            h = std::fmod((c.g - c.b) / d, 6.0f);
        else if (mx == c.g)
            h = (c.b - c.r) / d + 2.0f;
        else
            h = (c.r - c.g) / d + 4.0f;
        h *= 60.0f;
        // fmod keeps the sign: for (1, 0, 1) the red branch gives -1, hence -60, which wraps to
        // 300 degrees and a returned hue of about 0.833.
        if (h < 0.0f) h += 360.0f;
    }
    const float s = mx > 0.0f ? d / mx : 0.0f;
    return {h / 360.0f, s, mx, c.a};
}

KESTREL_REGISTER(WidgetColorField) {
    KESTREL_FIELDS(WidgetColorField, kind, thumb, hueBackground, messageRoot, pressed);
    KESTREL_METHODS(WidgetColorField, SetColor, SetHue, OnPress);
}

void WidgetColorField::Awake() {
    if (Widget* w = GetComponent<Widget>()) w->touchable = true;
    if (!messageRoot) {
        Transform* p = transform()->Parent();
        // Climbs to the grandparent, or stays at the parent if nothing is above it. With no parent
        // the reference stays empty and Follow broadcasts from its own object.
        if (p && p->Parent()) p = p->Parent();
        if (p) messageRoot = Ref<SceneObject>(p->gameObject());
    }
}

void WidgetColorField::SetColor(Vec4 hsba) {
    if (kind == ColorFieldKind::Hue) {
        value_ = {std::clamp(hsba.x, 0.0f, 1.0f), 0.0f};
    } else {
        value_ = {std::clamp(hsba.y, 0.0f, 1.0f), std::clamp(hsba.z, 0.0f, 1.0f)};
        SetHue(hsba.x);
    }
    PlaceThumb();
}

void WidgetColorField::SetHue(float hue) {
    // With the default root a hue strip hears its own broadcast; it has nothing to tint and
    // leaves.
    if (kind != ColorFieldKind::SaturationBrightness) return;
    if (Widget* bg = hueBackground.Get()) {
        const Color pure = ColorHsv::ToRgb({hue, 1.0f, 1.0f, 1.0f});
        bg->color = {pure.r, pure.g, pure.b, bg->color.a};
    }
}

void WidgetColorField::OnPress(bool isPressed) {
    pressed = isPressed;
    if (isPressed) Follow();
}

void WidgetColorField::Update() {
    if (pressed) Follow();
}

void WidgetColorField::Follow() {
    Widget* w = GetComponent<Widget>();
    Vec2 local;
    if (!w || !WidgetSystem::ScreenToLocal(*transform(), WidgetSystem::LastTouchPosition(), local)) return;
    const Rect r = w->LocalRect();
    // The lower bound on the size keeps an empty rectangle from dividing by zero; a finger dragged
    // past an edge holds at 0 or 1.
    const Vec2 t{std::clamp((local.x - r.x) / std::max(r.width, 1e-6f), 0.0f, 1.0f),
                 std::clamp((local.y - r.y) / std::max(r.height, 1e-6f), 0.0f, 1.0f)};
    Vec2 next;
    if (kind == ColorFieldKind::Hue)
        next = {r.height > r.width ? t.y : t.x, 0.0f};
    else
        next = t;
    // Follow runs each frame while pressed, so a finger at rest must not broadcast again.
    if (next == value_) return;
    value_ = next;
    PlaceThumb();
    SceneObject* root = messageRoot ? messageRoot.Get() : gameObject();
    if (kind == ColorFieldKind::Hue)
        root->BroadcastMessage("SetHue", {value_.x});
    else
        root->BroadcastMessage("SetSaturationBrightness", {Json::array({value_.x, value_.y})});
}

void WidgetColorField::PlaceThumb() {
    Widget* w = GetComponent<Widget>();
    SceneObject* th = thumb.Get();
    if (!w || !th || !th->transform().Parent()) return;
    const Rect r = w->LocalRect();
    Vec3 local;
    if (kind == ColorFieldKind::Hue) {
        local = r.height > r.width ? Vec3(r.Center().x, r.y + r.height * value_.x, 0.0f)
                                   : Vec3(r.x + r.width * value_.x, r.Center().y, 0.0f);
    } else {
        local = Vec3(r.x + r.width * value_.x, r.y + r.height * value_.y, 0.0f);
    }
    // The thumb may hang under another parent, so the point goes from this widget's space to the
    // world and then into that parent's. The thumb keeps its own depth.
    Vec3 p = th->transform().Parent()->InverseTransformPoint(transform()->TransformPoint(local));
    p.z = th->transform().GetLocalPosition().z;
    th->transform().SetLocalPosition(p);
}

}  // namespace widgets
