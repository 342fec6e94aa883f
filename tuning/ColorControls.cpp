/*
 * Turns input on the shop's colour controls into values on a shared TuningColorSetter and into the
 * install offer on TuningManager. The two value sliders only store softness or transparency in the
 * setter; a plating click or a slider press then calls ApplyColor, so the value has to be stored
 * before that call. The conversions here are the inverse of those TuningManager::SelectVisual uses
 * when it places the sliders from stored values, so both sides must change together. References
 * may be empty, and each handler skips what it cannot reach.
 */
#include "tuning/ColorControls.h"

#include <cmath>

#include "core/TheManager.h"
#include "platform/engine/Format.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetColorPicker.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "tuning/TuningColorSetter.h"
#include "tuning/TuningManager.h"

KESTREL_REGISTER(ColorSoftnessSetter) {
    KESTREL_FIELDS(ColorSoftnessSetter, slider, tcs);
    KESTREL_METHODS(ColorSoftnessSetter, UpdateValue);
}
KESTREL_REGISTER(WindowTransparencySetter) {
    KESTREL_FIELDS(WindowTransparencySetter, slider, tcs);
    KESTREL_METHODS(WindowTransparencySetter, UpdateTransparencyValue);
}
KESTREL_REGISTER(SliderPercentage) {
    KESTREL_FIELDS(SliderPercentage, label, slider);
    KESTREL_METHODS(SliderPercentage, UpdateLabel);
}
KESTREL_REGISTER(MetallicButton) {
    KESTREL_FIELDS(MetallicButton, tcs, metallicColor, metallic, priceMultiplier, tm);
    KESTREL_METHODS(MetallicButton, OnClick);
}
KESTREL_REGISTER(ColorPickerButton) {
    KESTREL_FIELDS(ColorPickerButton, tm, draggable);
    KESTREL_METHODS(ColorPickerButton, OnPress);
}
KESTREL_REGISTER(TransparencySliderButton) {
    KESTREL_FIELDS(TransparencySliderButton, tm);
    KESTREL_METHODS(TransparencySliderButton, OnPress);
}
KESTREL_REGISTER(SoftnessSliderButton) {
    KESTREL_FIELDS(SoftnessSliderButton, tm);
    KESTREL_METHODS(SoftnessSliderButton, OnPress);
}
KESTREL_REGISTER(InstallButton) {
    KESTREL_METHODS(InstallButton, OnClick);
}

namespace {
void Show(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* s = o.Get()) s->SetActive(active);
}
// The item was touched: offer the install button and the price instead of the installed mark.
void OfferInstall(TuningManager* tm) {
    if (!tm) return;
    Show(tm->installButton, true);
    Show(tm->installedSprite, false);
    Show(tm->costParent, true);
}
}  // namespace

void ColorSoftnessSetter::Awake() {
    if (!slider) slider = GetComponent<widgets::WidgetProgressBar>();
}

void ColorSoftnessSetter::UpdateValue() {
    Awake();  // the slider may be set before its panel was ever shown
    // Softness stays in the upper quarter: slider 0 gives 0.75, 0.5 gives 0.875 and 1 gives 1.
    if (slider && tcs) tcs->softness = slider->GetValue() * 0.25f + 0.75f;
}

void WindowTransparencySetter::Awake() {
    if (!slider) slider = GetComponent<widgets::WidgetProgressBar>();
}

void WindowTransparencySetter::UpdateTransparencyValue() {
    Awake();
    // A full slider gives 1 / 1.1, about 0.909, so the tint never becomes fully opaque from here.
    // SelectVisual multiplies the stored alpha by 1.1 to get back to the slider position.
    if (slider && tcs) tcs->transparency = slider->GetValue() / 1.1f;
}

void SliderPercentage::Awake() {
    if (!slider) slider = GetComponent<widgets::WidgetProgressBar>();
}

void SliderPercentage::UpdateLabel() {
    Awake();
    if (!slider || !label) return;
    // Halves go to the even neighbour: 0.125 shows 12.
    const long percent = std::lrint(static_cast<double>(slider->GetValue()) * 100.0);
    label->SetText("% " + std::to_string(percent));
}

void MetallicButton::OnClick() {
    // The colour goes on the car even when no manager is set; only the price and the install offer
    // below need one.
    if (TuningColorSetter* setter = tcs.Get()) {
        setter->colorToSet = metallicColor;
        setter->metallic = metallic;
        setter->ApplyColor();
    }
    TuningManager* m = tm.Get();
    if (!m) return;
    // Opening a plating item leaves the softness slider alone, so it is the choice of a finish
    // that brings it up. The label is refreshed by hand to match the slider's present value.
    Show(m->softnessSlider, true);
    if (m->softnessPercentage) m->softnessPercentage->UpdateLabel();
    Show(m->installButton, true);
    Show(m->installedSprite, false);
    // The base comes from the plating item opened last: with a base of 10 and a multiplier of 3,
    // paintPrice receives 30.
    m->currentPrice = TheManager::paintPrice(priceMultiplier * m->currentMetalPrice);
    if (m->costLabel) m->costLabel->SetText(engine::Format::N0(m->currentPrice));
    Show(m->costParent, true);
}

void ColorPickerButton::OnPress(bool pressed) {
    // Both press and release reach the field, so that it stops following when the finger lifts;
    // only the press makes the offer.
    if (widgets::WidgetColorField* field = draggable.Get()) field->pressed = pressed;
    if (pressed) OfferInstall(tm.Get());
}

// The slider has taken the finger's value before these run (its component comes first): the car shows
// it as soon as the finger touches or lifts.
static void ApplyOnCar(TuningManager* tm) {
    if (tm && tm->tuningColorSetter) tm->tuningColorSetter->ApplyColor();
}

void TransparencySliderButton::OnPress(bool) {
    OfferInstall(tm.Get());
    ApplyOnCar(tm.Get());
}

void SoftnessSliderButton::OnPress(bool) {
    OfferInstall(tm.Get());
    ApplyOnCar(tm.Get());
}
