/*
 * Runs an immediate-mode GUI: each call draws a control into the current draw list, tests it
 * against the pass's input and returns the new value at once. GuiSystem drives it, with BeginPass,
 * then BeginOwner and EndOwner around each owner's calls, then EndPass; between passes the draw
 * list pointer is null and the controls do nothing. What must outlive a call sits in one shared
 * State: the active and keyboard ids, the group stack, the window scope and the records. Controls
 * have no objects, so their ids come from the owner, the window and the order of calls, which has
 * to stay the same from pass to pass. Window hit testing uses the rectangles gathered in the pass
 * before.
 */
#include "platform/engine/gui/GUI.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/canvas/Font.h"
#include "platform/engine/gui/GuiInternal.h"

namespace engine {

// Callers set these between control calls, and each control reads them as it draws. BeginOwner
// puts the colours, enabled and the matrix back to their defaults, while the skin stays until it
// is replaced or Reset clears it.
Color GUI::color{1.0f, 1.0f, 1.0f, 1.0f};
Color GUI::backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
Color GUI::contentColor{1.0f, 1.0f, 1.0f, 1.0f};
bool GUI::enabled = true;
int GUI::depth = 0;
std::shared_ptr<GUISkin> GUI::skin;
Affine2D GUI::matrix;

namespace gui_detail {

namespace {
constexpr float kScrollbarSize = 12.0f;
constexpr float kWheelStep = 20.0f;  // pixels per wheel line

uint32_t Hash(uint32_t h, uint32_t v) {
    h ^= v + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h;
}
// The same path has to hash to the same value on every pass, since control ids are built on it.
// Reading the chars as unsigned keeps bytes above 0x7F from being sign-extended.
uint32_t HashText(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
}  // namespace

// One state serves every owner and window; it is built on first use.
State& S() {
    static State state;
    return state;
}

// Mixes the owner, the window and a running number, so an id holds across passes only while the
// same calls come in the same order. A control added in the middle shifts the ids after it within
// that owner or window.
int NextId() {
    State& s = S();
    // The low half of a window's layer is its id plus one; the high half is the owner hash, which
    // is mixed in already.
    uint32_t h = Hash(s.ownerHash, static_cast<uint32_t>(s.currentLayer & 0xFFFFFFFFu));
    h = Hash(h, static_cast<uint32_t>(++s.sequence));
    const int id = static_cast<int>(h & 0x7FFFFFFF);
    // Zero means "no control" in activeId and keyboardId, so it must never be handed out.
    return id == 0 ? 1 : id;
}

// Brings the draw list in line with GUI::matrix, which callers may change at any time. It swaps
// the single transform pushed by BeginPass, so the stack depth stays the same and EndPass has
// exactly one to pop. Call it before drawing.
void SyncMatrix() {
    State& s = S();
    const Affine2D& m = GUI::matrix;
    if (m.m != s.drawnMatrix.m || m.t != s.drawnMatrix.t) {
        s.draw->PopTransform();
        s.draw->PushTransform(m);
        s.drawnMatrix = m;
    }
}

// Adds the group origin only. GUI::matrix is left out because the draw list applies it as its
// transform; applying it here too would count it twice.
Rect ToScreen(const Rect& local) {
    const Vec2 o = S().groups.empty() ? Vec2{0.0f, 0.0f} : S().groups.back().origin;
    return Rect(local.x + o.x, local.y + o.y, local.width, local.height);
}

// Undoes the steps in reverse order: first the matrix, then the group origin. A matrix that cannot
// be inverted, such as a scale of zero, is skipped rather than divided by.
Vec2 ToLocal(Vec2 screenPoint) {
    const Affine2D& m = GUI::matrix;
    const float det = glm::determinant(m.m);
    Vec2 p = screenPoint;
    if (std::abs(det) > 1e-9f) p = glm::inverse(m.m) * (screenPoint - m.t);
    const Vec2 o = S().groups.empty() ? Vec2{0.0f, 0.0f} : S().groups.back().origin;
    return p - o;
}

// Takes the upright box around the four transformed corners, so a rotated rectangle gets a larger
// one: 100 by 100 turned by 45 degrees gives about 141 by 141.
Rect ScreenBounds(const Rect& local) {
    const Rect r = ToScreen(local);
    const Affine2D& m = GUI::matrix;
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 c : {r.Min(), Vec2{r.XMax(), r.y}, r.Max(), Vec2{r.x, r.YMax()}}) {
        const Vec2 p = m.Apply(c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

// The stored origin already includes those of the outer groups, so only the innermost frame is
// ever read. A group at (10, 10) inside one at (100, 50) stores (110, 60).
void PushGroup(const Rect& local) {
    State& s = S();
    SyncMatrix();
    const Rect screen = ToScreen(local);
    s.draw->PushClip(ScreenBounds(local));
    s.groups.push_back({screen.Position(), true});
}

void PopGroup() {
    State& s = S();
    // The first frame belongs to the pass itself and has to stay, so that an extra EndGroup cannot
    // empty the stack.
    if (s.groups.size() <= 1) {
        Log::Warning("GUI: a group was ended more often than begun");
        return;
    }
    if (s.groups.back().clipped) s.draw->PopClip();
    s.groups.pop_back();
}

void Record(GuiControl kind, const Rect& local, const std::string& text, bool on, float value, int id) {
    State& s = S();
    // Kept only for those who read them: tests and drive scripts.
    if (s.draw && !s.draw->KeepsRecords()) return;
    GuiRecord r;
    r.kind = kind;
    r.owner = s.owner;
    r.windowId = s.windowId;
    r.window = s.windowTitle;
    r.text = text;
    r.rect = ScreenBounds(local);
    r.on = on;
    r.value = value;
    r.id = id;
    s.recording.push_back(std::move(r));
}

// The core of all interaction. A press inside makes the control active, and from then on it alone
// reacts until EndPass lets go of the id. A click needs the press to start on the control and the
// release to happen over it; when both arrive in the same pass, the two blocks below handle them
// one after the other.
Hit Interact(int id, const Rect& local) {
    State& s = S();
    Hit h;
    const bool allowed = GUI::enabled && s.pointerLayer == s.currentLayer;
    // The clip is compared in screen pixels, the rectangle in the group's coordinates. Without the
    // clip test, controls scrolled out of view would still take presses.
    auto insideAt = [&](Vec2 screenPoint) {
        if (s.draw->HasClip() && !s.draw->CurrentClip().Contains(screenPoint)) return false;
        return local.Contains(ToLocal(screenPoint));
    };
    // Since activeId must be 0, the control called first wins a press where two overlap in the
    // same layer.
    if (s.input.pressed && allowed && s.activeId == 0 && insideAt(s.input.pressPosition)) {
        s.activeId = id;
        h.pressed = true;
    }
    const bool insideNow = insideAt(s.input.pointer);
    if (s.activeId == id) {
        // Tells EndPass that the active control still exists; one that is no longer called loses
        // its hold.
        s.activeSeen = true;
        h.down = insideNow && (s.input.held || s.input.released);
        if (s.input.released) h.clicked = insideNow;
    }
    h.hover = allowed && insideNow && (s.activeId == 0 || s.activeId == id);
    return h;
}

}  // namespace gui_detail

using namespace gui_detail;

namespace {

// Texts are recorded under the owner, and the window they are in: "GUI/Race Settings".
std::string TextPath() {
    const State& s = S();
    // An untitled window 3 of owner "GUI" gives "GUI/Window3".
    if (s.windowId < 0) return s.owner;
    return s.owner + "/" + (s.windowTitle.empty() ? "Window" + std::to_string(s.windowId) : s.windowTitle);
}

// Outside a pass the draw list pointer is null, so every control tests this before it touches the
// state.
bool Active() {
    if (S().inPass) return true;
    return false;
}

Color Mul(const Color& a, const Color& b) { return a * b; }

Color Dim(Color c) {
    if (!GUI::enabled) c.a *= 0.5f;
    return c;
}

// When several apply, pressed beats focused and focused beats hover. The "on" set does not look at
// focus. The result refers into the style, so the style has to outlive it.
const GUIStyleState& PickState(const GUIStyle& style, const Hit& hit, bool on, bool focused) {
    if (on) {
        if (hit.down) return style.onActive;
        if (hit.hover) return style.onHover;
        return style.onNormal;
    }
    if (hit.down) return style.active;
    if (focused) return style.focused;
    if (hit.hover) return style.hover;
    return style.normal;
}

void DrawBackground(const Rect& local, const GUIStyle& style, const GUIStyleState& state) {
    State& s = S();
    SyncMatrix();
    const Rect r = ToScreen(local);
    const Color tint = Dim(Mul(Mul(state.background, GUI::backgroundColor), GUI::color));
    if (state.image) {
        ImageSettings settings;
        settings.type = ImageType::Sliced;
        // Works on a copy, because the border may be filled in from the style and the skin's own
        // sprite must not change.
        Sprite sprite = *state.image;
        if (!sprite.HasBorder()) {
            sprite.border = {static_cast<float>(style.border.left), static_cast<float>(style.border.bottom),
                             static_cast<float>(style.border.right), static_cast<float>(style.border.top)};
        }
        Color c = Dim(Mul(GUI::backgroundColor, GUI::color));
        // An image takes only the alpha of the state's background colour, and an alpha of 0 counts
        // as 1, so a state with a fully transparent background still shows its image.
        c.a *= state.background.a > 0.0f ? state.background.a : 1.0f;
        s.draw->DrawSprite(r, sprite, c, settings, s.owner);
    } else if (tint.a > 0.0f) {
        s.draw->DrawRect(r, tint, s.owner);
    }
}

int FontSizeOf(const GUIStyle& style) { return style.fontSize > 0 ? style.fontSize : GUI::Skin().fontSize; }

// Falls back from the style to the skin and then to the default font.
std::shared_ptr<Font> FontOf(const GUIStyle& style) {
    if (style.font) return style.font;
    if (GUI::Skin().font) return GUI::Skin().font;
    return Font::Default();
}

// Lays out the image first and leaves the rest of the padded rectangle to the text. With no image,
// or with TextOnly, the text gets all of it.
void DrawContent(const Rect& local, const GUIContent& content, const GUIStyle& style, const GUIStyleState& state) {
    State& s = S();
    SyncMatrix();
    Rect inner = style.padding.Remove(ToScreen(local));
    inner.x += style.contentOffset.x;
    inner.y += style.contentOffset.y;
    const Color tint = Dim(Mul(GUI::contentColor, GUI::color));
    if (content.image && style.imagePosition != ImagePosition::TextOnly) {
        Rect img = inner;
        const bool withText = !content.text.empty() && style.imagePosition != ImagePosition::ImageOnly;
        // A given image size is centred vertically: 16 pixels in a height of 40 start 12 down.
        // Without a size, an image beside text becomes a square as high as the content, and one
        // without text fills the whole area.
        if (content.imageSize.x > 0.0f && content.imageSize.y > 0.0f) {
            img = Rect(inner.x, inner.y + (inner.height - content.imageSize.y) * 0.5f, content.imageSize.x,
                       content.imageSize.y);
            if (!withText) img.x = inner.x + (inner.width - content.imageSize.x) * 0.5f;
        } else if (withText) {
            img = Rect(inner.x, inner.y, inner.height, inner.height);
        }
        // Held to the end of the frame: a texture made at run time may lose its owner to a scene load
        // before the frame is drawn.
        s.draw->Hold(content.image);
        s.draw->DrawTexture(img, content.image.get(), tint, {0.0f, 0.0f, 1.0f, 1.0f}, s.owner);
        if (withText) {
            if (style.imagePosition == ImagePosition::ImageAbove) {
                inner = Rect(inner.x, img.YMax(), inner.width, inner.YMax() - img.YMax());
            } else {
                // Leaves a gap of 2 pixels: in a width of 200 with a 16 pixel image, the text
                // starts at 18 and has 182 left.
                inner = Rect(img.XMax() + 2.0f, inner.y, inner.XMax() - img.XMax() - 2.0f, inner.height);
            }
        }
        if (!withText) return;
    }
    if (content.text.empty()) return;
    TextStyle ts;
    ts.font = FontOf(style);
    ts.settings.fontSize = FontSizeOf(style);
    ts.settings.alignment = style.alignment;
    ts.settings.wrap = style.wordWrap;
    ts.color = Dim(Mul(state.textColor, tint));
    ts.clipToRect = false;
    if (s.draw->KeepsNothing()) return;
    // The path is put together only when records are kept, which spares the string work in
    // ordinary frames.
    s.draw->DrawText(inner, content.text, ts, s.draw->KeepsRecords() ? TextPath() : std::string());
}

// A button-like control: background, content, interaction.
Hit DrawControl(GuiControl kind, const Rect& rect, const GUIContent& content, const GUIStyle& style, bool on) {
    // Interaction comes before drawing, so the look already reflects this pass's input.
    const int id = NextId();
    const Hit hit = Interact(id, rect);
    const GUIStyleState& st = PickState(style, hit, on, false);
    DrawBackground(rect, style, st);
    DrawContent(rect, content, style, st);
    // The recorded flag means "switched on" for a toggle and "held down" for the other kinds.
    Record(kind, rect, content.text, kind == GuiControl::Toggle ? on : hit.down, 0.0f, id);
    return hit;
}

}  // namespace

// The reference points into the current skin, so it must not be kept across a change of GUI::skin.
const GUISkin& GUI::Skin() { return skin ? *skin : *GUISkin::Default(); }

void GUI::Label(const Rect& rect, const GUIContent& content) { Label(rect, content, Skin().label); }
// Takes no control id, so adding or removing labels does not shift the ids of the controls after
// them. The same holds for Box.
void GUI::Label(const Rect& rect, const GUIContent& content, const GUIStyle& style) {
    if (!Active()) return;
    const GUIStyleState& st = style.normal;
    DrawBackground(rect, style, st);
    DrawContent(rect, content, style, st);
    Record(GuiControl::Label, rect, content.text);
}

void GUI::Box(const Rect& rect, const GUIContent& content) { Box(rect, content, Skin().box); }
void GUI::Box(const Rect& rect, const GUIContent& content, const GUIStyle& style) {
    if (!Active()) return;
    DrawBackground(rect, style, style.normal);
    DrawContent(rect, content, style, style.normal);
    Record(GuiControl::Box, rect, content.text);
}

bool GUI::Button(const Rect& rect, const GUIContent& content) { return Button(rect, content, Skin().button); }
bool GUI::Button(const Rect& rect, const GUIContent& content, const GUIStyle& style) {
    if (!Active()) return false;
    // True for the single pass in which the pointer is released over the button after being
    // pressed on it.
    return DrawControl(GuiControl::Button, rect, content, style, false).clicked;
}

bool GUI::RepeatButton(const Rect& rect, const GUIContent& content) {
    return RepeatButton(rect, content, Skin().button);
}
bool GUI::RepeatButton(const Rect& rect, const GUIContent& content, const GUIStyle& style) {
    if (!Active()) return false;
    // True in each pass while the pointer is held over the button, and also in the pass of the
    // release.
    return DrawControl(GuiControl::RepeatButton, rect, content, style, false).down;
}

bool GUI::Toggle(const Rect& rect, bool value, const GUIContent& content) {
    return Toggle(rect, value, content, Skin().toggle);
}
bool GUI::Toggle(const Rect& rect, bool value, const GUIContent& content, const GUIStyle& style) {
    if (!Active()) return value;
    const int id = NextId();
    const Hit hit = Interact(id, rect);
    // The flip happens before the style is picked, so the new value shows in the same pass.
    const bool result = hit.clicked ? !value : value;
    const GUIStyleState& st = PickState(style, hit, result, false);
    DrawBackground(rect, style, st);
    // The check box: a small square at the left, filled when on.
    State& s = S();
    // The box is at most 14 pixels and centred vertically: in a height of 20 it starts 3 down, and
    // its mark, inset by 3 on each side, is 8 wide.
    const float box = std::min(14.0f, rect.height);
    const Rect check(rect.x + 1.0f, rect.y + (rect.height - box) * 0.5f, box, box);
    const Color frame = Dim(Mul(Color{0.08f, 0.08f, 0.08f, 0.9f}, Mul(GUI::backgroundColor, GUI::color)));
    s.draw->DrawRect(ToScreen(check), frame, s.owner);
    if (result) {
        const Color mark = Dim(Mul(st.textColor, Mul(GUI::contentColor, GUI::color)));
        s.draw->DrawRect(ToScreen(Rect(check.x + 3.0f, check.y + 3.0f, box - 6.0f, box - 6.0f)), mark, s.owner);
    }
    DrawContent(rect, content, style, st);
    Record(GuiControl::Toggle, rect, content.text, result, 0.0f, id);
    return result;
}

int GUI::Toolbar(const Rect& rect, int selected, const std::vector<GUIContent>& cells) {
    return Toolbar(rect, selected, cells, Skin().button);
}
int GUI::Toolbar(const Rect& rect, int selected, const std::vector<GUIContent>& cells, const GUIStyle& style) {
    if (!Active() || cells.empty()) return selected;
    const float w = rect.width / static_cast<float>(cells.size());
    int result = selected;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Rect cell(rect.x + w * static_cast<float>(i), rect.y, w, rect.height);
        // Every cell is a control with its own id. The highlight follows the selection passed in,
        // so a newly clicked cell is drawn as selected once the caller passes the result back.
        const Hit hit = DrawControl(GuiControl::Button, cell, cells[i], style, static_cast<int>(i) == selected);
        if (hit.clicked) result = static_cast<int>(i);
    }
    // The clamp keeps the index valid when nothing is selected: -1 records the first cell's text,
    // while the value stays -1.
    Record(GuiControl::Toolbar, rect, cells[static_cast<size_t>(std::clamp(result, 0, static_cast<int>(cells.size()) - 1))].text,
           false, static_cast<float>(result));
    return result;
}

std::string GUI::TextField(const Rect& rect, const std::string& text, int maxLength) {
    return TextField(rect, text, maxLength, Skin().textField);
}
std::string GUI::TextField(const Rect& rect, const std::string& text, int maxLength, const GUIStyle& style) {
    if (!Active()) return text;
    State& s = S();
    // The id is taken before the name is handled, because the name is registered for exactly this
    // id.
    const int id = NextId();
    if (!s.nextControlName.empty()) {
        s.namedControls[s.nextControlName] = id;
        // A FocusControl call made before this field was drawn is carried out here.
        if (s.focusRequest == s.nextControlName) {
            s.keyboardId = id;
            s.focusRequest.clear();
        }
        s.nextControlName.clear();
    }
    const Hit hit = Interact(id, rect);
    if (hit.pressed) {
        s.keyboardId = id;
        // Without the claim, EndPass would take the press as one beside the fields and drop the
        // keyboard focus.
        s.focusClaimed = true;
    }
    const bool focused = s.keyboardId == id;
    std::string result = text;
    if (focused && GUI::enabled) {
        // Backspace acts on the old text, before this pass's typed characters are appended.
        if (s.input.backspace) Utf8::DropLast(result);
        // Whole characters only, up to maxLength of them.
        size_t length = Utf8::Length(result);
        const std::string_view typed = s.input.typed;
        for (size_t pos = 0; pos < typed.size();) {
            const size_t end = Utf8::CharEnd(typed, pos);
            const std::string_view c = typed.substr(pos, end - pos);
            pos = end;
            if (c == "\n" || c == "\r") continue;
            // A negative maxLength means no limit. Once the limit is reached the rest of the typed
            // input is dropped, but a text that was already too long is not cut.
            if (maxLength >= 0 && length >= static_cast<size_t>(maxLength)) break;
            result += c;
            ++length;
        }
    }
    const GUIStyleState& st = PickState(style, hit, false, focused);
    DrawBackground(rect, style, st);
    DrawContent(rect, GUIContent(result), style, st);
    if (focused) {
        // A caret after the text.
        std::shared_ptr<Font> f = FontOf(style);
        const Rect inner = style.padding.Remove(rect);
        // Measured without wrapping, so the caret sits behind the text as if it were one line
        // starting at the left padding.
        const float w = TextLayout::Measure(*f, result, FontSizeOf(style)).x;
        const float h = f->LineHeight(FontSizeOf(style));
        s.draw->DrawRect(ToScreen(Rect(inner.x + w + 1.0f, inner.y, 1.0f, h)), Dim(st.textColor), s.owner);
    }
    Record(GuiControl::TextField, rect, result, focused, 0.0f, id);
    return result;
}

float GUI::HorizontalSlider(const Rect& rect, float value, float leftValue, float rightValue) {
    return HorizontalSlider(rect, value, leftValue, rightValue, Skin().horizontalSlider, Skin().horizontalSliderThumb);
}
float GUI::HorizontalSlider(const Rect& rect, float value, float leftValue, float rightValue, const GUIStyle& slider,
                            const GUIStyle& thumb) {
    if (!Active()) return value;
    State& s = S();
    const int id = NextId();
    const Hit hit = Interact(id, rect);
    // Without a fixed width the thumb is as wide as the slider is high, but at least 8 pixels.
    const float thumbW = thumb.fixedWidth > 0.0f ? thumb.fixedWidth : std::max(rect.height, 8.0f);
    // The lower bound keeps the division below defined when the thumb fills the whole slider.
    const float travel = std::max(rect.width - thumbW, 1e-3f);
    float result = value;
    // Tests the active id instead of hit.down, so dragging goes on when the pointer leaves the
    // slider.
    if (s.activeId == id && (hit.pressed || s.input.held || s.input.released)) {
        // Puts the thumb's centre under the pointer. With a width of 112 and a thumb of 12, travel
        // is 100; a pointer 56 from the left gives t = 0.5, which is 5 in a range of 0 to 10.
        const float x = ToLocal(s.input.pointer).x - rect.x - thumbW * 0.5f;
        const float t = std::clamp(x / travel, 0.0f, 1.0f);
        result = leftValue + (rightValue - leftValue) * t;
    }
    // leftValue may be the larger one, but clamp needs its bounds in order. A value outside the
    // range comes back clamped even when nobody touches the slider.
    const float lo = std::min(leftValue, rightValue), hi = std::max(leftValue, rightValue);
    result = std::clamp(result, lo, hi);
    // With equal ends there is no range to divide by, so the thumb rests at the left.
    const float t = rightValue != leftValue ? (result - leftValue) / (rightValue - leftValue) : 0.0f;
    DrawBackground(rect, slider, slider.normal);
    const float thumbH = thumb.fixedHeight > 0.0f ? thumb.fixedHeight : rect.height;
    const Rect thumbRect(rect.x + travel * t, rect.y + (rect.height - thumbH) * 0.5f, thumbW, thumbH);
    DrawBackground(thumbRect, thumb, PickState(thumb, hit, false, false));
    Record(GuiControl::Slider, rect, {}, false, result, id);
    return result;
}

void GUI::DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture, ScaleMode mode, bool alphaBlend,
                      float imageAspect) {
    if (!Active()) return;
    (void)alphaBlend;
    State& s = S();
    SyncMatrix();
    Rect r = ToScreen(rect);
    Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Without a positive aspect the texture fills the rectangle, whatever the mode.
    if (mode != ScaleMode::StretchToFill && imageAspect > 0.0f && r.height > 0.0f) {
        const float rectAspect = r.width / r.height;
        if (mode == ScaleMode::ScaleToFit) {
            if (rectAspect > imageAspect) {
                // The rectangle shrinks and the whole texture stays visible: an aspect of 1 in 200
                // by 100 gives a width of 100, moved in by 50.
                const float w = r.height * imageAspect;
                r = Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
            } else {
                const float h = r.width / imageAspect;
                r = Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
            }
        } else if (rectAspect > imageAspect) {  // crop top and bottom
            // The rectangle stays and the texture is cut: an aspect of 1 in 200 by 100 keeps half
            // the height, v from 0.25 to 0.75.
            const float keep = imageAspect / rectAspect;
            uv = {0.0f, (1.0f - keep) * 0.5f, 1.0f, (1.0f + keep) * 0.5f};
        } else {
            // The sides are cut here: an aspect of 1 in 100 by 200 keeps u from 0.25 to 0.75.
            const float keep = rectAspect / imageAspect;
            uv = {(1.0f - keep) * 0.5f, 0.0f, (1.0f + keep) * 0.5f, 1.0f};
        }
    }
    s.draw->Hold(texture);
    s.draw->DrawTexture(r, texture.get(), Dim(GUI::color), uv, s.owner);
    Record(GuiControl::Texture, rect, {});
}

void GUI::DrawTextureWithTexCoords(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& uv) {
    if (!Active()) return;
    State& s = S();
    SyncMatrix();
    s.draw->Hold(texture);
    s.draw->DrawTexture(ToScreen(rect), texture.get(), Dim(GUI::color), {uv.x, uv.y, uv.XMax(), uv.YMax()}, s.owner);
    Record(GuiControl::Texture, rect, {});
}

void GUI::DrawSprite(const Rect& rect, const Sprite& sprite, const ImageSettings& settings) {
    if (!Active()) return;
    State& s = S();
    SyncMatrix();
    s.draw->DrawSprite(ToScreen(rect), sprite, Dim(GUI::color), settings, s.owner);
    Record(GuiControl::Texture, rect, sprite.name);
}

Rect GUI::Window(int id, const Rect& rect, const WindowFunction& func, const GUIContent& title) {
    return Window(id, rect, func, title, Skin().window);
}

Rect GUI::Window(int id, const Rect& rect, const WindowFunction& func, const GUIContent& title,
                 const GUIStyle& style) {
    if (!Active()) return rect;
    State& s = S();
    if (s.windowId >= 0) {
        Log::Warning("GUI: window " + std::to_string(id) + " opened inside another window; drawn as its child");
    }
    // The owner hash in the high half separates equal window ids of different owners. Adding 1
    // keeps the low half non-zero for window 0, so its key cannot equal layer 0, which stands for
    // everything outside windows.
    const uint64_t key = (static_cast<uint64_t>(s.ownerHash) << 32) | static_cast<uint32_t>(id + 1);
    // The order of calls is the stacking order: on the next pass BeginPass gives the pointer to
    // the last window in this list that contains it.
    s.windowsThis.push_back({key, ScreenBounds(rect)});

    // Save the enclosing scope.
    const int savedId = s.windowId;
    const std::string savedTitle = s.windowTitle;
    const uint64_t savedLayer = s.currentLayer;
    const int savedSequence = s.sequence;
    const Rect savedRect = s.windowRect;
    Rect* savedResult = s.windowResult;
    const Vec2 savedPointer = s.windowParentPointer;

    Rect result = rect;
    s.windowId = id;
    s.windowTitle = title.text;
    s.currentLayer = key;
    // Numbering starts afresh inside the window and goes on from the saved number afterwards, so
    // the window's content and the controls around it do not shift each other's ids.
    s.sequence = 0;
    s.windowRect = rect;
    // DragWindow writes the new position through this pointer. It refers to a local variable, so
    // the old pointer must be restored before returning.
    s.windowResult = &result;
    // Taken before the window's group is pushed, so it is in the coordinates that the window's own
    // rectangle uses. Dragging needs that, because the window's inner coordinates move along with
    // it.
    s.windowParentPointer = ToLocal(s.input.pointer);

    DrawBackground(rect, style, style.normal);
    if (!title.text.empty()) {
        GUIStyle titleStyle = style;
        titleStyle.padding = {4, 4, 2, 0};
        titleStyle.alignment = TextAnchor::UpperCenter;
        titleStyle.wordWrap = false;
        // The title strip is at least 18 pixels high, even when the style has less padding at the
        // top.
        DrawContent(Rect(rect.x, rect.y, rect.width, static_cast<float>(std::max(style.padding.top, 18))), title,
                    titleStyle, style.normal);
    }
    // Recorded once the window scope is set, so the record carries the window's own id and title,
    // but before PushGroup, since the rectangle is in the outer coordinates.
    Record(GuiControl::Window, rect, title.text, false, 0.0f, id);
    PushGroup(rect);
    const size_t layoutDepth = s.layout.size();
    if (func) func(id);
    // Drops layout groups that the function left open. The min keeps resize from adding entries
    // when it closed more than it opened.
    s.layout.resize(std::min(layoutDepth, s.layout.size()));
    PopGroup();

    s.windowId = savedId;
    s.windowTitle = savedTitle;
    s.currentLayer = savedLayer;
    s.sequence = savedSequence;
    s.windowRect = savedRect;
    s.windowResult = savedResult;
    s.windowParentPointer = savedPointer;
    // A drag shows only in this result; the caller has to pass it back as the rectangle on the
    // next pass for the window to move.
    return result;
}

void GUI::DragWindow(const Rect& area) {
    if (!Active()) return;
    State& s = S();
    if (!s.windowResult) {
        Log::Warning("GUI: DragWindow called outside a window");
        return;
    }
    // Call this after the window's other controls: the first one called under a press takes it, so
    // a drag area covering the whole window would otherwise win over the buttons.
    const int id = NextId();
    const Hit hit = Interact(id, area);
    // Remembers where the window was gripped. With the window at (100, 100) and the pointer at
    // (130, 110) the offset is (30, 10); a pointer at (150, 140) then moves the window to (120,
    // 130).
    if (hit.pressed) s.dragOffset = s.windowParentPointer - s.windowRect.Position();
    if (s.activeId == id && (s.input.held || s.input.released)) {
        const Vec2 p = s.windowParentPointer - s.dragOffset;
        s.windowResult->x = p.x;
        s.windowResult->y = p.y;
    }
}

void GUI::BeginGroup(const Rect& rect) {
    if (!Active()) return;
    PushGroup(rect);
}

void GUI::EndGroup() {
    if (!Active()) return;
    PopGroup();
}

Vec2 GUI::BeginScrollView(const Rect& position, Vec2 scrollPosition, const Rect& viewRect, bool alwaysShowHorizontal,
                          bool alwaysShowVertical) {
    if (!Active()) return scrollPosition;
    State& s = S();
    // Each bar takes space from the other direction and can make the second bar necessary. A view
    // of 95 by 120 in a 100 by 100 area needs the vertical bar, which leaves a width of 88, so the
    // horizontal one appears too.
    bool needV = alwaysShowVertical || viewRect.height > position.height;
    bool needH = alwaysShowHorizontal || viewRect.width > position.width - (needV ? kScrollbarSize : 0.0f);
    if (needH && !needV) needV = viewRect.height > position.height - kScrollbarSize;
    const Rect clip(position.x, position.y, position.width - (needV ? kScrollbarSize : 0.0f),
                    position.height - (needH ? kScrollbarSize : 0.0f));
    Vec2 scroll = scrollPosition;
    // Never negative: content smaller than the visible area cannot scroll.
    const Vec2 maxScroll{std::max(0.0f, viewRect.width - clip.width), std::max(0.0f, viewRect.height - clip.height)};

    // Wheel over the view.
    const int wheelId = NextId();
    (void)wheelId;
    const bool over = s.pointerLayer == s.currentLayer && clip.Contains(ToLocal(s.input.pointer)) &&
                      (!s.draw->HasClip() || s.draw->CurrentClip().Contains(s.input.pointer));
    // Three wheel lines move the view by 60 pixels; the clamp below keeps it in range.
    if (over && GUI::enabled) scroll += s.input.scroll * kWheelStep;

    const GUISkin& sk = Skin();
    // Draws one bar and, through the reference to scroll, changes the component it stands for.
    auto bar = [&](bool vertical) {
        const int id = NextId();
        const Rect track = vertical ? Rect(clip.XMax(), position.y, kScrollbarSize, clip.height)
                                    : Rect(position.x, clip.YMax(), clip.width, kScrollbarSize);
        const float viewLen = vertical ? viewRect.height : viewRect.width;
        const float clipLen = vertical ? clip.height : clip.width;
        const float trackLen = vertical ? track.height : track.width;
        const float maxS = vertical ? maxScroll.y : maxScroll.x;
        // The thumb covers the visible share of the content: a track of 200 showing 200 out of 800
        // gives 50. It is at least 12 pixels long, unless the track itself is shorter.
        const float thumbLen = std::clamp(trackLen * clipLen / std::max(viewLen, 1.0f), std::min(12.0f, trackLen), trackLen);
        const Hit hit = Interact(id, track);
        float& value = vertical ? scroll.y : scroll.x;
        const float pointer = vertical ? ToLocal(s.input.pointer).y - track.y : ToLocal(s.input.pointer).x - track.x;
        const float thumbStart = maxS > 0.0f ? (trackLen - thumbLen) * std::clamp(value / maxS, 0.0f, 1.0f) : 0.0f;
        if (hit.pressed) {
            // A press on the thumb drags it; beside it, the thumb jumps there.
            const bool onThumb = pointer >= thumbStart && pointer < thumbStart + thumbLen;
            // Only x is read back. Sharing dragOffset with DragWindow works because one control at
            // most is active at a time.
            s.dragOffset = Vec2(onThumb ? pointer - thumbStart : thumbLen * 0.5f);
        }
        // The length test avoids a division by zero when the thumb fills its track.
        if (s.activeId == id && (s.input.held || s.input.released || hit.pressed) && trackLen > thumbLen) {
            // With the track of 200, the thumb of 50 and a maxS of 600, a pointer at 100 that
            // gripped the thumb at 25 gives 75 / 150 * 600 = 300.
            value = (pointer - s.dragOffset.x) / (trackLen - thumbLen) * maxS;
        }
        value = std::clamp(value, 0.0f, maxS);
        const float start = maxS > 0.0f ? (trackLen - thumbLen) * value / maxS : 0.0f;
        DrawBackground(track, vertical ? sk.verticalScrollbar : sk.horizontalScrollbar,
                       (vertical ? sk.verticalScrollbar : sk.horizontalScrollbar).normal);
        const Rect thumbRect = vertical ? Rect(track.x, track.y + start, track.width, thumbLen)
                                        : Rect(track.x + start, track.y, thumbLen, track.height);
        const GUIStyle& ts = vertical ? sk.verticalScrollbarThumb : sk.horizontalScrollbarThumb;
        DrawBackground(thumbRect, ts, PickState(ts, hit, false, false));
    };
    // Clamped before the bars are drawn, so that their thumbs start from a valid position after a
    // wheel turn.
    scroll = glm::clamp(scroll, Vec2{0.0f, 0.0f}, maxScroll);
    if (needV) bar(true);
    if (needH) bar(false);
    Record(GuiControl::ScrollView, position, {}, false, scroll.y);

    // Comes after the bars, which would otherwise be clipped and scrolled along with the content.
    // With the clip at (10, 10) on screen, a scroll of 30 down and a view starting at 0, the
    // origin becomes (10, -20), so an item at y = 30 appears at the top edge.
    PushGroup(clip);
    // The group's origin moves with the scroll and the view's own offset.
    s.groups.back().origin -= scroll + viewRect.Position();
    // The view keeps no position of its own; the caller stores this value and passes it in again
    // on the next pass.
    return scroll;
}

void GUI::EndScrollView() {
    if (!Active()) return;
    PopGroup();
}

void GUI::SetNextControlName(const std::string& name) { S().nextControlName = name; }

// Acts at once if a control of that name has already registered in the current pass. Otherwise the
// request waits until a text field with that name is drawn.
void GUI::FocusControl(const std::string& name) {
    State& s = S();
    auto it = s.namedControls.find(name);
    if (it != s.namedControls.end()) s.keyboardId = it->second;
    else s.focusRequest = name;
}

std::string GUI::GetNameOfFocusedControl() {
    State& s = S();
    // Looks through the names registered since the last BeginPass, so during a pass a field that
    // is yet to be drawn is not found.
    for (const auto& [name, id] : s.namedControls) {
        if (id == s.keyboardId && id != 0) return name;
    }
    return {};
}

void GUIUtility::RotateAroundPivot(float degrees, Vec2 pivot) {
    // The pivot is in the current group's coordinates; the rotation acts on the screen.
    const Vec2 screenPivot = GUI::matrix.Apply(ToScreen(Rect(pivot.x, pivot.y, 0, 0)).Position());
    // Then applies the rotation after the existing matrix, which is why the pivot is first carried
    // through that matrix. The draw list picks up the change at the next SyncMatrix.
    GUI::matrix = GUI::matrix.Then(Affine2D::RotationAround(degrees, screenPivot));
}

void GUIUtility::ScaleAroundPivot(Vec2 scale, Vec2 pivot) {
    const Vec2 screenPivot = GUI::matrix.Apply(ToScreen(Rect(pivot.x, pivot.y, 0, 0)).Position());
    GUI::matrix = GUI::matrix.Then(Affine2D::ScaleAround(scale, screenPivot));
}

Vec2 GUIUtility::GUIToScreenPoint(Vec2 p) { return GUI::matrix.Apply(ToScreen(Rect(p.x, p.y, 0, 0)).Position()); }
Vec2 GUIUtility::ScreenToGUIPoint(Vec2 p) { return ToLocal(p); }
// Uses up a number in the id sequence, so it must be called at the same place on every pass, like
// a control.
int GUIUtility::GetControlID() { return NextId(); }
int GUIUtility::hotControl() { return S().activeId; }
int GUIUtility::keyboardControl() { return S().keyboardId; }

// ---- the pass driver ----

void GuiSystem::BeginPass(const GuiInput& input, DrawList* target) {
    State& s = S();
    // Ending the earlier pass pops its clips and its transform, which would otherwise stay on that
    // draw list.
    if (s.inPass) {
        Log::Warning("GUI: a pass began before the last one ended; ending it");
        EndPass();
    }
    s.inPass = true;
    s.input = input;
    // TakeNextInput marks "no press position" with -1e6; a press without a position of its own is
    // taken to be at the pointer.
    if (s.input.pressed && s.input.pressPosition.x < -1e5f) s.input.pressPosition = s.input.pointer;
    s.draw = target ? target : &Canvas2D::Current();
    s.recording.clear();
    s.windowsThis.clear();
    // The root frame that PopGroup refuses to remove.
    s.groups.assign(1, GroupFrame{});
    s.layout.clear();
    s.activeSeen = false;
    s.focusClaimed = false;
    s.namedControls.clear();
    GUI::matrix = Affine2D{};
    s.drawnMatrix = Affine2D{};
    // The one transform that SyncMatrix replaces and EndPass pops.
    s.draw->PushTransform(Affine2D{});
    // The window under the pointer takes it; the last drawn is on top.
    const Vec2 at = s.input.pressed ? s.input.pressPosition : s.input.pointer;
    // This pass's windows are not known yet, so the rectangles of the last pass decide. If none
    // contains the point, layer 0 takes the pointer, and controls inside windows do not react.
    s.pointerLayer = 0;
    for (const auto& [key, rect] : s.windowsLast) {
        if (rect.Contains(at)) s.pointerLayer = key;
    }
    s.owner.clear();
    s.ownerHash = 0;
    s.sequence = 0;
}

void GuiSystem::BeginOwner(const std::string& path) {
    State& s = S();
    s.owner = path;
    // With the path in the hash and the numbering restarted, one owner's controls do not shift the
    // ids of another's. Owners need different paths for this, since equal ones would produce equal
    // ids.
    s.ownerHash = HashText(path);
    s.sequence = 0;
    s.currentLayer = 0;
    s.windowId = -1;
    s.windowTitle.clear();
    s.windowResult = nullptr;
    // Each owner starts from the default look, as it would with a pass of its own.
    GUI::color = GUI::backgroundColor = GUI::contentColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    GUI::enabled = true;
    GUI::matrix = Affine2D{};
    s.layout.clear();
}

void GuiSystem::EndOwner() {
    State& s = S();
    // Closes what the owner left open, so its clips and offsets do not reach the next owner.
    if (s.groups.size() > 1) {
        Log::Warning("GUI: " + s.owner + " left " + std::to_string(s.groups.size() - 1) + " group(s) open");
        while (s.groups.size() > 1) PopGroup();
    }
    if (!s.layout.empty()) {
        Log::Warning("GUI: " + s.owner + " left a layout group open");
        s.layout.clear();
    }
    GUI::matrix = Affine2D{};
}

void GuiSystem::EndPass() {
    State& s = S();
    if (!s.inPass) return;
    // Must run while the draw list is still set and before the base transform is popped, because
    // leftover groups pop their clips here. After a proper EndOwner it finds nothing to close.
    EndOwner();
    s.draw->PopTransform();
    // The active control lets go on release, when no button is down, or when it was not called in
    // this pass. The last case keeps a vanished control from blocking all others.
    if (s.input.released || (!s.input.held && !s.input.pressed) || (s.activeId != 0 && !s.activeSeen)) s.activeId = 0;
    // A press that no text field claimed takes the keyboard focus away.
    if (s.input.pressed && !s.focusClaimed) s.keyboardId = 0;
    s.windowsLast = std::move(s.windowsThis);
    s.windowsThis.clear();
    // Readers see a finished list between passes and during the next one, until that one ends.
    s.recorded = std::move(s.recording);
    s.recording.clear();
    s.inPass = false;
    s.draw = nullptr;
    GUI::matrix = Affine2D{};
    GUI::color = GUI::backgroundColor = GUI::contentColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    GUI::enabled = true;
}

bool GuiSystem::InPass() { return S().inPass; }

void GuiSystem::SetNextInput(const GuiInput& input) { S().next = input; }
const GuiInput& GuiSystem::NextInput() { return S().next; }
GuiInput GuiSystem::TakeNextInput() {
    // Copied first, so the caller gets the events that are then cleared and each of them is
    // delivered once.
    GuiInput in = S().next;
    // Position and held state carry over; per-frame events do not.
    GuiInput& n = S().next;
    n.pressed = n.released = n.backspace = n.submit = false;
    n.typed.clear();
    n.scroll = {0.0f, 0.0f};
    // Far below the threshold that BeginPass tests, so a later press without a position falls back
    // to the pointer.
    n.pressPosition = {-1e6f, -1e6f};
    return in;
}

const std::vector<GuiRecord>& GuiSystem::Recorded() { return S().recorded; }
const std::vector<GuiRecord>& GuiSystem::Recording() { return S().recording; }

// Returns the first match in the order of calls, or null. The pointer goes stale when the next
// pass ends, as the list is replaced then.
const GuiRecord* GuiSystem::Find(const std::string& text) {
    for (const GuiRecord& r : S().recorded) {
        if (r.text == text) return &r;
    }
    return nullptr;
}

const GuiRecord* GuiSystem::Find(const std::string& text, GuiControl kind) {
    for (const GuiRecord& r : S().recorded) {
        if (r.text == text && r.kind == kind) return &r;
    }
    return nullptr;
}

namespace {
// Kept outside State, so Reset has to clear it separately.
bool gTakesAllTouches = false;
}  // namespace

void GuiSystem::SetTakesAllTouches(bool takes) { gTakesAllTouches = takes; }
bool GuiSystem::TakesAllTouches() { return gTakesAllTouches; }

void GuiSystem::Reset() {
    gTakesAllTouches = false;
    State& s = S();
    const bool wasInPass = s.inPass;
    // The pass is ended before the state is replaced; otherwise the transform and clips would stay
    // on the draw list with nothing left to pop them.
    if (wasInPass) EndPass();
    s = State{};
    GUI::skin.reset();
}

}  // namespace engine
