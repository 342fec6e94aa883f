/*
 * Turns the picker's hue, saturation and brightness into a colour and writes it straight onto
 * shared materials, either those held by TheManager or those bound to the component. A picker call
 * stores its part of `color` and runs ApplyColor, which chooses the materials by `paintingType`
 * and then broadcasts the result. Loading an existing colour runs the other way: `colorToSet`
 * becomes `color` and the thumbs follow, with nothing painted.
 */
#include "tuning/TuningColorSetter.h"

#include "core/TheManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/widgets/WidgetColorPicker.h"

KESTREL_REGISTER(TuningColorSetter) {
    KESTREL_FIELDS(TuningColorSetter, colorToSet, paintingType, color, transparency, softness, metallic);
    KESTREL_METHODS(TuningColorSetter, ApplyColor, SetThumpPositions, SetHue, SetSaturationBrightness,
                    PickedColor);
}

namespace {
// Keeps the material's own alpha, so picking (1, 0, 0, 0.3) on an opaque panel stores (1, 0, 0,
// 1).
void Paint(const std::shared_ptr<engine::Material>& m, engine::Color c) {
    if (m) m->color = engine::Color(c.r, c.g, c.b, m->color.a);
}
void Tint(const std::shared_ptr<engine::Material>& m, engine::Color c) {
    if (m) m->color = c;
}
void Finish(const std::shared_ptr<engine::Material>& m, float softness, float metallic) {
    if (!m) return;
    m->SetFloat("_Glossiness", softness);
    m->SetFloat("_ReflectionGlossiness", softness);
    m->SetFloat("_Metallic", metallic);
}
}  // namespace

// The order matters: the vinyl branch of ApplyColor takes the first eight entries by index.
// Entries may be null, so a caller has to check each one.
std::vector<std::shared_ptr<engine::Material>> TuningColorSetter::BodyMaterials() {
    return {TheManager::backBumperMat, TheManager::frontBumperMat, TheManager::sidePanelMat,
            TheManager::wideBodyMat,   TheManager::doorMat,        TheManager::hoodMat,
            TheManager::roofMat,       TheManager::bagMat,         TheManager::hoodInletMat,
            TheManager::roofScoopMat,  TheManager::spoilerMat};
}

engine::Color TuningColorSetter::PickedColor() const {
    return widgets::ColorHsv::ToRgb(color);
}

void TuningColorSetter::ApplyColor() {
    const std::string& type = paintingType;
    // Has to come before PickedColor, which reads `color`: a transparency of 0.4 then reaches the
    // glass as alpha 0.4.
    if (type == "windows" || type == "windowsSingle" || type == "windowsSide" || type == "vinyl")
        color.w = transparency;
    const engine::Color picked = PickedColor();
    if (type == "fullBody") {
        for (const auto& m : BodyMaterials()) Paint(m, picked);
        for (const auto& m : BodyMaterials()) Finish(m, softness, metallic);
    } else if (type == "singlePart") {
        Paint(materialToSet, picked);
        Finish(materialToSet, softness, metallic);
    } else if (type == "windows") {
        for (const auto& m : {TheManager::frontWindowMat, TheManager::backWindowMat,
                              TheManager::sideWindowMat, TheManager::sideBackWindowMat}) {
            Tint(m, picked);
        }
    } else if (type == "windowsSingle") {
        Tint(materialToSet, picked);
    } else if (type == "windowsSide") {
        Tint(materialToSet, picked);
        Tint(mattwo, picked);
    } else if (type == "vinyl") {
        const auto body = BodyMaterials();
        // Indexes 0 to 7 run from the back bumper to the bag; hood inlet, roof scoop and spoiler
        // get no overlay.
        for (size_t n = 0; n < 8; ++n) {
            if (body[n]) body[n]->SetColor("_OverlayColor", picked);
        }
    } else if (type == "metallicFull") {
        // Metal finishes paint the preset `colorToSet`, so moving the picker does not alter them.
        for (const auto& m : BodyMaterials()) Paint(m, colorToSet);
        for (const auto& m : BodyMaterials()) Finish(m, softness, metallic);
    } else if (type == "metallicSingle") {
        Paint(materialToSet, colorToSet);
        Finish(materialToSet, softness, metallic);
    } else if (type == "carLed") {
        Paint(materialToSet, picked);
    }
    Broadcast("OnColorChange");
}

void TuningColorSetter::SetThumpPositions() {
    color = widgets::ColorHsv::FromRgb(colorToSet);
    Broadcast("SetColor");
}

void TuningColorSetter::SetHue(float hue) {
    color.x = hue;
    ApplyColor();
}

void TuningColorSetter::SetSaturationBrightness(engine::Vec2 sb) {
    color.y = sb.x;
    color.z = sb.y;
    ApplyColor();
}

// Starts at the parent so that the picker, a sibling, is reached too. The payload is hue,
// saturation, brightness and alpha, not red, green and blue.
void TuningColorSetter::Broadcast(const char* message) {
    engine::Transform* parent = transform()->Parent();
    engine::SceneObject* root = parent ? parent->gameObject() : gameObject();
    root->BroadcastMessage(message, {engine::Json::array({color.x, color.y, color.z, color.w})},
                           engine::MessageOptions::DontRequireReceiver);
}
