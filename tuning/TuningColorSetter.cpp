#include "tuning/TuningColorSetter.h"

#include "core/TheManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/widgets/WidgetColorPicker.h"
#include "tuning/TuningManager.h"

KESTREL_REGISTER(TuningColorSetter) {
    KESTREL_FIELDS(TuningColorSetter, color, colorToSet, softness, metallic, mode, colorPickerParent, tm);
    KESTREL_METHODS(TuningColorSetter, ApplyColor, OnColorChange, SetSoftness, SetMetallic, SetMetalFinish,
                    PickedColor);
}

namespace {
void Paint(const std::shared_ptr<engine::Material>& m, engine::Color c, float softness, float metallic,
           bool finish) {
    if (!m) return;
    m->color = c;
    if (finish) {
        m->SetFloat("_Glossiness", softness);
        m->SetFloat("_ReflectionGlossiness", softness);
        m->SetFloat("_Metallic", metallic);
    }
}
}  // namespace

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
    const engine::Color picked = PickedColor();
    if (mode == "fullBody") {
        for (const auto& m : BodyMaterials()) Paint(m, picked, softness, metallic, true);
    } else if (mode == "singlePart") {
        Paint(materialToSet, picked, softness, metallic, true);
    } else if (mode == "metallicFull") {
        for (const auto& m : BodyMaterials()) Paint(m, colorToSet, softness, metallic, true);
    } else if (mode == "metallicSingle") {
        Paint(materialToSet, colorToSet, softness, metallic, true);
    } else if (mode == "windows") {
        for (const auto& m : {TheManager::frontWindowMat, TheManager::backWindowMat,
                              TheManager::sideWindowMat, TheManager::sideBackWindowMat}) {
            Paint(m, picked, 0, 0, false);
        }
    } else if (mode == "windowsSingle") {
        Paint(materialToSet, picked, 0, 0, false);
    } else if (mode == "windowsSide") {
        Paint(materialToSet, picked, 0, 0, false);
        Paint(mattwo, picked, 0, 0, false);
    } else if (mode == "leds") {
        Paint(TheManager::carLedMat, picked, 0, 0, false);
    } else if (mode == "vinyl") {
        const auto body = BodyMaterials();
        for (size_t n = 0; n < 8; ++n) {
            if (body[n]) body[n]->SetColor("_OverlayColor", picked);
        }
    }
}

void TuningColorSetter::SetThumpPositions() {
    if (engine::SceneObject* picker = colorPickerParent.Get()) {
        picker->BroadcastMessage("SetColor", {engine::Json::array({color.x, color.y, color.z, color.w})},
                                 engine::MessageOptions::DontRequireReceiver);
    }
}

void TuningColorSetter::OnColorChange(engine::Vec4 hsba) {
    color = hsba;
    ApplyColor();
}

void TuningColorSetter::SetSoftness(float value) {
    softness = value;
    ApplyColor();
}

void TuningColorSetter::SetMetallic(float value) {
    metallic = value;
    ApplyColor();
}

void TuningColorSetter::SetMetalFinish(engine::Color metal, int priceMultiplier) {
    colorToSet = metal;
    metallic = 1.0f;
    if (TuningManager* m = tm.Get()) {
        m->currentPrice = TheManager::paintPrice(priceMultiplier * m->currentMetalPrice);
        if (m->softnessSlider) m->softnessSlider->SetActive(true);
    }
    ApplyColor();
}
