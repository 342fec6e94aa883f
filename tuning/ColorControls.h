#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace widgets {
class WidgetLabel;
class WidgetProgressBar;
class WidgetColorField;
}  // namespace widgets
class TuningColorSetter;
class TuningManager;

// The small controls around the tuning shop's colour setter: the softness and window-tint sliders and
// their percentage labels, the metal-plating buttons, and the press handlers that offer the install
// button as soon as the player touches a colour control.

// Softness slider: 0..1 on the slider is a softness of 0.75..1.
class ColorSoftnessSetter : public engine::Component {
    KESTREL_COMPONENT(ColorSoftnessSetter, engine::Component)
public:
    engine::Ref<widgets::WidgetProgressBar> slider;  // the slider on this object
    engine::Ref<TuningColorSetter> tcs;
    void UpdateValue();
    void Awake() override;
};

// Window-tint slider: 0..1 on the slider is a transparency of 0..1/1.1.
class WindowTransparencySetter : public engine::Component {
    KESTREL_COMPONENT(WindowTransparencySetter, engine::Component)
public:
    engine::Ref<widgets::WidgetProgressBar> slider;
    engine::Ref<TuningColorSetter> tcs;
    void UpdateTransparencyValue();
    void Awake() override;
};

// Shows a slider's value as "% 50".
class SliderPercentage : public engine::Component {
    KESTREL_COMPONENT(SliderPercentage, engine::Component)
public:
    engine::Ref<widgets::WidgetLabel> label;
    engine::Ref<widgets::WidgetProgressBar> slider;
    void UpdateLabel();
    void Awake() override;
};

// One metal plating: its colour, metallic value and price multiplier.
class MetallicButton : public engine::Component {
    KESTREL_COMPONENT(MetallicButton, engine::Component)
public:
    engine::Ref<TuningColorSetter> tcs;
    engine::Color metallicColor{1.0f, 1.0f, 1.0f, 1.0f};
    float metallic = 1.0f;
    int priceMultiplier = 1;
    engine::Ref<TuningManager> tm;
    void OnClick();
};

// A field of the colour picker: a press lets the field follow the finger and offers the install button.
class ColorPickerButton : public engine::Component {
    KESTREL_COMPONENT(ColorPickerButton, engine::Component)
public:
    engine::Ref<TuningManager> tm;
    engine::Ref<widgets::WidgetColorField> draggable;
    void OnPress(bool pressed);
};

// Press handlers of the tint and softness sliders: any touch offers the install button.
class TransparencySliderButton : public engine::Component {
    KESTREL_COMPONENT(TransparencySliderButton, engine::Component)
public:
    engine::Ref<TuningManager> tm;
    void OnPress(bool pressed);
};

class SoftnessSliderButton : public engine::Component {
    KESTREL_COMPONENT(SoftnessSliderButton, engine::Component)
public:
    engine::Ref<TuningManager> tm;
    void OnPress(bool pressed);
};

// Marks the install button; the purchase itself is bound on the button.
class InstallButton : public engine::Component {
    KESTREL_COMPONENT(InstallButton, engine::Component)
public:
    void OnClick() {}
};
