/*
 * Runs the state, tint and value of the controls a player presses. Pointer handlers change the
 * state, and Update brings the target graphic's colour in line with it, starting a fade only when
 * the state differs from the one last shown. The slider follows the same pattern with its value:
 * pointer input, SetValue and direct writes to the field all end in SetValueWithoutNotify, which
 * cleans the number and moves the fill and handle. The JSON code at the end loads and saves the
 * colour block.
 */
#include "platform/engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"

namespace ui {

using namespace engine;

KESTREL_REGISTER(Selectable) {
    KESTREL_FIELDS(Selectable, interactable, targetGraphic, colors);
}

// The walk starts at the control's own object and goes up to the root; one enabled canvas group
// that is not interactable is enough to block it.
bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* p = transform(); p; p = p->Parent()) {
        if (const auto* g = p->gameObject()->GetComponent<CanvasGroup>();
            g && g->IsEnabled() && !g->interactable)
            return false;
    }
    return true;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

// Clears the press without asking IsInteractable, so a control disabled while held does not stay
// pressed.
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
}

// Being disabled outranks being pressed. Without a graphic it returns before recording the state,
// so shownState_ stays at -1 and a graphic set later gets its first colour at once, not by a fade.
void Selectable::Tint(bool instant) {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    const int state = !IsInteractable() ? 3 : (pressed_ ? 2 : 0);
    if (state == shownState_) return;
    shownState_ = state;
    const Color c =
        state == 3 ? colors.disabledColor : (state == 2 ? colors.pressedColor : colors.normalColor);
    g->CrossFadeColor(c, instant ? 0.0f : colors.fadeDuration, true);
}

void Selectable::Update() {
    Tint(shownState_ < 0);
}

KESTREL_REGISTER(Button) {
    KESTREL_FIELDS(Button, onClick);
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

KESTREL_REGISTER(Slider) {
    KESTREL_FIELDS(Slider, fillRect, handleRect, direction, minValue, maxValue, wholeNumbers, value,
                   onValueChanged);
    KESTREL_METHODS(Slider, SetValue, GetValue);
}

// Sorting the limits lets minValue be the larger one, as std::clamp needs its low bound first.
float Slider::Clean(float v) const {
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    return v;
}

// A value of 15 between 10 and 30 gives 0.25; equal limits give 0 instead of a division by zero.
float Slider::NormalizedValue() const {
    return maxValue != minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clean(v);
    shown_ = value;
    UpdateVisuals();
}

// The comparison is with shown_, not value, because Update calls this after the field already
// holds the new number. It must come before SetValueWithoutNotify, which overwrites shown_.
// Listeners run last and find the value and visuals up to date.
void Slider::SetValue(float v) {
    const float cleaned = Clean(v);
    const bool changed = cleaned != shown_;
    SetValueWithoutNotify(cleaned);
    if (changed) onValueChanged.Invoke(value);
}

// Takes over the loaded value silently; otherwise the first Update would see it differ from shown_
// and could run onValueChanged.
void Slider::Start() {
    SetValueWithoutNotify(value);
}

void Slider::Update() {
    Selectable::Update();
    if (value != shown_) SetValue(value);  // written straight into the field
}

// Only the anchors along the slider's axis change. At t = 0.25 the fill spans 0 to 0.25 and the
// handle sits at 0.25; reversed, they are 0.75 to 1 and 0.75.
void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 mn = fill->anchorMin, mx = fill->anchorMax;
        if (reversed)
            mn[axis] = 1.0f - t, mx[axis] = 1.0f;
        else
            mn[axis] = 0.0f, mx[axis] = t;
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 mn = handle->anchorMin, mx = handle->anchorMax;
        mn[axis] = mx[axis] = reversed ? 1.0f - t : t;
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    // The fill's anchors are fractions of its parent, so the pointer is measured in that same
    // rectangle to keep the fill's end under it.
    const RectTransform* area = fillRect && fillRect->ParentRectTransform() ? fillRect->ParentRectTransform()
                                                                            : GetComponent<RectTransform>();
    if (!area) return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, screen, nullptr, local)) return;
    const Rect r = area->GetRect();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // With the left edge at -100 and a width of 200, a local x of 50 gives 0.75, or 0.25 when
    // reversed. The small floor avoids dividing by zero, and the clamp holds the end value when a
    // drag leaves the area.
    float t =
        horizontal ? (local.x - r.x) / std::max(r.width, 1e-6f) : (local.y - r.y) / std::max(r.height, 1e-6f);
    t = std::clamp(reversed ? 1.0f - t : t, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

}  // namespace ui

namespace engine {

// Reads into a copy, so a bad entry leaves the caller's block unchanged. Absent keys keep the
// values the block already had.
bool JsonTraits<ui::ColorBlock>::Read(const Json& j, ui::ColorBlock& v, LoadContext& c) {
    if (!j.is_object()) return detail::Fail(c, "a colour block {\"normalColor\", ...}", j);
    ui::ColorBlock b = v;
    if (j.contains("normalColor") && !JsonTraits<Color>::Read(j["normalColor"], b.normalColor, c))
        return false;
    if (j.contains("highlightedColor") &&
        !JsonTraits<Color>::Read(j["highlightedColor"], b.highlightedColor, c))
        return false;
    if (j.contains("pressedColor") && !JsonTraits<Color>::Read(j["pressedColor"], b.pressedColor, c))
        return false;
    if (j.contains("disabledColor") && !JsonTraits<Color>::Read(j["disabledColor"], b.disabledColor, c))
        return false;
    if (j.contains("fadeDuration") && !JsonTraits<float>::Read(j["fadeDuration"], b.fadeDuration, c))
        return false;
    v = b;
    return true;
}

Json JsonTraits<ui::ColorBlock>::Write(const ui::ColorBlock& v) {
    return Json{{"normalColor", JsonTraits<Color>::Write(v.normalColor)},
                {"highlightedColor", JsonTraits<Color>::Write(v.highlightedColor)},
                {"pressedColor", JsonTraits<Color>::Write(v.pressedColor)},
                {"disabledColor", JsonTraits<Color>::Write(v.disabledColor)},
                {"fadeDuration", JsonTraits<float>::Write(v.fadeDuration)}};
}

}  // namespace engine
