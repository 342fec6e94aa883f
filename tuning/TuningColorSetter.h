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
class TuningManager;

// Puts the colour the player picks on the shared car materials of the open visual item, live: a part's
// paint, the whole body, the window tint, the underglow, the vinyl tint or a metal finish. The picker
// talks to it by broadcast ("OnColorChange" with a hue-saturation-brightness colour).
class TuningColorSetter : public engine::Component {
    KESTREL_COMPONENT(TuningColorSetter, engine::Component)

public:
    engine::Vec4 color{0.0f, 0.0f, 1.0f, 1.0f};        // hue 0..1, saturation, brightness, alpha
    engine::Color colorToSet{1.0f, 1.0f, 1.0f, 1.0f};  // the chosen metal finish's colour
    float softness = 0.97f;
    float metallic = 0.0f;
    // "fullBody", "singlePart", "windows", "windowsSingle", "windowsSide", "leds", "vinyl",
    // "metallicFull", "metallicSingle".
    std::string mode = "singlePart";
    std::shared_ptr<engine::Material> materialToSet, mattwo;
    engine::Ref<engine::SceneObject> colorPickerParent;
    engine::Ref<TuningManager> tm;

    // The picked colour as red, green, blue and alpha.
    engine::Color PickedColor() const;
    // Recolours the materials of the current mode with the picked colour (or the metal colour).
    void ApplyColor();
    // Moves the picker's thumbs to `color`.
    void SetThumpPositions();
    // From the picker.
    void OnColorChange(engine::Vec4 hsba);
    void SetSoftness(float value);
    void SetMetallic(float value);
    // A metal finish button: its colour and its price multiplier.
    void SetMetalFinish(engine::Color metal, int priceMultiplier);

    // The eleven body-paint materials, in store order.
    static std::vector<std::shared_ptr<engine::Material>> BodyMaterials();
};
