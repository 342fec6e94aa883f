#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace widgets {

class Widget;

// Hue-saturation-brightness colours as four floats (hue as a fraction of a turn, saturation,
// brightness, alpha), by the standard conversion: six sectors of 60 degrees, each channel clamped to
// 0..1, alpha passed through. A hue of exactly 1 reads as 0; a hue beyond one turn (or below 0) gives
// black.
struct ColorHsv {
    static engine::Color ToRgb(engine::Vec4 hsba);
    static engine::Vec4 FromRgb(engine::Color rgba);
};

enum class ColorFieldKind { Hue, SaturationBrightness };

// One field of the colour picker: a hue strip (along its longer side) or a saturation-brightness
// square (saturation to the right, brightness upwards), with a thumb. While pressed, the field follows
// the finger and broadcasts "SetHue" (hue 0..1) or "SetSaturationBrightness" (2D point) from
// `messageRoot` down (its parent's parent by default, the picker's owner); it answers the broadcast
// "SetColor" (a hue-saturation-brightness colour) by moving its thumb, and the square shows the hue
// (also the one the strip broadcasts while it is dragged).
class WidgetColorField : public engine::Component {
    KESTREL_COMPONENT(WidgetColorField, engine::Component)
public:
    ColorFieldKind kind = ColorFieldKind::Hue;
    engine::Ref<engine::SceneObject> thumb;
    engine::Ref<Widget> hueBackground;  // the square's picture, tinted with the pure hue
    engine::Ref<engine::SceneObject> messageRoot;
    bool pressed = false;  // following the finger (set by the press, or by game code)

    engine::Vec2 Value() const { return value_; }  // hue in x, or saturation and brightness
    void SetColor(engine::Vec4 hsba);
    // The hue strip's broadcast: the square shows the new hue behind its thumb.
    void SetHue(float hue);
    void OnPress(bool isPressed);

    void Awake() override;
    void Update() override;

private:
    void Follow();
    void PlaceThumb();
    engine::Vec2 value_{0.0f, 0.0f};
};

}  // namespace widgets

namespace engine {
template <>
struct EnumNames<widgets::ColorFieldKind> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<widgets::ColorFieldKind, const char*>> Values() {
        return {{widgets::ColorFieldKind::Hue, "Hue"},
                {widgets::ColorFieldKind::SaturationBrightness, "SaturationBrightness"}};
    }
};
}  // namespace engine
