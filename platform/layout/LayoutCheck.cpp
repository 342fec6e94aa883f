#include "platform/layout/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/engine/SceneObject.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetSystem.h"

namespace layout {

using namespace engine;

namespace {

constexpr float kSlack = 1.0f;           // pixels two rectangles may share before they overlap
constexpr float kBackdropShare = 0.5f;   // a control over this much of the screen is a backdrop
constexpr float kOpaque = 0.9f;          // alpha of a picture that hides what is under it
constexpr float kVeil = 0.25f;           // alpha of a screen-wide picture that puts what is under it behind

bool Under(const std::string& path, const std::string& ancestor) {
    if (ancestor.empty()) return false;
    return path == ancestor || (path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
                                path[ancestor.size()] == '/');
}

std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool Meet(const Rect& a, const Rect& b) {
    return a.x < b.XMax() - kSlack && b.x < a.XMax() - kSlack && a.y < b.YMax() - kSlack && b.y < a.YMax() - kSlack;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.XMax() <= outer.XMax() + kSlack &&
           inner.YMax() <= outer.YMax() + kSlack;
}

bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
}

std::string RectText(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f) %.0f x %.0f", r.x, r.y, r.width, r.height);
    return buf;
}

const char* KindName(FindingKind k) {
    switch (k) {
        case FindingKind::OffScreen: return "offscreen";
        case FindingKind::Clipped: return "clipped";
        case FindingKind::Overlap: return "overlap";
        case FindingKind::LowContrast: return "contrast";
    }
    return "";
}

bool Excepted(const LayoutFinding& f, const std::vector<LayoutException>& exceptions) {
    for (const LayoutException& e : exceptions) {
        std::string path = e.path;
        const size_t colon = path.find(':');
        if (colon != std::string::npos && path.find('/') > colon) {
            if (path.substr(0, colon) != KindName(f.kind)) continue;
            path = path.substr(colon + 1);
        }
        if (Under(f.path, path) || Under(f.otherPath, path)) return true;
    }
    return false;
}

LayoutFinding Finding(FindingKind kind, const std::string& path, const std::string& text, const Rect& rect) {
    LayoutFinding f;
    f.kind = kind;
    f.path = path;
    f.text = text;
    f.rect = rect;
    return f;
}

Color Pixel(const Image& img, int x, int yDown) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(img.height - 1 - yDown) * img.width + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
}

// The contrast a text reaches against the pixels around its glyphs: the worst fifth of them, so that a
// text half over a pale patch is read as a player reads it.
float TextContrast(const DrawnItem& t, const Color& fg, const Image& img) {
    const Rect area = Rect::MinMax(std::floor(t.inked.x - 2.0f), std::floor(t.inked.y - 2.0f),
                                   std::ceil(t.inked.XMax() + 2.0f), std::ceil(t.inked.YMax() + 2.0f));
    Rect bounds(0.0f, 0.0f, static_cast<float>(img.width), static_cast<float>(img.height));
    if (t.clipped) bounds = bounds.Intersect(t.clip);
    const Rect r = area.Intersect(bounds);
    if (r.Empty()) return 21.0f;
    const int step = std::max(1, static_cast<int>(std::max(r.width, r.height) / 60.0f));
    std::vector<float> ratios;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); y += step) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); x += step) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            bool onGlyph = false;
            for (const Rect& g : t.glyphs) {
                if (Rect(g.x - 1.0f, g.y - 1.0f, g.width + 2.0f, g.height + 2.0f).Contains(p)) {
                    onGlyph = true;
                    break;
                }
            }
            if (onGlyph) continue;
            const Color bg = Pixel(img, x, y);
            const float a = std::clamp(fg.a, 0.0f, 1.0f);
            const Color seen(fg.r * a + bg.r * (1.0f - a), fg.g * a + bg.g * (1.0f - a), fg.b * a + bg.b * (1.0f - a), 1.0f);
            ratios.push_back(LayoutCheck::Contrast(seen, bg));
        }
    }
    if (ratios.empty()) return 21.0f;
    const size_t k = ratios.size() / 5;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(k), ratios.end());
    return ratios[k];
}

