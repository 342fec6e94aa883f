#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Material;
class SceneObject;
}  // namespace engine

// Puts the colour the player picks on the shared car materials of the open visual item, live: a part's
// paint, the whole body, the window tint, the underglow, the vinyl tint or a metal finish. The picker
// beside it (under the same parent) sends "SetHue" and "SetSaturationBrightness"; the setter answers
// with "OnColorChange" and moves the picker's thumbs with "SetColor".
class TuningColorSetter : public engine::Component {
    KESTREL_COMPONENT(TuningColorSetter, engine::Component)

public:
    engine::Color colorToSet{1.0f, 1.0f, 1.0f, 1.0f};  // start colour, or a metal finish's colour
    // "fullBody", "singlePart", "windows", "windowsSingle", "windowsSide", "vinyl", "metallicFull",
    // "metallicSingle", "carLed"; any other value paints nothing.
    std::string paintingType;
    std::shared_ptr<engine::Material> materialToSet, mattwo;
    engine::Vec4 color{0.0f, 0.0f, 1.0f, 1.0f};  // hue 0..1, saturation, brightness, alpha
    float transparency = 0.0f;                   // alpha of window and vinyl tints
    float softness = 0.0f;
    float metallic = 0.0f;

    // The picked colour as red, green, blue and alpha.
    engine::Color PickedColor() const;
    // Recolours the materials of the painting type, then tells the picker's side "OnColorChange".
    void ApplyColor();
    // Takes `colorToSet` as the colour being edited and moves the picker's thumbs to it.
    void SetThumpPositions();
    // From the picker.
    void SetHue(float hue);
    void SetSaturationBrightness(engine::Vec2 sb);

    // The eleven body-paint materials, in store order.
    static std::vector<std::shared_ptr<engine::Material>> BodyMaterials();

private:
    void Broadcast(const char* message);
};
