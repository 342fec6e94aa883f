#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/ActionEvent.h"
#include "platform/engine/ui/EventSystem.h"

namespace ui {

class Graphic;
class RectTransform;

struct ColorBlock {
    engine::Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    engine::Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    engine::Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;  // seconds of real time
};

// A control the player works: it tints its target graphic by state and ignores the pointer while not
// interactable (or under a canvas group that is not).
class Selectable : public engine::Component, public IPointerDownHandler, public IPointerUpHandler {
    KESTREL_COMPONENT(Selectable, engine::Component)
public:
    bool interactable = true;
    engine::Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void Awake() override;
    void Update() override;

private:
    void Tint(bool instant);
    bool pressed_ = false;
    int shownState_ = -1;
};

// A button: its onClick runs on a click.
class Button : public Selectable, public IPointerClickHandler {
    KESTREL_COMPONENT(Button, Selectable)
public:
    ActionEvent<> onClick;
    void OnPointerClick(PointerEventData& data) override;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between a minimum and a maximum, shown by a fill rectangle and a handle, set by pressing and
// dragging along the slider. onValueChanged runs on every change of the value (not for
// SetValueWithoutNotify).
class Slider : public Selectable, public IDragHandler {
    KESTREL_COMPONENT(Slider, Selectable)
public:
    engine::Ref<RectTransform> fillRect;
    engine::Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    ActionEvent<float> onValueChanged;

    float GetValue() const { return value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void Start() override;
    void Update() override;

private:
    float Clean(float v) const;
    void UpdateVisuals();
    void SetFromPointer(engine::Vec2 screen);
    float shown_ = 0.0f;
};

}  // namespace ui

namespace engine {
template <>
struct JsonTraits<ui::ColorBlock> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, ui::ColorBlock& v, LoadContext& c);
    static Json Write(const ui::ColorBlock& v);
};
template <>
struct EnumNames<ui::SliderDirection> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ui::SliderDirection, const char*>> Values() {
        using D = ui::SliderDirection;
        return {{D::LeftToRight, "LeftToRight"}, {D::RightToLeft, "RightToLeft"}, {D::BottomToTop, "BottomToTop"},
                {D::TopToBottom, "TopToBottom"}};
    }
};
}  // namespace engine