// Whether a picture drawn after the text hides it: an opaque one over all of it, or a veil over most of
// the screen (the dimmed ground under a dialog, a fade), under which texts are not meant to be read.
bool Hidden(const std::vector<DrawnItem>& items, size_t index, float screenArea) {
    const DrawnItem& t = items[index];
    for (size_t j = index + 1; j < items.size(); ++j) {
        const DrawnItem& o = items[j];
        if (o.kind == DrawnKind::Text || !o.visible) continue;
        const Rect shown = o.clipped ? o.rect.Intersect(o.clip) : o.rect;
        if (!Inside(t.inked, shown)) continue;
        if (o.color.a >= kOpaque) return true;
        if (o.color.a >= kVeil && shown.width * shown.height >= kBackdropShare * screenArea) return true;
    }
    return false;
}

// The text's colour as it reaches the screen: through the translucent pictures drawn over it.
Color SeenColor(const std::vector<DrawnItem>& items, size_t index) {
    const DrawnItem& t = items[index];
    Color c = t.color;
    for (size_t j = index + 1; j < items.size(); ++j) {
        const DrawnItem& o = items[j];
        if (o.kind == DrawnKind::Text || !o.visible || o.color.a <= 0.0f) continue;
        const Rect shown = o.clipped ? o.rect.Intersect(o.clip) : o.rect;
        if (!Inside(t.inked, shown)) continue;
        const float a = o.color.a;
        c = Color(c.r * (1 - a) + o.color.r * a, c.g * (1 - a) + o.color.g * a, c.b * (1 - a) + o.color.b * a, c.a);
    }
    return c;
}

// The items with shadow copies folded in: a text drawn right after a copy of itself (the same words at
// the same path, a few pixels away) lies on that copy as on its shadow, the way the immediate-mode
// menus draw shadowed words. The copy leaves the check and counts as the top text's outline.
std::vector<DrawnItem> WithShadows(const std::vector<DrawnItem>& items) {
    constexpr float kShadowReach = 3.0f;  // pixels
    std::vector<DrawnItem> out = items;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].kind != DrawnKind::Text || !out[i].visible) continue;
        size_t k = i + 1;
        while (k < out.size() && out[k].kind != DrawnKind::Text) ++k;
        if (k == out.size()) break;
        DrawnItem& top = out[k];
        const DrawnItem& under = out[i];
        if (top.path != under.path || top.text != under.text || !top.visible) continue;
        if (std::abs(top.rect.x - under.rect.x) > kShadowReach || std::abs(top.rect.y - under.rect.y) > kShadowReach)
            continue;
        if (!top.outlined) {
            top.outlined = true;
            top.effectColor = under.color;
        }
        out[i].visible = false;
    }
    return out;
}

void AddCanvasControls(std::vector<LayoutControl>& out) {
    const float h = Canvas2D::ScreenSize().y;
    for (ui::Canvas* c : ui::Canvas::All()) {
        SceneObject* root = c->gameObject();
        if (!root || !root->ActiveInHierarchy() || !c->IsEnabled()) continue;
        std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
            if (!o->ActiveSelf()) return;
            auto* rt = o->GetComponent<ui::RectTransform>();
            for (ui::Selectable* s : o->GetComponents<ui::Selectable>()) {
                if (!rt || !s->IsEnabled() || !s->IsInteractable()) continue;
                Vec2 lo{1e30f}, hi{-1e30f};
                for (const Vec3& p : rt->GetWorldCorners()) {
                    lo = glm::min(lo, Vec2(p.x, h - p.y));
                    hi = glm::max(hi, Vec2(p.x, h - p.y));
                }
                const Rect r = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
                out.push_back({o->transform().Path(), r, r});
                break;
            }
            for (Transform* child : o->transform().Children()) walk(child->gameObject());
        };
        walk(root);
    }
}

void AddGuiControls(std::vector<LayoutControl>& out) {
    for (const GuiRecord& r : GuiSystem::Recorded()) {
        switch (r.kind) {
            case GuiControl::Button:
            case GuiControl::RepeatButton:
            case GuiControl::Toggle:
            case GuiControl::Toolbar:
            case GuiControl::TextField:
            case GuiControl::Slider: break;
            default: continue;
        }
        const std::string path = r.windowId < 0 ? r.owner : r.owner + "/" + r.window;
        out.push_back({path, r.rect, r.rect});
    }
}

}  // namespace

std::string LayoutFinding::Describe() const {
    auto name = [](const std::string& path, const std::string& text) {
        return text.empty() ? "control " + path : "text \"" + text + "\" (" + path + ")";
    };
    std::string out = std::string(KindName(kind)) + ": " + name(path, text) + " at " + RectText(rect);
    switch (kind) {
        case FindingKind::OffScreen: out += " is not whole on the screen"; break;
        case FindingKind::Clipped: out += " is cut by its clipping " + RectText(otherRect); break;
        case FindingKind::Overlap: out += " lies over " + name(otherPath, otherText) + " at " + RectText(otherRect); break;
        case FindingKind::LowContrast: {
            char buf[48];
            std::snprintf(buf, sizeof buf, " reaches a contrast of %.2f:1", contrast);
            out += buf;
            break;
        }
    }
    return out;
}

float LayoutCheck::Luminance(const Color& c) {
    auto lin = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float LayoutCheck::Contrast(const Color& a, const Color& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

namespace {

void AddControls(LayoutFrame& frame) {
    AddCanvasControls(frame.controls);
    if (!widgets::WidgetSystem::IsBlocked()) {
        for (const widgets::WidgetTouchArea& a : widgets::WidgetSystem::TouchAreas()) {
            frame.controls.push_back({a.widget->Path(), a.rect, a.reachable});
        }
    }
    AddGuiControls(frame.controls);
}

}  // namespace

LayoutFrame LayoutCheck::Gather() {
    LayoutFrame frame;
    frame.screen = Canvas2D::ScreenSize();
    frame.items = Canvas2D::Presented().Items();
    AddControls(frame);
    return frame;
}

LayoutFrame LayoutCheck::GatherNow() {
    LayoutFrame frame;
    frame.screen = Canvas2D::ScreenSize();
    DrawList scratch;
    scratch.SetKeeping(false, true);
    scratch.SetMeasuring(true);
    const bool measuring = Canvas2D::Measuring();
    Canvas2D::SetMeasuring(true);  // a layer that reads the frame's canvas lays out in full as well
    ui::UiSystem::DrawAll(&scratch);
    widgets::WidgetSystem::DrawAll(&scratch);
    Canvas2D::SetMeasuring(measuring);
    frame.items = scratch.Items();
    // The immediate-mode GUI runs game code as it draws: its texts are those of its last pass.
    for (const DrawnItem& item : Canvas2D::Presented().Items()) {
        for (const GuiRecord& r : GuiSystem::Recorded()) {
            if (!r.owner.empty() && Under(item.path, r.owner)) {
                frame.items.push_back(item);
                break;
            }
        }
    }
    AddControls(frame);
    return frame;
}

std::vector<LayoutFinding> LayoutCheck::Check(const LayoutFrame& frame, const Image* picture,
                                              const std::vector<LayoutException>& exceptions) {
    std::vector<LayoutFinding> found;
    auto add = [&](LayoutFinding f) {
        if (!Excepted(f, exceptions)) found.push_back(std::move(f));
    };
    const Rect screen(0.0f, 0.0f, frame.screen.x, frame.screen.y);
    const float screenArea = std::max(1.0f, frame.screen.x * frame.screen.y);

    // The texts a player sees: drawn, not blank, not hidden under a picture drawn after them.
    // Wholly off the screen is not seen either (a carousel's far tiles); partly off is a finding. Nor is
    // a text its clipping hides whole (a list's entries scrolled out of its window).
    std::vector<const DrawnItem*> texts;
    std::vector<Color> seen;
    const std::vector<DrawnItem> items = WithShadows(frame.items);
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawnItem& t = items[i];
        if (t.kind != DrawnKind::Text || !t.visible || Blank(t.text) || t.inked.Empty()) continue;
        if (!Meet(t.inked, screen) || Hidden(items, i, screenArea)) continue;
        if (t.clipped && !Meet(t.inked, t.clip)) continue;
        texts.push_back(&t);
        seen.push_back(SeenColor(items, i));
    }

    // Controls: one that a backdrop drawn over it covers whole is out of reach and out of the check.
    std::vector<const LayoutControl*> controls;
    std::vector<bool> backdrop;
    for (size_t i = 0; i < frame.controls.size(); ++i) {
        const LayoutControl& c = frame.controls[i];
        if (c.reachable.Empty() || !Meet(c.reachable, screen)) continue;
        bool covered = false;
        for (size_t j = i + 1; j < frame.controls.size() && !covered; ++j) {
            const LayoutControl& o = frame.controls[j];
            covered = o.reachable.width * o.reachable.height >= kBackdropShare * screenArea &&
                      Inside(c.reachable, o.reachable) && !Under(c.path, o.path);
        }
        if (covered) continue;
        controls.push_back(&c);
        backdrop.push_back(c.reachable.width * c.reachable.height >= kBackdropShare * screenArea);
    }

    for (const DrawnItem* t : texts) {
        // What its clipping leaves is what must be on the screen.
        if (!Inside(t->clipped ? t->inked.Intersect(t->clip) : t->inked, screen)) {
            add(Finding(FindingKind::OffScreen, t->path, t->text, t->inked));
        } else if (t->clipped && !Inside(t->inked, t->clip) && t->inked.Intersect(t->clip).width > 0.0f) {
            LayoutFinding f = Finding(FindingKind::Clipped, t->path, t->text, t->inked);
            f.otherRect = t->clip;
            add(f);
        }
    }
    for (size_t k = 0; k < controls.size(); ++k) {
        const LayoutControl* c = controls[k];
        if (!backdrop[k] && !Inside(c->reachable, screen)) add(Finding(FindingKind::OffScreen, c->path, {}, c->reachable));
    }

    // Text over text.
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const DrawnItem& a = *texts[i];
            const DrawnItem& b = *texts[j];
            if (a.path == b.path || !Meet(a.inked, b.inked)) continue;
            add({FindingKind::Overlap, b.path, b.text, b.inked, a.path, a.text, a.inked});
        }
    }
    // Text over a control that is not its own: its own holds it (an object above the text), or is a
    // sibling the text lies wholly on (a caption beside its button's object).
    for (const DrawnItem* t : texts) {
        for (size_t k = 0; k < controls.size(); ++k) {
            const LayoutControl& c = *controls[k];
            if (backdrop[k] || !Meet(t->inked, c.reachable) || Under(t->path, c.path)) continue;
            if (Inside(t->inked, c.reachable) && Under(t->path, Parent(c.path))) continue;
            add({FindingKind::Overlap, t->path, t->text, t->inked, c.path, {}, c.reachable});
        }
    }
    // A control over another's touch area; one inside an object that takes touches is on it, not over.
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const LayoutControl& a = *controls[i];
            const LayoutControl& b = *controls[j];
            if (backdrop[i] || backdrop[j] || !Meet(a.reachable, b.reachable)) continue;
            if (Under(a.path, b.path) || Under(b.path, a.path)) continue;
            add({FindingKind::Overlap, b.path, {}, b.reachable, a.path, {}, a.reachable});
        }
    }

    if (picture && !picture->Empty()) {
        for (size_t i = 0; i < texts.size(); ++i) {
            const DrawnItem* t = texts[i];
            if (t->outlined && t->effectColor.a >= 0.5f) {
                Color outline = t->effectColor;
                outline.a = 1.0f;
                if (Contrast(t->color, outline) >= kMinContrast) continue;
            }
            const float ratio = TextContrast(*t, seen[i], *picture);
            if (ratio >= kMinContrast) continue;
            LayoutFinding f = Finding(FindingKind::LowContrast, t->path, t->text, t->inked);
            f.contrast = ratio;
            add(f);
        }
    }
    return found;
}

std::vector<LayoutFinding> LayoutCheck::CheckPresented(const std::vector<LayoutException>& exceptions) {
    const LayoutFrame frame = GatherNow();
    Image picture;
    RenderSystem* render = RenderSystem::Get();
    const bool pixels = render && render->DrawsPixels() && render->CaptureScreen(picture);
    return Check(frame, pixels ? &picture : nullptr, exceptions);
}

std::string LayoutCheck::Report(const std::vector<LayoutFinding>& findings) {
    std::string out;
    for (const LayoutFinding& f : findings) out += f.Describe() + "\n";
    return out;
}

}  // namespace layout
